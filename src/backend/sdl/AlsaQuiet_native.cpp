/*
 * Looks ALSA's handler setter up at run time and swaps in one that drops messages, holding the
 * library open until Unquiet restores the default handler.
 */
#include <dlfcn.h>

#include "backend/sdl/AlsaQuiet.h"

// ALSA's error handler type (alsa/error.h), and one that drops every message.
extern "C" {
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* fmt, ...);
static void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}

namespace tw {

namespace {
using SetHandler = int (*)(AlsaErrorHandler);
}

void AlsaQuiet::Quiet() {
  // A second Quiet reuses the handle, so the one dlclose in Unquiet balances it.
  if (!library_) library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
  if (!library_) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler")))
    set(&DropAlsaMessage);
}

void AlsaQuiet::Unquiet() {
  if (!library_) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler")))
    set(nullptr);
  dlclose(library_);
  library_ = nullptr;
}

}  // namespace tw
