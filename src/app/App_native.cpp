// The desktop's window loop: this process runs the frames until the run ends.
#include "app/App.h"

namespace tw {

int App::RunWindow() {
  content_.keyboard = true;  // the scenes are built as they load, after this
  DesktopOptions desktop;
  desktop.fps = options_.fps;
  desktop.renderer = options_.renderer;
  if (!StartWindow(desktop)) return Finish(1);
  while (WindowFrame()) {
  }
  return Finish(EndWindow());
}

}  // namespace tw
