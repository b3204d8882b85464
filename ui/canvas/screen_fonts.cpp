#include "ui/canvas/screen_fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include "src/pdf/text/font_catalogue.h"
#include "src/pdf/text/font_files.h"

namespace linewright::ui {

namespace {

struct BuiltinFamilies {
  std::string_view prefix;
  QStringList families;
  QFont::StyleHint hint;
};

// Standard PDF font names and the screen families that stand in for them, in order of preference.
const std::array<BuiltinFamilies, 5>& builtinFontMap() {
  static const std::array<BuiltinFamilies, 5> map = {{
      {"Helvetica", {"Helvetica", "Arial", "Liberation Sans", "DejaVu Sans"}, QFont::SansSerif},
      {"Times", {"Times New Roman", "Times", "Liberation Serif", "DejaVu Serif"}, QFont::Serif},
      {"Courier", {"Courier New", "Courier", "Liberation Mono", "DejaVu Sans Mono"}, QFont::TypeWriter},
      {"Symbol", {"Symbol"}, QFont::Serif},
      {"ZapfDingbats", {"ZapfDingbats"}, QFont::Serif},
  }};
  return map;
}

const BuiltinFamilies* builtinFor(std::string_view name) {
  for (const auto& entry : engine::BUILTIN_FONTS) {
    if (entry.value != name) continue;
    for (const auto& b : builtinFontMap()) {
      if (name.substr(0, b.prefix.size()) == b.prefix) return &b;
    }
  }
  return nullptr;
}

bool isCustom(std::string_view name) {
  for (const auto& entry : engine::CUSTOM_FONTS) {
    if (entry.value == name) return true;
  }
  return false;
}

QString loadCustom(std::string_view name) {
  static QMutex mutex;
  static QHash<QString, QString> loaded;  // value -> registered family ("" = not available)
  const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
  QMutexLocker lock(&mutex);
  if (auto it = loaded.constFind(key); it != loaded.constEnd()) return *it;
  QString family;
  if (engine::Bytes bytes = engine::pdf::loadCustomFont(name)) {
    const int id = QFontDatabase::addApplicationFontFromData(
        QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size())));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (!families.isEmpty()) family = families.front();
  }
  loaded.insert(key, family);
  return family;
}

}  // namespace

QString screenFamily(std::string_view fontName) {
  if (const auto* b = builtinFor(fontName)) return b->families.front();
  if (isCustom(fontName)) return loadCustom(fontName);
  return QString::fromUtf8(fontName.data(), qsizetype(fontName.size()));
}

QFont screenFont(std::string_view fontName, double pixelSize) {
  QFont font;
  if (const auto* b = builtinFor(fontName)) {
    font.setFamilies(b->families);
    font.setStyleHint(b->hint);
  } else {
    const QString family = isCustom(fontName) ? loadCustom(fontName)
                                              : QString::fromUtf8(fontName.data(), qsizetype(fontName.size()));
    font.setFamilies(family.isEmpty() ? QStringList{QStringLiteral("sans-serif")} : QStringList{family});
    font.setStyleHint(QFont::SansSerif);
  }
  font.setBold(fontName.find("Bold") != std::string_view::npos);
  font.setItalic(fontName.find("Oblique") != std::string_view::npos ||
                 fontName.find("Italic") != std::string_view::npos);
  font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
  return font;
}

QFont printFont(std::string_view fontName) {
  QFont font = screenFont(fontName, PRINT_FONT_PX);
  if (const auto* b = builtinFor(fontName)) {
    // A standard PDF font is not in the file: the reader draws it with the face the system gives
    // for its name (poppler asks fontconfig for "Helvetica", "Times", "Courier"). Asked by that one
    // name, the system's own substitution answers here too, so the page and the canvas use the
    // same face; a list of names would skip that substitution for the first installed entry.
    font.setFamilies({QString::fromUtf8(b->prefix.data(), qsizetype(b->prefix.size()))});
  }
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);  // the page sets each glyph at its own advance
  return font;
}

QString registerScriptFamily(std::string_view family) { return loadCustom(family); }

void loadAllCustomFamilies() {
  for (const auto& entry : engine::CUSTOM_FONTS) loadCustom(entry.value);
}

}  // namespace linewright::ui
