// The program's own start-up, ended at the splash picture's first paint.
#include <QWidget>

#include "bench/startup/FirstPaint.h"
#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/windowset.h"
#include "forms/work.h"
#include "platform/core/Application.h"

int main() {
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  CreateWindowSet();
  FirstPaint probe;
  // The filter sits on the picture widget itself, so paints of other widgets don't count. It needs
  // the windows already created, and must be in place before Run().
  splashf->Widget()->findChild<QWidget*>(QStringLiteral("Image1"))->installEventFilter(&probe);
  return platform::Application->Run();
}
