#pragma once

#include <QImage>
#include <QString>

namespace platform {

// Decodes a JFIF file, baseline or progressive, into an RGB image. Throws Exception when the
// file cannot be read or is not a JPEG picture.
QImage DecodeJpegFile(const QString& path);
QImage DecodeJpeg(const unsigned char* data, std::size_t size);

}  // namespace platform
