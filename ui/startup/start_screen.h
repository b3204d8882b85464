#pragma once
// The start screen: over a dark backdrop, a card with the logo, "Linewright", "Brisk Edition",
// the tagline and four actions (new template, open template, presets, about), and a round close
// button at the top end corner. The close button, Escape and a click on the backdrop dismiss it.

#include "ui/startup/overlay_screen.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace linewright::ui {

class I18n;

inline constexpr int START_CARD_MAX_WIDTH = 600;
inline constexpr double START_CARD_WIDTH_SHARE = 0.9;
inline constexpr double START_CARD_HEIGHT_SHARE = 0.9;
inline constexpr int START_LOGO_SIZE = 220;

class StartScreen : public OverlayScreen {
  Q_OBJECT
 public:
  explicit StartScreen(I18n& i18n, QWidget* parent = nullptr);

  // Fade and 20 px slide when it opens (0.3 s); 0 makes it instant.
  void setEntranceMs(int ms) { m_entranceMs = ms; }
  void applyPalette(const Palette& palette) override;
  // Blurs the card while a dialog (the about dialog) stands over it.
  void setBlurred(bool blurred);

  QPushButton* newButton() const { return m_new; }
  QPushButton* openButton() const { return m_open; }
  QPushButton* presetsButton() const { return m_presets; }
  QPushButton* aboutButton() const { return m_about; }
  QPushButton* closeButton() const { return m_close; }
  QWidget* card() const { return m_card; }

 signals:
  void newTemplateRequested();
  void openTemplateRequested();
  void browsePresetsRequested();
  void aboutRequested();
  void dismissed();

 protected:
  QWidget* initialFocus() override;
  QWidget* focusScope() override;
  void opened() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void retranslate();
  void arrange();

  I18n& m_i18n;
  QWidget* m_card = nullptr;
  QScrollArea* m_scroll = nullptr;
  QLabel* m_logo = nullptr;
  QLabel* m_title = nullptr;
  QLabel* m_tagline = nullptr;
  QPushButton* m_new = nullptr;
  QPushButton* m_open = nullptr;
  QPushButton* m_presets = nullptr;
  QPushButton* m_about = nullptr;
  QPushButton* m_close = nullptr;
  int m_entranceMs = 300;
};

}  // namespace linewright::ui
