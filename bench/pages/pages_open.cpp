// The page half of the pages benchmark, a process of its own:
//   pages_open N   opens the information pages N times the way the main menu does, and prints
//                  each time (ms) from the click to the page loaded, then the resident memory
//                  before and after and that of the engine's helper processes (kB)
// Like the program, it links nothing of the engine: the first opening pays for loading it.
#include <time.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "bench/MonotonicClock.h"
#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/windowset.h"
#include "forms/work.h"
#include "platform/core/Application.h"

using namespace platform;

namespace {

long ResidentKb(const QString& pid = QStringLiteral("self")) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The resident memory of the engine's helper processes, which are children of this one.
long HelperResidentKb() {
  long total = 0;
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0 || !line.contains("(QtWebEngineProc")) continue;
    if (line.mid(close + 2).split(' ').value(1) == self.toLatin1()) total += ResidentKb(pid);
  }
  return total;
}

void CreateWindows() {
  Application->Initialize();
  Application->SetTitle(QStringLiteral("Quillmere"));
  CreateWindowSet();
}

// Notes when the view (known only as an object: the engine is not linked here) has loaded.
class LoadWatch : public QObject {
  Q_OBJECT

 public:
  long long loaded = 0;
  QEventLoop wait;

 public slots:
  void Finished(bool) {
    loaded = MonotonicNs();
    wait.quit();
  }
};

// The main menu's page handler, step by step, with the wait for the loaded page inside the
// window's modal showing.
double OpenPage(int n) {
  const QString file = content::TempFile(QString::number(n) + QStringLiteral(".htm"));
  const long long start = MonotonicNs();
  content::ExtractPlain(QStringLiteral("htm"), QStringLiteral("first") + QString::number(n), file);
  htmlf->WebBrowser1->Navigate(file);
  LoadWatch watch;
  auto* view =
      htmlf->WebBrowser1->Widget()->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (!view || !QObject::connect(view, SIGNAL(loadFinished(bool)), &watch, SLOT(Finished(bool))))
    return -1.0;
  QTimer::singleShot(0, [&] {
    if (!watch.loaded) {
      QTimer::singleShot(60000, &watch.wait, &QEventLoop::quit);
      watch.wait.exec();
    }
    htmlf->Close();
  });
  htmlf->ShowModal();
  content::DeleteTempFile(file);
  return watch.loaded ? static_cast<double>(watch.loaded - start) / 1e6 : -1.0;
}

int Open(int times) {
  CreateWindows();
  mainf->Show();
  QEventLoop settle;
  QTimer::singleShot(500, &settle, &QEventLoop::quit);
  settle.exec();
  const long before = ResidentKb();
  for (int i = 0; i < times; ++i) std::printf("%.1f ", OpenPage(i % 3 + 1));
  std::printf("\n%ld %ld %ld\n", before, ResidentKb(), HelperResidentKb());
  std::fflush(stdout);
  mainf->Hide();
  Application->Shutdown();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) return Open(std::atoi(argv[1]));
  std::fprintf(stderr, "usage: pages_open N\n");
  return 2;
}

#include "pages_open.moc"
