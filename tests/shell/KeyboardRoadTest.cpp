// The keyboard's road through each window, with real key presses through the X server: Tab and
// Shift+Tab in reading order (right to left, line by line from the top) round every control,
// the arrow keys from hot spot to hot spot, Enter kept for finding in the reader whatever has the
// focus, and the mark a hot spot draws over its painted button: full with the focus, fainter
// under the pointer, none otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>

#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "tests/support/Desktop.h"
#include "tests/support/FixtureBook.h"
#include "tests/support/TestForms.h"
#include "tests/support/TestSupport.h"

using namespace platform;

namespace {

// The control of a form that holds the keyboard focus, by name; empty when none.
QString FocusedControl(const TForm* form) {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus) return {};
  for (const auto& control : form->Controls()) {
    const QWidget* w = control->Widget();
    if (w && (w == focus || w->isAncestorOf(focus))) return control->Name();
  }
  return {};
}

TControl* ControlNamed(const TForm* form, const QString& name) {
  for (const auto& control : form->Controls())
    if (control->Name() == name) return control.get();
  return nullptr;
}

class KeyboardRoad : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing_support::ScopedTempDir;
    testing_support::CreateWindowSet();
  }
  static void TearDownTestSuite() {
    testforms::HideAll();
    delete temp_;
  }

  // Shows the form non-modally, active, with the focus on the named control.
  static void ShowWithFocus(TForm* form, const QString& control) {
    // The windows stay shown from one case to the next: the window manager does not always
    // hand the focus to a window hidden and shown again at once.
    if (form->Visible())
      form->Activate();
    else
      form->Show();
    ASSERT_TRUE(testforms::WaitActive(form));
    ASSERT_NE(ControlNamed(form, control), nullptr) << control.toStdString();
    ControlNamed(form, control)->SetFocus();
    ASSERT_TRUE(desktop::WaitUntil([&] { return FocusedControl(form) == control; }, 2000));
  }
  // Presses a key through the X server and waits for the focus to settle.
  static QString PressAndFollow(TForm* form, const QString& key, const QString& expected) {
    desktop::Xdotool({QStringLiteral("key"), key});
    desktop::WaitUntil([&] { return FocusedControl(form) == expected; }, 2000);
    return FocusedControl(form);
  }

  static testing_support::ScopedTempDir* temp_;
};
testing_support::ScopedTempDir* KeyboardRoad::temp_ = nullptr;

struct Order {
  const char* window;
  std::function<TForm*()> form;
  std::vector<const char*> controls;  // in reading order
};

void PrintTo(const Order& order, std::ostream* os) { *os << order.window; }

class ReadingOrder : public KeyboardRoad, public testing::WithParamInterface<Order> {};

}  // namespace

TEST_P(ReadingOrder, TabGoesRoundEveryControlInReadingOrderAndShiftTabComesBack) {
  TForm* form = GetParam().form();
  QStringList expected;
  for (const char* name : GetParam().controls) expected << QString::fromLatin1(name);
  ShowWithFocus(form, expected.first());
  QStringList forwards{FocusedControl(form)};
  for (int i = 1; i <= expected.size(); ++i)
    forwards << PressAndFollow(form, QStringLiteral("Tab"), expected[i % expected.size()]);
  // Round the last control to the first again.
  EXPECT_EQ(forwards, expected + QStringList{expected.first()});
  QStringList backwards;
  for (int i = expected.size() - 1; i >= 0; --i)
    backwards << PressAndFollow(form, QStringLiteral("shift+Tab"), expected[i]);
  QStringList reversed(expected.rbegin(), expected.rend());
  EXPECT_EQ(backwards, reversed);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, ReadingOrder,
    testing::Values(
        Order{"menu",
              [] { return mainf; },
              {"Label9", "Label10", "Label4", "Label5", "Label6", "Label7", "Label8", "Label11"}},
        Order{"reader",
              [] { return bookf; },
              {"Label1", "Label2", "ListBox1", "Label4", "Edit1", "RichEdit1", "Label3", "Label5"}},
        Order{
            "search", [] { return searchf; }, {"Label1", "Label2", "Label4", "Edit1", "ListBox1"}},
        Order{"page", [] { return htmlf; }, {"Label1", "Label2", "WebBrowser1", "Label3"}}));

namespace {

struct Step {
  const char* case_name;
  std::function<TForm*()> form;
  const char* from;
  const char* key;
  const char* to;
};

void PrintTo(const Step& step, std::ostream* os) { *os << step.case_name; }

class ArrowSteps : public KeyboardRoad, public testing::WithParamInterface<Step> {};

}  // namespace

TEST_P(ArrowSteps, MoveTheFocusFromHotSpotToHotSpot) {
  TForm* form = GetParam().form();
  ShowWithFocus(form, QString::fromLatin1(GetParam().from));
  EXPECT_EQ(
      PressAndFollow(form, QString::fromLatin1(GetParam().key), QString::fromLatin1(GetParam().to)),
      QString::fromLatin1(GetParam().to));
}

