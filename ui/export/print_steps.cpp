/*
 * Tries the print fallbacks in order and reports each through report.status: the system viewer
 * first, then the embedded print and the window print as one inline step, then the print window.
 * The first success ends the run. Only when all of them fail does report.error get the viewer's
 * reason, followed by the Linux hint on Linux.
 */
#include "ui/export/print_steps.h"

#include "ui/i18n/i18n.h"

namespace linewright::ui {

namespace {

// A step that was not supplied counts as a failure with the given reason, so the chain moves on to
// the next step.
Status attempt(const std::function<Status()>& step, const char* missing) {
  if (!step) return fail(missing);
  return step();
}

QString text(const char* key, const TextValues& values = {}) { return lookUp(QString::fromLatin1(key), values); }

}  // namespace

void runPrintAction(const PrintSteps& steps, const PrintReport& report, bool isLinux) {
  const QString hint = text("printPreview.linuxHint");
  report.status(text("printPreview.openingViewer"));
  const Status viewer = attempt(steps.systemViewer, "the desktop environment is not available");
  if (viewer) {
    report.status(text("printPreview.openedInViewer"));
    return;
  }

  const QString reason = QString::fromStdString(viewer.error());
  const QString failure = isLinux ? text("printPreview.viewerFailedWithHint",
                                         {{QStringLiteral("reason"), reason}, {QStringLiteral("hint"), hint}})
                                  : text("printPreview.viewerFailed", {{QStringLiteral("reason"), reason}});
  report.status(text("printPreview.tryingInlinePrint", {{QStringLiteral("failure"), failure}}));
  Status inlinePrint = attempt(steps.embeddedPrint, "the preview cannot print");
  // The window print runs only when the embedded print fails, and its reason replaces the embedded
  // one.
  if (!inlinePrint) inlinePrint = attempt(steps.windowPrint, "the window cannot print");
  if (inlinePrint) {
    report.status(text("printPreview.inlinePrintSent", {{QStringLiteral("failure"), failure}}));
    return;
  }
  report.status(text("printPreview.inlinePrintFailed", {{QStringLiteral("reason"), QString::fromStdString(inlinePrint.error())}}));

  // A missing print window is reported as blocked.
  const PopupResult popup = steps.printWindow ? steps.printWindow() : PopupResult{PopupOutcome::Blocked, {}};
  if (popup.outcome == PopupOutcome::Opened) {
    report.status(text("printPreview.popupOpened"));
    return;
  }
  if (popup.outcome == PopupOutcome::Blocked) {
    report.status(text("printPreview.popupBlocked"));
  } else {
    report.status(text("printPreview.popupFailed", {{QStringLiteral("reason"), popup.reason}}));
  }
  // The final error carries the viewer's reason, not the inline or popup one; on Linux a reason
  // "x" becomes "x. " followed by the hint.
  const QString message = isLinux ? reason + QStringLiteral(". ") + hint : reason;
  // Without printFailedText the bare message is shown.
  report.error(report.printFailedText ? report.printFailedText(message) : message);
}

}  // namespace linewright::ui
