#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include "tools/skinpaint/SkinTable.h"

namespace skinpaint {

// Encodes a skin through libjpeg with every property of the reader's skins set by hand:
// JFIF 1.02, YCbCr, an Adobe marker, one XMP segment the decoder skips, and either
// progressive scans over 4:2:0 chroma or one baseline scan over full chroma with a restart
// marker after every row of blocks.
class JpegWriter {
 public:
  JpegWriter(Encoding encoding, QString description);

  // Ends the program with a message when libjpeg fails.
  QByteArray Encode(const QImage& image, int quality) const;
  // The best quality from 95 down whose file fits in `limit` bytes; quality() tells which.
  // Throws std::runtime_error when even the lowest quality is too large.
  QByteArray EncodeWithin(const QImage& image, qsizetype limit);
  int quality() const { return quality_; }

 private:
  Encoding encoding_;
  QString description_;
  int quality_ = 0;
};

}  // namespace skinpaint
