/*
 * Settles the toolkit's platform through the process environment, using a trial X connection to
 * decide whether xcb can be chosen.
 */
#include "platform/core/DisplayPlatform.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

bool ChooseDisplayPlatform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  // A variable set to an empty string counts as no choice; any other value is accepted without
  // trying the display.
  if (chosen && *chosen) return true;
  const char* name = std::getenv("DISPLAY");
  if (name && *name) {
    if (Display* display = XOpenDisplay(name)) {
      // The connection only proves that the display opens, so it is not kept.
      XCloseDisplay(display);
      // A Wayland session would make the toolkit try its Wayland platform first.
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      return true;
    }
    std::fprintf(stderr,
                 "%s: needs an X11 display (Xwayland on a Wayland desktop), and the display "
                 "\"%s\" cannot be opened\n",
                 program_invocation_short_name, name);
  } else {
    // An empty DISPLAY ends up here too.
    std::fprintf(stderr,
                 "%s: needs an X11 display (Xwayland on a Wayland desktop), and DISPLAY is not "
                 "set\n",
                 program_invocation_short_name);
  }
  return false;
}

}  // namespace platform
