// What the window manager sees of the program: one taskbar entry whatever is shown, frameless
// and stay-on-top windows, minimising and restoring all windows together.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>

#include "platform/controls/Label.h"
#include "tests/support/TestForms.h"

using namespace platform;
using testforms::Hidden;
using testforms::NewForm;
using testforms::Ours;
using testforms::OurStacking;
using testforms::OurTaskbarEntries;
using testforms::PlainForm;
using testforms::RunModal;
using testforms::WaitActive;
using testforms::WaitMapped;
using testforms::WindowOf;

namespace {

class DesktopTest : public ::testing::Test {
 protected:
  // TearDown() also runs when an ASSERT has ended the test early, so the forms are hidden in that
  // case too.
  void TearDown() override { testforms::HideAll(); }
};

::testing::AssertionResult EntryIs(const std::vector<const TForm*>& expected) {
  // Order counts when the two lists are compared, though the tests here expect one entry or none.
  // An empty list waits until the program has no entry left.
  std::vector<desktop::WindowId> want;
  for (const TForm* form : expected) want.push_back(WindowOf(form));
  // The window manager answers in its own time, so the entries are polled up to a limit instead of
  // being read once.
  if (desktop::WaitUntil([&] { return OurTaskbarEntries() == want; }, 3000))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << OurTaskbarEntries().size() << " entries of the program";
}

// What the window manager and the toolkit hold about the windows, for failure messages.
std::string Describe(std::initializer_list<const TForm*> forms) {
  // windowHandle() is null until a widget has its native window, so pass only forms that have been
  // shown.
  std::string text;
  for (const TForm* form : forms) {
    text += form->Name().toStdString() + ": " +
            desktop::NetWmState(WindowOf(form)).join(' ').toStdString() +
            (form->Widget()->windowHandle()->isExposed() ? " exposed" : " unexposed") +
            (form->Widget()->isMinimized() ? " minimised; " : " normal; ");
  }
  return text + (Application->Minimized() ? "program minimised" : "program shown");
}

bool BackOnScreen(const TForm* form) {
  // The toolkit learns of a restored window through events of its own, so its exposed and
  // minimised states are asked for besides Hidden().
  return !Hidden(form) && form->Widget()->windowHandle()->isExposed() &&
         !form->Widget()->isMinimized();
}

}  // namespace

TEST_F(DesktopTest, ExactlyOneTaskbarEntryWhicheverWindowsAreShown) {
  PlainForm* first = NewForm();
  PlainForm* second = NewForm();
  PlainForm* modal = NewForm();

  first->Show();
  ASSERT_TRUE(WaitMapped(first));
  EXPECT_TRUE(EntryIs({first}));
  second->Show();
  ASSERT_TRUE(WaitMapped(second));
  EXPECT_TRUE(EntryIs({first}));
  first->Hide();
  EXPECT_TRUE(EntryIs({second})) << "the entry passes to a window still shown";
  first->Show();
  ASSERT_TRUE(WaitMapped(first));
  EXPECT_TRUE(EntryIs({second})) << "and stays there when the first comes back";

  // The checks in the lambda run while the modal form is up; its closing Close() ends the modal
  // run and lets the test go on.
  RunModal(modal, [&] {
    EXPECT_TRUE(EntryIs({second}));
    second->Hide();
    EXPECT_TRUE(EntryIs({first}));
    first->Hide();
    EXPECT_TRUE(EntryIs({modal})) << "a modal window alone carries the entry";
    first->Show();
    ASSERT_TRUE(WaitMapped(first));
    // The entry does not move back to a normal form while the window that carries it is still
    // shown, and this holds for a modal one too.
    EXPECT_TRUE(EntryIs({modal}));
    modal->Close();
  });
  EXPECT_TRUE(EntryIs({first}));
  for (desktop::WindowId window : desktop::ClientList())
    if (Ours(window)) {
      EXPECT_EQ(desktop::NetWmName(window), "Quillmere");
    }
  first->Hide();
  EXPECT_TRUE(EntryIs({}));
}

