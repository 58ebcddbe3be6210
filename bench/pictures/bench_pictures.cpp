// bench_pictures: the peak resident memory of a process that shows a chapter holding one JPEG
// picture, for a picture of 64 × 64 pixels and one of 7000 × 7000 (49 megapixels, just under the
// limit a picture is decoded to), each in a process of its own; the large one must cost at most
// 64 MB more than the small one, however large its pixels would be whole (196 MB as 32 bits).
// Needs a display.
//   bench_pictures            runs both and reports
//   bench_pictures --show F   (inner) shows the RTF file F, prints nothing
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "platform/controls/RichEdit.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"

namespace {

constexpr long kBoundKiB = 64 * 1024;

// A JPEG of one grey, made a band at a time would need an encoder's own interface; a grey
// picture of one byte a pixel is small enough to make whole here (49 MB), in the outer process.
QByteArray Jpeg(int side) {
  QImage image(side, side, QImage::Format_Grayscale8);
  image.fill(140);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(50);
  if (!writer.write(image)) return {};
  return bytes;
}

QString WriteChapter(const QTemporaryDir& dir, const char* name, int side) {
  const QByteArray jpeg = Jpeg(side);
  QByteArray rtf = "{\\rtf1\\ansi before\\par{\\pict\\jpegblip\\picw" + QByteArray::number(side) +
                   "\\pich" + QByteArray::number(side) + "\\picwgoal6000\\pichgoal6000 " +
                   jpeg.toHex() + "}\\par after}";
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) return {};
  return path;
}

long PeakKiB(const char* self, const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::execl(self, self, "--show", native.constData(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

int Show(const char* path) {
  platform::Application->Initialize();
  {
    platform::TForm form(QStringLiteral("Picture"));
    form.SetClientSize(800, 600);
    auto* view = new platform::TRichEdit(&form, QStringLiteral("RichEdit1"));
    view->SetBounds(45, 243, 711, 308);
    view->Lines()->LoadFromFile(QString::fromLocal8Bit(path));
    form.Show();
    if (!QTest::qWaitForWindowExposed(form.Widget())) return 3;
    // Scrolled to the picture, so that it is decoded and painted.
    view->SetSelStart(view->Text().size());
    view->Perform(platform::EM_SCROLLCARET, 0, 0);
    QTest::qWait(500);
    form.Hide();
  }
  platform::Application->Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--show") == 0) return Show(argv[2]);
  QTemporaryDir dir;
  const QString small = WriteChapter(dir, "small.rtf", 64);
  const QString large = WriteChapter(dir, "large.rtf", 7000);
  if (small.isEmpty() || large.isEmpty()) return 2;
  const long base = PeakKiB(argv[0], small);
  const long peak = PeakKiB(argv[0], large);
  if (base < 0 || peak < 0) return 2;
  std::printf("peak with a 64 x 64 picture:     %7.1f MB\n", base / 1024.0);
  std::printf("peak with a 7000 x 7000 picture: %7.1f MB (+%.1f MB, bound +%.0f MB)\n",
              peak / 1024.0, (peak - base) / 1024.0, kBoundKiB / 1024.0);
  return peak - base <= kBoundKiB ? 0 : 1;
}
