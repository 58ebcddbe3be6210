// How the real program ends when nobody closes it: its X server killed under it, or a signal
// from the session ending. Each run gets an X server and a runtime directory of its own; the
// test itself never connects to that server, so killing it leaves the test running.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "tests/html/ProcessTree.h"

namespace {

const QString kEngineProcess = QStringLiteral("QtWebEngineProc");
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;

// An Xvfb server on a display number it chose itself, with openbox managing it.
class PrivateDisplay {
 public:
  bool Start() {
    server_.start(
        QStringLiteral("Xvfb"),
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
         QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight),
         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted()) return false;
    while (!server_.canReadLine())
      if (!server_.waitForReadyRead(10000)) return false;
    name_ = u':' + QString::fromLatin1(server_.readLine().trimmed());
    manager_.setProcessEnvironment(Environment());
    manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!manager_.waitForStarted()) return false;
    return QTest::qWaitFor(
        [&] {
          QProcess probe;
          probe.setProcessEnvironment(Environment());
          probe.start(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
          probe.waitForFinished();
          return probe.readAll().contains("window");
        },
        10000);
  }

  QProcessEnvironment Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name_);
    return environment;
  }

  void Click(QPoint point) const {
    QProcess xdotool;
    xdotool.setProcessEnvironment(Environment());
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(point.x()),
                   QString::number(point.y()), QStringLiteral("click"), QStringLiteral("1")});
    xdotool.waitForFinished();
  }

  void Kill() {
    server_.kill();
    server_.waitForFinished();
  }

  ~PrivateDisplay() {
    manager_.kill();
    manager_.waitForFinished();
    Kill();
  }

 private:
  QProcess server_;
  QProcess manager_;
  QString name_;
};

// The built program on its display with an information page open: the page's file is in the
// temporary directory and the web engine's helpers are running.
struct ProgramWithPage {
  PrivateDisplay display;
  QTemporaryDir runtime;
  QProcess program;
  std::vector<pid_t> helpers;

  QString TempDir() const { return runtime.path() + QStringLiteral("/quillmere"); }

  void Start() {
    ASSERT_TRUE(display.Start());
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = display.Environment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUILLMERE_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    QTest::qWait(4500);  // the splash's three seconds, then the main menu, centred
    ASSERT_EQ(program.state(), QProcess::Running);
    // The menu's third entry (left 496, top 216, 129 x 49 in the 640 x 480 menu) opens page 1.
    display.Click({(kScreenWidth - 640) / 2 + 496 + 64, (kScreenHeight - 480) / 2 + 216 + 24});
    const pid_t pid = static_cast<pid_t>(program.processId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(TempDir() + "/1.htm"); }, 5000))
        << "the main menu did not open the page";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !testing_support::Descendants(pid, kEngineProcess).empty(); }, 15000));
    QTest::qWait(1500);
    helpers = testing_support::Descendants(pid, kEngineProcess);
    ASSERT_EQ(program.state(), QProcess::Running);
  }

  void ExpectNothingLeft() {
    EXPECT_EQ(QDir(TempDir()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (pid_t helper : helpers)
            if (testing_support::Alive(helper)) return false;
          return true;
        },
        10000))
        << "the web engine's helpers outlived the program";
  }
};

}  // namespace

TEST(Ending, ALostDisplayEndsTheProgramWithCodeOneAndNoFilesLeft) {
  ProgramWithPage run;
  ASSERT_NO_FATAL_FAILURE(run.Start());
  run.display.Kill();
  ASSERT_TRUE(run.program.waitForFinished(15000));
  EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit) << "the program crashed";
  EXPECT_EQ(run.program.exitCode(), 1);
  run.ExpectNothingLeft();
}

class EndingBySignal : public testing::TestWithParam<int> {};

TEST_P(EndingBySignal, EndsAsIfClosedWithCodeZeroAndNoFilesLeft) {
  ProgramWithPage run;
  ASSERT_NO_FATAL_FAILURE(run.Start());
  ::kill(static_cast<pid_t>(run.program.processId()), GetParam());
  ASSERT_TRUE(run.program.waitForFinished(15000));
  EXPECT_EQ(run.program.exitStatus(), QProcess::NormalExit) << "the signal killed the program";
  EXPECT_EQ(run.program.exitCode(), 0);
  run.ExpectNothingLeft();
}

INSTANTIATE_TEST_SUITE_P(SessionSignals, EndingBySignal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });
