#pragma once

namespace platform {

// Settles what the web engine reads when it starts, however late that is: must run before the
// application object exists. The engine's helper then starts as root, draws without a GPU where
// the machine has none, and keeps its diagnostics of a normal start off standard error; its
// warnings and errors still show.
void PrepareWebEngine();

// With the desktop's accessibility on (a screen reader listening on the accessibility bus, or
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON), the engine builds the accessible tree of every page, so
// that its headings and paragraphs can be read. Must run before the engine starts.
void PrepareWebEngineAccessibility();

}  // namespace platform