TEST_F(DesktopTest, BorderlessWindowsHaveNoFrameAndStayOnTopOnesAreAbove) {
  PlainForm* normal = NewForm();
  PlainForm* top = NewForm();
  top->SetFormStyle(TFormStyle::fsStayOnTop);
  // The second round shows that the states come back after hiding, since a window manager removes
  // them when a window is withdrawn.
  for (int showing = 0; showing < 2; ++showing) {
    normal->Show();
    top->Show();
    ASSERT_TRUE(WaitMapped(normal));
    ASSERT_TRUE(WaitMapped(top));
    EXPECT_TRUE(desktop::WaitUntil(
        [&] { return desktop::NetWmState(WindowOf(top)).contains("_NET_WM_STATE_ABOVE"); }));
    EXPECT_FALSE(desktop::NetWmState(WindowOf(normal)).contains("_NET_WM_STATE_ABOVE"));
    EXPECT_EQ(desktop::FrameExtents(WindowOf(normal)), (std::vector<unsigned long>{0, 0, 0, 0}));
    // Qt sizes are in logical pixels and the screen rectangle in device pixels: at a ratio of 2,
    // 400 by 300 becomes 800 by 600.
    EXPECT_EQ(desktop::ScreenRect(WindowOf(normal)).size(),
              normal->Widget()->size() * normal->Widget()->devicePixelRatio());
    // A normal window shown later still lies beneath the top-most one.
    normal->Activate();
    // A fixed wait, because the order should stay as it is: polling for that would succeed before
    // the activation had taken effect.
    QTest::qWait(200);
    const auto stacking = OurStacking();
    // The stacking list runs from bottom to top, so an earlier place means a lower window.
    EXPECT_LT(std::find(stacking.begin(), stacking.end(), WindowOf(normal)),
              std::find(stacking.begin(), stacking.end(), WindowOf(top)));
    normal->Hide();
    top->Hide();
  }
}

TEST_F(DesktopTest, AWindowHiddenAndShownAgainAtOnceKeepsItsStates) {
  PlainForm* holder = NewForm();
  PlainForm* top = NewForm();
  top->SetFormStyle(TFormStyle::fsStayOnTop);
  holder->Show();
  ASSERT_TRUE(WaitMapped(holder));
  // Whether the withdrawal from Hide() is handled before or after the second Show() depends on
  // timing, so several rounds give a clash more chances to appear.
  for (int round = 0; round < 5; ++round) {
    top->Show();
    top->Hide();
    top->Show();
    ASSERT_TRUE(WaitMapped(top));
    EXPECT_TRUE(desktop::WaitUntil([&] {
      const QStringList states = desktop::NetWmState(WindowOf(top));
      return states.contains("_NET_WM_STATE_ABOVE") &&
             states.contains("_NET_WM_STATE_SKIP_TASKBAR");
    })) << desktop::NetWmState(WindowOf(top)).join(' ').toStdString();
    EXPECT_TRUE(EntryIs({holder}));
    top->Hide();
  }
}

TEST_F(DesktopTest, StatesTheWindowManagerDropsLateFromAShownWindowAreAskedForAgain) {
  // A busy window manager can finish withdrawing a window, which deletes its states, long after
  // the window was shown again.
  PlainForm* holder = NewForm();
  PlainForm* top = NewForm();
  top->SetFormStyle(TFormStyle::fsStayOnTop);
  holder->Show();
  top->Show();
  ASSERT_TRUE(WaitMapped(holder));
  ASSERT_TRUE(WaitMapped(top));
  auto whole = [&] {
    const QStringList states = desktop::NetWmState(WindowOf(top));
    return states.contains("_NET_WM_STATE_ABOVE") && states.contains("_NET_WM_STATE_SKIP_TASKBAR");
  };
  ASSERT_TRUE(desktop::WaitUntil(whole));
  // Gives late changes from the first showing time to settle, so that the states are lost through
  // the deletion below and not through something still pending.
  QTest::qWait(500);
  desktop::DeleteNetWmState(WindowOf(top));
  EXPECT_TRUE(desktop::WaitUntil(whole))
      << desktop::NetWmState(WindowOf(top)).join(' ').toStdString();
  EXPECT_TRUE(EntryIs({holder}));
}

