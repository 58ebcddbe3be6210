#pragma once

#include <QString>
#include <cstddef>

namespace platform {

// Decodes bytes of a Windows code page (1256, 1252, ...) through iconv. Bytes the code page
// does not define become U+FFFD.
QString DecodeCodepage(int codepage, const char* data, std::size_t size);

}  // namespace platform
