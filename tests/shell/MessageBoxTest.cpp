// The program's message boxes under openbox: their exact texts and icons, laid out right to left
// with «موافق» in the interface face, centred on the screen, and wide enough that the window
// manager shows the caption whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "forms/main.h"
#include "platform/core/Application.h"
#include "platform/core/MessageBox.h"
#include "tests/support/Desktop.h"
#include "tests/support/FixtureBook.h"

using namespace platform;

namespace {

const QString kFace = QStringLiteral("Noto Sans Arabic UI");

// What a shown box holds, read while it is up.
struct Seen {
  bool shown = false;
  QString caption, text, button, face;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QRect geometry;
};

QMessageBox* ShownBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box && QTest::qWaitForWindowExposed(box) ? box : nullptr;
}

// Runs `show`, which opens a box, and `look` once the box is on the screen; then answers it
// with a click on its button.
void WithBox(const std::function<void()>& show, const std::function<void(QMessageBox*)>& look) {
  QTimer::singleShot(200, [&] {
    QMessageBox* box = ShownBox();
    if (!box) return;
    look(box);
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  show();
}

// The columns of a window's title bar where its caption is drawn: the bar with the caption
// against the bar with an empty one.
int CaptionWidth(QWidget* window) {
  const auto id = static_cast<desktop::WindowId>(window->winId());
  desktop::WaitUntil([&] { return desktop::FrameExtents(id).size() == 4; }, 3000);
  const std::vector<unsigned long> extents = desktop::FrameExtents(id);
  if (extents.size() != 4 || extents[2] == 0) return -1;
  const QRect client = desktop::ScreenRect(id);
  const QRect bar(
      client.x() - static_cast<int>(extents[0]), client.y() - static_cast<int>(extents[2]),
      client.width() + static_cast<int>(extents[0] + extents[1]), static_cast<int>(extents[2]));
  auto grab = [&] {
    QTest::qWait(300);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, bar.x(), bar.y(), bar.width(), bar.height())
        .toImage();
  };
  const QString caption = window->windowTitle();
  const QImage with = grab();
  window->setWindowTitle(QStringLiteral(" "));
  const QImage without = grab();
  window->setWindowTitle(caption);
  int first = -1, last = -1;
  for (int x = 0; x < with.width() && x < without.width(); ++x)
    for (int y = 0; y < with.height() && y < without.height(); ++y)
      if (with.pixel(x, y) != without.pixel(x, y)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return first < 0 ? 0 : last - first + 1;
}

class MessageBoxes : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing_support::ScopedTempDir;
    book_ = new testing_support::FixtureBook({QStringLiteral("مدخل")}, {QStringLiteral("نص")});
    testing_support::CreateWindowSet();
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }
  static testing_support::ScopedTempDir* temp_;
  static testing_support::FixtureBook* book_;
};
testing_support::ScopedTempDir* MessageBoxes::temp_ = nullptr;
testing_support::FixtureBook* MessageBoxes::book_ = nullptr;

struct Case {
  const char* name;
  std::function<void()> show;
  QString text;
  QMessageBox::Icon icon;
};

class BoxLook : public MessageBoxes, public testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(BoxLook, KeepsItsTextAndIconReadsRightToLeftWithMuwafiqCentredOnTheScreen) {
  Seen seen;
  WithBox(GetParam().show, [&](QMessageBox* box) {
    seen.shown = true;
    seen.caption = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.direction = box->layoutDirection();
    seen.button = box->button(QMessageBox::Ok)->text();
    seen.face = QFontInfo(box->button(QMessageBox::Ok)->font()).family();
    seen.geometry = desktop::ScreenRect(static_cast<desktop::WindowId>(box->winId()));
  });
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.caption, QStringLiteral("Quillmere"));
  EXPECT_EQ(seen.text, GetParam().text);
  EXPECT_EQ(seen.icon, GetParam().icon);
  EXPECT_EQ(seen.direction, Qt::RightToLeft);
  EXPECT_EQ(seen.button, QStringLiteral("موافق"));
  EXPECT_EQ(seen.face, kFace);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_NEAR(seen.geometry.center().x(), screen.center().x(), 1);
  EXPECT_NEAR(seen.geometry.center().y(), screen.center().y(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    NoticeAndError, BoxLook,
    testing::Values(Case{"NoResults", [] { ShowMessage(QStringLiteral("ليس هناك نتائج للبحث")); },
                         QStringLiteral("ليس هناك نتائج للبحث"), QMessageBox::NoIcon},
                    Case{"Failure",
                         [] { ShowErrorBox(QStringLiteral("Resource image9 not found")); },
                         QStringLiteral("Resource image9 not found."), QMessageBox::Critical}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxes, TheWindowManagerShowsTheCaptionWhole) {
  // The caption as openbox draws it on a window wide enough for any caption.
  QWidget wide;
  wide.setWindowTitle(QStringLiteral("Quillmere"));
  wide.resize(600, 80);
  wide.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&wide));
  wide.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&wide));
  const int whole = CaptionWidth(&wide);
  wide.hide();
  ASSERT_GT(whole, 20) << "openbox draws no caption";

  int shown = -1;
  WithBox([] { ShowMessage(QStringLiteral("ليس هناك نتائج للبحث")); },
          [&](QMessageBox* box) { shown = CaptionWidth(box); });
  EXPECT_NEAR(shown, whole, 1) << "the caption is cut";
}
