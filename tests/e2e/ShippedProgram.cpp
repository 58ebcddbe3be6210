/*
 * Runs the program as a child process and drives it from outside, through its windows on the
 * display and its standard error. Start applies the environment and limits collected so far, so
 * both must be set before it. Windows are recognised by process id and client size, and whatever
 * has none of the four known sizes counts as a message box. Standard error gathers in one buffer,
 * from which the error lines are picked out; AnswerBox compares their number before and after a
 * box to pair the two.
 */
#include "tests/e2e/ShippedProgram.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <algorithm>

namespace e2e {

ShippedProgram::ShippedProgram(const QString& runtime_dir, const QString& binary)
    : binary_(binary), environment_(QProcessEnvironment::systemEnvironment()) {
  // An empty directory must take the variable out, since the copied system environment may already
  // hold one.
  if (runtime_dir.isEmpty())
    environment_.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  else
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_dir);
}

ShippedProgram::~ShippedProgram() {
  if (process_.state() == QProcess::NotRunning) return;
  // The program gets ten seconds to end by itself before it is killed, so a hanging one cannot
  // outlive its test.
  process_.terminate();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

void ShippedProgram::Limit(int resource, rlim_t bytes) { limits_.emplace_back(resource, bytes); }

bool ShippedProgram::Start() {
  process_.setProcessEnvironment(environment_);
  const auto limits = limits_;
  // The modifier runs in the child before the program is loaded, so the limits bind the program
  // and not the test process.
  process_.setChildProcessModifier([limits] {
    for (const auto& [resource, bytes] : limits) {
      rlimit limit{};
      ::getrlimit(resource, &limit);
      // Only the soft limit changes; setrlimit writes both, so the hard one is read first and
      // handed back as it was.
      limit.rlim_cur = bytes;
      ::setrlimit(resource, &limit);
    }
  });
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.start(binary_, {});
  return process_.waitForStarted();
}

desktop::WindowId ShippedProgram::WaitWindow(QSize size, int timeout_ms) {
  desktop::WindowId found = 0;
  desktop::WaitUntil(
      [&] {
        found = 0;
        int count = 0;
        for (desktop::WindowId window : desktop::ClientList())
          if (desktop::WindowPid(window) == Pid() && desktop::ScreenRect(window).size() == size) {
            found = window;
            ++count;
          }
        // Two windows of the same size count as none, and the wait goes on until exactly one is
        // left.
        if (count != 1) found = 0;
        return found != 0;
      },
      timeout_ms);
  return found;
}

// A window that never opened counts as gone at once, so wait for it to appear first.
bool ShippedProgram::WaitGone(QSize size, int timeout_ms) {
  return desktop::WaitUntil(
      [&] {
        for (desktop::WindowId window : desktop::ClientList())
          if (desktop::WindowPid(window) == Pid() && desktop::ScreenRect(window).size() == size)
            return false;
        return true;
      },
      timeout_ms);
}

void ShippedProgram::Click(desktop::WindowId window, QPoint point) {
  // The position is read at each click, so a moved window is still hit: at (100, 50), the point
  // (620, 17) becomes (720, 67).
  desktop::ClickAt(desktop::ScreenRect(window).topLeft() + point);
}

std::vector<desktop::WindowId> ShippedProgram::Boxes() const {
  std::vector<desktop::WindowId> boxes;
  for (desktop::WindowId window : desktop::ClientList()) {
    if (desktop::WindowPid(window) != Pid()) continue;
    const QSize size = desktop::ScreenRect(window).size();
    if (size != kSplash && size != kMenu && size != kReader && size != kSearch)
      boxes.push_back(window);
  }
  return boxes;
}

QString ShippedProgram::AnswerBox(int timeout_ms, int wait_ms) {
  const int reported = static_cast<int>(Errors().size());
  desktop::WindowId box = 0;
  if (!desktop::WaitUntil(
          [&] {
            const auto boxes = Boxes();
            box = boxes.empty() ? 0 : boxes.back();
            return box != 0;
          },
          timeout_ms))
    return {};
  // The program writes the error before it shows the box; the pipe may bring it a moment later.
  desktop::WaitUntil([&] { return Errors().size() > reported; }, 2000);
  if (wait_ms > 0) QTest::qWait(wait_ms);
  // Taken before the key is sent, so an error that follows the answer is not mistaken for this
  // box's.
  const QStringList errors = Errors();
  // The box is the innermost modal window: the window manager gives it the key.
  desktop::ActivateAsTaskbar(box);
  desktop::WaitUntil([&] { return desktop::ActiveWindow() == box; }, 2000);
  desktop::Xdotool({QStringLiteral("key"), QStringLiteral("Return")});
  desktop::WaitUntil(
      [&] {
        const auto boxes = Boxes();
        return std::find(boxes.begin(), boxes.end(), box) == boxes.end();
      },
      5000);
  return errors.size() > reported ? errors.back() : QStringLiteral("<a box without an error>");
}

void ShippedProgram::AnswerBoxesFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  // The time is checked only between boxes; one found just before the end is still answered, and
  // the call then lasts longer than ms.
  while (clock.elapsed() < ms) {
    if (Boxes().empty())
      QTest::qWait(100);
    else
      AnswerBox(1000);
  }
}

void ShippedProgram::ReadStderr() {
  // Reading empties the process's buffer, so the text is appended here and every caller sees it
  // from the start.
  stderr_ += QString::fromLocal8Bit(process_.readAllStandardError());
}

QString ShippedProgram::Stderr() {
  ReadStderr();
  return stderr_;
}

QStringList ShippedProgram::Errors() {
  const QString prefix = QFileInfo(binary_).fileName() + QStringLiteral(": ");
  QStringList errors;
  for (const QString& line : Stderr().split(u'\n'))
    if (line.startsWith(prefix)) errors << line.mid(prefix.size());
  return errors;
}

int ShippedProgram::WaitExit(int timeout_ms) {
  if (!desktop::WaitUntil([&] { return process_.state() == QProcess::NotRunning; }, timeout_ms))
    return -1;
  // Collects what the program wrote last, just before it ended.
  ReadStderr();
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

MenuAndReader ShippedProgram::OpenReader() {
  MenuAndReader windows;
  windows.menu = WaitWindow(kMenu);
  if (!windows.menu) return windows;
  QTest::qWait(300);
  Click(windows.menu, kMenuReaderEntry);
  windows.reader = WaitWindow(kReader);
  if (windows.reader) QTest::qWait(500);
  return windows;
}

int ShippedProgram::CloseReaderAndMenu(const MenuAndReader& windows) {
  Click(windows.reader, kReaderClose);
  // With the reader still open the menu's cross is not clicked, and -1 is returned as for a failed
  // exit.
  if (!WaitGone(kReader)) return -1;
  QTest::qWait(300);
  Click(windows.menu, kMenuClose);
  return WaitExit();
}

}  // namespace e2e