TEST_F(DesktopTest, MinimiseAllThenRestoreAllBringsThemBackStackedAsTheyWereStillModal) {
  PlainForm* bottom = NewForm();
  bottom->SetClientSize(700, 500);
  PlainForm* middle = NewForm();
  middle->SetClientSize(500, 350);
  PlainForm* modal = NewForm();
  int shows = 0;
  // Each form counts its first showing, which makes 3. A restore that ran the handlers again would
  // raise the count checked at the end.
  for (PlainForm* form : {bottom, middle, modal}) form->OnShow = [&](TObject*) { ++shows; };
  bottom->Show();
  middle->Show();
  ASSERT_TRUE(WaitMapped(middle));

  RunModal(modal, [&] {
    ASSERT_TRUE(WaitActive(modal));
    const auto before = OurStacking();
    ASSERT_EQ(before, (std::vector<desktop::WindowId>{WindowOf(bottom), WindowOf(middle),
                                                      WindowOf(modal)}));
    Application->Minimize();
    EXPECT_TRUE(desktop::WaitUntil([&] {
      return Hidden(bottom) && Hidden(middle) && Hidden(modal);
    })) << "every window goes: "
        << Describe({bottom, middle, modal});
    EXPECT_TRUE(Application->Minimized());
    // This has to hold before going on, because the restore below acts on the window that carries
    // the entry.
    ASSERT_EQ(Application->TaskbarForm(), bottom);

    // The taskbar restores the window its entry belongs to, the bottom one.
    desktop::ActivateAsTaskbar(WindowOf(bottom));
    EXPECT_TRUE(desktop::WaitUntil([&] {
      return BackOnScreen(bottom) && BackOnScreen(middle) && BackOnScreen(modal);
    })) << "every window comes back: "
        << Describe({bottom, middle, modal});
    EXPECT_TRUE(desktop::WaitUntil([&] { return OurStacking() == before; }))
        << "in the stacking they had";
    EXPECT_TRUE(WaitActive(modal));
    EXPECT_TRUE(modal->Modal());
    // Coming back must not lift the modal state: the other two forms stay disabled until the modal
    // one closes.
    EXPECT_FALSE(bottom->Enabled());
    EXPECT_FALSE(middle->Enabled());
    EXPECT_TRUE(EntryIs({bottom}));
    modal->Close();
  });
  EXPECT_EQ(shows, 3) << "restoring runs no show handler";
  EXPECT_TRUE(bottom->Enabled());
}

TEST_F(DesktopTest, MinimisingOneWindowThroughTheWindowManagerMinimisesAll) {
  PlainForm* a = NewForm();
  a->SetClientSize(600, 400);
  PlainForm* b = NewForm();
  a->Show();
  b->Show();
  ASSERT_TRUE(WaitMapped(b));
  ASSERT_TRUE(WaitActive(b));
  const auto before = OurStacking();

  // The window minimised is b, while the entry belongs to a, so a can only disappear if the
  // program passes the minimising on.
  desktop::Xdotool({"windowminimize", QString::number(WindowOf(b))});
  EXPECT_TRUE(desktop::WaitUntil([&] { return Hidden(a) && Hidden(b); })) << Describe({a, b});
  EXPECT_TRUE(Application->Minimized());

  desktop::ActivateAsTaskbar(WindowOf(a));
  EXPECT_TRUE(desktop::WaitUntil([&] { return BackOnScreen(a) && BackOnScreen(b); }))
      << Describe({a, b});
  EXPECT_TRUE(desktop::WaitUntil([&] { return OurStacking() == before; }));
  // The taskbar activated a, yet the form that was active before has to be active again.
  EXPECT_TRUE(WaitActive(b));
}
