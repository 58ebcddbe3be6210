// Paints the book's five window skins and its icon.
//   skinpaint BOOK_DIR [--check] [--png DIR] [--title T --author A --publisher P [--subtitle S]]
//             [--mark M] [--cover IMAGE] [--colours GROUND,ORNAMENT]
// writes BOOK_DIR/JPG/IMAGE1.jpg .. IMAGE5.jpg and BOOK_DIR/ICON/MAINICON.png; with --check it
// writes nothing and fails unless those files hold exactly what it paints; with --png it
// also writes the pictures as painted, before JPEG coding, to DIR for a closer look. Without
// --title the pictures are the reader's own book's; --mark puts a letter or two in the icon in
// place of the open book; --cover makes the publisher's picture the ground of the splash and the
// menu; --colours (#rrggbb,#rrggbb) replaces the ink blue ground and the gilt ornament.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "tools/skinpaint/BookText.h"
#include "tools/skinpaint/IconPainter.h"
#include "tools/skinpaint/JpegWriter.h"
#include "tools/skinpaint/Palette.h"
#include "tools/skinpaint/SkinPainter.h"
#include "tools/skinpaint/SkinTable.h"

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

bool SameAsFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll() == data;
}

struct Options {
  QString book_dir;
  QString png_dir;
  bool check = false;
  skinpaint::BookText text = skinpaint::BookText::Quillmere();
  QString mark;
  QString cover;
  QString colours;
};

std::optional<Options> Parse(const QStringList& args) {
  Options options;
  QString title, subtitle, author, publisher;
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (!arg.startsWith(QLatin1String("--"))) {
      if (!options.book_dir.isEmpty()) return std::nullopt;
      options.book_dir = arg;
      continue;
    }
    if (arg == QLatin1String("--check")) {
      options.check = true;
      continue;
    }
    if (i + 1 >= args.size()) return std::nullopt;
    const QString value = args[++i];
    if (arg == QLatin1String("--png")) {
      options.png_dir = value;
    } else if (arg == QLatin1String("--title")) {
      title = value;
    } else if (arg == QLatin1String("--subtitle")) {
      subtitle = value;
    } else if (arg == QLatin1String("--author")) {
      author = value;
    } else if (arg == QLatin1String("--publisher")) {
      publisher = value;
    } else if (arg == QLatin1String("--mark")) {
      options.mark = value;
    } else if (arg == QLatin1String("--cover")) {
      options.cover = value;
    } else if (arg == QLatin1String("--colours")) {
      options.colours = value;
    } else {
      return std::nullopt;
    }
  }
  if (options.book_dir.isEmpty()) return std::nullopt;
  const bool any =
      !title.isEmpty() || !subtitle.isEmpty() || !author.isEmpty() || !publisher.isEmpty();
  if (any) {
    if (title.isEmpty() || author.isEmpty() || publisher.isEmpty()) return std::nullopt;
    options.text = {title, subtitle, author, publisher, QImage()};
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  // Painting needs fonts but no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::optional<Options> options = Parse(app.arguments());
  if (!options) {
    std::fprintf(stderr,
                 "usage: skinpaint BOOK_DIR [--check] [--png DIR] [--title T --author A "
                 "--publisher P [--subtitle S]] [--mark M] [--cover IMAGE] "
                 "[--colours GROUND,ORNAMENT]\n");
    return 2;
  }
  skinpaint::BookText text = options->text;
  if (!options->cover.isEmpty()) {
    QImageReader reader(options->cover);
    text.cover = reader.read();
    if (text.cover.isNull()) {
      std::fprintf(stderr, "skinpaint: the cover picture cannot be read: %s\n",
                   qPrintable(reader.errorString()));
      return 1;
    }
  }
  if (!options->colours.isEmpty()) {
    const QStringList names = options->colours.split(u',');
    const QColor ground = names.size() == 2 ? QColor(names[0].trimmed()) : QColor();
    const QColor ornament = names.size() == 2 ? QColor(names[1].trimmed()) : QColor();
    if (!ground.isValid() || !ornament.isValid()) {
      std::fprintf(stderr,
                   "skinpaint: --colours takes the ground and the ornament colour as "
                   "#rrggbb,#rrggbb, not %s\n",
                   qPrintable(options->colours));
      return 1;
    }
    skinpaint::palette::Use(skinpaint::palette::FromGroundAndOrnament(ground, ornament));
  }
  for (const char* font : kAmiriFiles) {
    if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0) {
      std::fprintf(stderr, "skinpaint: cannot load %s (Debian package fonts-hosny-amiri)\n", font);
      return 1;
    }
  }
  const QDir book(options->book_dir);
  const QString& png = options->png_dir;
  if ((!options->check &&
       (!book.mkpath(QStringLiteral("JPG")) || !book.mkpath(QStringLiteral("ICON")))) ||
      (!png.isEmpty() && !QDir().mkpath(png))) {
    std::fprintf(stderr, "skinpaint: cannot create the output folders\n");
    return 1;
  }
  int stale = 0;
  // Writes a picture, or with --check compares it with the stored one.
  const auto store = [&](const QString& path, const QByteArray& data) {
    if (!options->check) return WriteFile(path, data);
    if (!SameAsFile(path, data)) {
      std::fprintf(stderr, "skinpaint: %s is out of date\n", qPrintable(path));
      ++stale;
    }
    return true;
  };
  try {
    for (const skinpaint::Skin& skin : skinpaint::Skins()) {
      const QImage image = skinpaint::SkinPainter(skin, text).Paint();
      const QString name = QStringLiteral("IMAGE%1").arg(skin.number);
      if (!png.isEmpty()) image.save(png + u'/' + name + QStringLiteral(".png"));
      skinpaint::JpegWriter writer(
          skin.encoding,
          QStringLiteral("Quillmere skin %1 (%2)").arg(skin.number).arg(skin.window));
      const QByteArray jpeg = writer.EncodeWithin(image, kSkinLimit);
      const QString path = book.filePath(QStringLiteral("JPG/") + name + QStringLiteral(".jpg"));
      if (!store(path, jpeg)) {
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
  const QImage icon = skinpaint::IconPainter::Paint(options->mark);
  const QString icon_path = book.filePath(QStringLiteral("ICON/MAINICON.png"));
  QByteArray icon_bytes;
  QBuffer icon_buffer(&icon_bytes);
  icon_buffer.open(QIODevice::WriteOnly);
  QImageWriter icon_writer(&icon_buffer, "png");
  if (!icon_writer.write(icon) || !store(icon_path, icon_bytes)) {
    std::fprintf(stderr, "skinpaint: cannot write %s\n", qPrintable(icon_path));
    return 1;
  }
  std::printf("%s  48x48 RGB\n", qPrintable(icon_path));
  return stale ? 1 : 0;
}
