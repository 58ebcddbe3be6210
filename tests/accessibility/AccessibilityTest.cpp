// Every hot spot is announced as a button named after what its painted face says.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>

#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "platform/core/Application.h"
#include "tests/support/FixtureBook.h"

using namespace platform;

namespace {

// One expected button. The label is a function because the parameters are built before the suite's
// set-up creates the windows; a pointer read that early would not yet lead to a label. The window
// text only serves failure messages.
struct Spot {
  const char* window;
  std::function<TLabel*()> label;
  const char* name;
};

class HotSpotAccessibility : public testing::TestWithParam<Spot> {
 protected:
  // The parameterised tests and the plain one below count as two suites, so in a full run this
  // happens once for each, with a new directory every time.
  static void SetUpTestSuite() {
    temp_ = new testing_support::ScopedTempDir;
    testing_support::CreateWindowSet();
  }
  static void TearDownTestSuite() { delete temp_; }
  static testing_support::ScopedTempDir* temp_;
};
testing_support::ScopedTempDir* HotSpotAccessibility::temp_ = nullptr;

}  // namespace

// Looks the label's widget up as a screen reader would and checks role, name, description and
// press action. The description only has to exist; its wording is not compared.
TEST_P(HotSpotAccessibility, IsAButtonWithTheNameOfItsPaintedFace) {
  QAccessibleInterface* spot = QAccessible::queryAccessibleInterface(GetParam().label()->Widget());
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->role(), QAccessible::Button);
  // The window is added to the message because names recur: four windows each have a spot with the
  // same close text.
  EXPECT_EQ(spot->text(QAccessible::Name), QString::fromUtf8(GetParam().name)) << GetParam().window;
  EXPECT_FALSE(spot->text(QAccessible::Description).isEmpty());
  ASSERT_NE(spot->actionInterface(), nullptr);
  EXPECT_TRUE(
      spot->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

// Label numbers carry no meaning across windows: Label4 has a different name in the menu, the
// reader and the search window. A hot spot is checked only if it has a row here.
INSTANTIATE_TEST_SUITE_P(
    AllHotSpots, HotSpotAccessibility,
    testing::Values(Spot{"menu", [] { return mainf->Label4; }, "قراءة الكتاب"},
                    Spot{"menu", [] { return mainf->Label5; }, "البحث في الكتاب"},
                    Spot{"menu", [] { return mainf->Label6; }, "عن المؤلف"},
                    Spot{"menu", [] { return mainf->Label7; }, "عن المؤسسة"},
                    Spot{"menu", [] { return mainf->Label8; }, "إصدارات المؤسسة"},
                    Spot{"menu", [] { return mainf->Label9; }, "إغلاق"},
                    Spot{"menu", [] { return mainf->Label10; }, "تصغير"},
                    Spot{"menu", [] { return mainf->Label11; }, "خروج"},
                    Spot{"reader", [] { return bookf->Label4; }, "بحث"},
                    Spot{"reader", [] { return bookf->Label1; }, "إغلاق"},
                    Spot{"reader", [] { return bookf->Label2; }, "تصغير"},
                    Spot{"reader", [] { return bookf->Label3; }, "رجوع"},
                    Spot{"reader", [] { return bookf->Label5; }, "طباعة"},
                    Spot{"search", [] { return searchf->Label4; }, "ابحث"},
                    Spot{"search", [] { return searchf->Label1; }, "إغلاق"},
                    Spot{"search", [] { return searchf->Label2; }, "تصغير"},
                    Spot{"page", [] { return htmlf->Label1; }, "إغلاق"},
                    Spot{"page", [] { return htmlf->Label2; }, "تصغير"},
                    Spot{"page", [] { return htmlf->Label3; }, "رجوع"}));

// A plain test on the parameterised fixture: it runs once, not per spot, and must not call
// GetParam.
TEST_F(HotSpotAccessibility, PressingAHotSpotClicksIt) {
  testing_support::RecordingSink boxes;
  bookf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  // Find next in an empty reader finds nothing and says so: the press ran the click handler,
  // once the press itself had returned.
  QAccessible::queryAccessibleInterface(bookf->Label4->Widget())
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  // No event loop has run since the press, so the click must still be pending. A handler called
  // from within doAction would already have left a box here.
  EXPECT_TRUE(boxes.boxes.empty());
  // Waiting runs the event loop, which lets the postponed click through; it ends at the first box
  // or fails after two seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 2000));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("ليس هناك نتائج للبحث"));
  bookf->Close();
}
