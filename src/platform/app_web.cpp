// Opening links in the browser: a new tab, with no way back to this page.
#include <emscripten/emscripten.h>

#include "platform/app.h"

namespace tw {

namespace {

// NOLINTNEXTLINE: the body is JavaScript.
EM_JS(int, OpenInNewTab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
  // With noopener the browser returns null even when the tab opened.
  return 1;
});

}  // namespace

bool OpenWithDesktop(const std::string& url) {
  if (!IsWebLink(url)) return false;
  return OpenInNewTab(url.c_str()) != 0;
}

}  // namespace tw
