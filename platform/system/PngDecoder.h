#pragma once

#include <QImage>
#include <cstddef>

namespace platform {

// Decodes a PNG picture with libpng into an image with its alpha; a null image when the bytes
// are not a PNG picture. The toolkit's own reader would first look through its image plug-ins,
// which costs the start-up, where the program's icon is decoded, more than the decoding itself.
QImage DecodePng(const unsigned char* data, std::size_t size);

}  // namespace platform
