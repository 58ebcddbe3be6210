// Draws each window's controls, as its layout creates them, over the skin the window shows:
// hot spots in red, windowed controls (lists, edits, text views, browser) in cyan, each with
// its name. The canvas is the window's size when shown, on the window's own background colour,
// so the strips where the picture is smaller show as well.
//   overlay BOOK_DIR OUT_DIR [ZOOM]
// writes OUT_DIR/IMAGEn-<window>.png, magnified ZOOM times (default 1) without smoothing.
#include "forms/main.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "forms/book.h"
#include "forms/html.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/windowset.h"
#include "forms/work.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/core/Application.h"
#include "tools/overlay/StderrSink.h"

namespace {

struct Window {
  platform::TForm* form;
  int skin;
  QSize shown;  // the size the window has once shown; the reader and the page window grow
};

QColor Background(platform::TColor color) {
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

bool Draw(const Window& w, const QDir& book, const QDir& out, int zoom) {
  const QString name = QStringLiteral("IMAGE%1").arg(w.skin);
  const QImage picture(book.filePath(QStringLiteral("JPG/") + name + QStringLiteral(".jpg")));
  if (picture.isNull()) {
    std::fprintf(stderr, "overlay: cannot read %s.jpg\n", qPrintable(name));
    return false;
  }
  QImage canvas(w.shown, QImage::Format_RGB32);
  canvas.fill(Background(w.form->Color()));
  {
    QPainter p(&canvas);
    p.drawImage(0, 0, picture);
  }
  canvas = canvas.scaled(canvas.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  QPainter p(&canvas);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(9 + 2 * (zoom - 1));
  p.setFont(font);
  std::printf("%s (%s, %dx%d on %dx%d):\n", qPrintable(name), qPrintable(w.form->Name()),
              picture.width(), picture.height(), w.shown.width(), w.shown.height());
  for (const auto& control : w.form->Controls()) {
    if (dynamic_cast<const platform::TImage*>(control.get()) || !control->Visible()) continue;
    const bool hot = dynamic_cast<const platform::TLabel*>(control.get()) != nullptr;
    const QRect r = control->BoundsRect();
    const QColor color = hot ? QColor(255, 40, 40) : QColor(0, 230, 255);
    const QRectF outline(r.x() * zoom + 0.5, r.y() * zoom + 0.5, r.width() * zoom - 1.0,
                         r.height() * zoom - 1.0);
    QColor fill = color;
    fill.setAlpha(hot ? 70 : 40);
    p.fillRect(outline, fill);
    p.setPen(QPen(color, 1.0));
    p.drawRect(outline);
    p.setPen(Qt::white);
    p.drawText(outline.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop, control->Name());
    std::printf("  %-12s %-8s %4d %4d %4d %4d\n", qPrintable(control->Name()),
                hot ? "hot spot" : "control", r.x(), r.y(), r.width(), r.height());
  }
  p.end();
  const QString file = out.filePath(name + u'-' + w.form->Name() + QStringLiteral(".png"));
  if (!canvas.save(file)) {
    std::fprintf(stderr, "overlay: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("  -> %s\n", qPrintable(file));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: overlay BOOK_DIR OUT_DIR [ZOOM]\n");
    return 2;
  }
  const int zoom = argc == 4 ? std::max(1, std::atoi(argv[3])) : 1;
  StderrSink sink;
  platform::SetMessageSink(&sink);
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  CreateWindowSet();

  const QDir book(QString::fromLocal8Bit(argv[1]));
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!QDir().mkpath(out.path())) {
    std::fprintf(stderr, "overlay: cannot create %s\n", argv[2]);
    return 1;
  }
  auto shown = [](platform::TForm* f, int width, int height) {
    return QSize(std::max(f->Width(), width), std::max(f->Height(), height));
  };
  // The reader and the page window are stored smaller and set to 800 x 600 at every showing.
  const Window windows[] = {
      {splashf, 1, shown(splashf, 0, 0)}, {mainf, 2, shown(mainf, 0, 0)},
      {searchf, 3, shown(searchf, 0, 0)}, {bookf, 4, shown(bookf, 800, 600)},
      {htmlf, 5, shown(htmlf, 800, 600)},
  };
  bool ok = true;
  for (const Window& w : windows) ok = Draw(w, book, out, zoom) && ok;
  platform::Application->Shutdown();
  platform::SetMessageSink(nullptr);
  return ok ? 0 : 1;
}
