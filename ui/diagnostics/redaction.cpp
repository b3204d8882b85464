/*
 * Removes personal and secret data from log texts and structured context. redactText applies a
 * fixed chain of patterns, each to the previous result, replacing matches with REDACTED. The card
 * step runs before the looser number patterns and parks the listed test numbers behind markers so
 * those later patterns leave them whole. redactContext walks a ContextValue tree, replacing
 * everything under a sensitive-looking key and redacting each text, with a guard against cycles.
 */
#include "ui/diagnostics/redaction.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <unordered_set>

namespace linewright::ui {
namespace {

using Replacer = std::function<QString(const QRegularExpressionMatch&)>;

// Text between matches is copied and each match is replaced by what the replacer returns; with no
// match the input comes back as is.
QString replaceAll(const QString& text, const QRegularExpression& pattern, const Replacer& replacer) {
  QString out;
  qsizetype last = 0;
  auto it = pattern.globalMatch(text);
  if (!it.hasNext()) return text;
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    out += QStringView(text).mid(last, match.capturedStart() - last);
    out += replacer(match);
    last = match.capturedEnd();
  }
  out += QStringView(text).mid(last);
  return out;
}

QString redactAll(const QString& text, const QRegularExpression& pattern) {
  return replaceAll(text, pattern, [](const QRegularExpressionMatch&) { return QString::fromLatin1(REDACTED); });
}

QRegularExpression compile(const char* pattern, bool caseInsensitive = false) {
  return QRegularExpression(QString::fromLatin1(pattern), caseInsensitive
                                                               ? QRegularExpression::CaseInsensitiveOption
                                                               : QRegularExpression::NoPatternOption);
}

const QRegularExpression EMAIL = compile(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+\.[A-Za-z]{2,})");
// Only group 1, a value of at least 24 characters from the allowed set, is judged. The leading \b
// means "mytoken=..." does not match, since "my" runs straight into "token".
const QRegularExpression CREDENTIAL = compile(
    R"(\b(?:api[-_]?key|auth[-_]?token|access[-_]?token|refresh[-_]?token|token|secret|password|bearer|jwt)\s*[=:]\s*([A-Za-z0-9_\-./]{24,}))",
    true);
const QRegularExpression UUID = compile(R"(\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b)", true);
// Sixteen digits in fours with optional space or hyphen; the lookarounds stop a match inside a
// longer digit run. Luhn validity is checked later.
const QRegularExpression CARD = compile(R"((?<!\d)\d{4}[ \-]?\d{4}[ \-]?\d{4}[ \-]?\d{4}(?!\d))");
// Full and compressed forms, case-insensitive; the lookarounds stop a match from starting or
// ending inside a longer run of hex digits or colons.
const QRegularExpression IPV6 = compile(
    R"((?<![0-9A-Za-z_:])(?:(?:[0-9a-f]{1,4}:){7}[0-9a-f]{1,4}|(?:[0-9a-f]{1,4}:){1,7}:|(?:[0-9a-f]{1,4}:){1,6}:[0-9a-f]{1,4}|)"
    R"((?:[0-9a-f]{1,4}:){1,5}(?::[0-9a-f]{1,4}){1,2}|(?:[0-9a-f]{1,4}:){1,4}(?::[0-9a-f]{1,4}){1,3}|)"
    R"((?:[0-9a-f]{1,4}:){1,3}(?::[0-9a-f]{1,4}){1,4}|(?:[0-9a-f]{1,4}:){1,2}(?::[0-9a-f]{1,4}){1,5}|)"
    R"([0-9a-f]{1,4}:(?::[0-9a-f]{1,4}){1,6}|:(?::[0-9a-f]{1,4}){1,7})(?![0-9A-Za-z_:]))",
    true);
// Octets 0 to 255 without leading zeros; "1.2.3.4.5" is not touched, since every four-part window
// touches another dot.
const QRegularExpression IPV4 =
    compile(R"((?<![\d.])(?:(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)\.){3}(?:25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)(?![\d.]))");
// Any standalone nine-digit number, such as 123456789, matches too.
const QRegularExpression SSN = compile(R"((?<!\d)\d{3}-?\d{2}-?\d{4}(?!\d))");
const QRegularExpression PHONE =
    compile(R"((?<![\d+])(?:\+?\d{1,3}[\s.\-]?)?(?:\(\d{3}\)|\d{3})[\s.\-]?\d{3}[\s.\-]?\d{4}(?!\d))");

const QStringList TEST_CARD_NUMBERS = {QStringLiteral("4111111111111111"), QStringLiteral("4242424242424242"),
                                       QStringLiteral("5555555555554444")};

QString digitsOf(QStringView text) {
  QString digits;
  for (QChar c : text) {
    if (c.isDigit()) digits += c;
  }
  return digits;
}

// A credential value is redacted only when it reads like a secret, not like prose.
bool looksLikeSecret(const QString& value) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
  static const QStringList proseWords = {"the", "and", "or", "is", "was", "are", "were"};
  auto it = word.globalMatch(value);
  while (it.hasNext()) {
    // A prose word anywhere in the value keeps it: "this_is_the_value_of_it_ok" contains "is" and
    // "the".
    if (proseWords.contains(it.next().captured(0).toLower())) return false;
  }
  qsizetype alnum = 0;
  for (QChar c : value) {
    if (c.isLetterOrNumber()) ++alnum;
  }
  // At least 70% letters or digits, in integer arithmetic: 24 characters with 8 punctuation marks
  // give 160 < 168, so the value is kept.
  return !value.isEmpty() && alnum * 10 >= value.size() * 7;
}

