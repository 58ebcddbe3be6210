// The keyboard's group is the X server's, one for the whole display. The program takes its Arabic
// group only while one of its windows has the focus: another program taking the focus gets the
// user's own group back, and so does the desktop at every end of the program.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "tests/e2e/ShippedProgram.h"

// Xlib's macros clash with Qt's names: it comes after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using e2e::ShippedProgram;

namespace {

// The display's keyboard: its layouts and the locked group, over a connection of the test's own.
class Keyboard {
 public:
  Keyboard() : display_(XOpenDisplay(nullptr)), layouts_(Layouts()) {}
  ~Keyboard() {
    if (display_) {
      Lock(0);
      XCloseDisplay(display_);
    }
    // The display's own keyboard again for the tests that follow.
    if (!layouts_.isEmpty()) Setxkbmap(layouts_);
  }
  bool Ready() const { return display_ != nullptr; }

  // The layouts the display has now, as setxkbmap reports them ("us", "us,ara").
  static QString Layouts() {
    QProcess query;
    query.start(QStringLiteral("setxkbmap"), {QStringLiteral("-query")});
    query.waitForFinished();
    for (const QByteArray& line : query.readAllStandardOutput().split('\n'))
      if (line.startsWith("layout:")) return QString::fromLatin1(line.mid(7).trimmed());
    return {};
  }
  static bool Setxkbmap(const QString& layouts) {
    return QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), layouts}) ==
           0;
  }
  int Group() const {
    XkbStateRec state{};
    XkbGetState(display_, XkbUseCoreKbd, &state);
    return state.locked_group;
  }
  void Lock(int group) const {
    XkbLockGroup(display_, XkbUseCoreKbd, static_cast<unsigned>(group));
    XSync(display_, False);
  }
  bool WaitGroup(int group, int timeout_ms = 5000) const {
    return desktop::WaitUntil([&] { return Group() == group; }, timeout_ms);
  }

 private:
  Display* display_;
  QString layouts_;
};

enum class End { Closed, Terminated, ConnectionKilled };

struct GroupCase {
  const char* name;
  const char* layouts;  // as setxkbmap takes them
  int user_group;       // the group the user types in before the start
  int program_group;    // the Arabic group
  End end;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class KeyboardGroup : public testing::TestWithParam<GroupCase> {};

}  // namespace

TEST_P(KeyboardGroup, IsArabicWhileTheProgramHasTheFocusAndTheUsersOwnOtherwise) {
  const GroupCase& c = GetParam();
  Keyboard keyboard;
  ASSERT_TRUE(keyboard.Ready());
  ASSERT_TRUE(Keyboard::Setxkbmap(QString::fromLatin1(c.layouts)));
  keyboard.Lock(c.user_group);
  ASSERT_EQ(keyboard.Group(), c.user_group);

  // Another program on the same display: the test's own window.
  QWidget other;
  other.setWindowTitle(QStringLiteral("another program"));
  other.setGeometry(20, 20, 200, 100);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  const auto other_id = static_cast<desktop::WindowId>(other.winId());

  QTemporaryDir runtime;
  ShippedProgram program(runtime.path());
  ASSERT_TRUE(program.Start());
  const desktop::WindowId menu = program.WaitWindow(e2e::kMenu);
  ASSERT_NE(menu, 0u);
  desktop::ActivateAsTaskbar(menu);
  ASSERT_TRUE(desktop::WaitUntil([&] { return desktop::ActiveWindow() == menu; }));
  EXPECT_TRUE(keyboard.WaitGroup(c.program_group)) << "the program types Arabic";

  // The focus goes to another program and comes back, twice.
  for (int round = 0; round < 2; ++round) {
    desktop::ActivateAsTaskbar(other_id);
    ASSERT_TRUE(desktop::WaitUntil([&] { return desktop::ActiveWindow() == other_id; }));
    EXPECT_TRUE(keyboard.WaitGroup(c.user_group)) << "another program types in the user's group";
    desktop::ActivateAsTaskbar(menu);
    ASSERT_TRUE(desktop::WaitUntil([&] { return desktop::ActiveWindow() == menu; }));
    EXPECT_TRUE(keyboard.WaitGroup(c.program_group)) << "back in the program: Arabic again";
  }

  switch (c.end) {
    case End::Closed:
      QTest::qWait(300);
      program.Click(menu, e2e::kMenuClose);
      EXPECT_EQ(program.WaitExit(), 0);
      break;
    case End::Terminated:
      ::kill(static_cast<pid_t>(program.Pid()), SIGTERM);
      EXPECT_EQ(program.WaitExit(), 0);
      break;
    case End::ConnectionKilled:
      // The server stays; only the program's connection to it goes.
      QProcess::execute(QStringLiteral("xkill"), {QStringLiteral("-id"), QString::number(menu)});
      EXPECT_EQ(program.WaitExit(), 1);
      break;
  }
  EXPECT_EQ(keyboard.Group(), c.user_group) << "the program left its group behind";
}

INSTANTIATE_TEST_SUITE_P(
    Ends, KeyboardGroup,
    testing::Values(GroupCase{"TwoLayoutsClosed", "us,ara", 0, 1, End::Closed},
                    GroupCase{"TwoLayoutsTerminated", "us,ara", 0, 1, End::Terminated},
                    GroupCase{"TwoLayoutsConnectionKilled", "us,ara", 0, 1, End::ConnectionKilled},
                    // The user types in the second of three layouts; Arabic is the third.
                    GroupCase{"ThreeLayoutsTerminated", "us,fr,ara", 1, 2, End::Terminated}),
    [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });
