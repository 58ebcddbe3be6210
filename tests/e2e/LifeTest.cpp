// The whole life of the real program, built as users get it, driven from outside as a user would:
// the binary runs as a process of its own on the current display, the test finds its windows
// through the window manager and clicks the painted buttons at their places on the screen.
// Splash, main menu after three seconds, the reader opened and closed, the information page
// opened and closed, minimise and restore, the farewell, exit code 0.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/Desktop.h"

namespace {

// The managed windows of the process with the given client size (there is no frame).
std::vector<desktop::WindowId> WindowsOfSize(qint64 pid, QSize size) {
  std::vector<desktop::WindowId> found;
  for (desktop::WindowId window : desktop::ClientList())
    if (desktop::WindowPid(window) == pid && desktop::ScreenRect(window).size() == size)
      found.push_back(window);
  return found;
}

std::vector<desktop::WindowId> WindowsOf(qint64 pid) {
  std::vector<desktop::WindowId> found;
  for (desktop::WindowId window : desktop::ClientList())
    if (desktop::WindowPid(window) == pid) found.push_back(window);
  return found;
}

// Waits for the process's one window of that size and returns it, or 0.
desktop::WindowId WaitWindow(qint64 pid, QSize size, int timeout_ms = 10000) {
  desktop::WindowId window = 0;
  desktop::WaitUntil(
      [&] {
        const auto windows = WindowsOfSize(pid, size);
        window = windows.size() == 1 ? windows.front() : 0;
        return window != 0;
      },
      timeout_ms);
  return window;
}

bool WaitGone(qint64 pid, QSize size, int timeout_ms = 10000) {
  return desktop::WaitUntil([&] { return WindowsOfSize(pid, size).empty(); }, timeout_ms);
}

// Clicks a client point of a window at its place on the screen.
void Click(desktop::WindowId window, QPoint point) {
  desktop::ClickAt(desktop::ScreenRect(window).topLeft() + point);
}

int TaskbarEntriesOf(qint64 pid) {
  int entries = 0;
  for (desktop::WindowId window : desktop::TaskbarEntries())
    entries += desktop::WindowPid(window) == pid;
  return entries;
}

// The window manager takes the program's state requests in its own time: when a window hides,
// the entry moves to another one a moment later.
bool SettlesOnOneTaskbarEntry(qint64 pid) {
  return desktop::WaitUntil([&] { return TaskbarEntriesOf(pid) == 1; }, 3000);
}

}  // namespace

TEST(Life, SplashMenuReaderPageMinimiseFarewellAndExitCodeZero) {
  QTemporaryDir runtime;  // the user's runtime directory, so the temporary files are the test's
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(QUILLMERE_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  const qint64 pid = program.processId();
  QElapsedTimer clock;
  clock.start();

  const desktop::WindowId splash = WaitWindow(pid, {552, 316});
  ASSERT_NE(splash, 0u) << "the splash picture shows";
  const qint64 splash_at = clock.elapsed();
  EXPECT_TRUE(SettlesOnOneTaskbarEntry(pid)) << TaskbarEntriesOf(pid) << " entries";
  EXPECT_EQ(desktop::NetWmName(splash), "Quillmere");
  EXPECT_GT(desktop::IconLength(splash), 2);

  const desktop::WindowId menu = WaitWindow(pid, {640, 480});
  ASSERT_NE(menu, 0u) << "the main menu opens by itself";
  EXPECT_GE(clock.elapsed() - splash_at, 2700);
  EXPECT_TRUE(WaitGone(pid, {552, 316}, 3000)) << "the splash goes behind the menu";
  EXPECT_TRUE(desktop::NetWmState(menu).contains("_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(SettlesOnOneTaskbarEntry(pid)) << TaskbarEntriesOf(pid) << " entries";

  // The reader, from the first menu entry, and back with its close cross.
  Click(menu, {560, 80});
  const desktop::WindowId reader = WaitWindow(pid, {800, 600});
  ASSERT_NE(reader, 0u) << "the reader opens";
  EXPECT_TRUE(SettlesOnOneTaskbarEntry(pid)) << TaskbarEntriesOf(pid) << " entries";
  EXPECT_EQ(WindowsOf(pid).size(), 2u) << "the menu stays under the reader";
  QTest::qWait(500);
  Click(reader, {777, 18});
  EXPECT_TRUE(WaitGone(pid, {800, 600})) << "the reader closes";

  // The first information page, and back with its bottom close button.
  Click(menu, {560, 240});
  const desktop::WindowId page = WaitWindow(pid, {800, 600}, 20000);
  ASSERT_NE(page, 0u) << "the information page opens";
  QTest::qWait(1500);
  Click(page, {728, 579});
  EXPECT_TRUE(WaitGone(pid, {800, 600})) << "the page window closes";

  // The dash minimises the program to its one taskbar entry; the entry brings it back.
  QTest::qWait(300);
  Click(menu, {586, 18});
  EXPECT_TRUE(desktop::WaitUntil([&] {
    return desktop::NetWmState(menu).contains("_NET_WM_STATE_HIDDEN");
  })) << "the menu is minimised";
  std::vector<desktop::WindowId> entry;
  for (desktop::WindowId window : desktop::TaskbarEntries())
    if (desktop::WindowPid(window) == pid) entry.push_back(window);
  ASSERT_EQ(entry.size(), 1u);
  desktop::ActivateAsTaskbar(entry.front());
  EXPECT_TRUE(desktop::WaitUntil([&] {
    return !desktop::NetWmState(menu).contains("_NET_WM_STATE_HIDDEN");
  })) << "and restored from the taskbar";
  EXPECT_TRUE(desktop::WaitUntil([&] { return desktop::ActiveWindow() == menu; }));

  // Leaving: the farewell picture, and the end 1.5 s later.
  QTest::qWait(300);
  Click(menu, {620, 17});
  ASSERT_NE(WaitWindow(pid, {552, 316}, 5000), 0u) << "the farewell shows the splash again";
  const qint64 farewell_at = clock.elapsed();
  EXPECT_TRUE(WaitGone(pid, {640, 480}, 2000));
  ASSERT_TRUE(program.waitForFinished(10000)) << "the program ends by itself";
  EXPECT_GE(clock.elapsed() - farewell_at, 1000);
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}
