// The splash and farewell sequence as a table of roads through it. Each road runs the real
// program (start-up, the six windows, the real book, the message loop) in a process of its own,
// with a scripted user clicking through the X server, and is judged by the program's log, the
// temporary files it wrote and deleted, and its exit code.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <map>

namespace {

// Client points of the hot spots and of the splash picture.
const char* const kLabel9 = "click mainf 620 17";
const char* const kLabel11 = "click mainf 589 468";
const char* const kWindowClose = "close mainf";
const char* const kSplashPicture = "click splashf 275 157";

struct Event {
  long long at;
  QString what;
};

// What one run of the program did.
struct Life {
  std::vector<Event> events;
  int exit_code = -1;
  bool finished = false;
  std::map<QString, int> created, deleted;  // temporary files by name

  // The time of the n-th event that starts with the text, or -1.
  long long At(const QString& what, int n = 1) const {
    for (const Event& e : events)
      if (e.what.startsWith(what) && --n == 0) return e.at;
    return -1;
  }
  // The place of the first event that starts with the text in the log, or -1.
  long Index(const QString& what) const {
    for (std::size_t i = 0; i < events.size(); ++i)
      if (events[i].what.startsWith(what)) return static_cast<long>(i);
    return -1;
  }
  int Count(const QString& what) const {
    int n = 0;
    for (const Event& e : events) n += e.what.startsWith(what);
    return n;
  }
  // The first event that starts with the text, or an empty one.
  QString First(const QString& what) const {
    for (const Event& e : events)
      if (e.what.startsWith(what)) return e.what;
    return {};
  }
  // The whole log, for failure messages.
  std::string Log() const {
    std::string text;
    for (const Event& e : events) text += std::to_string(e.at) + " " + e.what.toStdString() + "\n";
    return text;
  }
};

// Counts the files created and deleted in a directory while it lives.
class FileWatch {
 public:
  explicit FileWatch(const QString& dir) : fd_(inotify_init1(IN_NONBLOCK)) {
    inotify_add_watch(fd_, dir.toLocal8Bit().constData(), IN_CREATE | IN_DELETE);
  }
  ~FileWatch() { close(fd_); }
  void Collect(Life& run) {
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        const QString name = QString::fromLocal8Bit(event->len ? event->name : "");
        if (event->mask & IN_CREATE) ++run.created[name];
        if (event->mask & IN_DELETE) ++run.deleted[name];
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

Life Drive(const QStringList& steps) {
  QTemporaryDir temp;
  FileWatch watch(temp.path());
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QUILLMERE_ROAD_TEMP", temp.path());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUILLMERE_ROAD_DRIVER), steps);
  Life run;
  run.finished = program.waitForFinished(30000);
  if (!run.finished) program.kill();
  run.exit_code = program.exitCode();
  for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
    const int space = line.indexOf(' ');
    if (space > 0) run.events.push_back({line.left(space).toLongLong(), line.mid(space + 1)});
  }
  watch.Collect(run);
  return run;
}

enum class Opening { Timed, ByClick };
enum class Ending { Timer2, ClickOnPicture };

struct Road {
  const char* name;
  Opening opening;
  const char* leave;  // the step that closes the main menu
  Ending ending;
};

void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }

class SplashRoad : public ::testing::TestWithParam<Road> {};

}  // namespace

