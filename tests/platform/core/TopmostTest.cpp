// Making every window of the program top-most: windows already on the screen are asked of the
// window manager, without moving or activating them; hidden ones take the state when shown.
// Kept apart from the other tests, since it stays in force for the rest of the process.
#include <gtest/gtest.h>

#include <QTest>

#include "tests/support/TestForms.h"

using namespace platform;
using testforms::NewForm;
using testforms::PlainForm;
using testforms::WaitActive;
using testforms::WaitMapped;
using testforms::WindowOf;

namespace {

bool Above(const TForm* form) {
  return desktop::NetWmState(WindowOf(form)).contains("_NET_WM_STATE_ABOVE");
}

}  // namespace

TEST(Topmost, EveryWindowBecomesTopMostWithoutMovingOrBeingActivated) {
  PlainForm* shown = NewForm();
  shown->SetClientSize(500, 300);
  PlainForm* active = NewForm();
  active->SetFormStyle(TFormStyle::fsStayOnTop);
  PlainForm* hidden = NewForm();
  shown->Show();
  active->Show();
  ASSERT_TRUE(WaitMapped(shown));
  ASSERT_TRUE(WaitActive(active));
  ASSERT_FALSE(Above(shown));
  const QRect place = desktop::ScreenRect(WindowOf(shown));

  Application->SetTopmost();
  EXPECT_TRUE(desktop::WaitUntil([&] { return Above(shown); }));
  EXPECT_TRUE(Above(active));
  QTest::qWait(200);
  EXPECT_EQ(desktop::ScreenRect(WindowOf(shown)), place);
  EXPECT_EQ(desktop::ActiveWindow(), WindowOf(active));
  EXPECT_TRUE(shown->Topmost());

  hidden->Show();
  ASSERT_TRUE(WaitMapped(hidden));
  EXPECT_TRUE(desktop::WaitUntil([&] { return Above(hidden); }));
  shown->Hide();
  shown->Show();
  ASSERT_TRUE(WaitMapped(shown));
  EXPECT_TRUE(desktop::WaitUntil([&] { return Above(shown); })) << "and at every later showing";
}
