#pragma once
// Turns a raw error text into the message shown to the user, with a suggestion and an action
// where the text tells what went wrong.

#include <QString>

namespace linewright::ui {

struct EnhancedErrorMessage {
  QString message;     // the original text, unchanged
  QString suggestion;  // empty when nothing matched
  QString action;      // empty when there is none
};

// Matches the lower-cased text against the groups in order; the first matching case wins.
EnhancedErrorMessage enhanceErrorMessage(const QString& message);
// The message alone without a suggestion; else message, blank line, suggestion and, when there
// is an action, blank line and action.
QString formatErrorMessage(const EnhancedErrorMessage& enhanced);

}  // namespace linewright::ui
