#pragma once
// Turns a raw error text into the message shown to the user, with a suggestion and an action
// where the text tells what went wrong.

#include <QString>

namespace linewright::ui {

struct EnhancedErrorMessage {
  QString message;        // the original text, unchanged
  QString suggestion;     // empty when nothing matched (English)
  QString action;         // empty when there is none (English)
  QString suggestionKey;  // their catalogue keys ("errors.advice.pdfTimeout", "...Action"); empty with them
  QString actionKey;
};

// Matches the lower-cased text against the groups in order; the first matching case wins.
EnhancedErrorMessage enhanceErrorMessage(const QString& message);
// The message alone without a suggestion; else message, blank line, suggestion and, when there
// is an action, blank line and action (in English, as the diagnostic log writes it).
QString formatErrorMessage(const EnhancedErrorMessage& enhanced);
// The same as the interface shows it: `shownMessage` (the message in the interface language), the
// suggestion and the action through the catalogue.
QString formatErrorMessageShown(const EnhancedErrorMessage& enhanced, const QString& shownMessage);

}  // namespace linewright::ui
