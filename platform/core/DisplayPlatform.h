#pragma once

namespace platform {

// The program needs X11 for what it asks of the window manager (stay-on-top, taskbar states,
// minimise and restore all) and for the keyboard's group, so it always runs on an X display:
// on a Wayland desktop through Xwayland. Unless the user has chosen the toolkit's platform
// (QT_QPA_PLATFORM), the X11 platform is chosen when the display can be opened; when it cannot,
// one line on standard error says what the program needs and the result is false: the program
// then ends with exit code 1 before it creates the toolkit's application. Call it first.
bool ChooseDisplayPlatform();

}  // namespace platform
