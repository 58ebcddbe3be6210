#pragma once

#include <QImage>
#include <QString>

namespace platform {

// Decodes a JFIF file, baseline or progressive, into an RGB image. Throws Exception when the
// file cannot be read or is not a JPEG picture.
QImage DecodeJpegFile(const QString& path);
QImage DecodeJpeg(const unsigned char* data, std::size_t size);

// Starts decoding a picture the program is about to load on a thread of its own, so that the
// decoding overlaps whatever the user-interface thread does until then. The next DecodeJpeg or
// DecodeJpegFile of exactly the same bytes takes that image (waiting for it if it is not done);
// any other bytes decode as usual, and so do the same bytes a second time. One picture at a time:
// while one waits to be taken, another is not decoded ahead.
void DecodeJpegAhead(const unsigned char* data, std::size_t size);

}  // namespace platform
