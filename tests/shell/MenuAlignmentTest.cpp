// The real main menu under the toolkit's scale factors (run at 1, 1.25 and 2): over a skin whose
// buttons are painted exactly at the stored rectangles, every hot spot covers its painted button
// on the screen, takes clicks on its first and last device pixels, and the gap between the
// minimise and exit hot spots takes none.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "forms/main.h"
#include "forms/splash.h"
#include "platform/core/Application.h"
#include "platform/system/Resources.h"
#include "tests/support/FixtureBook.h"
#include "tests/support/TestForms.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

const QColor kPaper(120, 90, 60);

// A distinct colour for each hot spot, far from the paper and from each other.
QColor ColourOf(int index) { return QColor::fromHsv(index * 45, 255, 240); }

std::vector<TLabel*> HotSpots() {
  return {mainf->Label4, mainf->Label5, mainf->Label6,  mainf->Label7,
          mainf->Label8, mainf->Label9, mainf->Label10, mainf->Label11};
}

QByteArray PaintedSkin() {
  QImage skin(640, 480, QImage::Format_RGB32);
  skin.fill(kPaper);
  QPainter painter(&skin);
  const auto spots = HotSpots();
  for (std::size_t i = 0; i < spots.size(); ++i)
    painter.fillRect(spots[i]->BoundsRect(), ColourOf(static_cast<int>(i)));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  skin.save(&buffer, "JPG", 100);
  return bytes;
}

bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
         std::abs(a.blue() - b.blue()) < 60;
}

class MenuAlignmentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!splashf) testing_support::CreateWindowSet();
  }
  void SetUp() override {
    const ResourceTable real = InstalledResources();
    for (std::size_t i = 0; i < real.count; ++i) {
      const ResourceEntry& e = real.entries[i];
      if (QByteArray(e.name) == "IMAGE2") continue;
      book_.Add(e.type, e.name,
                QByteArray(reinterpret_cast<const char*>(e.data), static_cast<qsizetype>(e.size)));
    }
    book_.Add("JPG", "IMAGE2", PaintedSkin());
    for (TLabel* spot : HotSpots()) {
      saved_.push_back(spot->OnClick);
      spot->OnClick = [this](TObject* sender) {
        clicked_.push_back(static_cast<TLabel*>(sender)->Name());
      };
    }
  }
  void TearDown() override {
    const auto spots = HotSpots();
    for (std::size_t i = 0; i < spots.size(); ++i) spots[i]->OnClick = saved_[i];
    testforms::HideAll();
  }

  // Shows the menu modally and runs the body inside its loop.
  void WithMenu(const std::function<void()>& body) {
    testforms::RunModal(mainf, [&] {
      QTest::qWait(200);
      body();
      mainf->SetModalResult(mrOk);  // leaves without the farewell
    });
  }
  QString ClickAndSee(QPoint device) {
    const std::size_t before = clicked_.size();
    desktop::ClickAt(device);
    desktop::WaitUntil([&] { return clicked_.size() > before; }, 400);
    return clicked_.size() > before ? clicked_.back() : QString();
  }

  testing_support::ScopedTempDir temp_;
  testing_support::ScopedResources book_;
  std::vector<TNotifyEvent> saved_;
  std::vector<QString> clicked_;
};

}  // namespace

TEST_F(MenuAlignmentTest, EveryHotSpotCoversItsPaintedButtonOnTheScreen) {
  WithMenu([&] {
    const qreal ratio = mainf->Widget()->windowHandle()->devicePixelRatio();
    const int margin = static_cast<int>(std::ceil(2 * ratio));
    const QRect window = desktop::ScreenRect(testforms::WindowOf(mainf));
    const auto spots = HotSpots();
    for (std::size_t i = 0; i < spots.size(); ++i) {
      SCOPED_TRACE(spots[i]->Name().toStdString());
      const QRect inside =
          (testforms::DevicePixels(spots[i]) & window).adjusted(margin, margin, -margin, -margin);
      for (QPoint p : {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                       inside.bottomRight(), inside.center()})
        EXPECT_TRUE(Near(desktop::ScreenPixel(p), ColourOf(static_cast<int>(i))))
            << p.x() << "," << p.y();
    }
  });
}

TEST_F(MenuAlignmentTest, ClicksReachAHotSpotOnItsFirstAndLastDevicePixelsAndNotInTheGap) {
  WithMenu([&] {
    const QRect window = desktop::ScreenRect(testforms::WindowOf(mainf));
    for (TLabel* spot : HotSpots()) {
      const QRect pixels = testforms::DevicePixels(spot) & window;
      EXPECT_EQ(ClickAndSee(pixels.topLeft()), spot->Name());
      EXPECT_EQ(ClickAndSee(pixels.bottomRight()), spot->Name());
      EXPECT_NE(ClickAndSee(pixels.topLeft() - QPoint(1, 1)), spot->Name());
    }
    // Every device pixel of the column at x = 603 belongs to neither hot spot.
    const QRect gap =
        testforms::DevicePixels(mainf->Label9).united(testforms::DevicePixels(mainf->Label10));
    const int left_of_nine = testforms::DevicePixels(mainf->Label9).left() - 1;
    const int right_of_ten = testforms::DevicePixels(mainf->Label10).right() + 1;
    for (int x = right_of_ten; x <= left_of_nine; ++x)
      EXPECT_EQ(ClickAndSee(QPoint(x, gap.center().y())), QString()) << "device column " << x;
    EXPECT_LE(right_of_ten, left_of_nine) << "the gap shows on the screen";
  });
}
