/*
 * Logs one warning naming the context when detectScripts finds any flagged script in the text;
 * otherwise logs nothing.
 */
#include "src/pdf/text/script_detection.h"

#include "src/log/log.h"

namespace linewright::engine::pdf {

void warnAboutNonLatinText(std::string_view utf8, std::string_view context) {
  const ScriptFlags flags = detectScripts(utf8);
  if (flags.any()) log::warn(TEXT_LOG_TARGET, nonLatinWarning(flags, context));
}

}  // namespace linewright::engine::pdf
