/*
 * Gives the start-up screens their shared behaviour. open() and close() do nothing when repeated.
 * Opening remembers the focus widget that lies outside the screen, shows and raises the screen,
 * runs the opened() hook and then moves the focus to initialFocus(). Closing hides the screen,
 * runs closed() and gives the focus back. focusNextPrevChild() replaces Qt's Tab handling with a
 * cycle limited to focusScope(). The shared style sheet is built by replacing @role markers with
 * palette colours, and runEntrance() fades a widget in, optionally sliding it up.
 */
#include "ui/startup/overlay_screen.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QRegularExpression>
#include <QVariantAnimation>

#include "ui/theme/palette.h"

namespace linewright::ui {

// A screen starts hidden; only open() shows it.
OverlayScreen::OverlayScreen(QWidget* parent) : QWidget(parent) { hide(); }

void OverlayScreen::open() {
  if (m_open) return;
  m_open = true;
  QWidget* focused = QApplication::focusWidget();
  // A focused widget inside this screen is not remembered, since it is hidden along with the
  // screen.
  m_returnFocus = (focused && !isAncestorOf(focused)) ? focused : nullptr;
  show();
  raise();
  // The hook runs after the screen is shown and before initialFocus() is asked, so a subclass can
  // prepare its widgets first.
  opened();
  // When initialFocus() returns null, the focus stays where it was.
  if (QWidget* first = initialFocus()) first->setFocus(Qt::OtherFocusReason);
}

void OverlayScreen::close() {
  if (!m_open) return;
  m_open = false;
  hide();
  closed();
  // The focus goes back only to a widget that is still visible. QPointer is null if that widget
  // was deleted meanwhile.
  if (m_returnFocus && m_returnFocus->isVisible()) m_returnFocus->setFocus(Qt::OtherFocusReason);
  m_returnFocus = nullptr;
}

void OverlayScreen::applyPalette(const Palette& palette) { setStyleSheet(startupDialogStyleSheet(palette)); }

bool OverlayScreen::focusNextPrevChild(bool next) {
  QWidget* scope = focusScope();
  QList<QWidget*> chain;
  // Qt's focus chain gives the Tab order; keep the widgets inside the scope that take Tab.
  for (QWidget* w = scope->nextInFocusChain(); w && w != scope; w = w->nextInFocusChain()) {
    if (scope->isAncestorOf(w) && w->isVisibleTo(scope) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
      chain << w;
    }
  }
  // True is returned even with no candidates, so Tab never moves the focus out of the screen.
  if (chain.isEmpty()) return true;
  const int at = chain.indexOf(QApplication::focusWidget());
  const int count = int(chain.size());
  // With three widgets, Tab from index 2 gives (2 + 1) % 3 = 0, and Shift+Tab from 0 gives (0 + 2)
  // % 3 = 2. When the focus is not in the chain, Tab picks the first widget and Shift+Tab the
  // last.
  const int target = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  chain[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

QString startupDialogStyleSheet(const Palette& p) {
  using R = ColorRole;
  Rgba accentSoft = p[R::Accent];
  // This is a copy of the accent role with alpha 0.12, used for the soft hover backgrounds.
  accentSoft.alpha = 0.12;
  const QHash<QString, QString> values = {
      {"raised", p[R::BackgroundRaised].css()},     {"window", p[R::BackgroundWindow].css()},
      {"field", p[R::BackgroundField].css()},       {"textPrimary", p[R::TextPrimary].css()},
      {"textSecondary", p[R::TextSecondary].css()}, {"borderPrimary", p[R::BorderPrimary].css()},
      {"borderFocus", p[R::BorderFocus].css()},     {"accent", p[R::Accent].css()},
      {"accentHover", p[R::AccentHover].css()},     {"accentSoft", accentSoft.css()},
      {"info", p[R::Info].css()},                   {"infoHover", p[R::InfoHover].css()},
      {"sidebar", p[R::BackgroundSidebar].css()},     {"borderSecondary", p[R::BorderSecondary].css()},
  };
  QString sheet = QStringLiteral(R"QSS(
#startupCard { background: @raised; border: 1px solid @borderPrimary; border-radius: 24px; }
#aboutCard, #languageCard { background: @raised; border: 1px solid @borderPrimary; border-radius: 16px; }
#startupCard QLabel, #aboutCard QLabel, #languageCard QLabel { background: transparent; }
QLabel[startupText="eyebrow"] { color: @textSecondary; font-size: 13px; font-weight: 600; }
QLabel[startupText="title"] { font-size: 34px; font-weight: 800; }
QLabel[startupText="dialogTitle"] { font-size: 18px; font-weight: 600; }
QLabel[startupText="languageTitle"] { font-size: 24px; font-weight: 700; }
QLabel[startupText="name"] { font-size: 22px; font-weight: 700; }
QLabel[startupText="body"] { font-size: 14px; }
QLabel[startupText="flag"] { font-size: 32px; }
QLabel[startupText="languageName"] { font-size: 14px; font-weight: 500; }
QLabel[startupText="secondary"] { color: @textSecondary; font-size: 14px; }
QLabel[startupText="small"] { color: @textSecondary; font-size: 12px; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }

QPushButton[startupTone] { min-height: 52px; border-radius: 12px; font-size: 16px; font-weight: 600;
  padding: 0 20px; border: 2px solid transparent; }
QPushButton[startupTone="accent"] { background: @accent; color: #ffffff; }
QPushButton[startupTone="accent"]:hover { background: @accentHover; }
QPushButton[startupTone="info"] { background: @info; color: #ffffff; }
QPushButton[startupTone="info"]:hover { background: @infoHover; }
QPushButton[startupTone="outlined"] { background: transparent; color: @textPrimary;
  border: 2px solid @borderSecondary; }
QPushButton[startupTone="outlined"]:hover { background: @accentSoft; }
QPushButton[startupTone]:focus { border: 2px solid @borderFocus; }
QPushButton[startupTone="accent"]:focus, QPushButton[startupTone="info"]:focus { border: 2px solid @textPrimary; }

QPushButton#closeButton { min-width: 40px; max-width: 40px; min-height: 40px; max-height: 40px; padding: 0;
  border-radius: 20px; font-size: 22px; background: @sidebar; color: @textPrimary; border: 1px solid @borderPrimary; }
QPushButton#closeButton:hover { background: @accentSoft; }
QPushButton#closeButton:focus { border: 2px solid @borderFocus; }

QPushButton#languageButton { background: @field; border: 1px solid @borderPrimary; border-radius: 12px;
  min-height: 90px; padding: 8px 4px; }
QPushButton#languageButton:hover { background: @accentSoft; border: 1px solid @accent; }
QPushButton#languageButton:focus { border: 2px solid @borderFocus; }
QPushButton#languageButton QLabel { background: transparent; }

QPushButton#donationButton { background: #c75e37; color: #ffffff; border: 2px solid transparent; border-radius: 8px;
  min-height: 40px; max-height: 40px; padding: 0 20px; font-size: 14px; font-weight: 600; }
QPushButton#donationButton:hover { background: #b3522f; }
QPushButton#donationButton:focus { border: 2px solid @borderFocus; }
)QSS");
  // A marker is @ followed by letters; the greedy match takes the whole role name, as in
  // @textPrimary. A name missing from the table is left in the sheet as written. Plain hex colours
  // such as #c75e37 contain no @ and pass through unchanged.
  static const QRegularExpression marker(QStringLiteral("@([A-Za-z]+)"));
  QString out;
  qsizetype last = 0;
  for (auto it = marker.globalMatch(sheet); it.hasNext();) {
    const auto m = it.next();
    // Copies the text between the previous marker and this one, then the marker's value.
    out += sheet.mid(last, m.capturedStart() - last);
    out += values.value(m.captured(1), m.captured(0));
    last = m.capturedEnd();
  }
  out += sheet.mid(last);
  return out;
}

void runEntrance(QWidget* widget, int ms, int slidePx) {
  // A null widget or a duration of zero or less leaves the widget and any effect it already has
  // untouched.
  if (!widget || ms <= 0) return;
  // It is held through a QPointer so the queued removal can tell whether the effect is already
  // gone.
  QPointer<QGraphicsOpacityEffect> effect = new QGraphicsOpacityEffect(widget);
  effect->setOpacity(0);
  widget->setGraphicsEffect(effect);  // replaces (and deletes) the effect of an entrance still running
  const QPoint home = widget->pos();
  // The starting position is used as the resting point of the slide.
  auto* animation = new QVariantAnimation(effect);  // dies with its effect
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(ms);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  QPointer<QWidget> target(widget);
  // With the effect as context, the connection ends when the effect is deleted. The widget starts
  // slidePx below home and rises to it: with slidePx 20 and f = 0.5, it sits 10 px lower.
  QObject::connect(animation, &QVariantAnimation::valueChanged, effect, [=](const QVariant& v) {
    const double f = v.toDouble();
    effect->setOpacity(f);
    if (slidePx != 0 && target) target->move(home.x(), home.y() + int((1 - f) * slidePx));
  });
  // The widget is put back exactly at home when the slide ends.
  QObject::connect(animation, &QVariantAnimation::finished, effect, [target, effect, home, slidePx] {
    if (!target) return;
    if (slidePx != 0) target->move(home);
    // Removed (and deleted, with the animation) once the animation has finished emitting.
    QMetaObject::invokeMethod(target, [target, effect] {
      if (target && effect && target->graphicsEffect() == effect) target->setGraphicsEffect(nullptr);
    }, Qt::QueuedConnection);
  });
  // DeleteWhenStopped makes Qt delete the animation when it stops.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace linewright::ui
