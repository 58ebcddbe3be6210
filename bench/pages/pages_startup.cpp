// The start-up half of the pages benchmark, a process of its own:
//   pages_startup lazy|eager   prints the monotonic time (ns) of the splash's first paint; eager
//                              creates the web engine during start-up, as the program would if
//                              it did not wait for the first page
// It links what the program links and nothing of the engine, so lazy is the program's start-up.
#include <time.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "bench/MonotonicClock.h"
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

void CreateWindows() {
  Application->Initialize();
  Application->SetTitle(QStringLiteral("Quillmere"));
  CreateWindowSet();
}

// Reports the first paint of any part of the splash window, once it is done.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (!reported_ && event->type() == QEvent::Paint && object->isWidgetType() &&
        static_cast<QWidget*>(object)->window() == splashf->Widget()) {
      reported_ = true;
      QTimer::singleShot(0, [] {
        std::printf("%lld\n", MonotonicNs());
        std::fflush(stdout);
        Application->Terminate();
      });
    }
    return false;
  }

 private:
  bool reported_ = false;
};

int StartUp(bool eager) {
  // An engine created before any window shows needs the toolkit's shared GL context, which only
  // exists when asked for before the application object.
  if (eager) QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  CreateWindows();
  if (eager) {
    const QString page = content::TempFile(QStringLiteral("probe.htm"));
    content::EnsureTempDir();
    QFile file(page);
    if (file.open(QIODevice::WriteOnly)) file.write("<html><body></body></html>");
    file.close();
    htmlf->WebBrowser1->Navigate(page);
  }
  FirstPaint filter;
  qApp->installEventFilter(&filter);
  return Application->Run();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "lazy") == 0 || std::strcmp(argv[1], "eager") == 0))
    return StartUp(std::strcmp(argv[1], "eager") == 0);
  std::fprintf(stderr, "usage: pages_startup lazy|eager\n");
  return 2;
}
