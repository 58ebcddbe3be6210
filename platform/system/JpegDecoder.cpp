/*
 * Decodes JPEG data, from memory or from a file read whole, into a 32-bit RGB image with libjpeg.
 * The library's fatal errors arrive in a callback that jumps back into the decoding function,
 * which frees the decoder and returns false; only then is an exception thrown, so none has to pass
 * through the library's C frames.
 */
#include "platform/system/JpegDecoder.h"

#include <jpeglib.h>

#include <QFile>
#include <csetjmp>
#include <cstdio>

#include "platform/base/Exception.h"

namespace platform {
namespace {

// base must stay the first member: the library hands back a pointer to it, which OnError casts to
// the whole structure to reach jump.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr) {}

// Kept apart from the C++ objects of the caller: longjmp must not skip their destructors.
bool Decode(const unsigned char* data, std::size_t size, QImage& out) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.output_message = OnMessage;
  // Returns 0 when set and 1 after a jump from OnError. It must be set before the first library
  // call that can fail.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // Four bytes a pixel, as in Format_RGBX8888 below, let each row be decoded in place.
  info.out_color_space = JCS_EXT_RGBX;
  jpeg_start_decompress(&info);
  // Decoding writes straight into the caller's image, so no local object is skipped by a jump.
  out = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
               QImage::Format_RGBX8888);
  if (out.isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out.convertTo(QImage::Format_RGB32);
  return true;
}

}  // namespace

QImage DecodeJpeg(const unsigned char* data, std::size_t size) {
  QImage image;
  if (size == 0 || !Decode(data, size, image)) throw Exception("JPEG error");
  return image;
}

QImage DecodeJpegFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file %1").arg(path).toStdString());
  const QByteArray bytes = file.readAll();
  return DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()));
}

}  // namespace platform
