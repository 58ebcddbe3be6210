// The program runs on an X display whatever the desktop session says: in a Wayland session with
// Xwayland beside it, its windows are X windows with their window-manager states and nothing is
// said on standard error; with no X display it ends at once, with exit code 1 and one line that
// says what it needs. A platform the user chose stays the user's.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/e2e/ShippedProgram.h"

using e2e::ShippedProgram;

namespace {

struct SessionCase {
  const char* name;
  // Variables set ("NAME=value") or removed ("NAME") in the program's environment.
  std::vector<const char*> environment;
  enum { Runs, RunsElsewhere, Refuses } outcome;
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

// A GNOME session on Wayland; the compositor's socket need not exist for the program to
// stay off it.
const std::vector<const char*> kWayland = {"XDG_SESSION_TYPE=wayland", "XDG_CURRENT_DESKTOP=GNOME",
                                           "WAYLAND_DISPLAY=wayland-0", "QT_QPA_PLATFORM"};

std::vector<const char*> Wayland(std::vector<const char*> more) {
  std::vector<const char*> all = kWayland;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

class DisplaySession : public testing::TestWithParam<SessionCase> {};

}  // namespace

TEST_P(DisplaySession, TheProgramRunsOnTheXDisplayOrEndsAtOnceSayingWhatItNeeds) {
  QTemporaryDir runtime;
  ShippedProgram program(runtime.path());
  for (const char* entry : GetParam().environment) {
    const QString text = QString::fromLatin1(entry);
    if (text.contains(u'='))
      program.Environment().insert(text.section(u'=', 0, 0), text.section(u'=', 1));
    else
      program.Environment().remove(text);
  }
  ASSERT_TRUE(program.Start());
  switch (GetParam().outcome) {
    case SessionCase::Runs: {
      const desktop::WindowId menu = program.WaitWindow(e2e::kMenu);
      ASSERT_NE(menu, 0u) << "no X window came: " << program.Stderr().toStdString();
      EXPECT_TRUE(desktop::NetWmState(menu).contains(QStringLiteral("_NET_WM_STATE_ABOVE")))
          << "the window manager keeps the menu on top";
      EXPECT_EQ(program.Stderr(), QString());
      break;
    }
    case SessionCase::RunsElsewhere:
      // The user's platform draws nowhere the test can see, and the program keeps running.
      EXPECT_EQ(program.WaitExit(4000), -1) << program.Stderr().toStdString();
      break;
    case SessionCase::Refuses: {
      EXPECT_EQ(program.WaitExit(5000), 1) << "ended otherwise than with exit code 1";
      const QStringList lines = program.Stderr().split(u'\n', Qt::SkipEmptyParts);
      ASSERT_EQ(lines.size(), 1) << program.Stderr().toStdString();
      EXPECT_TRUE(lines[0].startsWith(QStringLiteral("quillmere: needs an X11 display (Xwayland")))
          << lines[0].toStdString();
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplaySession,
    testing::Values(
        SessionCase{"GnomeOnWaylandWithXwayland", kWayland, SessionCase::Runs},
        SessionCase{"WaylandWithoutXwayland", Wayland({"DISPLAY"}), SessionCase::Refuses},
        SessionCase{"NoDisplayAtAll", {"DISPLAY", "QT_QPA_PLATFORM"}, SessionCase::Refuses},
        SessionCase{"AnXDisplayThatIsNotThere", Wayland({"DISPLAY=:999"}), SessionCase::Refuses},
        SessionCase{"ThePlatformTheUserChose",
                    {"DISPLAY", "QT_QPA_PLATFORM=offscreen"},
                    SessionCase::RunsElsewhere}),
    [](const testing::TestParamInfo<SessionCase>& info) { return info.param.name; });
