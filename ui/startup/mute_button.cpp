/*
 * Gives the mute button its behaviour and drawing, with the audio owner as the only source of the
 * muted state. A click asks AudioProvider to toggle and then refresh() reads the result back, and
 * mutedChanged and languageChanged run refresh() too, so the checked state, tooltip and accessible
 * name follow the audio owner and the current language. paintEvent draws a ring, a face, a white
 * focus ring when focused, and the speaker symbol, crossed out while the button is unchecked.
 */
#include "ui/startup/mute_button.h"

#include <QPainter>

#include "ui/i18n/i18n.h"
#include "ui/startup/audio_provider.h"
#include "ui/startup/startup_symbols.h"

namespace linewright::ui {

MuteButton::MuteButton(AudioProvider& audio, I18n& i18n, QWidget* parent)
    : QAbstractButton(parent), m_audio(audio), m_i18n(i18n) {
  setObjectName(QStringLiteral("MuteButton"));
  setCheckable(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(MUTE_BUTTON_SIZE, MUTE_BUTTON_SIZE);
  // A press toggles the stored choice; the checked state follows the audio owner, never the click.
  connect(this, &QAbstractButton::clicked, this, [this] {
    m_audio.toggleMute();
    refresh();
  });
  connect(&m_audio, &AudioProvider::mutedChanged, this, [this] { refresh(); });
  connect(&m_i18n, &I18n::languageChanged, this, [this] { refresh(); });
  refresh();
}

void MuteButton::refresh() {
  const bool muted = m_audio.muted();
  // Qt has already flipped the checked state by the time clicked arrives, so this overwrites it
  // with the stored choice: checked means the sound is on.
  setChecked(!muted);
  // The text says what a press will do: while muted it describes turning the sound on.
  const QString description = m_i18n.t(muted ? QStringLiteral("header.soundOnDescription")
                                              : QStringLiteral("header.soundOffDescription"));
  setToolTip(description);
  setAccessibleName(description);
  update();
}

void MuteButton::placeIn(const QRect& area) {
  // QRect::right() is left + width - 1, hence the + 1. For an 800 x 600 area at the origin, x =
  // 799 + 1 - 24 - 48 = 728, and y is found the same way.
  move(area.right() + 1 - MUTE_BUTTON_MARGIN - MUTE_BUTTON_SIZE,
       area.bottom() + 1 - MUTE_BUTTON_MARGIN - MUTE_BUTTON_SIZE);
}

void MuteButton::enterEvent(QEnterEvent* event) {
  m_hover = true;
  update();
  QAbstractButton::enterEvent(event);
}

void MuteButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void MuteButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The hover highlight is shown only when reduced motion is off.
  const bool lit = m_hover && !m_reducedMotion;
  const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
  // Light purple ring, then the purple face.
  painter.setPen(QPen(QColor(196, 181, 253, lit ? 230 : 150), 3));
  painter.setBrush(QColor(139, 92, 246, int(255 * (lit ? 1.0 : 0.9))));
  painter.drawEllipse(circle);
  if (hasFocus()) {
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
  const QRectF symbol(circle.center() - QPointF(11, 11), QSizeF(22, 22));
  // The symbol is a 22 px square centred in the face; crossed out when unchecked, that is, muted.
  drawSpeaker(painter, symbol, Qt::white, !isChecked());
}

}  // namespace linewright::ui
