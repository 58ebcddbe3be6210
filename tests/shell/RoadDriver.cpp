// The program's real start-up and life, with a scripted user and a log of what happens, for the
// tests of the splash sequence. Each argument is one step of the user:
//   <anchor>+<ms>=<action>
// where the anchor is "start" (the splash window first shown), "menu" (the main menu shown) or
// "farewell" (the main menu's close handler ran), and the action is one of
//   click <form> <x> <y>   a real click through the X server at a client point of the form
//   poke <form> <x> <y>    a click delivered to the form's window even where it is covered
//   close <form>           the window manager's close request for the form's window
//   probe                  logs which windows are visible, enabled and active
// The log goes to standard output, one event a line: "<ms since start-up> <event> <details>".
// The temporary directory is taken from QUILLMERE_ROAD_TEMP. The exit code is the program's.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <map>

#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/windowset.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "platform/core/MessageBox.h"
#include "tests/support/Desktop.h"

using namespace platform;

namespace {

QElapsedTimer g_clock;

void Log(const QString& line) {
  std::printf("%lld %s\n", static_cast<long long>(g_clock.elapsed()), qPrintable(line));
  std::fflush(stdout);
}

class LoggingSink : public MessageSink {
 public:
  void Show(MessageKind kind, const QString&, const QString& text) override {
    Log(QStringLiteral("box %1 %2").arg(kind == MessageKind::Error ? "error" : "notice", text));
  }
};

TForm* FormNamed(const QString& name) {
  for (const auto& form : Application->Forms())
    if (form->Name() == name) return form.get();
  return nullptr;
}

// Shows and hides of the windows, as the program asks for them.
class VisibilityLog : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && !event->spontaneous())
      Log(QStringLiteral("%1 %2").arg(event->type() == QEvent::Show ? "shown" : "hidden",
                                      object->objectName()));
    return false;
  }
};

void Act(const QStringList& words) {
  const QString& verb = words.value(0);
  TForm* form = FormNamed(words.value(1));
  Log("act " + words.join(' '));
  if (verb == "probe") {
    QStringList state;
    for (const auto& f : Application->Forms())
      if (f->Visible())
        state << QStringLiteral("%1:%2%3").arg(f->Name(), f->Enabled() ? "enabled" : "disabled",
                                               f->Widget()->isActiveWindow() ? ",active" : "");
    Log("state " + state.join(' '));
  } else if (!form) {
    Log("bad-step " + words.join(' '));
  } else if (verb == "click") {
    const QPoint at(words.value(2).toInt(), words.value(3).toInt());
    desktop::ClickAt(desktop::DevicePoint(form->Widget(), at));
  } else if (verb == "poke") {
    const QPoint at(words.value(2).toInt(), words.value(3).toInt());
    QTest::mouseClick(form->Widget()->windowHandle(), Qt::LeftButton, {}, at);
  } else if (verb == "close") {
    desktop::CloseAsTaskbar(static_cast<desktop::WindowId>(form->Widget()->winId()));
  }
}

struct Step {
  QString anchor;
  int delay;
  QStringList action;
};

std::multimap<QString, Step> g_steps;

void Reached(const QString& anchor) {
  Log("anchor " + anchor);
  const auto [first, last] = g_steps.equal_range(anchor);
  for (auto it = first; it != last; ++it) {
    const QStringList action = it->second.action;
    QTimer::singleShot(it->second.delay, [action] { Act(action); });
  }
  g_steps.erase(anchor);
}

// Runs the original handler after logging it, and reaches the anchor it marks.
TNotifyEvent Logged(TNotifyEvent original, const QString& what, const QString& anchor) {
  return [original, what, anchor](TObject* sender) {
    Log(what);
    if (!anchor.isEmpty()) Reached(anchor);
    if (original) original(sender);
  };
}

}  // namespace

int main(int argc, char** argv) {
  g_clock.start();
  for (int i = 1; i < argc; ++i) {
    const QString step = QString::fromLocal8Bit(argv[i]);
    const QString when = step.section('=', 0, 0);
    g_steps.insert({when.section('+', 0, 0),
                    {when.section('+', 0, 0), when.section('+', 1).toInt(),
                     step.section('=', 1).split(' ', Qt::SkipEmptyParts)}});
  }
  const QByteArray temp = qgetenv("QUILLMERE_ROAD_TEMP");
  if (!temp.isEmpty()) content::SetTempDirForTesting(QString::fromLocal8Bit(temp));
  LoggingSink sink;
  SetMessageSink(&sink);

  Application->Initialize();
  Application->SetTitle(QStringLiteral("Quillmere"));
  CreateWindowSet();

  VisibilityLog visibility;
  for (const auto& form : Application->Forms()) form->Widget()->installEventFilter(&visibility);
  bool started = false;
  const TNotifyEvent splash_show = splashf->OnShow;
  splashf->OnShow = [&started, splash_show](TObject* sender) {
    Log("FormShow splashf");
    if (!started) {
      started = true;
      Reached("start");
    }
    splash_show(sender);
  };
  mainf->OnShow = Logged(mainf->OnShow, "FormShow mainf", "menu");
  const TCloseEvent menu_close = mainf->OnClose;
  mainf->OnClose = [menu_close](TObject* sender, TCloseAction& action) {
    Log("FormClose mainf");
    Reached("farewell");
    menu_close(sender, action);
  };
  splashf->Timer1->OnTimer = Logged(splashf->Timer1->OnTimer, "Timer1Timer splashf", {});
  splashf->Timer2->OnTimer = Logged(splashf->Timer2->OnTimer, "Timer2Timer splashf", {});
  mainf->Timer1->OnTimer = Logged(mainf->Timer1->OnTimer, "Timer1Timer mainf", {});
  splashf->Image1->OnClick = Logged(splashf->Image1->OnClick, "Image1Click splashf", {});

  const int code = Application->Run();
  Log(QStringLiteral("exit %1").arg(code));
  return code;
}
