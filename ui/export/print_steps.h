#pragma once
// The print action of the print preview in its three steps, each reporting in the status line:
// the system's PDF viewer, then printing inline from the preview, then a separate "Print PDF"
// window. The steps themselves are handed in, so the sequence and its texts are tested without a
// desktop or a printer. Status texts come from the catalogue ("printPreview" group); the steps'
// own reasons are the system's words.

#include <QString>
#include <functional>

#include "src/core/result.h"

namespace linewright::ui {

enum class PopupOutcome { Opened, Blocked, Failed };
struct PopupResult {
  PopupOutcome outcome = PopupOutcome::Opened;
  QString reason;  // for Failed
};

struct PrintSteps {
  // Step 1: write the temporary file and open it in the system's viewer; failure: the reason.
  std::function<Status()> systemViewer;
  // Step 2: the embedded view prints, else the main window's own print; failure: the reason.
  std::function<Status()> embeddedPrint;
  std::function<Status()> windowPrint;
  // Step 3: the separate window that prints once it has loaded.
  std::function<PopupResult()> printWindow;
};

struct PrintReport {
  std::function<void(const QString&)> status;  // the status line
  std::function<void(const QString&)> error;   // the dialog's error (a catalogue text, filled in)
  // `printPreview.printFailed` filled with its message.
  std::function<QString(const QString& message)> printFailedText;
};

// Runs the steps in order until one succeeds; `isLinux` adds the hint "printPreview.linuxHint"
// to the failure texts.
void runPrintAction(const PrintSteps& steps, const PrintReport& report, bool isLinux);

}  // namespace linewright::ui
