#pragma once

namespace platform {

// A rectangle by its edges, as device coordinates are given.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

}  // namespace platform
