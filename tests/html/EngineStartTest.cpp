// The web engine costs about ten times the rest of start-up: it must start with the first page,
// never before, and a missing helper must fail the navigation instead of ending the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "content/TempDir.h"
#include "forms/html.h"
#include "forms/main.h"
#include "platform/base/Exception.h"
#include "platform/core/Application.h"
#include "tests/html/ProcessTree.h"
#include "tests/support/Desktop.h"
#include "tests/support/FixtureBook.h"

using namespace platform;

namespace {

const QString kEngineProcess = QStringLiteral("QtWebEngineProc");

// The built program run as a process of its own, with a runtime directory of its own; it is
// ended when the test is.
struct ShippedProgram {
  QTemporaryDir runtime;
  QProcess process;

  // limits: prlimit's options for the program, none by default.
  bool Start(const QStringList& limits = {}) {
    if (!runtime.isValid()) return false;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (limits.isEmpty())
      process.start(QStringLiteral(QUILLMERE_PROGRAM), {});
    else
      process.start(QStringLiteral("prlimit"),
                    limits + QStringList{QStringLiteral(QUILLMERE_PROGRAM)});
    return process.waitForStarted();
  }

  ~ShippedProgram() {
    process.terminate();
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished(5000);
    }
  }
};

// The main menu's third entry (left 496, top 216, 129 x 49 in the 640 x 480 menu, centred on the
// screen) opens page 1.
void ClickFirstPageEntry() {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  desktop::ClickAt({(screen.width() - 640) / 2 + 496 + 64, (screen.height() - 480) / 2 + 216 + 24});
}

// A window of the process that is neither the splash nor the menu: its message box.
bool ShowsABox(qint64 pid) {
  for (desktop::WindowId window : desktop::ClientList()) {
    const QSize size = desktop::ScreenRect(window).size();
    if (desktop::WindowPid(window) == pid && size != QSize(552, 316) && size != QSize(640, 480))
      return true;
  }
  return false;
}

}  // namespace

TEST(EngineStart, AProgramThatOpensNoPageStartsNoEngineProcess) {
  ShippedProgram shipped;
  ASSERT_TRUE(shipped.Start());
  QProcess& program = shipped.process;
  const QTemporaryDir& runtime = shipped.runtime;
  const pid_t pid = static_cast<pid_t>(program.processId());
  // Past the splash: the main menu has been up for a while.
  QTest::qWait(4500);
  EXPECT_EQ(program.state(), QProcess::Running);
  EXPECT_EQ(testing_support::CountDescendants(pid, kEngineProcess), 0);
  EXPECT_TRUE(QFile::exists(runtime.path() + QStringLiteral("/quillmere")))
      << "the program did not get as far as its temporary directory";
}

// The program itself, as shipped: the engine it starts at the first page must come up in it
// (this test program links the engine, the program need not).
TEST(EngineStart, TheProgramStartsItsEngineAtItsFirstPage) {
  ShippedProgram shipped;
  ASSERT_TRUE(shipped.Start());
  QProcess& program = shipped.process;
  const QTemporaryDir& runtime = shipped.runtime;
  const pid_t pid = static_cast<pid_t>(program.processId());
  QTest::qWait(4500);  // the main menu, centred, is up
  ASSERT_EQ(program.state(), QProcess::Running);

  ClickFirstPageEntry();
  const QString page = runtime.path() + QStringLiteral("/quillmere/1.htm");
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(page); }, 5000))
      << "the main menu did not open the page";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return testing_support::CountDescendants(pid, kEngineProcess) > 0; }, 15000));
  QTest::qWait(2000);
  EXPECT_EQ(program.state(), QProcess::Running) << "the program ended when its engine started";
}

TEST(EngineStart, TheWindowSetAndTheMainMenuLeaveTheEngineUnstarted) {
  testing_support::ScopedTempDir temp;
  testing_support::CreateWindowSet();
  mainf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(mainf->Widget()));
  QTest::qWait(1000);
  EXPECT_EQ(htmlf->WebBrowser1->View(), nullptr);
  EXPECT_EQ(testing_support::CountDescendants(getpid(), kEngineProcess), 0);
  mainf->Hide();
}

// The engine itself would end the process here, printing where it looked for its helper.
TEST(EngineStart, AMissingHelperFailsTheNavigationAndTheProgramGoesOn) {
  if (!htmlf) testing_support::CreateWindowSet();
  const QByteArray previous = qgetenv("QTWEBENGINEPROCESS_PATH");
  qputenv("QTWEBENGINEPROCESS_PATH", "/nonexistent/QtWebEngineProcess");
  try {
    htmlf->WebBrowser1->Navigate(QStringLiteral("/tmp/page.htm"));
    ADD_FAILURE() << "the navigation started without the engine's helper";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("QtWebEngineProcess"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(htmlf->WebBrowser1->View(), nullptr);
  if (previous.isNull())
    qunsetenv("QTWEBENGINEPROCESS_PATH");
  else
    qputenv("QTWEBENGINEPROCESS_PATH", previous);
}

// Short of descriptors or of address space, the engine would end the whole process as it
// starts; the program says so in its error box instead and goes on.
class EngineStartLimited : public testing::TestWithParam<const char*> {};

TEST_P(EngineStartLimited, TheFirstPageGivesTheErrorBoxAndTheProgramGoesOn) {
  ShippedProgram shipped;
  ASSERT_TRUE(shipped.Start({QString::fromLatin1(GetParam())}));
  QProcess& program = shipped.process;
  const pid_t pid = static_cast<pid_t>(program.processId());
  QTest::qWait(4500);
  ASSERT_EQ(program.state(), QProcess::Running);
  ClickFirstPageEntry();
  EXPECT_TRUE(desktop::WaitUntil([&] { return ShowsABox(pid); }, 15000))
      << "no box came up for the engine that could not start";
  QTest::qWait(1500);
  EXPECT_EQ(program.state(), QProcess::Running) << "the program ended at its first page";
  EXPECT_EQ(testing_support::CountDescendants(pid, kEngineProcess), 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, EngineStartLimited,
                         testing::Values("--nofile=48", "--as=3221225472"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.index == 0 ? "FewDescriptors"
                                                              : "SmallAddressSpace");
                         });
