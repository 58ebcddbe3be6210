// One running copy per user and book. A second start of the same book brings the running copy
// to the front and ends with exit code 0, making no window and touching no file on its way; a
// reader built from another book folder is another program, with a directory of its own, and
// runs beside it.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/e2e/ShippedProgram.h"

using e2e::ShippedProgram;

namespace {

// Everything done to the entries of a directory while it is watched.
class DirectoryWatch {
 public:
  explicit DirectoryWatch(const QString& dir) : fd_(::inotify_init1(IN_NONBLOCK)) {
    ::inotify_add_watch(fd_, QFile::encodeName(dir).constData(),
                        IN_CREATE | IN_DELETE | IN_MODIFY | IN_OPEN | IN_ATTRIB | IN_MOVE);
  }
  ~DirectoryWatch() { ::close(fd_); }
  int Events() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) return events_;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        ++events_;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
  int events_ = 0;
};

// The windows of a process, whatever their size.
int WindowsOf(qint64 pid) {
  int count = 0;
  for (desktop::WindowId window : desktop::ClientList()) count += desktop::WindowPid(window) == pid;
  return count;
}

}  // namespace

TEST(OneCopy, ASecondStartBringsTheRunningCopyBackAndEndsWithoutAWindowOrAFile) {
  QTemporaryDir runtime;
  ShippedProgram first(runtime.path());
  ASSERT_TRUE(first.Start());
  const desktop::WindowId menu = first.WaitWindow(e2e::kMenu);
  ASSERT_NE(menu, 0u) << "the main menu opens";
  // The dash minimises the program.
  QTest::qWait(300);
  first.Click(menu, {586, 18});
  ASSERT_TRUE(desktop::WaitUntil(
      [&] { return desktop::NetWmState(menu).contains("_NET_WM_STATE_HIDDEN"); }));
  const QString temp = runtime.path() + QStringLiteral("/quillmere");
  const QStringList files = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  DirectoryWatch watch(temp);

  ShippedProgram second(runtime.path());
  ASSERT_TRUE(second.Start());
  const qint64 second_pid = second.Pid();
  int second_windows = 0;
  desktop::WaitUntil(
      [&] {
        second_windows += WindowsOf(second_pid);
        return second.WaitExit(0) != -1;
      },
      10000);
  EXPECT_EQ(second.WaitExit(0), 0);
  EXPECT_EQ(second_windows, 0) << "the second start showed a window";
  EXPECT_EQ(watch.Events(), 0) << "the second start touched the temporary directory";
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
  EXPECT_EQ(second.Stderr(), QString());

  EXPECT_TRUE(desktop::WaitUntil([&] {
    return !desktop::NetWmState(menu).contains("_NET_WM_STATE_HIDDEN");
  })) << "the running copy is restored";
  EXPECT_TRUE(desktop::WaitUntil([&] { return desktop::ActiveWindow() == menu; }))
      << "and its menu is active";
  EXPECT_EQ(first.WaitExit(0), -1) << "the running copy runs on";
  EXPECT_TRUE(first.Boxes().empty());
}

TEST(OneCopy, ReadersOfTwoBooksRunSideBySideEachWithItsOwnDirectory) {
  QTemporaryDir runtime;
  ShippedProgram shipped(runtime.path());
  ShippedProgram other(runtime.path(), QStringLiteral(QUILLMERE_OTHER_BOOK_PROGRAM));
  ASSERT_TRUE(shipped.Start());
  ASSERT_TRUE(other.Start());
  EXPECT_NE(shipped.WaitWindow(e2e::kMenu), 0u) << "the shipped book's reader runs";
  const desktop::WindowId other_menu = other.WaitWindow(e2e::kMenu);
  EXPECT_NE(other_menu, 0u) << "and the other book's beside it";
  const QString other_id = QStringLiteral(QUILLMERE_OTHER_BOOK_ID);
  EXPECT_TRUE(other_id.startsWith(QStringLiteral("quillmere-"))) << other_id.toStdString();
  EXPECT_TRUE(QDir(runtime.path() + QStringLiteral("/quillmere")).exists());
  EXPECT_TRUE(QDir(runtime.path() + u'/' + other_id).exists());

  // A second start of the other book finds its own running copy, not the shipped one's.
  ShippedProgram again(runtime.path(), QStringLiteral(QUILLMERE_OTHER_BOOK_PROGRAM));
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.WaitExit(10000), 0);
  EXPECT_EQ(shipped.WaitExit(0), -1);
  EXPECT_EQ(other.WaitExit(0), -1);
  EXPECT_TRUE(shipped.Boxes().empty());
  EXPECT_TRUE(other.Boxes().empty());
}
