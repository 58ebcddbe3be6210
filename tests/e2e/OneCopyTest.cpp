// One running copy per user and book. A second start of the same book brings the running copy
// to the front and ends with exit code 0, making no window and touching no file on its way; a
// reader built from another book folder is another program, with a directory of its own, and
// runs beside it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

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

// What a later start says when the running copy does not take its call.
const QString kNotAnswering =
    QStringLiteral("another copy of the program is running but does not answer");

// A later start of the program: it must end by itself with exit code 0, without a window, well
// within the time a start may wait; returns what it said on standard error (the program's own
// lines), or a line saying what went wrong.
QStringList SecondStart(ShippedProgram& second) {
  if (!second.Start()) return {QStringLiteral("<did not start>")};
  // The process id reads 0 once the process has ended.
  const qint64 pid = second.Pid();
  int windows = 0;
  desktop::WaitUntil(
      [&] {
        windows += WindowsOf(pid);
        return second.WaitExit(0) != -1;
      },
      8000);
  const int code = second.WaitExit(0);
  if (code != 0) return {QStringLiteral("<exit code %1>").arg(code)};
  if (windows != 0) return {QStringLiteral("<showed a window>")};
  return second.Errors();
}

QString UserName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(::geteuid());
}

// Something planted at a name in the runtime directory before the first start.
struct PlantedCase {
  const char* name;
  const char* entry;  // "quillmere.lock" or "quillmere.socket"
  // Plants it at path; outside is a folder of the user's that must stay as it is.
  std::function<bool(const QString& path, const QString& outside)> plant;
  bool answered;  // whether the running copy can still be reached
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

bool PlantLink(const QString& path, const QString& outside) {
  return QFile::link(outside + QStringLiteral("/target"), path);
}
bool PlantDirectory(const QString& path, const QString&) { return QDir().mkdir(path); }
bool PlantFullDirectory(const QString& path, const QString&) {
  QFile inside(path + QStringLiteral("/kept"));
  return QDir().mkdir(path) && inside.open(QIODevice::WriteOnly);
}
bool PlantFifo(const QString& path, const QString&) {
  return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

class PlantedEntry : public testing::TestWithParam<PlantedCase> {};

}  // namespace

TEST_P(PlantedEntry, OneCopyRunsAndALaterStartEndsAtOnce) {
  QTemporaryDir runtime;
  QTemporaryDir outside;
  const QString path = runtime.path() + u'/' + QLatin1String(GetParam().entry);
  ASSERT_TRUE(GetParam().plant(path, outside.path()));

  ShippedProgram first(runtime.path());
  ASSERT_TRUE(first.Start());
  ASSERT_NE(first.WaitWindow(e2e::kSplash), 0u) << first.Stderr().toStdString();
  ShippedProgram second(runtime.path());
  const QStringList said = SecondStart(second);
  if (GetParam().answered)
    EXPECT_EQ(said, QStringList{}) << "the running copy was not told";
  else
    EXPECT_EQ(said, QStringList{kNotAnswering});
  EXPECT_EQ(first.WaitExit(0), -1) << "the running copy runs on";

  struct stat st {};
  const QByteArray lock = QFile::encodeName(runtime.path() + QStringLiteral("/quillmere.lock"));
  ASSERT_EQ(::lstat(lock.constData(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the lock is a file of its own";
  EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{})
      << "a link's target was made";
  if (GetParam().answered) {
    const QByteArray socket =
        QFile::encodeName(runtime.path() + QStringLiteral("/quillmere.socket"));
    ASSERT_EQ(::lstat(socket.constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode)) << "the running copy listens";
    EXPECT_EQ(first.Errors(), QStringList{});
  } else {
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("/kept"))) << "a folder's file was removed";
    EXPECT_EQ(first.Errors().filter(QStringLiteral("later starts cannot reach this copy")).size(),
              1)
        << first.Stderr().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedEntry,
    testing::Values(PlantedCase{"LinkAtTheLock", "quillmere.lock", PlantLink, true},
                    PlantedCase{"DirectoryAtTheLock", "quillmere.lock", PlantDirectory, true},
                    PlantedCase{"FifoAtTheLock", "quillmere.lock", PlantFifo, true},
                    PlantedCase{"LinkAtTheSocket", "quillmere.socket", PlantLink, true},
                    PlantedCase{"DirectoryAtTheSocket", "quillmere.socket", PlantDirectory, true},
                    PlantedCase{"FifoAtTheSocket", "quillmere.socket", PlantFifo, true},
                    PlantedCase{"FolderWithAFileAtTheSocket", "quillmere.socket",
                                PlantFullDirectory, false}),
    [](const testing::TestParamInfo<PlantedCase>& info) { return info.param.name; });

TEST(OneCopy, LaterStartsOfAStoppedCopyWaitABoundedTimeAndSaySo) {
  QTemporaryDir runtime;
  ShippedProgram first(runtime.path());
  ASSERT_TRUE(first.Start());
  ASSERT_NE(first.WaitWindow(e2e::kSplash), 0u);
  const pid_t pid = static_cast<pid_t>(first.Pid());
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  // More starts at once than the running copy's queue holds: each one ends by itself.
  std::vector<std::unique_ptr<ShippedProgram>> later;
  for (int i = 0; i < 12; ++i) {
    later.push_back(std::make_unique<ShippedProgram>(runtime.path()));
    ASSERT_TRUE(later.back()->Start());
  }
  for (auto& start : later) {
    EXPECT_EQ(start->WaitExit(8000), 0) << "a start waits on a stopped copy";
    EXPECT_EQ(start->Errors(), QStringList{kNotAnswering});
  }
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  // Woken up, the running copy answers again; the starts it missed did it no harm.
  QTest::qWait(500);
  ShippedProgram again(runtime.path());
  EXPECT_EQ(SecondStart(again), QStringList{});
  EXPECT_EQ(first.WaitExit(0), -1);
}

TEST(OneCopy, ARuntimeDirectoryTooLongForASocketStillReachesTheRunningCopy) {
  QTemporaryDir base;
  // A local socket's address holds 107 characters: this folder's path alone is longer.
  const QString runtime = base.path() + u'/' + QString(120, u'r');
  ASSERT_TRUE(QDir().mkdir(runtime));
  ASSERT_TRUE(QFile::setPermissions(
      runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  ShippedProgram first(runtime);
  ASSERT_TRUE(first.Start());
  ASSERT_NE(first.WaitWindow(e2e::kSplash), 0u);
  ShippedProgram second(runtime);
  EXPECT_EQ(SecondStart(second), QStringList{}) << "the running copy was not told";
  EXPECT_TRUE(QFile::exists(runtime + QStringLiteral("/quillmere.socket")));
  EXPECT_EQ(first.Errors(), QStringList{});
}

TEST(OneCopy, WithTheUsualFallbackFolderTakenEveryStartUsesTheSameFolder) {
  QTemporaryDir tmp;  // the system's temporary folder, as the program sees it
  ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
  const QByteArray usual = QFile::encodeName(tmp.path() + QStringLiteral("/runtime-") + UserName());
  if (::mkdir(usual.constData(), 0700) != 0 || ::chown(usual.constData(), 65534, 65534) != 0)
    GTEST_SKIP() << "only the superuser can give a folder away";
  const auto start = [&](ShippedProgram& program) {
    program.Environment().insert(QStringLiteral("TMPDIR"), tmp.path());
    return program.Start();
  };
  const auto folders = [&] {
    return QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  };
  QString where;
  {
    ShippedProgram first(QString{});
    ASSERT_TRUE(start(first));
    ASSERT_NE(first.WaitWindow(e2e::kSplash), 0u);
    ASSERT_EQ(first.Errors().size(), 1) << first.Stderr().toStdString();
    where = first.Errors()[0].section(QStringLiteral("temporary files go to "), 1);
    ASSERT_FALSE(where.isEmpty()) << first.Stderr().toStdString();

    ShippedProgram second(QString{});
    second.Environment().insert(QStringLiteral("TMPDIR"), tmp.path());
    const QStringList said = SecondStart(second);
    EXPECT_EQ(said.size(), 1) << "the second start found no running copy";
    EXPECT_TRUE(said.value(0).endsWith(QStringLiteral("temporary files go to ") + where))
        << said.join(u'\n').toStdString();
    EXPECT_EQ(first.WaitExit(0), -1);
    ::kill(static_cast<pid_t>(first.Pid()), SIGTERM);
    EXPECT_EQ(first.WaitExit(), 0);
  }
  ShippedProgram third(QString{});
  ASSERT_TRUE(start(third));
  ASSERT_NE(third.WaitWindow(e2e::kSplash), 0u);
  EXPECT_EQ(third.Errors().value(0).section(QStringLiteral("temporary files go to "), 1), where);
  EXPECT_EQ(folders().size(), 2) << folders().join(u' ').toStdString();
}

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

TEST(OneCopy, WithEveryFallbackFolderTakenNoCopyRunsUnguarded) {
  QTemporaryDir tmp;
  ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
  const QString usual = tmp.path() + QStringLiteral("/runtime-") + UserName();
  QStringList names{usual};
  for (int n = 2; n <= 10; ++n) names << usual + u'-' + QString::number(n);
  for (const QString& name : names) {
    const QByteArray native = QFile::encodeName(name);
    if (::mkdir(native.constData(), 0700) != 0 || ::chown(native.constData(), 65534, 65534) != 0)
      GTEST_SKIP() << "only the superuser can give a folder away";
  }
  ShippedProgram program(QString{});
  program.Environment().insert(QStringLiteral("TMPDIR"), tmp.path());
  ASSERT_TRUE(program.Start());
  EXPECT_EQ(program.WaitExit(8000), 1) << "the program ran without its lock";
  const QStringList said = program.Errors();
  ASSERT_EQ(said.size(), 2) << program.Stderr().toStdString();
  EXPECT_TRUE(said[0].endsWith(QStringLiteral("temporary files cannot be created")));
  EXPECT_TRUE(said[1].startsWith(QStringLiteral("cannot make sure that only one copy runs")));
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 10);
}
