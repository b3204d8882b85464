/*
 * Makes two tab-focusable push buttons as children of the host and watches their focus events. On
 * focus-in a button moves 8 px inside the host's top start corner, and on focus-out it moves out
 * of sight above the top edge. A click moves focus to the target given by setTargets; if no target
 * was set or it has been destroyed, the QPointer is null and nothing happens. Captions are redone
 * whenever the language changes.
 */
#include "ui/theme/widgets/skip_links.h"

#include <QEvent>
#include <QPushButton>

#include "ui/i18n/i18n.h"

namespace linewright::ui {

SkipLinks::SkipLinks(QWidget* host) : QObject(host), m_host(host) {
  m_main = new QPushButton(host);
  m_canvas = new QPushButton(host);
  m_main->setObjectName(QStringLiteral("skipToMainContent"));
  m_canvas->setObjectName(QStringLiteral("skipToCanvas"));
  for (QPushButton* link : {m_main, m_canvas}) {
    link->setProperty("role", "confirmButton");
    // Tab focus only, so a mouse click never focuses a link and never reveals it.
    link->setFocusPolicy(Qt::TabFocus);
    link->installEventFilter(this);
  }
  // Besides setting the captions, this first pass places both links above the top edge, since
  // neither has focus yet.
  retranslate();
  if (I18n* texts = i18n()) connect(texts, &I18n::languageChanged, this, &SkipLinks::retranslate);
  connect(m_main, &QPushButton::clicked, this, [this] {
    if (m_mainTarget) m_mainTarget->setFocus(Qt::OtherFocusReason);
  });
  connect(m_canvas, &QPushButton::clicked, this, [this] {
    if (m_canvasTarget) m_canvasTarget->setFocus(Qt::OtherFocusReason);
  });
}

void SkipLinks::retranslate() {
  m_main->setText(lookUp(QStringLiteral("skipLinks.mainContent")));
  m_canvas->setText(lookUp(QStringLiteral("skipLinks.canvas")));
  for (QPushButton* link : {m_main, m_canvas}) {
    link->adjustSize();
    // A new caption changes the width, which moves the right-to-left x position, so the link is
    // placed again. A focused link stays shown.
    place(link, link->hasFocus());
    link->raise();
  }
}

void SkipLinks::setTargets(QWidget* mainArea, QWidget* canvas) {
  m_mainTarget = mainArea;
  m_canvasTarget = canvas;
}

void SkipLinks::place(QPushButton* link, bool shown) {
  // Right to left with an 800 px host and a 150 px link gives x = 642. Hidden, y is -height - 8,
  // wholly above the top edge.
  const int x = m_host->layoutDirection() == Qt::RightToLeft ? m_host->width() - link->width() - 8 : 8;
  link->move(x, shown ? 8 : -link->height() - 8);
}

bool SkipLinks::eventFilter(QObject* watched, QEvent* event) {
  auto* link = qobject_cast<QPushButton*>(watched);
  if (link && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    place(link, event->type() == QEvent::FocusIn);
    if (event->type() == QEvent::FocusIn) link->raise();
  }
  // Focus events are only observed; they still reach the link.
  return QObject::eventFilter(watched, event);
}

}  // namespace linewright::ui
