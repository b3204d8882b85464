#pragma once
// Finding a custom family's TrueType file on disk.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "src/payload/template_data.h"

namespace linewright::engine::pdf {

// The development tree's folder, next to the build folder, that holds "fonts/".
inline constexpr std::string_view DEV_RESOURCE_FOLDER = "resources";

// The installed font folder beside the program: <prefix>/bin/.. + this + "fonts/". The build
// tree has the same folder (build/share/linewright/fonts leads to resources/fonts).
inline constexpr std::string_view SHARED_DATA_FOLDER = "share/linewright";

struct FontSearchRoots {
  std::filesystem::path workingDir;   // empty: those candidates are skipped
  std::filesystem::path executableDir;
  std::filesystem::path resourceDir;  // the compiled-in resource folder; empty in packaged builds
};

// The working directory, the running executable's folder and, only in a build configured with
// LINEWRIGHT_SOURCE_RESOURCES, the source tree's resource folder (otherwise left empty).
FontSearchRoots defaultFontSearchRoots();

// The paths tried for `fileName`, in order: fonts/F, resources/fonts/F and F in the working
// directory; exe/fonts/F; exe/../fonts/F; exe/../resources/fonts/F; exe/../share/linewright/fonts/F;
// finally the compiled-in resource folder's fonts/F when there is one.
std::vector<std::filesystem::path> fontFileCandidates(const std::string& fileName, const FontSearchRoots& roots);

// Reads the first candidate of `family`'s file that is a regular file and can be read completely;
// null when there is none, and always null for a name that fails isSafeFamilyName().
Bytes findFontFile(std::string_view family, const FontSearchRoots& roots);

// Reads the first candidate named `fileName` that is a regular file and can be read completely;
// null when there is none. `fileName` must be a plain name (the caller checks the family in it).
Bytes findFontFileNamed(const std::string& fileName, const FontSearchRoots& roots);

// The cached bytes for `family`, else the file search (its bytes are then cached); null when not found.
// The cache lock is not held during the search. Without `roots`, defaultFontSearchRoots() on a miss.
Bytes loadCustomFont(std::string_view family, const FontSearchRoots* roots = nullptr);

}  // namespace linewright::engine::pdf
