#include "ui/export/print_steps.h"

namespace linewright::ui {

namespace {

Status attempt(const std::function<Status()>& step, const char* missing) {
  if (!step) return fail(missing);
  return step();
}

}  // namespace

void runPrintAction(const PrintSteps& steps, const PrintReport& report, bool isLinux) {
  const QString hint = QString::fromLatin1(LINUX_PRINT_HINT);
  report.status(QStringLiteral("Opening system PDF viewer\u2026"));
  const Status viewer = attempt(steps.systemViewer, "the desktop environment is not available");
  if (viewer) {
    report.status(
        QStringLiteral("Opened in system PDF viewer. Use Cmd/Ctrl+P in the viewer to open the OS print dialog."));
    return;
  }

  const QString reason = QString::fromStdString(viewer.error());
  QString prefix = QStringLiteral("System viewer failed (%1)").arg(reason);
  if (isLinux) prefix += QStringLiteral(". ") + hint;
  report.status(prefix + QStringLiteral("; trying inline print\u2026"));
  Status inlinePrint = attempt(steps.embeddedPrint, "the preview cannot print");
  if (!inlinePrint) inlinePrint = attempt(steps.windowPrint, "the window cannot print");
  if (inlinePrint) {
    report.status(prefix + QStringLiteral("; sent inline print command (fallback). If no dialog appears, please fix "
                                          "the system viewer method."));
    return;
  }
  report.status(QStringLiteral("Inline print failed: ") + QString::fromStdString(inlinePrint.error()));

  const PopupResult popup = steps.printWindow ? steps.printWindow() : PopupResult{PopupOutcome::Blocked, {}};
  if (popup.outcome == PopupOutcome::Opened) {
    report.status(QStringLiteral("Opened PDF window and triggered print (popup fallback)"));
    return;
  }
  if (popup.outcome == PopupOutcome::Blocked) {
    report.status(QStringLiteral("Popup blocked; no print dialog shown: Popup window could not be opened"));
  } else {
    report.status(QStringLiteral("Print failed; please retry: ") + popup.reason);
  }
  QString message = reason;
  if (isLinux) message += QStringLiteral(". ") + hint;
  report.error(report.printFailedText ? report.printFailedText(message) : message);
}

}  // namespace linewright::ui
