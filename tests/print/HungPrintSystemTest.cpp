// Printing when the print system takes the connection and never answers: a socket that listens
// and accepts nothing stands in for the scheduler, or one that passes the first requests on to
// the real spooler and then stalls. The window must go on being handled, and the print must
// fail after a few seconds, not after the minutes the system would wait.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "content/TempDir.h"
#include "forms/book.h"
#include "platform/core/Application.h"
#include "platform/print/Printer.h"
#include "tests/print/PrintFixtures.h"
#include "tests/print/Spooler.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::RecordingSink;
using testing_support::Spooler;

namespace {

// A Unix socket that listens but never accepts: the kernel completes connections on its own
// and nobody ever replies.
class SilentScheduler {
 public:
  explicit SilentScheduler(const QString& path) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    listening_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, 16) == 0;
  }
  ~SilentScheduler() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Listening() const { return listening_; }

 private:
  int fd_ = -1;
  bool listening_ = false;
};

int ConnectTo(const QByteArray& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// A scheduler in front of the real one: the first `answered` connections are passed through,
// every later one is taken and never answered, or, given a delay, passed through after it.
class StallingScheduler {
 public:
  StallingScheduler(const QString& path, const QByteArray& real, int answered, int delay_ms = -1)
      : real_(real), answered_(answered), delay_ms_(delay_ms) {
    listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::strncpy(address.sun_path, native.constData(), sizeof address.sun_path - 1);
    listening_ = listen_fd_ >= 0 &&
                 ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(listen_fd_, 16) == 0;
    if (listening_) threads_.emplace_back([this] { Accept(); });
  }
  ~StallingScheduler() {
    stop_ = true;
    if (listen_fd_ >= 0) ::shutdown(listen_fd_, SHUT_RDWR);
    for (std::thread& t : threads_) t.join();
    for (int fd : held_) ::close(fd);
    if (listen_fd_ >= 0) ::close(listen_fd_);
  }
  bool Listening() const { return listening_; }
  int Connections() const { return connections_; }

 private:
  void Accept() {
    while (!stop_) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      const bool late = connections_++ >= answered_;
      if (late && delay_ms_ < 0) {
        held_.push_back(client);
        continue;
      }
      threads_.emplace_back([this, client, late] {
        if (late) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms_));
        const int server = ConnectTo(real_);
        if (server < 0) {
          ::close(client);
          return;
        }
        Pass(client, server);
      });
    }
  }
  void Pass(int client, int server) {
    char buffer[8192];
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    while (!stop_) {
      if (::poll(p, 2, 100) <= 0) continue;
      bool closed = false;
      for (int i = 0; i < 2; ++i) {
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = ::read(p[i].fd, buffer, sizeof buffer);
        if (n <= 0 || ::write(p[1 - i].fd, buffer, static_cast<size_t>(n)) != n) closed = true;
      }
      if (closed) break;
    }
    ::close(client);
    ::close(server);
  }

  QByteArray real_;
  int answered_;
  int delay_ms_;
  int listen_fd_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::vector<int> held_;
  std::vector<std::thread> threads_;
};

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void ClickPrint() {
  QTest::mouseClick(bookf->Label5->Widget(), Qt::LeftButton, {},
                    bookf->Label5->Widget()->rect().center());
}

bool WindowsCreated() {
  static const bool created = [] {
    testing_support::CreateWindowSet();
    return true;
  }();
  return created;
}

}  // namespace

TEST(HungPrintSystem, TheWindowStaysLiveAndThePrintFailsWithinSeconds) {
  QTemporaryDir socket_dir;
  const QString socket_path = socket_dir.filePath(QStringLiteral("cups.sock"));
  SilentScheduler scheduler(socket_path);
  ASSERT_TRUE(scheduler.Listening());
  // Before anything in the process has asked the print system where it is.
  qputenv("CUPS_SERVER", QFile::encodeName(socket_path));

  testing_support::ScopedTempDir temp;
  WindowsCreated();
  const QString file = content::TempFile(QStringLiteral("fixture.txt"));
  content::EnsureTempDir();
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(testing_support::ToCp1256(QStringLiteral("فصل قصير")));
  out.close();
  bookf->RichEdit1->Lines()->LoadFromFile(file);
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));

  RecordingSink boxes;
  PaintCounter counter;
  bookf->Widget()->installEventFilter(&counter);
  int paints_while_waiting = -1;
  size_t boxes_before_second_click = 0;
  // While the first print waits on the scheduler: a repaint, and a second click on print.
  QTimer::singleShot(300, [&] {
    counter.paints = 0;
    bookf->Widget()->update();
  });
  QTimer::singleShot(800, [&] {
    paints_while_waiting = counter.paints;
    boxes_before_second_click = boxes.boxes.size();
    ClickPrint();
  });
  QElapsedTimer clock;
  clock.start();
  ClickPrint();
  const qint64 waited = clock.elapsed();

  EXPECT_GT(paints_while_waiting, 0) << "the window was not repainted while printing waited";
  EXPECT_EQ(boxes_before_second_click, 0u);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Printing in progress.");
  EXPECT_EQ(boxes.boxes[1].text, "Printer selected is not valid.");
  EXPECT_EQ(boxes.boxes[1].kind, MessageKind::Error);
  // The scheduler's own patience is two minutes; the program's a few seconds.
  EXPECT_LT(waited, 30000);
  EXPECT_FALSE(platform::Printer()->Printing());

  // The next print asks again and fails the same way.
  boxes.boxes.clear();
  ClickPrint();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Printer selected is not valid.");
  bookf->Widget()->removeEventFilter(&counter);
  bookf->Close();
  qunsetenv("CUPS_SERVER");
}

