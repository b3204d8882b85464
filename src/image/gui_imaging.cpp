/*
 * Keeps the process's single copy of the Qt picture code. Code that the host registers always
 * wins. Otherwise guiImaging loads the module from beside the program, only once, and the result
 * is reused. Whichever code comes into use first gets the engine's decoding limit and the host's
 * Qt notice sink through routeMessagesOf. Because of that, setQtMessageSink and registration can
 * happen in either order. All shared pointers are atomics, so the getters can be read from any
 * thread.
 */
#include "src/image/gui_imaging.h"

#include "src/image/decoding_limit.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace linewright::engine {
namespace {

// loadedGuiImaging and guiImaging read g_registered before g_loaded. Registering after a load
// therefore redirects later calls. g_loaded is stored at most once, inside guiImaging's call_once.
std::atomic<GuiImaging*> g_registered{nullptr};
std::atomic<GuiImaging*> g_loaded{nullptr};
std::atomic<void (*)(const char*)> g_qtMessageSink{nullptr};

// The host's sink for Qt's notices, given to picture code as it comes into use.
void routeMessagesOf(GuiImaging* imaging) {
  // Does nothing until both exist. The sink is handed over a second time when whichever of the two
  // is missing arrives later.
  if (auto* sink = g_qtMessageSink.load(); imaging && sink) imaging->routeQtMessages(sink);
}

constexpr const char* MODULE_NAME = "liblinewright_gui_imaging.so";
constexpr const char* ENTRY_POINT = "linewright_gui_imaging";

std::filesystem::path programFolder() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  // With no readable /proc/self/exe the folder is empty. The module path then starts at "..",
  // which dlopen resolves against the working directory.
  return ec ? std::filesystem::path() : self.parent_path();
}

struct Loaded {
  GuiImaging* imaging = nullptr;
  std::string error;
};

Loaded load() {
#ifdef _WIN32
  return {nullptr, "the picture module is not available on this system"};
#else
  // For example, /opt/lw/bin/tool gives
  // /opt/lw/bin/../lib/linewright/liblinewright_gui_imaging.so.
  const std::filesystem::path module = programFolder() / ".." / "lib" / "linewright" / MODULE_NAME;
  // The handle is kept for the rest of the process: the module's objects live as long.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return {nullptr, "SVG, GIF and WebP pictures need the picture module " + module.lexically_normal().string() +
                         ", which could not be loaded (" + (why ? why : "unknown reason") + ")"};
  }
  using Entry = GuiImaging* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, ENTRY_POINT));
  if (!entry) return {nullptr, "the picture module " + module.string() + " has no entry point"};
  return {entry(), {}};
#endif
}

}  // namespace

void registerGuiImaging(GuiImaging* imaging) {
  if (imaging) imaging->setDecodingLimitMb(decodingLimitMb());
  routeMessagesOf(imaging);
  g_registered.store(imaging);
}

GuiImaging* loadedGuiImaging() {
  if (GuiImaging* registered = g_registered.load()) return registered;
  return g_loaded.load();
}

Result<GuiImaging*> guiImaging() {
  if (GuiImaging* registered = g_registered.load()) return registered;
  static std::once_flag once;
  static Loaded loaded;
  // The load is tried once per process. A failure is kept in `loaded` and returned by every later
  // call without retrying.
  std::call_once(once, [] {
    loaded = load();
    if (loaded.imaging) {
      loaded.imaging->setDecodingLimitMb(decodingLimitMb());
      routeMessagesOf(loaded.imaging);
      g_loaded.store(loaded.imaging);
    }
  });
  if (!loaded.imaging) return fail(loaded.error);
  return loaded.imaging;
}

// The sink is stored before routing, so code loaded later also picks it up.
void setQtMessageSink(void (*sink)(const char* message)) {
  g_qtMessageSink.store(sink);
  routeMessagesOf(loadedGuiImaging());
}

bool haveGraphicalApplication() {
  GuiImaging* imaging = loadedGuiImaging();
  return imaging && imaging->hasApplication();
}

}  // namespace linewright::engine
