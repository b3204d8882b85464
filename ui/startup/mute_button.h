#pragma once
// The start-up sound's mute button: a round 48 px purple button with a speaker symbol (crossed
// out while muted), 24 px from the bottom and right edges, above the splash and the video screen.
// Its tooltip and accessible name say what a press will do; it is checked while the sound is on.

#include <QAbstractButton>

namespace linewright::ui {

class AudioProvider;
class I18n;

inline constexpr int MUTE_BUTTON_SIZE = 48;
inline constexpr int MUTE_BUTTON_MARGIN = 24;

class MuteButton : public QAbstractButton {
  Q_OBJECT
 public:
  MuteButton(AudioProvider& audio, I18n& i18n, QWidget* parent = nullptr);

  // The system's reduced-motion wish: no hover effect.
  void setReducedMotion(bool reduced) { m_reducedMotion = reduced; }
  // Places the button in the bottom right corner of `area`.
  void placeIn(const QRect& area);
  QSize sizeHint() const override { return {MUTE_BUTTON_SIZE, MUTE_BUTTON_SIZE}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void refresh();

  AudioProvider& m_audio;
  I18n& m_i18n;
  bool m_hover = false;
  bool m_reducedMotion = false;
};

}  // namespace linewright::ui
