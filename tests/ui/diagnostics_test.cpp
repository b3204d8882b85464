// Error wording, error kinds, redaction, diagnostic records and error reports.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ui/diagnostics/diagnostic_logger.h"
#include "ui/diagnostics/diagnostic_record.h"
#include "ui/diagnostics/error_wording.h"
#include "ui/diagnostics/redaction.h"
#include "ui/diagnostics/ui_error.h"
#include "ui/i18n/catalogue.h"
#include "ui/i18n/i18n.h"
#include "ui/preferences/preference_store.h"

using namespace linewright::ui;

namespace {

// One wording expectation: the input message, the start the suggestion must have (empty means no
// suggestion at all), and whether an action text is expected.
struct WordingCase {
  const char* message;
  const char* suggestionStart;  // "" when the message stays alone
  bool hasAction;
};

// Earlier groups in the matcher win, so the table runs group by group. Each case checks three
// things: the message comes back unchanged, the suggestion starts with the expected text, and the
// action is present or absent as stated.
TEST(ErrorWording, GroupsAndCasesInOrder) {
  const WordingCase cases[] = {
      {"Invalid file path: contains illegal characters", "The file path contains invalid characters.", true},
      {"File path rejected: directory traversal", "The file path is invalid.", true},
      {"file path has INVALID CHARACTERS", "The file path is invalid.", true},
      {"The file path is too long", "The file path is too long.", true},
      // A file-path message matching no case falls through to later groups.
      {"file path could not be read: not found", "The file could not be found.", true},
      {"PDF generation timed out after 60 seconds", "PDF generation took too long.", true},
      {"PDF generation timeout", "PDF generation took too long.", true},
      {"PDF generation failed: bad font", "PDF generation failed.", true},
      {"Failed to read file: permission denied", "File access was denied.", true},
      {"Cannot write file: access is denied", "File access was denied.", true},
      {"file missing on disk", "The file could not be found.", true},
      {"Image data is corrupted", "The image file appears to be corrupted", true},
      {"PNG header invalid", "The image file appears to be corrupted", true},
      {"JPEG too large", "The image file is too large", true},
      {"image exceeds the allowed image \t size", "The image file is too large", true},
      // The advice comes from the first line: a template file's detail line names fields such as
      // imageElements or a value that is missing, which are not what failed.
      {"Failed to load template: Invalid template preset file format\ntemplate.imageElements[0].width: must be null "
       "(automatic) or a number of at least 0, got -1",
       "The template file appears to be invalid or corrupted.", true},
      {"Failed to load template: Invalid template preset file format\ntemplate.textElements[0].font: must be a string, "
       "got nothing",
       "The template file appears to be invalid or corrupted.", true},
      {"Request Entity  Too Large for image upload", "The image file is too large", true},
      {"image sizes differ", "", false},  // "image sizes" is not the whole phrase "image size"
      {"QR code data exceeds capacity", "The QR code data is too long", false},
      {"qrcode length 3000", "The QR code data is too long", false},
      {"Invalid template file", "The template file appears to be invalid or corrupted.", true},
      {"Preset not found", "The template file could not be found or loaded.", true},
      {"network unreachable", "A network or API request failed.", true},
      {"fetch failed", "A network or API request failed.", true},
      {"Operation timed out", "The operation took too long to complete.", true},
      {"Something odd", "", false},
  };
  for (const auto& c : cases) {
    const EnhancedErrorMessage e = enhanceErrorMessage(QString::fromUtf8(c.message));
    EXPECT_EQ(e.message, QString::fromUtf8(c.message));
    const QString want = QString::fromUtf8(c.suggestionStart);
    // Only the start of the suggestion is compared, because suggestions go on with further
    // sentences. For example, the export timeout continues after "PDF generation took too long.".
    EXPECT_TRUE(want.isEmpty() ? e.suggestion.isEmpty() : e.suggestion.startsWith(want))
        << c.message << " -> " << e.suggestion.toStdString();
    EXPECT_EQ(!e.action.isEmpty(), c.hasAction) << c.message;
  }
}

// formatErrorMessage joins message, suggestion and action with blank lines and leaves out any part
// that is empty. So the QR message gets no action paragraph, and an unmatched "plain" comes back
// alone.
TEST(ErrorWording, ExportTimeoutFullTextAndFormatting) {
  const EnhancedErrorMessage e = enhanceErrorMessage("PDF generation timed out after 60 seconds");
  EXPECT_EQ(formatErrorMessage(e),
            "PDF generation timed out after 60 seconds\n\n"
            "PDF generation took too long. This may happen with very large templates or complex layouts.\n\n"
            "Try reducing the number of elements, simplifying the template, or breaking it into smaller parts.");
  EXPECT_EQ(formatErrorMessage(enhanceErrorMessage("qr length")),
            "qr length\n\nThe QR code data is too long for the selected error correction level.");
  EXPECT_EQ(formatErrorMessage(enhanceErrorMessage("plain")), "plain");
}

// The advice the interface shows is the catalogue's: its English is the wording above, word for word.
TEST(ErrorWording, AdviceComesFromTheCatalogue) {
  // The English catalogue is read from the locales directory the build passes in as a macro.
  auto english = Catalogue::load(QStringLiteral("en"), QStringLiteral(LINEWRIGHT_LOCALES_DIR));
  ASSERT_TRUE(english.ok());
  int checked = 0;
  // The list covers the matching groups with one message each. The count at the end pins it at
  // fourteen entries, so a shortened list shows up.
  for (const char* message : {"Invalid file path: contains illegal characters", "File path rejected: directory traversal",
                              "The file path is too long", "PDF generation timed out", "PDF generation failed",
                              "Failed to read file: permission denied", "file missing on disk", "PNG header invalid",
                              "JPEG too large", "qr length", "Invalid template file", "Preset not found",
                              "network unreachable", "Operation timed out"}) {
    const EnhancedErrorMessage e = enhanceErrorMessage(QString::fromLatin1(message));
    // Every message here must map to a suggestion key, and the catalogue's English for that key
    // must equal the suggestion exactly. The action key is checked only where an action text
    // exists.
    ASSERT_FALSE(e.suggestionKey.isEmpty()) << message;
    EXPECT_EQ(english.value().text(e.suggestionKey), e.suggestion) << message;
    if (!e.action.isEmpty()) EXPECT_EQ(english.value().text(e.actionKey), e.action) << message;
    ++checked;
  }
  EXPECT_EQ(checked, 14);
}

// A failed flow in the interface language: the wrapper, the interface's own messages and the advice;
// the document's and the engine's messages as they are.
TEST(ErrorWording, FlowFailuresInTheInterfaceLanguage) {
  MemoryPreferenceStore store;
  I18n texts(store, QStringLiteral(LINEWRIGHT_LOCALES_DIR));
  // The memory store keeps nothing on disk. initI18n with "ja" gives Japanese, and setI18n makes
  // it the global texts that shownFailureText reads until it is reset at the end.
  ASSERT_TRUE(texts.initI18n({"ja"}));
  setI18n(&texts);
  using linewright::document::FlowFailure;
  // Each pair is a failure and its shown text. The wrapper for the operation and the interface's
  // own messages are translated, while system and engine text such as "No space left on device" or
  // the QR message stay English. A failure with no operation name shows its text bare. The path
  // sits between Unicode isolate marks so its direction cannot reorder the Japanese around it.
  const std::pair<FlowFailure, const char*> cases[] = {
      {FlowFailure::failed("load template", "File dialogs are not available"),
       "テンプレートを読み込めませんでした：ファイルダイアログを利用できません"},
      {FlowFailure::failed("save template", "Failed to write template file: No space left on device"),
       "テンプレートを保存できませんでした：テンプレートファイルを書き込めませんでした：No space left on device"},
      {FlowFailure::failed("export PDF", "PDF generation timed out after 60000ms. The operation has been cancelled."),
       "PDFをエクスポートできませんでした：PDFの生成が60000ミリ秒でタイムアウトしたため、処理を中止しました。"},
      {FlowFailure::failed("export PDF", "QR code data cannot be empty"),
       "PDFをエクスポートできませんでした：QR code data cannot be empty"},
      {FlowFailure{false, {}, "Preset \"elegant\" not found"}, "Preset \"elegant\" not found"},
      {FlowFailure::failed("export PDF", "Failed to save PDF to /home/ada/letters/out.pdf: No such file or directory. "
                                         "Choose another folder or file name and try again."),
       "PDFをエクスポートできませんでした：PDFを\u2068/home/ada/letters/out.pdf\u2069に保存できませんでした："
       "No such file or directory。別のフォルダーまたはファイル名を選んで、もう一度お試しください。"},
  };
  for (const auto& [failure, shown] : cases) EXPECT_EQ(shownFailureText(failure).toStdString(), shown);
  const FlowFailure late = FlowFailure::failed("export PDF", "PDF generation timed out after 60000ms. The operation has been cancelled.");
  // The advice is chosen from the English text of the failure, but the result ends in the Japanese
  // action, so the matching works on English while the display is translated.
  const QString text = formatErrorMessageShown(enhanceErrorMessage(QString::fromStdString(late.text())), shownFailureText(late));
  EXPECT_TRUE(text.endsWith(QStringLiteral("要素の数を減らす、テンプレートを簡素にする、または小さく分けるなどをお試しください。")))
      << text.toStdString();
  // The log keeps the English.
  EXPECT_EQ(loggedError(late).message, QString::fromStdString(late.text()));
  setI18n(nullptr);
}

// Each pair is input and expected output. Well-known test card numbers survive although they pass
// Luhn. A key such as api_key or Bearer takes its value along only when that value is at least 24
// characters and neither prose words nor mostly punctuation. An IP address loses its address but
// keeps its port. Times, versions and the scope operator "::" are left alone.
TEST(Redaction, Patterns) {
  const std::pair<const char*, const char*> cases[] = {
      {"mail jane.doe+x@example.co.uk now", "mail [REDACTED] now"},
      {"call +1 (555) 123-4567", "call [REDACTED]"},
      {"call 555.123.4567 or 5551234567", "call [REDACTED] or [REDACTED]"},
      {"ssn 123-45-6789", "ssn [REDACTED]"},
      {"card 4539 1488 0343 6467", "card [REDACTED]"},            // Luhn-valid
      {"card 4539-1488-0343-6468", "card 4539-1488-0343-6468"},   // fails Luhn
      {"test 4242424242424242", "test 4242424242424242"},
      {"test 4111 1111 1111 1111 and 5555-5555-5555-4444", "test 4111 1111 1111 1111 and 5555-5555-5555-4444"},
      {"api_key=abcdefghijklmnopqrstuvwx1234", "[REDACTED]"},
      {"Bearer: eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.abc", "[REDACTED]"},
      {"accessToken: short", "accessToken: short"},  // under 24 characters
      {"password=the_answer_is_forty_two_really", "password=the_answer_is_forty_two_really"},  // prose words
      {"token=----------------------------aa", "token=----------------------------aa"},   // mostly punctuation
      {"id 550e8400-e29b-41d4-a716-446655440000 done", "id [REDACTED] done"},
      {"from 192.168.1.20:8080", "from [REDACTED]:8080"},
      {"v6 2001:db8::8a2e:370:7334 and ::1", "v6 [REDACTED] and [REDACTED]"},
      {"std::string at 12:30:45, version 0.5.0-beta.1", "std::string at 12:30:45, version 0.5.0-beta.1"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(redactText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
  }
  // luhnValid needs both a passing checksum and enough digits: the 12-digit string fails on length
  // alone.
  EXPECT_TRUE(luhnValid(u"4242424242424242"));
  EXPECT_FALSE(luhnValid(u"4242424242424241"));
  EXPECT_FALSE(luhnValid(u"424242424242"));  // too short
}

// Sensitive-looking keys such as userEmail and SessionId (case ignored) lose their whole value,
// even a number, while other strings, nested ones included, only have their matching patterns
// replaced.
TEST(Redaction, ContextKeysAndCircularStructures) {
  ContextValue inner = ContextValue::map({{"note", "write to a@b.io"}, {"count", 3}});
  ContextValue context = ContextValue::map({{"userEmail", "someone@example.com"},
                                            {"SessionId", 12345},
                                            {"operation", "export"},
                                            {"items", ContextValue::list({"x", inner})}});
  // The map now contains itself under "self". redactContext has to stop there and write
  // "[Circular]" instead of recursing.
  context.insert("self", context);
  const QJsonObject json = redactContext(context).toObject();
  EXPECT_EQ(json["userEmail"].toString(), "[REDACTED]");
  EXPECT_EQ(json["SessionId"].toString(), "[REDACTED]");  // whole value, whatever its type
  EXPECT_EQ(json["operation"].toString(), "export");
  EXPECT_EQ(json["items"].toArray()[1].toObject()["note"].toString(), "write to [REDACTED]");
  EXPECT_EQ(json["self"].toString(), "[Circular]");
  context.clear();
  // The same list twice side by side is not a cycle.
  ContextValue shared = ContextValue::list({1});
  const QJsonObject twice = redactContext(ContextValue::map({{"a", shared}, {"b", shared}})).toObject();
  EXPECT_TRUE(twice["b"].isArray());
}

// The time is fixed and in UTC, so the record's timestamp is predictable, with its 250
// milliseconds shown as ".250Z".
QDateTime fixedTime() { return QDateTime(QDate(2026, 3, 1), QTime(12, 0, 5, 250), Qt::UTC); }

TEST(DiagnosticRecordTest, RedactedFieldsAndTimestamp) {
  LoggedError error{"cannot send to bob@example.com", "TypeError", "at send (10.0.0.1)"};
  // The empty fourth argument gives a record with no stack. The message, the error's message and
  // the error's stack are all passed through redactText, and the context through the key rules.
  const DiagnosticRecord r = buildDiagnosticRecord("Export failed for bob@example.com", &error,
                                                   ContextValue::map({{"userEmail", "x"}}), "", fixedTime());
  EXPECT_EQ(r.message, "Export failed for [REDACTED]");
  EXPECT_EQ(r.timestamp, "2026-03-01T12:00:05.250Z");
  EXPECT_EQ(r.environment, "production");
  EXPECT_EQ(*r.errorName, "TypeError");
  EXPECT_EQ(*r.errorMessage, "cannot send to [REDACTED]");
  EXPECT_EQ(*r.errorStack, "at send ([REDACTED])");
  EXPECT_FALSE(r.stack.has_value());
  EXPECT_EQ(r.context->toObject()["userEmail"].toString(), "[REDACTED]");
}

TEST(ErrorReport, ShortTextAndSizeSteps) {
  // A text within the limit is returned unchanged. A longer one keeps half the limit and adds the
  // 16-character marker "\n... [truncated]". So 120 characters with a limit of 100 become 50
  // characters plus the marker.
  EXPECT_EQ(shortenText("abc", 3), "abc");
  EXPECT_EQ(shortenText(QString(120, 'a'), 100), QString(50, 'a') + "\n... [truncated]");

  // The 200000-character context entry is dropped from the body while the small sibling stays. A
  // record with no error still gets an error object, named "Error".
  DiagnosticRecord r = buildDiagnosticRecord("Export failed", nullptr,
                                             ContextValue::map({{"big", QString(200000, 'x')}, {"kept", "small"}}),
                                             "", fixedTime());
  const QJsonObject body = QJsonDocument::fromJson(buildErrorReportBody(r)).object();
  EXPECT_EQ(body["type"].toString(), "error");
  EXPECT_EQ(body["message"].toString(), "Export failed");
  EXPECT_FALSE(body["context"].toObject().contains("big"));
  EXPECT_EQ(body["context"].toObject()["kept"].toString(), "small");
  EXPECT_EQ(body["error"].toObject()["name"].toString(), "Error");

  // A huge stack alone is cut to 1000 characters and everything else stays.
  LoggedError error{"boom", "RangeError", QString(300000, 's')};
  r = buildDiagnosticRecord("Export failed", &error, ContextValue::map({{"kept", "small"}}), "", fixedTime());
  QByteArray bytes = buildErrorReportBody(r);
  QJsonObject cut = QJsonDocument::fromJson(bytes).object();
  // The body stays within REPORT_MAX_CHARS by shortening only the stack: 950 characters plus the
  // 16-character marker, with name and context untouched.
  EXPECT_LE(bytes.size(), REPORT_MAX_CHARS);
  EXPECT_EQ(cut["error"].toObject()["stack"].toString().size(), 950 + 16);
  EXPECT_EQ(cut["error"].toObject()["name"].toString(), "RangeError");
  EXPECT_EQ(cut["context"].toObject()["kept"].toString(), "small");

  // Many mid-sized texts: only the essentials remain.
  ContextValue many = ContextValue::list();
  // 400 texts of 400 characters make 160000 characters with no single oversized entry to drop. The
  // body falls back to its essential fields, and the 3000-character message shrinks to 450 plus
  // the marker.
  for (int i = 0; i < 400; ++i) many.append(QString(400, 'm'));
  r = buildDiagnosticRecord(QString(3000, 'q'), nullptr, ContextValue::map({{"many", many}}), "", fixedTime());
  cut = QJsonDocument::fromJson(buildErrorReportBody(r)).object();
  // QJsonObject lists its keys sorted, so this is the full set of fields left: context is gone
  // entirely.
  EXPECT_EQ(cut.keys(), (QStringList{"error", "message", "timestamp", "type"}));
  EXPECT_EQ(cut["message"].toString().size(), 450 + 16);
}

TEST(DiagnosticLoggerTest, ReportsErrorsOnlyAndOnlyWithAReceiver) {
  auto& logger = DiagnosticLogger::instance();
  std::vector<QString> lines;
  std::vector<QByteArray> sent;
  // The logger is a process-wide singleton. Its sink, sender and clock are replaced here so that
  // lines and report bodies are captured instead of printed or sent, and every hook is reset at
  // the end.
  logger.setSink([&](bool, const QString& line, const DiagnosticRecord&) { lines.push_back(line); });
  logger.setSenderForTesting([&](const QUrl&, const QByteArray& body) { sent.push_back(body); });
  logger.setClockForTesting(fixedTime);

  // With no endpoint, an error is logged as a line but nothing is sent.
  EXPECT_TRUE(logger.endpoint().isEmpty());  // the default build sends nothing anywhere
  logError("Export failed", nullptr, ContextValue::map({{"big", QString(200000, 'x')}}));
  EXPECT_TRUE(sent.empty());

  // The endpoint is stored with its surrounding spaces trimmed.
  logger.setEndpoint("  https://reports.example.org/errors  ");
  EXPECT_EQ(logger.endpoint(), "https://reports.example.org/errors");
  logError("Export failed", nullptr, ContextValue::map({{"big", QString(200000, 'x')}}));
  // A warning is logged and redacted but never reported, so only the error after the endpoint was
  // set reached the sender.
  logWarning("slow preview for a@b.io");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_FALSE(QJsonDocument::fromJson(sent[0]).object()["context"].toObject().contains("big"));
  EXPECT_EQ(lines.back(), "[Warning Logger] slow preview for [REDACTED]");
  EXPECT_EQ(lines.front(), "[Error Logger] Export failed");

  std::vector<MonitorCapture> captured;
  // With a monitor installed, errors go to the monitor instead of the sender, carrying the source
  // tag, the error name, the context and the error message under extra.
  logger.setMonitor([&](const MonitorCapture& c) { captured.push_back(c); });
  LoggedError error{"bad", "TypeError", {}};
  logError("Save failed", &error, ContextValue::map({{"step", 2}}));
  ASSERT_EQ(captured.size(), 1u);
  EXPECT_EQ(sent.size(), 1u);  // a monitoring client replaces the endpoint
  EXPECT_EQ(captured[0].sourceTag, "logger");
  EXPECT_EQ(captured[0].errorName, "TypeError");
  EXPECT_EQ(captured[0].context.toObject()["step"].toInt(), 2);
  EXPECT_EQ(captured[0].extra["errorMessage"].toString(), "bad");

  logger.setMonitor(nullptr);
  logger.setEndpoint("");
  logger.setSenderForTesting(nullptr);
  logger.setSink(nullptr);
  logger.setClockForTesting(nullptr);
}

}  // namespace

#include "ui/diagnostics/unhandled_failure.h"

namespace {

TEST(UnhandledFailures, OnlyTranslationSetUpFailuresAreLogged) {
  std::vector<QString> lines;
  DiagnosticLogger::instance().setSink([&](bool, const QString& line, const DiagnosticRecord&) { lines.push_back(line); });
  // The return value says whether the failure was logged. Only the translation set-up failure is
  // logged, as one error line with both prefixes. Other failures return false and leave no line.
  EXPECT_TRUE(reportUnhandledFailure("i18n backend failed"));
  EXPECT_FALSE(reportUnhandledFailure("ResizeObserver loop limit exceeded"));
  DiagnosticLogger::instance().setSink(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "[Error Logger] [App Init] Unhandled i18n promise rejection: i18n backend failed");
}

}  // namespace
