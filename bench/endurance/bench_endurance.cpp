// 500 chapter openings in the shown reader and 200 whole-book searches in one run: resident
// memory and open file descriptors along the way, and the peak before any page is opened.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "tests/support/FixtureBook.h"

namespace {

// Takes the number after a field name in /proc/self/status: the line "VmRSS:  81234 kB" with field
// "VmRSS:" gives 81234. The field must carry its colon, and -1 means that no line starts with it.
long StatusKb(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(strlen(field))).trimmed().split(' ').first().toLong();
  return -1;
}

long OpenFiles() {
  return static_cast<long>(QDir(QStringLiteral("/proc/self/fd"))
                               .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                               .size());
}

void Report(const char* what, int done) {
  std::printf("%-18s %4d   RSS %7ld KiB   fds %3ld\n", what, done, StatusKb("VmRSS:"), OpenFiles());
  // Flushed row by row, so that the rows so far survive a crash later in the run even when stdout
  // is a pipe.
  std::fflush(stdout);
}

}  // namespace

int main() {
  // Has to come before the application object exists, since Qt picks its platform plugin then.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  testing_support::ScopedTempDir temp;
  testing_support::CreateWindowSet();
  testing_support::RecordingSink boxes;
  const int chapters = bookf->ListBox1->Items()->Count();
  bookf->Show();
  QApplication::processEvents();

  QElapsedTimer clock;
  clock.start();
  // Runs to 500 inclusive so that the last row, at i = 500, shows the state after all the
  // openings; the break stops a 501st.
  for (int i = 0; i <= 500; ++i) {
    if (i % 100 == 0) Report("chapter openings", i);
    if (i == 500) break;
    // Wraps round the list: with 30 chapters, opening 30 is item 0 again. The list must not be
    // empty.
    bookf->ListBox1->SetItemIndex(i % chapters);
    bookf->ListBox1Click(nullptr);
    QApplication::processEvents();
  }
  std::printf("500 openings took %lld ms\n", clock.elapsed());
  bookf->Close();

  searchf->Show();
  searchf->Edit1->SetText(QStringLiteral("الكتاب"));
  clock.restart();
  for (int i = 0; i <= 200; ++i) {
    if (i % 50 == 0) Report("searches", i);
    if (i == 200) break;
    searchf->Button1Click(nullptr);
    QApplication::processEvents();
  }
  std::printf("200 searches took %lld ms, %d hits each\n", clock.elapsed(),
              searchf->ListBox1->Items()->Count());
  // VmHWM is the kernel's high-water mark for the whole process, so it covers start-up and both
  // loops.
  std::printf("peak RSS before any page: %ld KiB; error boxes: %zu\n", StatusKb("VmHWM:"),
              boxes.boxes.size());
  searchf->Close();
  platform::Application->Shutdown();
  return boxes.boxes.empty() ? 0 : 1;
}
