#pragma once

#include <cstddef>

#include "platform/richtext/TextModel.h"

namespace platform {

// Reads plain Windows-1256 text into a text model: a line ends at CR LF, CR or LF, and each
// line is a paragraph in the given direction, aligned to its starting side.
class PlainTextReader {
 public:
  static void Read(const char* data, std::size_t size, bool rtl, TextModel& model);
};

}  // namespace platform
