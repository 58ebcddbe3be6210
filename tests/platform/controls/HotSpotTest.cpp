// Hot spots over a picture: transparent, stacked in the order of declaration, click and mouse
// events from real pointer input, and the cursor the window shows over them and over windowed
// controls.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "platform/controls/Edit.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListBox.h"
#include "tests/support/TestForms.h"

using namespace platform;
using testforms::NewForm;
using testforms::PlainForm;
using testforms::WaitMapped;

namespace {

// A picture of stripes under two overlapping hot spots and, at the right, a list and an edit.
class SpotForm : public PlainForm {
 public:
  SpotForm() {
    SetClientSize(400, 240);
    Image1 = new TImage(this, "Image1");
    Image1->SetAlign(TAlign::alClient);
    QImage stripes(400, 240, QImage::Format_RGB32);
    QPainter painter(&stripes);
    // Twenty stripes of 20 pixels, blue on even numbers and yellow on odd: x 30 lies in stripe 1,
    // yellow.
    for (int x = 0; x < 400; x += 20)
      painter.fillRect(x, 0, 20, 240, (x / 20) % 2 ? QColor(200, 180, 20) : QColor(20, 90, 200));
    // Ends painting on the image before it is saved.
    painter.end();
    stripes.save(dir.filePath("stripes.jpg"), "JPG", 95);
    Image1->Picture()->LoadFromFile(dir.filePath("stripes.jpg"));
    Label1 = new TLabel(this, "Label1");
    Label1->SetBounds(20, 20, 80, 40);
    Label2 = new TLabel(this, "Label2");
    Label2->SetBounds(90, 20, 60, 40);  // over Label1 on x 90..99
    ListBox1 = new TListBox(this, "ListBox1");
    ListBox1->SetBounds(250, 20, 130, 80);
    ListBox1->Items()->Add("one");
    Edit1 = new TEdit(this, "Edit1");
    Edit1->SetBounds(250, 150, 130, 24);
    for (TLabel* label : {Label1, Label2}) {
      // The handlers just record the sender, so a test can check which spot got an event as well
      // as the order.
      label->OnClick = [this](TObject* sender) { clicked.push_back(static_cast<TLabel*>(sender)); };
      label->OnMouseMove = [this](TObject* sender, TShiftState, int x, int y) {
        moves.push_back({static_cast<TLabel*>(sender), QPoint(x, y)});
        // Sets the form's cursor, not the label's; OnMouseLeave has to put it back, or the hand
        // would stay over the bare picture.
        SetCursor(crHandPoint);
      };
      label->OnMouseLeave = [this](TObject* sender) {
        left.push_back(static_cast<TLabel*>(sender));
        SetCursor(crDefault);
      };
    }
  }

  // Removes the directory and the JPEG in it when the form is destroyed.
  QTemporaryDir dir;
  TImage* Image1;
  TLabel* Label1;
  TLabel* Label2;
  TListBox* ListBox1;
  TEdit* Edit1;
  std::vector<TLabel*> clicked;
  std::vector<std::pair<TLabel*, QPoint>> moves;
  std::vector<TLabel*> left;
};

class HotSpotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = NewForm<SpotForm>();
    form_->Show();
    ASSERT_TRUE(WaitMapped(form_));
    // This point is clear of both labels, the list and the edit, so a test's first move comes from
    // the bare picture.
    desktop::MoveTo(desktop::DevicePoint(form_->Widget(), QPoint(200, 200)));
    // Lets late pointer events arrive before the records are cleared; cleared sooner, they could
    // still pick up a stray move or leave.
    QTest::qWait(100);
    // The pointer may have rested where this window appeared.
    form_->moves.clear();
    form_->left.clear();
    form_->SetCursor(crDefault);
  }
  void TearDown() override { testforms::HideAll(); }

  QPoint At(int x, int y) const { return desktop::DevicePoint(form_->Widget(), QPoint(x, y)); }
  // The cursor the window system shows over the form's window right now.
  Qt::CursorShape Shown() const { return form_->Widget()->windowHandle()->cursor().shape(); }
  // Polls for up to two seconds, since a pointer move reaches the form through the window system
  // some time after the call.
  bool Settle(Qt::CursorShape shape) const {
    return desktop::WaitUntil([&] { return Shown() == shape; }, 2000);
  }

  SpotForm* form_ = nullptr;
};

}  // namespace

TEST_F(HotSpotTest, HotSpotsPaintNothingSoThePictureShowsThrough) {
  // Scaled back to 400 x 240 so that the points also match on a display with a device pixel ratio
  // other than 1.
  const QImage shot = form_->Widget()->grab().toImage().scaled(400, 240);
  const QImage& picture = form_->Image1->Picture()->Image();
  for (QPoint p : {QPoint(30, 30), QPoint(50, 50), QPoint(95, 40), QPoint(130, 30)}) {
    // Both colours come after JPEG decoding, so its losses cancel out. The wrong stripe would
    // differ by about 180 in red and 180 in blue, far above the limit of 40.
    const QColor got = shot.pixelColor(p), want = picture.pixelColor(p);
    EXPECT_LT(std::abs(got.red() - want.red()) + std::abs(got.blue() - want.blue()), 40)
        << p.x() << "," << p.y();
  }
}

