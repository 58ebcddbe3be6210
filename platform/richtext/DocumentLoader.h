#pragma once

#include <cstddef>
#include <string>

#include "platform/richtext/TextModel.h"

namespace platform {

// Loads a file the way a rich text view does: as RTF when it starts like RTF, else as plain
// Windows-1256 text whose paragraphs take the direction rtl.
class DocumentLoader {
 public:
  // path is in UTF-8, the file system's own encoding here. Throws Exception("Cannot open file
  // <path>") when the file cannot be opened for reading (or is a folder), and
  // Exception("Failed to Load Stream") when its bytes cannot be read or are too many for the
  // view's positions. On failure model is left as it was.
  static void LoadFile(const std::string& path, bool rtl, TextModel& model);
  // The same for bytes already in memory; never fails.
  static void LoadBytes(const char* data, std::size_t size, bool rtl, TextModel& model);
};

}  // namespace platform