// Down and Left go on in reading order, Up and Right back; the lists and text fields between
// the hot spots are passed over, and the last hot spot leads round to the first.
INSTANTIATE_TEST_SUITE_P(
    HotSpots, ArrowSteps,
    testing::Values(
        Step{"MenuDownToTheNextEntry", [] { return mainf; }, "Label4", "Down", "Label5"},
        Step{"MenuUpFromTheFirstEntryToMinimise", [] { return mainf; }, "Label4", "Up", "Label10"},
        Step{"MenuLeftFromCloseToMinimise", [] { return mainf; }, "Label9", "Left", "Label10"},
        Step{"MenuRightFromMinimiseToClose", [] { return mainf; }, "Label10", "Right", "Label9"},
        Step{"MenuDownFromExitRoundToClose", [] { return mainf; }, "Label11", "Down", "Label9"},
        Step{"ReaderDownPastTheChapterList", [] { return bookf; }, "Label2", "Down", "Label4"},
        Step{"ReaderLeftFromBackToPrint", [] { return bookf; }, "Label3", "Left", "Label5"},
        Step{"SearchUpFromSearchToMinimise", [] { return searchf; }, "Label4", "Up", "Label2"}));

namespace {

struct ReaderKey {
  const char* case_name;
  const char* focus;
  const char* key;
};

void PrintTo(const ReaderKey& key, std::ostream* os) { *os << key.case_name; }

class ReaderKeys : public KeyboardRoad, public testing::WithParamInterface<ReaderKey> {};

}  // namespace

// In an empty reader a find says there is nothing to find: one box, and only that one, whatever
// hot spot has the focus. Enter is the reader's find wherever the focus is and presses no hot
// spot (not even print); Space presses the one that has the focus.
TEST_P(ReaderKeys, FindOnceAndDoNothingElse) {
  testing_support::RecordingSink boxes;
  ShowWithFocus(bookf, QString::fromLatin1(GetParam().focus));
  desktop::Xdotool({QStringLiteral("key"), QString::fromLatin1(GetParam().key)});
  ASSERT_TRUE(desktop::WaitUntil([&] { return !boxes.boxes.empty(); }, 3000));
  QTest::qWait(300);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("ليس هناك نتائج للبحث"));
  EXPECT_TRUE(bookf->Visible());
}

INSTANTIATE_TEST_SUITE_P(EnterAndSpace, ReaderKeys,
                         testing::Values(ReaderKey{"EnterOnFind", "Label4", "Return"},
                                         ReaderKey{"EnterOnPrint", "Label5", "Return"},
                                         ReaderKey{"EnterOnBack", "Label3", "Return"},
                                         ReaderKey{"SpaceOnFind", "Label4", "space"}));

namespace {

// How far the colour of the pixels along a hot spot's edge lies from the picture's own there.
int MarkStrength(const TForm* form, const TControl* spot, const QImage& bare) {
  const QImage now = form->Widget()->grab().toImage();
  const QRect r = spot->BoundsRect();
  int strongest = 0;
  for (int y = r.top() + 4; y < r.bottom() - 4; ++y) {
    const QColor a = now.pixelColor(r.left() + 1, y), b = bare.pixelColor(r.left() + 1, y);
    strongest = std::max(strongest, std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                                        std::abs(a.blue() - b.blue()));
  }
  return strongest;
}

}  // namespace

TEST_F(KeyboardRoad, AHotSpotIsMarkedWithTheFocusAndFainterUnderThePointer) {
  ShowWithFocus(mainf, QStringLiteral("Label5"));
  desktop::MoveTo(desktop::DevicePoint(mainf->Widget(), QPoint(300, 300)));
  QTest::qWait(200);
  // The painted picture alone, as the window shows it where nothing is marked.
  const QImage bare = mainf->Image1->Picture()->Image().convertToFormat(QImage::Format_RGB32);
  EXPECT_GT(MarkStrength(mainf, mainf->Label5, bare), 0) << "no mark with the focus";
  EXPECT_EQ(MarkStrength(mainf, mainf->Label4, bare), 0) << "a mark with neither";

  // The pointer over the entry, the focus elsewhere.
  desktop::MoveTo(desktop::DevicePoint(mainf->Widget(), mainf->Label4->BoundsRect().center()));
  ASSERT_TRUE(desktop::WaitUntil([&] { return MarkStrength(mainf, mainf->Label4, bare) > 0; }));
  const int hovered = MarkStrength(mainf, mainf->Label4, bare);

  // The pointer gone, the focus on the entry.
  desktop::MoveTo(desktop::DevicePoint(mainf->Widget(), QPoint(300, 300)));
  ASSERT_TRUE(desktop::WaitUntil([&] { return MarkStrength(mainf, mainf->Label4, bare) == 0; }))
      << "the pointer's mark stayed";
  mainf->Label4->SetFocus();
  ASSERT_TRUE(desktop::WaitUntil([&] { return MarkStrength(mainf, mainf->Label4, bare) > 0; }));
  const int focused = MarkStrength(mainf, mainf->Label4, bare);
  EXPECT_GT(focused, hovered + 60) << "the pointer's mark is not the fainter";
  EXPECT_EQ(MarkStrength(mainf, mainf->Label5, bare), 0) << "the focus's mark stayed behind";
}
