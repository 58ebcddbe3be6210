// Prints a chapter of the book as the reader's print button does, several times, and tells for
// each print (ms) when the click's handler returned (the job's PDF written and handed to the
// print system) and when the print system's own PDF of it was complete in its output folder,
// with that file's size and the size of the job's own PDF (bytes):
//   print_chapter CHAPTER TIMES [OUTPUT-FOLDER]
// The output folder is where the PDF printer writes (by default the cups-pdf one, ~/PDF).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "bench/MonotonicClock.h"
#include "content/Extraction.h"
#include "forms/book.h"
#include "forms/windowset.h"
#include "platform/controls/RichEdit.h"
#include "platform/core/Application.h"
#include "platform/system/RuntimeDir.h"

using namespace platform;

namespace {

QSet<QString> Files(const QString& folder) {
  const QStringList names = QDir(folder).entryList(QDir::Files);
  return QSet<QString>(names.begin(), names.end());
}

// A PDF that has been written to its end.
bool Complete(const QString& file) {
  QFile pdf(file);
  if (!pdf.open(QIODevice::ReadOnly) || pdf.size() < 32) return false;
  pdf.seek(pdf.size() - 32);
  return pdf.read(32).contains("%%EOF");
}

// The size of the newest job file the program writes for the print system, watched while it
// is there (the hand-over removes it).
qint64 g_job_bytes = 0;

int Run(int chapter, int times, const QString& folder) {
  Application->Initialize();
  Application->SetTitle(QStringLiteral("Quillmere"));
  CreateWindowSet();
  content::InflateChapter(chapter);
  const QString file = content::ChapterFile();
  bookf->RichEdit1->Lines()->LoadFromFile(file);
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [] {
    for (const QFileInfo& job :
         QDir(UserRuntimeDir()).entryInfoList({QStringLiteral("print-*.pdf")}, QDir::Files))
      g_job_bytes = std::max(g_job_bytes, job.size());
  });
  for (int i = 0; i < times; ++i) {
    const QSet<QString> before = Files(folder);
    g_job_bytes = 0;
    watch.start();
    const long long start = MonotonicNs();
    bookf->Label5Click(nullptr);
    const long long handed = MonotonicNs();
    watch.stop();
    QString made;
    for (long long waited = 0; made.isEmpty() && waited < 60'000'000'000LL;) {
      for (const QString& name : Files(folder) - before)
        if (Complete(folder + QLatin1Char('/') + name)) made = folder + QLatin1Char('/') + name;
      if (made.isEmpty()) QThread::usleep(2000);
      waited = MonotonicNs() - start;
    }
    const long long done = MonotonicNs();
    std::printf("%.0f %.0f %lld %lld\n", (handed - start) / 1e6,
                made.isEmpty() ? -1.0 : (done - start) / 1e6,
                static_cast<long long>(QFileInfo(made).size()),
                static_cast<long long>(g_job_bytes));
    std::fflush(stdout);
  }
  Application->Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: print_chapter CHAPTER TIMES [OUTPUT-FOLDER]\n");
    return 2;
  }
  const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::homePath() + "/PDF";
  return Run(std::atoi(argv[1]), std::atoi(argv[2]), folder);
}
