#pragma once

#include <QString>

namespace platform {

// The engine ends the whole process, without a word the program could catch, when the process
// is short of file descriptors or of address space. Raises the soft limits as far as the hard
// ones allow, then says what is still too short: an empty text when the engine can start.
QString EngineLimitsProblem();

}  // namespace platform
