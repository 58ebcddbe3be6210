// The icon's decoder: libpng into an image with its alpha, pixel for pixel what was written,
// whatever the PNG's colour type; nothing for bytes that are not a whole PNG picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/system/PngDecoder.h"

namespace {

QByteArray EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return bytes;
}

QImage Decode(const QByteArray& bytes) {
  return platform::DecodePng(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<std::size_t>(bytes.size()));
}

// Every pixel its own colour and, where the format has one, its own transparency.
QImage Pattern(QImage::Format format) {
  QImage image(23, 17, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, qRgba(x * 11, y * 15, (x * y) % 256, 255 - x * 5 - y * 3));
  return image.convertToFormat(format);
}

struct ColourCase {
  const char* name;
  QImage::Format format;
};

class PngColourTypes : public testing::TestWithParam<ColourCase> {};

}  // namespace

TEST_P(PngColourTypes, DecodeToTheColoursAndAlphaThatWereWritten) {
  const QImage written = Pattern(GetParam().format);
  const QImage decoded = Decode(EncodePng(written));
  ASSERT_FALSE(decoded.isNull());
  ASSERT_EQ(decoded.size(), written.size());
  EXPECT_EQ(decoded.format(), QImage::Format_ARGB32);
  for (int y = 0; y < written.height(); ++y)
    for (int x = 0; x < written.width(); ++x)
      ASSERT_EQ(decoded.pixel(x, y), written.pixel(x, y)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Formats, PngColourTypes,
                         testing::Values(ColourCase{"WithAlpha", QImage::Format_ARGB32},
                                         ColourCase{"Opaque", QImage::Format_RGB32},
                                         ColourCase{"Grey", QImage::Format_Grayscale8},
                                         ColourCase{"Palette", QImage::Format_Indexed8}),
                         [](const testing::TestParamInfo<ColourCase>& info) {
                           return info.param.name;
                         });

TEST(PngDecoder, BytesThatAreNoWholePictureGiveNoImage) {
  const QByteArray png = EncodePng(Pattern(QImage::Format_ARGB32));
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\x89PNG\r\n\x1a\n", 8),
                                  png.left(png.size() / 2), QByteArray("GIF89a not a PNG")})
    EXPECT_TRUE(Decode(bytes).isNull()) << bytes.size() << " bytes";
}
