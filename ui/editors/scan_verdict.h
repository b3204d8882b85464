#pragma once
// Whether a QR code will scan once printed, as the editor shows it: the engine's verdict, computed
// off the interface thread, turned into a quiet mark or a warning sentence from the catalogue.

#include <QFuture>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

#include "document/template_document.h"

namespace linewright::ui {

// The engine's verdict in its stable codes.
struct ScanVerdictCodes {
  QString outcome;  // "scans", "scans_only_larger", "does_not_scan"
  QString reason;   // "none", "see_through_background", "logo_too_large", ...
  QString level;    // "L", "M", "Q", "H"
  QString english;  // the engine's English sentence
  bool operator==(const ScanVerdictCodes&) const = default;
};

struct ScanVerdictView {
  bool warning = false;  // false: the quiet "Scans" mark
  QString text;          // the sentence shown under the preview and on the list entry
};
// Catalogue look-up (key, values, English default).
using VerdictLookup =
    std::function<QString(const QString& key, const QHash<QString, QString>& values, const QString& englishDefault)>;

// True when this build has the engine's scan verdict.
bool scanVerdictAvailable();
// The verdict of a code's options on a worker thread; none when the build has no verdict or the
// options cannot be judged (empty or too long data: the preview says why). Call on the interface
// thread: the same options asked again (by the editor and the element list) share one computation.
QFuture<std::optional<ScanVerdictCodes>> computeScanVerdict(const document::QRCodeOptions& options);
// The verdict of QR code `index` of `doc` where it stands: what the page prints over it (later
// codes, texts, pictures, the watermark) is judged with it. `options`, when given, stands for the
// code's own options (the editor's working copy). None as for computeScanVerdict, and for an index
// that names no code. Shares computations like computeScanVerdict.
QFuture<std::optional<ScanVerdictCodes>> computeScanVerdictInPlace(const document::TemplateDocument& doc, int index,
                                                                   const document::QRCodeOptions* options = nullptr);
// Everything besides a code's own options that its in-place verdict depends on, as a key.
QByteArray pageContextKey(const document::TemplateDocument& doc, int index);
// The sentence of a verdict through the catalogue ("qrScan.*"), the engine's English as fallback.
ScanVerdictView describeScanVerdict(const ScanVerdictCodes& codes, const VerdictLookup& lookup);

}  // namespace linewright::ui
