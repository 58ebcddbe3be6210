// The web engine costs about ten times the rest of start-up: it must start with the first page,
// never before, and a missing helper must fail the navigation instead of ending the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "content/TempDir.h"
#include "forms/html.h"
#include "forms/main.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "tests/html/ProcessTree.h"
#include "tests/support/FixtureBook.h"

using namespace platform;

namespace {

const QString kEngineProcess = QStringLiteral("QtWebEngineProc");

}  // namespace

TEST(EngineStart, AProgramThatOpensNoPageStartsNoEngineProcess) {
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QFile::setPermissions(runtime.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(QUILLMERE_PROGRAM), {});
  ASSERT_TRUE(program.waitForStarted());
  const pid_t pid = static_cast<pid_t>(program.processId());
  // Past the splash: the main menu has been up for a while.
  QTest::qWait(4500);
  EXPECT_EQ(program.state(), QProcess::Running);
  EXPECT_EQ(testing_support::CountDescendants(pid, kEngineProcess), 0);
  EXPECT_TRUE(QFile::exists(runtime.path() + QStringLiteral("/quillmere")))
      << "the program did not get as far as its temporary directory";
  program.terminate();
  if (!program.waitForFinished(5000)) {
    program.kill();
    program.waitForFinished(5000);
  }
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
    EXPECT_TRUE(e.Message().contains(QStringLiteral("QtWebEngineProcess")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(htmlf->WebBrowser1->View(), nullptr);
  if (previous.isNull())
    qunsetenv("QTWEBENGINEPROCESS_PATH");
  else
    qputenv("QTWEBENGINEPROCESS_PATH", previous);
}
