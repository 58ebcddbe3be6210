#include "platform/system/PngDecoder.h"

#include <png.h>

namespace platform {

QImage DecodePng(const unsigned char* data, std::size_t size) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (size == 0 || !png_image_begin_read_from_memory(&png, data, size)) return {};
  // QImage's ARGB32 is blue, green, red, alpha in memory on this byte order, not premultiplied.
  png.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
  QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_ARGB32);
  if (image.isNull() ||
      !png_image_finish_read(&png, nullptr, image.bits(),
                             static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
    png_image_free(&png);
    return {};
  }
  return image;
}

}  // namespace platform
