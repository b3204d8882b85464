#pragma once
// Removes personal data from diagnostic texts and structured context before anything is logged
// or reported: e-mail addresses, telephone and social security numbers, payment card numbers
// (Luhn-valid, public test numbers kept), credentials, UUIDs and IP addresses.

#include <QJsonValue>
#include <QString>
#include <QStringView>

#include "ui/diagnostics/context_value.h"

namespace linewright::ui {

inline constexpr const char* REDACTED = "[REDACTED]";
inline constexpr const char* CIRCULAR = "[Circular]";

// True when the 13..19 digits of `text` (separators ignored) pass the Luhn check.
bool luhnValid(QStringView text);
// Every personal-data pattern in `text` replaced by "[REDACTED]".
QString redactText(const QString& text);
// True when the lower-cased key contains one of the sensitive words (password, token, email, ...).
bool isSensitiveKey(const QString& key);
// The context as JSON: sensitive keys' values "[REDACTED]", texts redacted, self references "[Circular]".
QJsonValue redactContext(const ContextValue& context);

}  // namespace linewright::ui
