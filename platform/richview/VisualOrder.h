#pragma once

#include <QString>

namespace platform {

// The characters of one word (no spaces) from left to right as a line of the given direction
// shows them: in a right-to-left line, runs of left-to-right letters and numbers keep their order
// and everything else is reversed; in a left-to-right line, runs of right-to-left letters are
// reversed. A mark goes with the letter before it; a neutral sign inside a run of the other
// direction goes with that run.
QString VisualOrder(const QString& word, bool rtl_line);

}  // namespace platform