TEST_F(HotSpotTest, TheLaterDeclaredHotSpotTakesTheClickWhereTwoOverlap) {
  // Label1 covers x 20..99 and Label2 x 90..149, so 50 is in Label1 alone, 95 in both and 140 in
  // Label2 alone.
  desktop::ClickAt(At(50, 40));
  desktop::ClickAt(At(95, 40));
  desktop::ClickAt(At(140, 40));
  desktop::ClickAt(At(200, 150));  // bare picture
  ASSERT_TRUE(desktop::WaitUntil([&] { return form_->clicked.size() >= 3; }));
  // Three clicks are already in; this gives a wrong fourth one, from the bare picture, time to
  // show up.
  QTest::qWait(200);
  EXPECT_EQ(form_->clicked, (std::vector<TLabel*>{form_->Label1, form_->Label2, form_->Label2}));
}

TEST_F(HotSpotTest, AClickSentStraightToAHotSpotsWidgetTakesTheSameRoad) {
  // QTest hands the events to the widget directly, without the real pointer, so the points are
  // local to each widget and no waiting is needed.
  QTest::mouseClick(form_->Label1->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseClick(form_->Label2->Widget(), Qt::LeftButton, {}, QPoint(30, 10));
  QTest::mouseClick(form_->Image1->Widget(), Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(form_->clicked, (std::vector<TLabel*>{form_->Label1, form_->Label2}));
}

TEST_F(HotSpotTest, AClickIsAPressAndAReleaseOverTheSameHotSpot) {
  // Pressed inside Label1 and released below it, since its last row is y 59. The second half does
  // the reverse, from the bare picture into Label1.
  desktop::MoveTo(At(50, 40));
  desktop::Xdotool({"mousedown", "1"});
  desktop::MoveTo(At(50, 150));
  desktop::Xdotool({"mouseup", "1"});
  // That nothing happens can't be polled for, so a fixed time is allowed for a wrong click to
  // arrive.
  QTest::qWait(300);
  EXPECT_TRUE(form_->clicked.empty());
  desktop::MoveTo(At(200, 150));
  desktop::Xdotool({"mousedown", "1"});
  desktop::MoveTo(At(50, 40));
  desktop::Xdotool({"mouseup", "1"});
  QTest::qWait(300);
  EXPECT_TRUE(form_->clicked.empty());
}

TEST_F(HotSpotTest, MovesReportPointsInTheHotSpotAndLeavingIsReported) {
  desktop::MoveTo(At(30, 25));
  // Waits for the first move before making the second, so that the two can't merge into one event.
  ASSERT_TRUE(desktop::WaitUntil([&] { return !form_->moves.empty(); }));
  desktop::MoveTo(At(60, 45));
  ASSERT_TRUE(desktop::WaitUntil([&] { return form_->moves.size() >= 2; }));
  EXPECT_EQ(form_->moves.back().first, form_->Label1);
  // The form's point (60, 45) less Label1's corner (20, 20) is (40, 25); one pixel is allowed for
  // rounding to device pixels.
  EXPECT_NEAR(form_->moves.back().second.x(), 40, 1);
  EXPECT_NEAR(form_->moves.back().second.y(), 25, 1);
  EXPECT_TRUE(form_->left.empty());
  desktop::MoveTo(At(60, 150));
  ASSERT_TRUE(desktop::WaitUntil([&] { return !form_->left.empty(); }));
  EXPECT_EQ(form_->left, std::vector<TLabel*>{form_->Label1});
}

TEST_F(HotSpotTest, TheHandShowsOverAHotSpotAndTheArrowOverTheBarePicture) {
  EXPECT_TRUE(Settle(Qt::ArrowCursor)) << "arrow in a window just shown";
  desktop::MoveTo(At(30, 30));
  EXPECT_TRUE(Settle(Qt::PointingHandCursor));
  // Still inside Label1, which spans x 20..99 and y 20..59.
  desktop::MoveTo(At(70, 50));
  EXPECT_TRUE(Settle(Qt::PointingHandCursor)) << "the hand stays inside the hot spot";
  desktop::MoveTo(At(70, 120));
  EXPECT_TRUE(Settle(Qt::ArrowCursor));
  // Checks the form's own property too, not just the shape the window shows.
  EXPECT_EQ(form_->Cursor(), crDefault);
  desktop::MoveTo(At(95, 30));  // straight from nothing onto the overlap
  EXPECT_TRUE(Settle(Qt::PointingHandCursor));
}

TEST_F(HotSpotTest, WindowedControlsShowTheirOwnCursorsWhateverTheFormsCursor) {
  // No label is entered in this test, so the form's cursor stays the hand throughout; the other
  // shapes have to come from the controls.
  form_->SetCursor(crHandPoint);
  desktop::MoveTo(At(300, 60));
  EXPECT_TRUE(Settle(Qt::ArrowCursor)) << "the list shows the arrow";
  desktop::MoveTo(At(300, 162));
  EXPECT_TRUE(Settle(Qt::IBeamCursor)) << "the edit shows the I-beam";
  desktop::MoveTo(At(200, 200));
  EXPECT_TRUE(Settle(Qt::PointingHandCursor)) << "the bare picture shows the form's cursor";
}
