// Paints the book's five window skins and its icon.
//   skinpaint BOOK_DIR [--png DIR]
// writes BOOK_DIR/JPG/IMAGE1.jpg .. IMAGE5.jpg and BOOK_DIR/ICON/MAINICON.png; with --png it
// also writes the pictures as painted, before JPEG coding, to DIR for a closer look.
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <stdexcept>

#include "IconPainter.h"
#include "JpegWriter.h"
#include "SkinPainter.h"
#include "SkinTable.h"

namespace {

// The largest skin the reader has ever carried; staying under it keeps the extraction of every
// picture within the size the program was measured with.
constexpr qsizetype kSkinLimit = 47628;

const char* const kAmiriFiles[] = {
    "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
    "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf",
};

bool WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // Painting needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2 && !(args.size() == 4 && args[2] == QLatin1String("--png"))) {
    std::fprintf(stderr, "usage: skinpaint BOOK_DIR [--png DIR]\n");
    return 2;
  }
  for (const char* font : kAmiriFiles) {
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0) {
      std::fprintf(stderr, "skinpaint: cannot load %s (Debian package fonts-hosny-amiri)\n", font);
      return 1;
    }
  }
  const QDir book(args[1]);
  const QString png = args.size() == 4 ? args[3] : QString();
  if (!book.mkpath(QStringLiteral("JPG")) || !book.mkpath(QStringLiteral("ICON")) ||
      (!png.isEmpty() && !QDir().mkpath(png))) {
    std::fprintf(stderr, "skinpaint: cannot create the output folders\n");
    return 1;
  }
  try {
    for (const skinpaint::Skin& skin : skinpaint::Skins()) {
      const QImage image = skinpaint::SkinPainter(skin).Paint();
      const QString name = QStringLiteral("IMAGE%1").arg(skin.number);
      if (!png.isEmpty()) image.save(png + u'/' + name + QStringLiteral(".png"));
      skinpaint::JpegWriter writer(
          skin.encoding,
          QStringLiteral("Quillmere skin %1 (%2)").arg(skin.number).arg(skin.window));
      const QByteArray jpeg = writer.EncodeWithin(image, kSkinLimit);
      const QString path = book.filePath(QStringLiteral("JPG/") + name + QStringLiteral(".jpg"));
      if (!WriteFile(path, jpeg)) {
        std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(path));
        return 1;
      }
      std::printf("%s  %dx%d  quality %d  %lld bytes\n", qPrintable(path), image.width(),
                  image.height(), writer.quality(), static_cast<long long>(jpeg.size()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skinpaint: %s\n", e.what());
    return 1;
  }
  const QImage icon = skinpaint::IconPainter::Paint();
  const QString icon_path = book.filePath(QStringLiteral("ICON/MAINICON.png"));
  QImageWriter icon_writer(icon_path, "png");
  if (!icon_writer.write(icon)) {
    std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(icon_path));
    return 1;
  }
  std::printf("%s  48x48 RGB\n", qPrintable(icon_path));
  return 0;
}
