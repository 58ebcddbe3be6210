// Pictures and hot spots stay aligned whatever the toolkit's scale factor (run at 1, 1.25 and
// 2): layouts are stored in pixels at 96 dpi, the picture is drawn at the layout's size, and a
// hot spot covers the button painted beneath it, on the screen and for the pointer.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "tests/support/TestForms.h"

using namespace platform;
using testforms::NewForm;
using testforms::PlainForm;
using testforms::WaitMapped;

namespace {

struct Button {
  const char* name;
  QRect rect;
  QColor colour;
};

// Four buttons of a made-up window: two of them a pixel apart, one reaching a pixel past the
// bottom edge. The real windows are checked by MenuAlignmentTest and SkinLayoutTest.
const Button kButtons[] = {
    {"Entry", {496, 56, 129, 49}, QColor(230, 40, 40)},
    {"Minimise", {570, 6, 33, 25}, QColor(40, 90, 230)},
    {"Cross", {604, 5, 33, 25}, QColor(40, 210, 60)},
    {"Exit", {553, 456, 73, 25}, QColor(240, 220, 30)},
};
const QColor kPaper(110, 80, 50);

class PaintedForm : public PlainForm {
 public:
  PaintedForm() {
    SetClientSize(640, 480);
    SetColor(0x515151);
    Image1 = new TImage(this, "Image1");
    Image1->SetBounds(0, 0, 640, 480);
    Image1->SetAutoSize(true);
    QImage skin(640, 480, QImage::Format_RGB32);
    skin.fill(kPaper);
    QPainter painter(&skin);
    for (const Button& button : kButtons) painter.fillRect(button.rect, button.colour);
    painter.end();
    skin.save(dir_.filePath("skin.jpg"), "JPG", 100);
    Image1->Picture()->LoadFromFile(dir_.filePath("skin.jpg"));
    for (const Button& button : kButtons) {
      auto* spot = new TLabel(this, button.name);
      spot->SetBounds(button.rect.x(), button.rect.y(), button.rect.width(), button.rect.height());
      spot->OnClick = [this](TObject* sender) {
        clicked.push_back(static_cast<TLabel*>(sender)->Name());
      };
      Spots.push_back(spot);
    }
  }
  TImage* Image1;
  std::vector<TLabel*> Spots;
  std::vector<QString> clicked;

 private:
  QTemporaryDir dir_;
};

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 50 && std::abs(a.green() - b.green()) < 50 &&
         std::abs(a.blue() - b.blue()) < 50;
}

class HighDpiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = NewForm<PaintedForm>();
    form_->Show();
    ASSERT_TRUE(WaitMapped(form_));
    QTest::qWait(200);
    ratio_ = form_->Widget()->windowHandle()->devicePixelRatio();
    margin_ = static_cast<int>(std::ceil(2 * ratio_));
  }
  void TearDown() override { testforms::HideAll(); }

  QRect DeviceRect(const TLabel* spot) const { return testforms::DevicePixels(spot); }

  // Clicks a device pixel and tells which hot spot took the click, if any.
  QString ClickAndSee(QPoint device) {
    const std::size_t before = form_->clicked.size();
    desktop::ClickAt(device);
    desktop::WaitUntil([&] { return form_->clicked.size() > before; }, 400);
    return form_->clicked.size() > before ? form_->clicked.back() : QString();
  }

  PaintedForm* form_ = nullptr;
  qreal ratio_ = 1;
  int margin_ = 2;
};

}  // namespace

TEST_F(HighDpiTest, TheWindowAndItsPictureHaveTheLayoutsSizeInDeviceIndependentPixels) {
  const QRect window = desktop::ScreenRect(testforms::WindowOf(form_));
  EXPECT_NEAR(window.width(), 640 * ratio_, 1);
  EXPECT_NEAR(window.height(), 480 * ratio_, 1);
  // The picture reaches the window's last pixel, not its own pixel count.
  EXPECT_TRUE(Near(desktop::ScreenPixel(window.topLeft() +
                                        QPoint(window.width() - margin_, window.height() / 3)),
                   kPaper));
}

TEST_F(HighDpiTest, EveryHotSpotCoversItsPaintedButtonOnTheScreen) {
  for (std::size_t i = 0; i < form_->Spots.size(); ++i) {
    const Button& button = kButtons[i];
    const QRect spot = DeviceRect(form_->Spots[i]);
    SCOPED_TRACE(button.name);
    EXPECT_NEAR(spot.width(), button.rect.width() * ratio_, 2);
    const QRect inside = spot.adjusted(margin_, margin_, -margin_, -margin_);
    for (QPoint p : {inside.topLeft(), inside.topRight(), inside.bottomLeft(), inside.bottomRight(),
                     inside.center()})
      EXPECT_TRUE(Near(desktop::ScreenPixel(p), button.colour))
          << "inside at " << p.x() << "," << p.y();
    const QRect outside = spot.adjusted(-margin_, -margin_, margin_, margin_);
    for (QPoint p :
         {outside.topLeft(), outside.topRight(), outside.bottomLeft(), outside.bottomRight()})
      EXPECT_FALSE(Near(desktop::ScreenPixel(p), button.colour))
          << "outside at " << p.x() << "," << p.y();
  }
}

TEST_F(HighDpiTest, TheFirstAndLastDevicePixelsOfAButtonReachItsHotSpotAndTheNextOnesDoNot) {
  for (std::size_t i = 0; i < form_->Spots.size(); ++i) {
    // The exit button reaches a pixel beyond the window's bottom edge, as the menu's does.
    const QRect window = desktop::ScreenRect(testforms::WindowOf(form_));
    const QRect spot = DeviceRect(form_->Spots[i]) & window;
    const QString name = kButtons[i].name;
    SCOPED_TRACE(kButtons[i].name);
    EXPECT_EQ(ClickAndSee(spot.topLeft()), name);
    EXPECT_EQ(ClickAndSee(spot.bottomRight()), name);
    EXPECT_NE(ClickAndSee(spot.topLeft() - QPoint(1, 0)), name);
    EXPECT_NE(ClickAndSee(spot.topLeft() - QPoint(0, 1)), name);
    EXPECT_NE(ClickAndSee(spot.bottomRight() + QPoint(1, 0)), name);
    if (spot.bottom() < window.bottom()) {
      EXPECT_NE(ClickAndSee(spot.bottomRight() + QPoint(0, 1)), name);
    }
  }
}

TEST_F(HighDpiTest, AClickInTheOnePixelGapBetweenTwoButtonsReachesNeither) {
  // Between the minimise button (up to x = 602) and the cross (from x = 604).
  desktop::ClickAt(desktop::DevicePoint(form_->Widget(), QPointF(603.5, 15.5)));
  QTest::qWait(300);
  EXPECT_TRUE(form_->clicked.empty());
}
