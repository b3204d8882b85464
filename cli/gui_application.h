#pragma once
// The graphical application object, made only when a command needs it. Qt draws SVG text
// through the font database, which exists only inside a graphical application; starting one
// (loading the picture module with Qt Gui, the platform plug-in, font configuration) costs far
// more than building a page of lines, so every other command runs without it.

#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace linewright::cli {

// Lives in main(): remembers the program's arguments for the application object and, at its
// end, takes down the application if one was made (never later, among the static objects).
class ApplicationScope {
 public:
  ApplicationScope(int argc, char** argv);
  ~ApplicationScope();
  ApplicationScope(const ApplicationScope&) = delete;
  ApplicationScope& operator=(const ApplicationScope&) = delete;
};
// Creates the graphical application (offscreen unless QT_QPA_PLATFORM says otherwise) the
// first time it is called inside an ApplicationScope; later calls do nothing.
void ensureGuiApplication();

// Whether SVG text may hold text elements: any tag named "text" or "textArea", with or without
// a namespace prefix. Errs towards yes; never misses one.
bool svgMayHoldText(std::string_view svg);
// Whether a template payload (the JSON of generate_pdf's "template") holds a vector logo that
// may hold text. Anything that is not such a payload gives false.
bool templateNeedsFonts(const nlohmann::json& templateJson);

}  // namespace linewright::cli
