#include "ui/editors/scan_verdict.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include "ui/shell/engine_bridge.h"

#if __has_include("src/qr/qr_scan_verdict.h")
#define LINEWRIGHT_HAS_SCAN_VERDICT 1
#include "src/payload/payload_reader.h"
#include "src/qr/qr_scan_verdict.h"
#else
#define LINEWRIGHT_HAS_SCAN_VERDICT 0
#endif

namespace linewright::ui {

namespace {

// "logo_too_large" -> "logoTooLarge", the catalogue's spelling.
QString camel(const QString& code) {
  QString out;
  bool upper = false;
  for (const QChar c : code) {
    if (c == QLatin1Char('_')) {
      upper = true;
      continue;
    }
    out += upper ? c.toUpper() : c;
    upper = false;
  }
  return out;
}

// The reason part of the engine's sentence: "Scans when printed ({reason})" or "...: {reason}".
QString englishReason(const ScanVerdictCodes& v) {
  const QString& s = v.english;
  if (v.outcome == QLatin1String("scans")) {
    const qsizetype open = s.indexOf(QLatin1String(" ("));
    return open >= 0 && s.endsWith(QLatin1Char(')')) ? s.mid(open + 2, s.size() - open - 3) : QString();
  }
  const qsizetype colon = s.indexOf(QLatin1String(": "));
  return colon >= 0 ? s.mid(colon + 2) : QString();
}

}  // namespace

bool scanVerdictAvailable() { return LINEWRIGHT_HAS_SCAN_VERDICT != 0; }

QFuture<std::optional<ScanVerdictCodes>> computeScanVerdict(const document::QRCodeOptions& options) {
  using Answer = std::optional<ScanVerdictCodes>;
#if LINEWRIGHT_HAS_SCAN_VERDICT
  if (!checkQrData(options.data, options.error_correction)) return QtFuture::makeReadyFuture<Answer>(std::nullopt);
  // The verdict judges what the page prints, so the vector logo goes with it.
  nlohmann::json args{{"options", qrCommandOptions(options, true)}};
  // Recent verdicts by their options (the logo by identity: its bytes are shared and never change).
  static QHash<QByteArray, QFuture<Answer>> recent;
  nlohmann::json keyed = args;
  keyed["options"].erase("logo_data");
  const QByteArray key = QByteArray::fromStdString(keyed.dump()) + '|' +
                         QByteArray::number(quintptr(options.logo_data.get())) + ':' +
                         QByteArray::number(qulonglong(options.logo_data ? options.logo_data->size() : 0));
  if (auto it = recent.find(key); it != recent.end()) return *it;
  if (recent.size() >= 64) recent.clear();
  QFuture<Answer> verdict = QtConcurrent::run([args = std::move(args)]() -> Answer {
    auto read = engine::readQROptionsArgument({args}, "options", "generate_qr_code");
    if (!read.ok()) return std::nullopt;
    auto v = engine::qr_scan_verdict(read.value());
    if (!v.ok()) return std::nullopt;
    const auto& verdict = v.value();
    return ScanVerdictCodes{QString::fromLatin1(engine::qrScanOutcomeCode(verdict.outcome)),
                            QString::fromLatin1(engine::qrScanReasonCode(verdict.reason)),
                            QString::fromStdString(verdict.level),
                            QString::fromStdString(engine::qrScanVerdictText(verdict))};
  });
  recent.insert(key, verdict);
  return verdict;
#else
  (void)options;
  return QtFuture::makeReadyFuture<Answer>(std::nullopt);
#endif
}

ScanVerdictView describeScanVerdict(const ScanVerdictCodes& v, const VerdictLookup& lookup) {
  QString reason;
  if (!v.reason.isEmpty() && v.reason != QLatin1String("none")) {
    reason = lookup(QStringLiteral("qrScan.reason.") + camel(v.reason), {{QStringLiteral("level"), v.level}},
                    englishReason(v));
  }
  const QHash<QString, QString> values{{QStringLiteral("reason"), reason}};
  if (v.outcome == QLatin1String("scans")) {
    if (reason.isEmpty()) return {false, lookup(QStringLiteral("qrScan.scans"), {}, v.english)};
    return {false, lookup(QStringLiteral("qrScan.scansWithNote"), values, v.english)};
  }
  if (v.outcome == QLatin1String("scans_only_larger")) {
    return {true, lookup(QStringLiteral("qrScan.scansOnlyLarger"), values, v.english)};
  }
  return {true, lookup(QStringLiteral("qrScan.doesNotScan"), values, v.english)};
}

}  // namespace linewright::ui