TEST_P(SplashRoad, EveryRoadThroughTheMenuEndsInTheFarewellAndExitCodeZero) {
  const Road road = GetParam();
  QStringList steps;
  if (road.opening == Opening::ByClick) steps << QStringLiteral("start+500=") + kSplashPicture;
  // The menu stays open past the three-second mark of the splash.
  steps << QStringLiteral("menu+3200=") + road.leave;
  steps << "farewell+300=probe";
  if (road.ending == Ending::ClickOnPicture)
    steps << QStringLiteral("farewell+500=") + kSplashPicture;
  const Life run = Drive(steps);
  SCOPED_TRACE(run.Log());
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.At("exit"), run.events.back().at);
  EXPECT_EQ(run.Count("box"), 0);

  const long long start = run.At("shown splashf");
  const long long menu = run.At("FormShow mainf");
  ASSERT_GE(start, 0);
  ASSERT_GE(menu, 0);
  EXPECT_EQ(run.Count("FormShow mainf"), 1) << "the menu opens once and its show handler runs once";
  if (road.opening == Opening::Timed) {
    EXPECT_GE(menu - start, 2900) << "the menu opens 3000 ms after the splash was first shown";
    EXPECT_LE(menu - start, 4000);
    const long long hidden = run.At("hidden splashf");
    EXPECT_GE(hidden - menu, 60) << "and the splash is hidden 100 ms later";
    EXPECT_LE(hidden - menu, 1000);
    EXPECT_EQ(run.Count("Timer1Timer splashf"), 1);
    EXPECT_EQ(run.Count("Timer1Timer mainf"), 1);
  } else {
    const long long clicked = run.At("Image1Click splashf");
    EXPECT_GE(menu - clicked, 0) << "the menu opens at once at the click";
    EXPECT_LE(menu - clicked, 700);
    EXPECT_LT(menu - start, 2000);
    EXPECT_EQ(run.Count("Timer1Timer"), 0) << "nothing happens at the three-second mark";
    EXPECT_GT(run.At("hidden splashf"), run.At("FormClose mainf"))
        << "the splash stays beneath the menu, hidden only when the program ends";
  }

  const long long farewell = run.At("FormClose mainf");
  ASSERT_GE(farewell, 0);
  EXPECT_EQ(run.Count("FormClose mainf"), 1);
  EXPECT_EQ(run.Count("FormShow splashf"), road.opening == Opening::Timed ? 2 : 1)
      << "the splash's show handler runs again only if it was hidden";
  EXPECT_LT(run.Index("FormClose mainf"), run.Index("hidden mainf"))
      << "the menu hides after its close handler has run";
  EXPECT_EQ(run.First("state"), "state splashf:enabled,active")
      << "the farewell shows the splash alone, enabled, in front";
  const long long end = run.At("exit");
  if (road.ending == Ending::Timer2) {
    EXPECT_GE(end - farewell, 1400) << "the farewell lasts 1500 ms from the menu's closing";
    EXPECT_LE(end - farewell, 2600);
    EXPECT_EQ(run.Count("Timer2Timer"), 1);
  } else {
    const long long clicked =
        run.At("Image1Click splashf", road.opening == Opening::ByClick ? 2 : 1);
    ASSERT_GE(clicked, 0);
    EXPECT_LT(end - clicked, 700) << "a click on the picture ends the program at once";
    EXPECT_LT(end - farewell, 1400);
    EXPECT_EQ(run.Count("Timer2Timer"), 0);
  }

  // The splash picture is written and deleted at each run of the show handler; the menu's once.
  const int splash_showings = road.opening == Opening::Timed ? 2 : 1;
  EXPECT_EQ(run.created.at("1.jpg"), splash_showings);
  EXPECT_EQ(run.deleted.at("1.jpg"), splash_showings);
  EXPECT_EQ(run.created.at("2.jpg"), 1);
  EXPECT_EQ(run.deleted.at("2.jpg"), 1);
  EXPECT_EQ(run.created.at("x.txt"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roads, SplashRoad,
    ::testing::Values(Road{"TimedThenLabel9", Opening::Timed, kLabel9, Ending::Timer2},
                      Road{"TimedThenLabel11", Opening::Timed, kLabel11, Ending::Timer2},
                      Road{"TimedThenWindowClose", Opening::Timed, kWindowClose, Ending::Timer2},
                      Road{"ClickThenLabel9", Opening::ByClick, kLabel9, Ending::Timer2},
                      Road{"ClickThenLabel11", Opening::ByClick, kLabel11, Ending::Timer2},
                      Road{"ClickThenWindowClose", Opening::ByClick, kWindowClose, Ending::Timer2},
                      Road{"TimedThenLabel9FarewellClicked", Opening::Timed, kLabel9,
                           Ending::ClickOnPicture},
                      Road{"ClickThenLabel11FarewellClicked", Opening::ByClick, kLabel11,
                           Ending::ClickOnPicture}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplashWindow, ClicksOnTheBlackStripOutsideThePictureDoNothing) {
  // The picture is 550 x 315 in a window of 552 x 316.
  const Life run = Drive({"start+600=click splashf 551 100", "start+900=click splashf 550 300",
                          "start+1200=click splashf 300 315", "start+1500=click splashf 551 315",
                          "menu+300=" + QString(kLabel9)});
  SCOPED_TRACE(run.Log());
  EXPECT_EQ(run.Count("Image1Click"), 0);
  EXPECT_GE(run.At("FormShow mainf") - run.At("shown splashf"), 2900) << "the timer opens it";
  EXPECT_EQ(run.exit_code, 0);
}

TEST(SplashWindow, WhileTheMenuIsModalAClickOnTheSplashDoesNothing) {
  const Life run = Drive({"start+300=" + QString(kSplashPicture), "menu+500=poke splashf 275 157",
                          "menu+700=probe", "menu+1000=" + QString(kLabel9)});
  SCOPED_TRACE(run.Log());
  EXPECT_EQ(run.Count("Image1Click"), 1);
  EXPECT_EQ(run.Count("box"), 0);
  const QString state = run.First("state");
  EXPECT_TRUE(state.contains("splashf:disabled")) << state.toStdString();
  EXPECT_TRUE(state.contains("mainf:enabled,active")) << state.toStdString();
  EXPECT_EQ(run.exit_code, 0);
}
