/*
 * Classifies a raw error text by keywords in its lower-cased first line and attaches English
 * advice with its catalogue keys. The groups are tested in a fixed order and the first match
 * returns, so a text matching several gets the earlier advice: "pdf generation timed out" gets
 * pdfTimeout, not the generic timeout. formatErrorMessage joins the English texts for the log;
 * formatErrorMessageShown builds the same layout around the interface's message, looking the
 * advice up by its keys.
 */
#include "ui/diagnostics/error_wording.h"

#include <QRegularExpression>
#include <initializer_list>

#include "ui/i18n/i18n.h"

namespace linewright::ui {
namespace {

// Plain substring test: "read" matches inside "already". Callers pass lower-case text and
// lower-case parts.
bool has(const QString& text, const char* part) { return text.contains(QLatin1String(part)); }

bool hasAny(const QString& text, std::initializer_list<const char*> parts) {
  for (const char* part : parts) {
    if (has(text, part)) return true;
  }
  return false;
}

// Whole-word phrases whose words may be separated by any white space ("image\n size").
bool hasSizePhrase(const QString& text) {
  // Static, so it is compiled once. The word boundaries reject partial words: "image sizes" does
  // not match, since the \b after "size" meets an "s".
  static const QRegularExpression pattern(QStringLiteral(
      "\\b(?:image\\s+size|file\\s+size|file\\s+too\\s+large|image\\s+too\\s+large|payload\\s+too\\s+large|"
      "request\\s+entity\\s+too\\s+large|content\\s+length\\s+too\\s+large)\\b"));
  return pattern.match(text).hasMatch();
}

// `name` names the advice in the catalogue: "errors.advice.<name>" and "errors.advice.<name>Action".
EnhancedErrorMessage with(const QString& message, const char* name, const char* suggestion, const char* action = "") {
  // Example: name "pdfTimeout" gives the keys "errors.advice.pdfTimeout" and
  // "errors.advice.pdfTimeoutAction".
  const QString key = QStringLiteral("errors.advice.") + QLatin1String(name);
  const QString actionText = QString::fromUtf8(action);
  // The action key stays empty when there is no action, keeping it empty exactly when the action
  // text is.
  return {message, QString::fromUtf8(suggestion), actionText, key, actionText.isEmpty() ? QString() : key + QStringLiteral("Action")};
}

}  // namespace

EnhancedErrorMessage enhanceErrorMessage(const QString& message) {
  // The advice follows the message's first line. Lines after it explain details (which field of a
  // template file broke which rule) whose words, such as "image" or "missing", are not the failure.
  const QString m = message.section(QLatin1Char('\n'), 0, 0).toLower();

  // A "file path" text that matches none of the three inner tests falls through to later groups,
  // such as the file group.
  if (has(m, "file path")) {
    if (has(m, "illegal characters")) {
      return with(message, "pathIllegal",
                  "The file path contains invalid characters. Please choose a different location or rename the file.",
                  "Try saving to a different folder or use a simpler filename without special characters.");
    }
    if (hasAny(m, {"directory traversal", "invalid characters"})) {
      return with(message, "pathInvalid", "The file path is invalid. Please select a valid location using the file dialog.",
                  "Use the file dialog to choose a location instead of typing the path manually.");
    }
    if (has(m, "too long")) {
      return with(message, "pathTooLong", "The file path is too long. Please choose a location closer to the root directory.",
                  "Try saving to a folder with a shorter path, or move the file to a different location.");
    }
  }

  // Both words must appear; a PDF generation text with neither a timeout nor failed/error falls
  // through.
  if (has(m, "pdf") && has(m, "generation")) {
    if (hasAny(m, {"timeout", "timed out"})) {
      return with(message, "pdfTimeout",
                  "PDF generation took too long. This may happen with very large templates or complex layouts.",
                  "Try reducing the number of elements, simplifying the template, or breaking it into smaller parts.");
    }
    if (hasAny(m, {"failed", "error"})) {
      return with(message, "pdfFailed",
                  "PDF generation failed. This may be due to invalid template data or system resources.",
                  "Check that all elements are valid, try saving your template first, then export again.");
    }
  }

  // Access is checked before not-found, so a text with both "permission" and "missing" gets
  // fileAccess.
  if (has(m, "file") && hasAny(m, {"read", "write", "not found", "missing"})) {
    if (hasAny(m, {"permission", "access"})) {
      return with(message, "fileAccess",
                  "File access was denied. The file may be open in another program or you may not have permission.",
                  "Close the file if it's open elsewhere, or try saving to a different location where you have "
                  "write permissions.");
    }
    if (hasAny(m, {"not found", "missing"})) {
      return with(message, "fileNotFound", "The file could not be found. It may have been moved or deleted.",
                  "Check that the file still exists at the expected location, or select it again using the file "
                  "dialog.");
    }
  }

  // A template error that mentions an image is caught here first, before the template group.
  if (hasAny(m, {"image", "png", "jpeg"})) {
    if (hasAny(m, {"corrupted", "invalid"})) {
      return with(message, "imageCorrupted", "The image file appears to be corrupted or in an unsupported format.",
                  "Try opening the image in an image editor and saving it again, or use a different image file.");
    }
    // "too large" alone suffices ("png too large"); the phrase test adds wordings such as "image
    // size" with several spaces.
    if (has(m, "too large") || hasSizePhrase(m)) {
      return with(message, "imageTooLarge", "The image file is too large to process efficiently.",
                  "Try resizing or compressing the image before adding it to the template.");
    }
  }

  // "qrcode" contains "qr", so one test covers both spellings.
  if (has(m, "qr") && hasAny(m, {"length", "exceeds"})) {
    // No action is given, so action and actionKey stay empty.
    return with(message, "qrTooLong", "The QR code data is too long for the selected error correction level.");
  }

  if (hasAny(m, {"template", "preset"})) {
    if (hasAny(m, {"invalid", "corrupted"})) {
      return with(message, "templateInvalid", "The template file appears to be invalid or corrupted.",
                  "Try loading a different template file, or create a new template and add your elements again.");
    }
    if (hasAny(m, {"not found", "missing"})) {
      return with(message, "templateNotFound", "The template file could not be found or loaded.",
                  "Check that the file exists and is a valid template file, or try selecting it again.");
    }
  }

  // Substring matching means "api" also matches inside words such as "rapid".
  if (hasAny(m, {"network", "fetch", "api"})) {
    return with(message, "network", "A network or API request failed. This may be a temporary issue.",
                "Check your internet connection and try again. If the problem persists, the service may be "
                "temporarily unavailable.");
  }

  // The generic timeout comes last; PDF generation timeouts were already taken above.
  if (hasAny(m, {"timeout", "timed out"})) {
    return with(message, "timeout", "The operation took too long to complete.",
                "Try again, or simplify your template if it's very complex.");
  }

  // Nothing matched: advice and keys all empty, which both formatters treat as "message only".
  return {message, QString(), QString(), QString(), QString()};
}

QString formatErrorMessage(const EnhancedErrorMessage& enhanced) {
  // An empty suggestion means nothing matched, so the message is returned verbatim.
  if (enhanced.suggestion.isEmpty()) return enhanced.message;
  QString text = enhanced.message + QStringLiteral("\n\n") + enhanced.suggestion;
  if (!enhanced.action.isEmpty()) text += QStringLiteral("\n\n") + enhanced.action;
  return text;
}

QString formatErrorMessageShown(const EnhancedErrorMessage& enhanced, const QString& shownMessage) {
  if (enhanced.suggestion.isEmpty()) return shownMessage;
  // Only the advice goes through the catalogue. The action is tested on its English text, whose
  // key is empty exactly when it is.
  QString text = shownMessage + QStringLiteral("\n\n") + lookUp(enhanced.suggestionKey, {}, enhanced.suggestion);
  if (!enhanced.action.isEmpty()) text += QStringLiteral("\n\n") + lookUp(enhanced.actionKey, {}, enhanced.action);
  return text;
}

}  // namespace linewright::ui
