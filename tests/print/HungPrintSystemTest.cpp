// Printing when the print system takes the connection and never answers: a socket that listens
// and accepts nothing stands in for the scheduler. The window must go on being handled, and the
// print must fail after a few seconds, not after the minutes the system would wait.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>

#include "content/TempDir.h"
#include "forms/book.h"
#include "platform/core/Application.h"
#include "platform/system/Printer.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::RecordingSink;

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

}  // namespace

TEST(HungPrintSystem, TheWindowStaysLiveAndThePrintFailsWithinSeconds) {
  QTemporaryDir socket_dir;
  const QString socket_path = socket_dir.filePath(QStringLiteral("cups.sock"));
  SilentScheduler scheduler(socket_path);
  ASSERT_TRUE(scheduler.Listening());
  // Before anything in the process has asked the print system where it is.
  qputenv("CUPS_SERVER", QFile::encodeName(socket_path));

  testing_support::ScopedTempDir temp;
  testing_support::CreateWindowSet();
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
}
