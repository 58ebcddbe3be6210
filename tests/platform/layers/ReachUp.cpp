// A unit in the system layer's place that makes a core timer: what the layer checks must
// refuse to link.
#include "platform/core/Timer.h"

platform::TTimer* MakeTimerFromBelow();

platform::TTimer* MakeTimerFromBelow() { return new platform::TTimer(nullptr, 10); }