// The print system finds the printer, then takes the job's connection and never answers: the
// job is reported as not handed over within seconds, with the window live meanwhile, and the
// next print, whose first question stalls, fails the same way.
TEST(HungPrintSystem, AJobThatCannotBeHandedOverIsReportedWithinSeconds) {
  testing_support::RequirePdfQueue();
  if (IsSkipped() || HasFailure()) return;
  const QByteArray real = "/run/cups/cups.sock";
  ASSERT_EQ(::access(real.constData(), W_OK), 0) << "the spooler listens elsewhere";
  QTemporaryDir socket_dir;
  const QString socket_path = socket_dir.filePath(QStringLiteral("cups.sock"));
  // One connection finds the default printer; the job's is the second.
  StallingScheduler scheduler(socket_path, real, 1);
  ASSERT_TRUE(scheduler.Listening());
  qputenv("CUPS_SERVER", QFile::encodeName(socket_path));

  testing_support::ScopedTempDir temp;
  WindowsCreated();
  ASSERT_TRUE(testing_support::LoadReader(QStringLiteral("فصل قصير")));
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  RecordingSink boxes;
  PaintCounter counter;
  bookf->Widget()->installEventFilter(&counter);
  int paints_while_waiting = -1;
  QTimer::singleShot(1500, [&] {
    counter.paints = 0;
    bookf->Widget()->update();
    QTimer::singleShot(200, [&] { paints_while_waiting = counter.paints; });
  });
  QElapsedTimer clock;
  clock.start();
  ClickPrint();
  const qint64 first = clock.elapsed();
  EXPECT_GE(scheduler.Connections(), 2) << "the job never asked to be taken";
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Printer selected is not valid.");
  EXPECT_GT(paints_while_waiting, 0) << "the window was not repainted while the job went out";
  EXPECT_LT(first, 7000);
  EXPECT_FALSE(platform::Printer()->Printing());

  boxes.boxes.clear();
  clock.restart();
  ClickPrint();
  EXPECT_LT(clock.elapsed(), 7000);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Printer selected is not valid.");
  bookf->Widget()->removeEventFilter(&counter);
  bookf->Close();
  qunsetenv("CUPS_SERVER");
}

namespace {

// A message box the user leaves open: while it stands, events go on (as in a box's own loop)
// and the sink watches whether a job reaches the spooler meanwhile.
class LingeringSink : public platform::MessageSink {
 public:
  LingeringSink(QString queue, int after) : queue_(std::move(queue)), after_(after) {
    previous_ = platform::SetMessageSink(this);
  }
  ~LingeringSink() override { platform::SetMessageSink(previous_); }
  void Show(platform::MessageKind, const QString&, const QString& text) override {
    texts.push_back(text);
    jobs_while_open = 0;
    (void)QTest::qWaitFor(
        [&] {
          jobs_while_open = static_cast<int>(Spooler::JobsAfter(queue_, after_).size());
          return jobs_while_open > 0;
        },
        20000);
  }
  std::vector<QString> texts;
  int jobs_while_open = -1;

 private:
  QString queue_;
  int after_;
  platform::MessageSink* previous_;
};

}  // namespace

// A click on print by the user while a job goes out (the print system is slow to take it) is
// refused, and the refusal's box, however long it stays open, does not hold the job up.
TEST(HungPrintSystem, TheBoxOfARefusedPrintDoesNotHoldUpTheJob) {
  testing_support::RequirePdfQueue();
  if (IsSkipped() || HasFailure()) return;
  const QByteArray real = "/run/cups/cups.sock";
  ASSERT_EQ(::access(real.constData(), W_OK), 0) << "the spooler listens elsewhere";
  QTemporaryDir socket_dir;
  const QString socket_path = socket_dir.filePath(QStringLiteral("cups.sock"));
  // The printer is found at once; the job's connection is taken up after two seconds.
  StallingScheduler scheduler(socket_path, real, 1, 2000);
  ASSERT_TRUE(scheduler.Listening());
  const QString queue = Spooler::DefaultQueue();
  const int last_job = Spooler::LastJobId(queue);
  qputenv("CUPS_SERVER", QFile::encodeName(socket_path));

  testing_support::ScopedTempDir temp;
  WindowsCreated();
  ASSERT_TRUE(testing_support::LoadReader(QStringLiteral("فصل قصير")));
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  LingeringSink sink(queue, last_job);
  // The second click comes while the job waits on the print system.
  QTimer::singleShot(1000, [] { ClickPrint(); });
  ClickPrint();
  bookf->Close();
  qunsetenv("CUPS_SERVER");
  ASSERT_EQ(sink.texts.size(), 1u);
  EXPECT_EQ(sink.texts[0], "Printing in progress.");
  // (The spooler may be shared with other printing programs: jobs are counted from below.)
  EXPECT_GE(sink.jobs_while_open, 1) << "the job waited for the box to close";
  EXPECT_TRUE(Spooler::WaitForJobs(queue, last_job, 1));
}