const QStringList SENSITIVE_WORDS = {
    "password", "passwd", "pwd", "secret", "token", "apikey", "api_key", "authtoken", "auth_token",
    "accesstoken", "access_token", "refreshtoken", "refresh_token", "bearer", "jwt", "session", "sessionid",
    "session_id", "cookie", "authorization", "creditcard", "credit_card", "cardnumber", "card_number", "cvv",
    "cvc", "ssn", "socialsecurity", "social_security", "email", "phone", "phonenumber", "phone_number",
    "address", "street", "city", "zip", "postalcode", "postal_code", "firstname", "first_name", "lastname",
    "last_name", "fullname", "full_name", "userid", "user_id", "username"};

QJsonValue redactNode(const ContextValue& value, std::unordered_set<const void*>& ancestors) {
  switch (value.kind()) {
    case ContextValue::Kind::Null: return QJsonValue();
    case ContextValue::Kind::Bool: return value.boolValue();
    case ContextValue::Kind::Number: return value.number();
    case ContextValue::Kind::Text: return redactText(value.text());
    case ContextValue::Kind::List:
    case ContextValue::Kind::Map: break;
  }
  // Only nodes on the current path count as ancestors and are erased afterwards, so a node shared
  // by two sibling branches is redacted twice, not marked circular.
  if (ancestors.count(value.identity())) return QString::fromLatin1(CIRCULAR);
  ancestors.insert(value.identity());
  QJsonValue out;
  if (value.kind() == ContextValue::Kind::List) {
    QJsonArray array;
    for (const ContextValue& item : value.items()) array.append(redactNode(item, ancestors));
    out = array;
  } else {
    QJsonObject object;
    for (const auto& [key, item] : value.entries()) {
      // A sensitive key replaces its value whole, whatever its type, nested maps included.
      object.insert(key, isSensitiveKey(key) ? QJsonValue(QString::fromLatin1(REDACTED)) : redactNode(item, ancestors));
    }
    out = object;
  }
  ancestors.erase(value.identity());
  return out;
}

}  // namespace

bool luhnValid(QStringView text) {
  const QString digits = digitsOf(text);
  // Separators are stripped first; only 13 to 19 digits can pass.
  if (digits.size() < 13 || digits.size() > 19) return false;
  int sum = 0;
  bool twice = false;
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    int d = digits[i].digitValue();
    // From the rightmost digit, every second digit is doubled and 9 is taken off when above 9: 8
    // gives 16, then 7.
    if (twice) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
    twice = !twice;
  }
  return sum % 10 == 0;
}

QString redactText(const QString& input) {
  // Empty input skips all patterns.
  if (input.isEmpty()) return input;
  QString text = redactAll(input, EMAIL);
  text = replaceAll(text, CREDENTIAL, [](const QRegularExpressionMatch& m) {
    return looksLikeSecret(m.captured(1)) ? QString::fromLatin1(REDACTED) : m.captured(0);
  });
  text = redactAll(text, UUID);
  // Kept test card numbers are parked behind markers so the number patterns below leave them whole.
  QStringList kept;
  // A Luhn-failing match is returned as is here. Kept test numbers become index markers between
  // two control characters, the first kept being 0.
  text = replaceAll(text, CARD, [&kept](const QRegularExpressionMatch& m) {
    const QString number = m.captured(0);
    if (!luhnValid(number)) return number;
    if (TEST_CARD_NUMBERS.contains(digitsOf(number))) {
      kept << number;
      return QStringLiteral("\x01%1\x02").arg(kept.size() - 1);
    }
    return QString::fromLatin1(REDACTED);
  });
  text = redactAll(text, IPV6);
  text = redactAll(text, IPV4);
  text = redactAll(text, SSN);
  text = redactAll(text, PHONE);
  // Restores the parked test numbers by their indices once every number pattern has run.
  for (qsizetype i = 0; i < kept.size(); ++i) {
    text.replace(QStringLiteral("\x01%1\x02").arg(i), kept[i]);
  }
  return text;
}

bool isSensitiveKey(const QString& key) {
  const QString lower = key.toLower();
  for (const QString& word : SENSITIVE_WORDS) {
    // Substring test, so "capacity" matches "city" and "ipAddress" matches "address".
    if (lower.contains(word)) return true;
  }
  return false;
}

QJsonValue redactContext(const ContextValue& context) {
  // A fresh ancestor set per call, so separate calls share no state.
  std::unordered_set<const void*> ancestors;
  return redactNode(context, ancestors);
}

}  // namespace linewright::ui
