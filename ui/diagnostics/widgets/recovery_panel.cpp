/*
 * Builds the two fallback screens shown when the window's contents fail. RecoveryPanel is a themed
 * card with Try Again and Reload, and StartupFailureScreen is a self-styled panel with Reload
 * only. Both centre a card at most 600 px wide between stretches on all four sides. Both take
 * every text through recoveryText, with English as the fallback. The buttons only emit signals, so
 * what trying again or reloading does is decided by whoever connects them. logFailure is static,
 * so a failure can be logged without a panel existing.
 */
#include "ui/diagnostics/widgets/recovery_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/diagnostics/ui_error.h"
#include "ui/i18n/i18n.h"

namespace linewright::ui {

namespace {

// These screens show when something broke, perhaps the catalogue itself: the English text stands in.
QString recoveryText(const char* key, const char* english) {
  // lookUp's third argument is the text used when the key cannot be resolved, so the screen still
  // reads in English if the catalogue is what broke.
  return lookUp(QString::fromLatin1(key), {}, QString::fromLatin1(english));
}

}  // namespace

RecoveryPanel::RecoveryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RecoveryPanel"));
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* card = new QFrame(this);
  // No colours are set on this panel; its look comes from "role" properties that a style sheet can
  // select on.
  card->setProperty("role", "dialog");
  card->setMaximumWidth(600);
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(16);
  auto* heading = new QLabel(recoveryText("recovery.heading", "Something went wrong"), card);
  heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
  auto* text = new QLabel(recoveryText("recovery.message", "The application encountered an unexpected error. You can try to recover "
                                      "by resetting the error state or reloading the page."),
                          card);
  text->setWordWrap(true);
  auto* tryAgainButton = new QPushButton(recoveryText("recovery.tryAgain", "Try Again"), card);
  tryAgainButton->setAccessibleName(recoveryText("recovery.tryAgainAria", "Reset error and try again"));
  tryAgainButton->setProperty("role", "confirmButton");
  auto* reloadButton = new QPushButton(recoveryText("recovery.reloadPage", "Reload Page"), card);
  reloadButton->setAccessibleName(recoveryText("recovery.reloadAria", "Reload the application"));
  reloadButton->setProperty("role", "cancelButton");
  // This layout has no parent yet; column takes ownership when it is added below.
  auto* buttons = new QHBoxLayout();
  // The leading stretch pushes both buttons to the end side of the card.
  buttons->addStretch(1);
  buttons->addWidget(tryAgainButton);
  buttons->addWidget(reloadButton);
  column->addWidget(heading);
  column->addWidget(text);
  column->addLayout(buttons);
  // The side stretches centre the card horizontally, and outer's stretches above and below centre
  // it vertically.
  auto* centre = new QHBoxLayout();
  centre->addStretch(1);
  centre->addWidget(card);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(1);
  // The buttons re-emit only; the panel neither clears the failure nor reloads anything itself.
  connect(tryAgainButton, &QPushButton::clicked, this, &RecoveryPanel::tryAgain);
  connect(reloadButton, &QPushButton::clicked, this, &RecoveryPanel::reload);
}

void RecoveryPanel::logFailure(const QString& componentPath, const QString& errorName, const QString& errorMessage) {
  // The error's stack is left empty. The path travels in the context as "componentStack", and the
  // name appears both in the error and in the context.
  const LoggedError error{errorMessage, errorName, {}};
  logError(QStringLiteral("ErrorBoundary caught an error"), &error,
           ContextValue::map({{"componentStack", componentPath}, {"errorName", errorName}}));
}

StartupFailureScreen::StartupFailureScreen(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("StartupFailureScreen"));
  // Fixed colours: this screen must not depend on the theme having been set up.
  setAttribute(Qt::WA_StyledBackground, true);
  // Every rule selects by object name, so each widget below must keep the exact object name given
  // to it, or it loses its fixed colours.
  setStyleSheet(QStringLiteral(
      "#StartupFailureScreen { background: #1a1a1a; }"
      "#StartupFailurePanel { background: #2a2a2a; border: 1px solid #404040; border-radius: 8px; }"
      "#StartupFailurePanel QLabel { color: #e0e0e0; font-size: 16px; }"
      "#StartupFailureHeading { color: #ff6b6b; font-size: 24px; font-weight: 700; }"
      "#StartupFailureReload { background: #4a9eff; color: #ffffff; border: none; border-radius: 8px;"
      "  padding: 10px 20px; font-size: 16px; }"
      "#StartupFailureReload:hover { background: #3a8eef; }"));
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("StartupFailurePanel"));
  panel->setMaximumWidth(600);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(16);
  auto* heading = new QLabel(recoveryText("recovery.startupHeading", "Application Failed to Load"), panel);
  heading->setObjectName(QStringLiteral("StartupFailureHeading"));
  heading->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(recoveryText("recovery.startupMessage", "The application encountered a critical error during initialization and "
                                      "could not start. You can try reloading the page to attempt recovery."),
                          panel);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  // These are the same keys and fallbacks as RecoveryPanel's reload button, so both screens label
  // it alike.
  auto* reloadButton = new QPushButton(recoveryText("recovery.reloadPage", "Reload Page"), panel);
  reloadButton->setObjectName(QStringLiteral("StartupFailureReload"));
  reloadButton->setAccessibleName(recoveryText("recovery.reloadAria", "Reload the application"));
  reloadButton->setCursor(Qt::PointingHandCursor);
  column->addWidget(heading);
  column->addWidget(text);
  // With an alignment the button keeps its own width instead of stretching across the panel.
  column->addWidget(reloadButton, 0, Qt::AlignHCenter);
  auto* centre = new QHBoxLayout();
  centre->addStretch(1);
  centre->addWidget(panel);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(1);
  connect(reloadButton, &QPushButton::clicked, this, &StartupFailureScreen::reload);
}

}  // namespace linewright::ui
