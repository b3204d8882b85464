/*
 * Works out whether a QR code will scan once printed, on worker threads through QtConcurrent, and
 * turns the engine's coded verdict into a catalogue sentence. When the verdict headers are missing
 * from the build, both compute functions return a ready, empty future. Each compute function keeps
 * its own static cache of futures, so callers that ask with the same key get one shared
 * computation. That cache is used without a lock, so it depends on being called from one thread.
 * The in-place path copies the page, applies the working options, judges the code with what lies
 * over it, and falls back to the standalone verdict when the page cannot be converted.
 */
#include "ui/editors/scan_verdict.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>

#include "ui/shell/engine_bridge.h"

#if __has_include("src/qr/qr_scan_verdict.h")
#define LINEWRIGHT_HAS_SCAN_VERDICT 1
#include "document/payload_conversion.h"
#include "src/payload/payload_reader.h"
#include "src/pdf/generator/qr_in_place_verdict.h"
#include "src/qr/qr_scan_verdict.h"
#else
#define LINEWRIGHT_HAS_SCAN_VERDICT 0
#endif

namespace linewright::ui {

namespace {

// "logo_too_large" -> "logoTooLarge", the catalogue's spelling.
QString camel(const QString& code) {
  // Each underscore is dropped and makes the next character upper case. For example,
  // "logo_too_large" gives "logoTooLarge". A trailing underscore simply disappears.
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
  // For "scans", the text between the first " (" and a final ")" is taken: open+2 skips " (", and
  // the length size-open-3 also leaves out the ")". For other outcomes, everything after the first
  // ": " is taken. Text that fits neither pattern gives an empty reason.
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
  // Data that cannot be judged returns at once and is not cached, so it is checked again on every
  // call.
  if (!checkQrData(options.data, options.error_correction)) return QtFuture::makeReadyFuture<Answer>(std::nullopt);
  // The verdict judges what the page prints, so the vector logo goes with it.
  nlohmann::json args{{"options", qrCommandOptions(options, true)}};
  // Recent verdicts by their options (the logo by identity: its bytes are shared and never change).
  static QHash<QByteArray, QFuture<Answer>> recent;
  // The logo bytes are taken out of the key and stand in as their pointer and size. This keeps
  // keys short while still telling logos apart.
  nlohmann::json keyed = args;
  keyed["options"].erase("logo_data");
  const QByteArray key = QByteArray::fromStdString(keyed.dump()) + '|' +
                         QByteArray::number(quintptr(options.logo_data.get())) + ':' +
                         QByteArray::number(qulonglong(options.logo_data ? options.logo_data->size() : 0));
  // A hit returns the stored future itself, which may still be running; both callers then see the
  // same result.
  if (auto it = recent.find(key); it != recent.end()) return *it;
  // At 64 entries the whole cache is dropped rather than evicting one entry. Futures already
  // handed out keep working, since QFuture copies share their state.
  if (recent.size() >= 64) recent.clear();
  // The options are read back through the engine's own argument reader, as for a generate command.
  // Any failure gives an empty answer, and that answer is cached like any other.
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

// Numbers are written with 12 significant digits, each followed by a comma. Texts are
// length-prefixed, so "ab" becomes "2:ab" and "ab"+"c" cannot collide with "a"+"bc". Section tags
// keep element kinds apart, and the index closes the key.
QByteArray pageContextKey(const document::TemplateDocument& doc, int index) {
  QByteArray key;
  auto number = [&](double v) { key += QByteArray::number(v, 'g', 12) + ','; };
  auto text = [&](const std::string& t) { key += QByteArray::number(qulonglong(t.size())) + ':' + QByteArray::fromStdString(t); };
  const auto& m = doc.settings.margins;
  for (double v : {m.top, m.right, m.bottom, m.left}) number(v);
  key += "|qr";
  for (std::size_t j = 0; j < doc.qrCodeElements.size(); ++j) {
    const auto& c = doc.qrCodeElements[j];
    number(c.position.x);
    number(c.position.y);
    number(c.options.size);
    // Codes printed later lie over this one: their look counts, not only their place.
    if (int(j) > index) {
      text(c.options.data);
      text(c.options.shape);
      // The logo counts by pointer identity only, as in computeScanVerdict.
      key += QByteArray::number(quintptr(c.options.logo_data.get())) + ',';
      for (double v : c.options.foreground_color) number(v);
    }
  }
  key += "|text";
  for (const auto& t : doc.textElements) {
    text(t.text);
    text(t.font);
    for (double v : {t.font_size, t.position.x, t.position.y, t.color[0], t.color[1], t.color[2]}) number(v);
  }
  key += "|image";
  for (const auto& e : doc.imageElements) {
    key += QByteArray::number(quintptr(e.image_data.get())) + ',';
    // A missing width or height is written as -1.
    for (double v : {e.position.x, e.position.y, e.width.value_or(-1), e.height.value_or(-1)}) number(v);
  }
  // A page without a watermark adds no watermark section at all.
  if (doc.watermark) {
    key += "|watermark";
    text(doc.watermark->text);
    const auto& w = *doc.watermark;
    for (double v : {w.font_size, w.opacity, w.angle, w.color[0], w.color[1], w.color[2]}) number(v);
  }
  key += "|at" + QByteArray::number(index);
  return key;
}

QFuture<std::optional<ScanVerdictCodes>> computeScanVerdictInPlace(const document::TemplateDocument& doc, int index,
                                                                   const document::QRCodeOptions* options) {
  using Answer = std::optional<ScanVerdictCodes>;
#if LINEWRIGHT_HAS_SCAN_VERDICT
  // A negative index or one past the last code yields no verdict.
  if (index < 0 || std::size_t(index) >= doc.qrCodeElements.size()) return QtFuture::makeReadyFuture<Answer>(std::nullopt);
  // The copy leaves the caller's document untouched while the working options replace the code's
  // own.
  document::TemplateDocument page = doc;
  if (options) page.qrCodeElements[std::size_t(index)].options = *options;
  const document::QRCodeOptions& own = page.qrCodeElements[std::size_t(index)].options;
  if (!checkQrData(own.data, own.error_correction)) return QtFuture::makeReadyFuture<Answer>(std::nullopt);
  // Only this code's data must be sound: others with empty data would fail the build, not this verdict.
  for (std::size_t j = 0; j < page.qrCodeElements.size(); ++j)
    if (int(j) != index && !checkQrData(page.qrCodeElements[j].options.data, page.qrCodeElements[j].options.error_correction))
      page.qrCodeElements[j].options.data = " ";
  // The cache key is built from the copy, after any placeholder data has been put in, so the key
  // matches the page that is actually judged.
  nlohmann::json keyed = qrCommandOptions(own, true);
  keyed.erase("logo_data");
  const QByteArray key = QByteArray::fromStdString(keyed.dump()) + '|' +
                         QByteArray::number(quintptr(own.logo_data.get())) + '|' + pageContextKey(page, index);
  static QHash<QByteArray, QFuture<Answer>> recent;
  if (auto it = recent.find(key); it != recent.end()) return *it;
  if (recent.size() >= 64) recent.clear();
  // Conversion runs on the calling thread. If it fails, the standalone verdict is returned, and it
  // is cached there, not here.
  auto data = document::convertTemplateToBackend(document::buildTemplatePayload(page));
  if (!data.ok()) return computeScanVerdict(own);
  // Codes with no readable data are left off the page judged (the export reports them).
  engine::TemplateData judged = std::move(data).value();
  // Placeholder codes are erased from the back so unvisited indices do not shift, and `at` follows
  // the judged code. For example, with index 3 and placeholders at 0 and 2, `at` ends at 1.
  std::size_t at = std::size_t(index);
  for (std::size_t j = judged.qr_codes.size(); j-- > 0;) {
    if (j == std::size_t(index) || judged.qr_codes[j].options.data != " ") continue;
    judged.qr_codes.erase(judged.qr_codes.begin() + std::ptrdiff_t(j));
    if (j < at) --at;
  }
  QFuture<Answer> verdict = QtConcurrent::run([judged = std::move(judged), at]() -> Answer {
    auto v = engine::qr_scan_verdict_in_place(judged, at);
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
  (void)doc;
  (void)index;
  (void)options;
  return QtFuture::makeReadyFuture<Answer>(std::nullopt);
#endif
}

// A reason other than empty or "none" is looked up as "qrScan.reason." plus its camel form, with
// the level as a value. The outcome then picks the sentence: "scans" is quiet, "scans_only_larger"
// is a warning, and any other outcome, known or not, is "doesNotScan" with a warning.
ScanVerdictView describeScanVerdict(const ScanVerdictCodes& v, const VerdictLookup& lookup) {
  QString reason;
  if (!v.reason.isEmpty() && v.reason != QLatin1String("none")) {
    reason = lookup(QStringLiteral("qrScan.reason.") + camel(v.reason), {{QStringLiteral("level"), v.level}},
                    englishReason(v));
  }
  const QHash<QString, QString> values{{QStringLiteral("reason"), reason}};
  if (v.outcome == QLatin1String("scans")) {
    // An empty reason covers both "none" and a lookup that came back empty.
    if (reason.isEmpty()) return {false, lookup(QStringLiteral("qrScan.scans"), {}, v.english)};
    return {false, lookup(QStringLiteral("qrScan.scansWithNote"), values, v.english)};
  }
  if (v.outcome == QLatin1String("scans_only_larger")) {
    return {true, lookup(QStringLiteral("qrScan.scansOnlyLarger"), values, v.english)};
  }
  return {true, lookup(QStringLiteral("qrScan.doesNotScan"), values, v.english)};
}

}  // namespace linewright::ui
