/*
 * Locates and reads a custom font file from a fixed list of folders. defaultFontSearchRoots
 * gathers up to three roots, fontFileCandidates expands them into paths in priority order, and
 * findFontFileNamed returns the first file that reads completely. loadCustomFont puts the
 * process-wide FontCache, keyed by family, in front of this search.
 */
#include "src/pdf/text/font_files.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

#include "src/pdf/text/font_cache.h"
#include "src/pdf/text/font_catalogue.h"

namespace linewright::engine::pdf {
namespace fs = std::filesystem;

FontSearchRoots defaultFontSearchRoots() {
  FontSearchRoots roots;
  std::error_code ec;
  roots.workingDir = fs::current_path(ec);
  // A failed lookup leaves workingDir empty, which drops its three candidates.
  if (ec) roots.workingDir.clear();
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // /proc/self/exe exists only on Linux. Elsewhere the error leaves executableDir empty, and its
  // four candidates are skipped.
  if (!ec) roots.executableDir = exe.parent_path();
#ifdef LINEWRIGHT_RESOURCE_DIR
  roots.resourceDir = LINEWRIGHT_RESOURCE_DIR;
#endif
  return roots;
}

// Up to eight paths, working directory first, so a file there wins over the installed copies.
std::vector<fs::path> fontFileCandidates(const std::string& fileName, const FontSearchRoots& roots) {
  std::vector<fs::path> out;
  if (!roots.workingDir.empty()) {
    out.push_back(roots.workingDir / "fonts" / fileName);
    out.push_back(roots.workingDir / "resources" / "fonts" / fileName);
    out.push_back(roots.workingDir / fileName);
  }
  if (!roots.executableDir.empty()) {
    out.push_back(roots.executableDir / "fonts" / fileName);
    out.push_back(roots.executableDir / ".." / "fonts" / fileName);
    out.push_back(roots.executableDir / ".." / DEV_RESOURCE_FOLDER / "fonts" / fileName);
    out.push_back(roots.executableDir / ".." / SHARED_DATA_FOLDER / "fonts" / fileName);
  }
  if (!roots.resourceDir.empty()) out.push_back(roots.resourceDir / "fonts" / fileName);
  return out;
}

namespace {

Bytes readWholeFile(const fs::path& path) {
  std::error_code ec;
  // Anything but a plain file (a folder, a pipe) is not a font file and could block the read.
  if (!fs::is_regular_file(path, ec) || ec) return nullptr;
  const auto size = fs::file_size(path, ec);
  if (ec) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  // The buffer is sized from file_size, and a read shorter than that size returns null, so a file
  // that shrinks between the two calls is not returned part-read.
  auto data = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size)) return nullptr;
  return data;
}

}  // namespace

Bytes findFontFileNamed(const std::string& fileName, const FontSearchRoots& roots) {
  for (const fs::path& candidate : fontFileCandidates(fileName, roots)) {
    if (Bytes bytes = readWholeFile(candidate)) return bytes;
  }
  return nullptr;
}

Bytes findFontFile(std::string_view family, const FontSearchRoots& roots) {
  if (!isSafeFamilyName(family)) return nullptr;
  return findFontFileNamed(fontFileName(family), roots);
}

Bytes loadCustomFont(std::string_view family, const FontSearchRoots* roots) {
  const std::string key = fontCacheKey(family);
  // The cache is checked and filled in two separate locked calls, with the search between them.
  // Two callers that miss together may therefore both search, and the later store replaces the
  // earlier one.
  if (Bytes cached = FontCache::instance().find(key)) return cached;
  Bytes bytes = findFontFile(family, roots ? *roots : defaultFontSearchRoots());
  if (bytes) FontCache::instance().store(key, bytes);
  return bytes;
}

}  // namespace linewright::engine::pdf
