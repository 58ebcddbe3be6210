#include "platform/system/JpegDecoder.h"

#include <jpeglib.h>

#include <QByteArray>
#include <QFile>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>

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

// The one picture decoded ahead: its bytes, and the image a worker makes of them (none when they
// do not decode).
struct Ahead {
  std::mutex mutex;
  QByteArray bytes;
  std::future<std::optional<QImage>> image;
};

Ahead& TheAhead() {
  static Ahead ahead;
  return ahead;
}

// The image decoded ahead from exactly these bytes, once; none when no decoding ahead was of them.
std::optional<QImage> TakeAhead(const unsigned char* data, std::size_t size) {
  Ahead& ahead = TheAhead();
  std::future<std::optional<QImage>> image;
  {
    const std::lock_guard lock(ahead.mutex);
    if (!ahead.image.valid() || static_cast<std::size_t>(ahead.bytes.size()) != size ||
        std::memcmp(ahead.bytes.constData(), data, size) != 0)
      return std::nullopt;
    image = std::move(ahead.image);
    ahead.bytes.clear();
  }
  return image.get();
}

}  // namespace

void DecodeJpegAhead(const unsigned char* data, std::size_t size) {
  Ahead& ahead = TheAhead();
  const std::lock_guard lock(ahead.mutex);
  if (ahead.image.valid() || size == 0) return;
  ahead.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    ahead.image = std::async(std::launch::async, [bytes = ahead.bytes]() -> std::optional<QImage> {
      QImage image;
      if (!Decode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()), image))
        return std::nullopt;
      return image;
    });
  } catch (const std::system_error&) {
    // No thread to be had: the picture is decoded when it is loaded, as any other.
    ahead.bytes.clear();
  }
}

QImage DecodeJpeg(const unsigned char* data, std::size_t size) {
  if (std::optional<QImage> ahead = TakeAhead(data, size)) return *std::move(ahead);
  // Bytes that failed ahead fail here again, with the same error.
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
