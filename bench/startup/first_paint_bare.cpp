// The floor: a bare frameless window showing the same picture, decoded the same way.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "bench/startup/FirstPaint.h"

namespace {

// JCS_EXT_RGBX makes libjpeg write four bytes a pixel in the layout of Format_RGBX8888, so each
// row lands in the image with no conversion pass. The standard error manager ends the process on a
// fatal decoding error, hence no error path.
QImage Decode(const QByteArray& bytes) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_RGBX;
  jpeg_start_decompress(&info);
  QImage image(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
               QImage::Format_RGBX8888);
  while (info.output_scanline < info.output_height) {
    // jpeg_read_scanlines advances output_scanline, so it names the next row to fill and also ends
    // the loop.
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

class Picture : public QWidget {
 public:
  explicit Picture(QImage image)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), image_(std::move(image)) {}

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

 private:
  QImage image_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFile file(QStringLiteral(SPLASH_JPEG));
  file.open(QIODevice::ReadOnly);
  Picture window(Decode(file.readAll()));
  window.resize(552, 316);
  FirstPaint probe;
  // Installed before show(), so that the first paint can't slip past the probe, which then ends
  // the process from inside exec().
  window.installEventFilter(&probe);
  window.show();
  return app.exec();
}
