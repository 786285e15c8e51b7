// Resolving cairo's and FreeType's functions from their shared libraries.
#include "formats/cairo_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace talvo {
namespace {

void* Open(const char* name, const char* package) {
  void* library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) throw std::runtime_error(std::string("cannot load ") + name + " (install " + package + ")");
  return library;
}

template <typename Function>
void Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (function == nullptr) throw std::runtime_error(std::string("no ") + name + " in the loaded library");
}

CairoLibrary Load() {
  CairoLibrary library;
  void* cairo = Open("libcairo.so.2", "libcairo2");
  void* freetype = Open("libfreetype.so.6", "libfreetype6");
#define TALVO_RESOLVE_CAIRO(name) Resolve(cairo, #name, library.name);
#define TALVO_RESOLVE_FREETYPE(name) Resolve(freetype, #name, library.name);
  TALVO_CAIRO_FUNCTIONS(TALVO_RESOLVE_CAIRO)
  TALVO_FREETYPE_FUNCTIONS(TALVO_RESOLVE_FREETYPE)
#undef TALVO_RESOLVE_CAIRO
#undef TALVO_RESOLVE_FREETYPE
  return library;
}

}  // namespace

const CairoLibrary& Cairo() {
  static const CairoLibrary library = Load();
  return library;
}

}  // namespace talvo
