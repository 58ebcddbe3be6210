// The classic form semantics on a real X server with openbox: show handler, centring, closing,
// modal showing with its nested loop, key preview.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/base/Exception.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"
#include "platform/core/Timer.h"
#include "tests/support/TestForms.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testforms::ClickControl;
using testforms::NewForm;
using testforms::PlainForm;
using testforms::RunModal;
using testforms::WaitActive;
using testforms::WaitMapped;
using testforms::WindowOf;

namespace {

class FormTest : public ::testing::Test {
 protected:
  // Runs even when a failed ASSERT has left the test body early, so a test need not hide its own
  // windows on each way out.
  void TearDown() override { testforms::HideAll(); }
};

// The full geometry in device-independent pixels, with no room taken off for panels; the centring
// expectations are computed from it.
QRect ScreenArea() { return QGuiApplication::primaryScreen()->geometry(); }

// A form with a hot spot over its left half and a find box on its right half.
class InputForm : public PlainForm {
 public:
  InputForm() {
    Spot = new TLabel(this, QStringLiteral("Spot"));
    Spot->SetBounds(0, 0, 150, 200);
    Spot->OnClick = [this](TObject*) { ++clicks; };
    Edit1 = new TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(170, 80, 120, 24);
  }
  TLabel* Spot;
  TEdit* Edit1;
  int clicks = 0;
};

}  // namespace

TEST_F(FormTest, ShowHandlerRunsBeforeTheWindowIsVisibleAtEachPassageFromHiddenToShown) {
  PlainForm* form = NewForm();
  std::vector<bool> visible_in_handler;
  // Each run adds one entry, so the vector's length counts the runs and its values tell whether
  // the widget was already visible at that moment.
  form->OnShow = [&](TObject*) { visible_in_handler.push_back(form->Widget()->isVisible()); };

  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  form->Show();  // already visible
  EXPECT_EQ(visible_in_handler, std::vector<bool>{false});

  form->Hide();
  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  EXPECT_EQ(visible_in_handler, (std::vector<bool>{false, false}));
}

TEST_F(FormTest, ShowHandlerDoesNotRunWhenTheProgramIsRestoredFromMinimised) {
  PlainForm* form = NewForm();
  int shows = 0;
  form->OnShow = [&](TObject*) { ++shows; };
  form->Show();
  ASSERT_TRUE(WaitMapped(form));

  Application->Minimize();
  // Minimising goes through the window manager and takes effect later, so its state is polled
  // before the program's own flag is read.
  ASSERT_TRUE(desktop::WaitUntil(
      [&] { return desktop::NetWmState(WindowOf(form)).contains("_NET_WM_STATE_HIDDEN"); }));
  EXPECT_TRUE(Application->Minimized());
  desktop::ActivateAsTaskbar(WindowOf(form));
  // The window manager's state, the exposure and the program's flag can change at different
  // moments; waiting for all three makes sure the count below is read after the restore is
  // complete.
  ASSERT_TRUE(desktop::WaitUntil([&] {
    return !desktop::NetWmState(WindowOf(form)).contains("_NET_WM_STATE_HIDDEN") &&
           form->Widget()->windowHandle()->isExposed() && !Application->Minimized();
  }));
  EXPECT_EQ(shows, 1);
}

struct CentringCase {
  const char* name;
  int width, height;         // the size the form has when it is first shown
  int resized_w, resized_h;  // set by its show handler, 0 for none
};

class Centring : public FormTest, public ::testing::WithParamInterface<CentringCase> {};

TEST_P(Centring, FirstShowingCentresAtTheSizeAfterTheShowHandler) {
  const CentringCase c = GetParam();
  PlainForm* form = NewForm();
  form->SetClientSize(c.width, c.height);
  // Only the case with a resized width gets a handler, which changes the size before the form is
  // placed.
  if (c.resized_w) form->OnShow = [&](TObject*) { form->SetClientSize(c.resized_w, c.resized_h); };
  const int w = c.resized_w ? c.resized_w : c.width;
  const int h = c.resized_w ? c.resized_h : c.height;
  const QRect area = ScreenArea();
  // Halves are rounded down and a negative offset becomes 0, so an oversized form starts at the
  // screen's edge. On a screen 1280 wide, 301 gives 489 and 5000 gives -1860, hence 0. The resized
  // case expects 240, from 800, and not 244, from 792.
  const int left = std::max(0, (area.width() - w) / 2);
  const int top = std::max(0, (area.height() - h) / 2);

  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  EXPECT_EQ(QPoint(form->Left(), form->Top()), QPoint(left, top));
  EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(w, h));
  // The form counts in device-independent pixels and the X server in device pixels. At a ratio of
  // 1.25 a left of 489 becomes 611.25, which no whole pixel can match, hence the tolerance of 1.
  const qreal ratio = form->Widget()->windowHandle()->devicePixelRatio();
  const QRect on_screen = desktop::ScreenRect(WindowOf(form));
  EXPECT_NEAR(on_screen.x(), left * ratio, 1.0);
  EXPECT_NEAR(on_screen.y(), top * ratio, 1.0);
}

// The last argument takes each test's name from its case; GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, Centring,
                         ::testing::Values(CentringCase{"Even", 300, 200, 0, 0},
                                           CentringCase{"Odd", 301, 201, 0, 0},
                                           CentringCase{"ResizedInShowHandler", 792, 578, 800, 600},
                                           CentringCase{"WiderThanTheScreen", 5000, 200, 0, 0},
                                           CentringCase{"TallerThanTheScreen", 200, 5000, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormTest, LaterShowingsLeaveTheWindowWhereTheFirstPutIt) {
  PlainForm* form = NewForm();
  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  const QPoint first(form->Left(), form->Top());
  form->Hide();
  // Centring again would compute the corner from this new size; the corner of the first showing
  // has to be kept instead.
  form->SetClientSize(500, 400);
  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  EXPECT_EQ(QPoint(form->Left(), form->Top()), first);
}

TEST_F(FormTest, CloseOfAFormShownNonModallyRunsTheCloseHandlerThenHidesAtOnce) {
  PlainForm* form = NewForm();
  std::vector<bool> visible_in_handler;
  // The handler reads this variable by reference, so the test changes the reply between two closes
  // without replacing the handler.
  TCloseAction answer = TCloseAction::caHide;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    visible_in_handler.push_back(form->Visible());
    // The action arrives already set to caHide, so a handler that leaves it alone lets the form
    // hide.
    EXPECT_EQ(action, TCloseAction::caHide);
    action = answer;
  };
  form->Show();
  ASSERT_TRUE(WaitMapped(form));

  answer = TCloseAction::caNone;
  form->Close();
  EXPECT_TRUE(form->Visible());

  answer = TCloseAction::caHide;
  form->Close();
  // Checked without any wait: outside a modal loop the form is hidden by the time Close returns.
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->Widget()->isVisible());
  EXPECT_EQ(visible_in_handler, (std::vector<bool>{true, true}));
}

TEST_F(FormTest, TheWindowSystemsCloseRequestGoesThroughCloseAndOnlyHides) {
  PlainForm* form = NewForm();
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  desktop::CloseAsTaskbar(WindowOf(form));
  // The request comes back from the window manager as an event, so the result has to be waited
  // for, unlike that of a direct Close.
  ASSERT_TRUE(desktop::WaitUntil([&] { return !form->Visible(); }));
  EXPECT_EQ(closes, 1);
  form->Show();
  ASSERT_TRUE(WaitMapped(form)) << "the window still exists and shows again";
}

TEST_F(FormTest, ShowModalDisablesTheVisibleFormsRunsANestedLoopAndEnablesThemAgain) {
  PlainForm* owner = NewForm();
  owner->SetClientSize(600, 400);
  PlainForm* hidden = NewForm();
  PlainForm* modal = NewForm();
  owner->Show();
  // The owner must really be active before the modal form opens, since the last check expects the
  // activation to return to it.
  ASSERT_TRUE(WaitActive(owner));

  bool returned = false;
  int closes = 0;
  modal->OnClose = [&](TObject*, TCloseAction& action) {
    ++closes;
    EXPECT_TRUE(modal->Widget()->isVisible()) << "the close handler runs before the window hides";
    EXPECT_EQ(action, TCloseAction::caHide);
  };
  const TModalResult result = RunModal(modal, [&] {
    EXPECT_FALSE(returned);
    EXPECT_TRUE(modal->Modal());
    EXPECT_FALSE(owner->Enabled());
    EXPECT_TRUE(owner->Visible());
    // Only forms visible when the modal one opens are disabled; this one was never shown and so
    // keeps its state.
    EXPECT_TRUE(hidden->Enabled());
    EXPECT_TRUE(modal->Enabled());
    EXPECT_EQ(Application->InnermostModal(), modal);
    // Qt's own modality is not used: it would block windows shown later.
    EXPECT_EQ(modal->Widget()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(WaitActive(modal));
    // In a modal loop Close only asks for the end. The close handler has not run when it returns;
    // the loop runs it afterwards, hides the window and returns mrCancel.
    modal->Close();
    EXPECT_TRUE(modal->Visible()) << "the modal loop closes the window, not Close itself";
    EXPECT_EQ(closes, 0);
  });
  returned = true;

  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(modal->Visible());
  EXPECT_FALSE(modal->Modal());
  EXPECT_TRUE(owner->Enabled());
  EXPECT_TRUE(hidden->Enabled());
  EXPECT_TRUE(WaitActive(owner)) << "the window active before the modal one is active again";
}

TEST_F(FormTest, ModalResultSetByAHandlerEndsTheLoopWithThatResult) {
  PlainForm* modal = NewForm();
  // The timer does not run until the show handler enables it, so its tick can only arrive once
  // ShowModal is under way.
  TTimer* timer = new TTimer(modal, 50);
  timer->OnTimer = [&](TObject*) {
    timer->SetEnabled(false);
    // No Close is involved: a result other than mrNone is enough to end the loop, and ShowModal
    // returns that very value.
    modal->SetModalResult(mrOk);
  };
  modal->OnShow = [&](TObject*) { timer->SetEnabled(true); };
  EXPECT_EQ(modal->ShowModal(), mrOk);
  EXPECT_FALSE(modal->Visible());
}

TEST_F(FormTest, ACloseHandlerAnsweringNoneKeepsTheModalWindowOpen) {
  PlainForm* modal = NewForm();
  int refusals = 1;
  int closes = 0;
  modal->OnClose = [&](TObject*, TCloseAction& action) {
    ++closes;
    // The old value is compared: 1 refuses the first close and leaves 0, so the second close keeps
    // caHide and the window goes.
    if (refusals-- > 0) action = TCloseAction::caNone;
  };
  const TModalResult result = RunModal(modal, [&] {
    modal->Close();
    // The loop handles the first Close only after this body has returned, so the checks are put
    // off by 200 ms and run from the same loop. Made at once, they would still find no close
    // counted.
    QTimer::singleShot(200, [&] {
      EXPECT_EQ(closes, 1);
      EXPECT_TRUE(modal->Visible());
      EXPECT_TRUE(modal->Modal());
      // A refused close puts the result back to mrNone; left at mrCancel, it would still be asking
      // the loop to end.
      EXPECT_EQ(modal->ModalResult(), mrNone);
      modal->Close();
    });
  });
  EXPECT_EQ(result, mrCancel);
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(modal->Visible());
}

TEST_F(FormTest, AFailingCloseHandlerKeepsTheModalWindowOpenAndShowsTheErrorBox) {
  testing_support::RecordingSink boxes;
  PlainForm* modal = NewForm();
  int closes = 0;
  modal->OnClose = [&](TObject*, TCloseAction&) {
    // The count goes up before the throw, so the second close passes. An exception counts as a
    // refusal: the window stays modal and a later Close works as usual.
    if (++closes == 1) throw Exception("Cannot create file c");
  };
  RunModal(modal, [&] {
    modal->Close();
    QTimer::singleShot(200, [&] {
      EXPECT_TRUE(modal->Modal());
      modal->Close();
    });
  });
  EXPECT_EQ(closes, 2);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The box shows the thrown message with a full stop added, because "c" sorts after it.
  EXPECT_EQ(boxes.boxes[0].text, "Cannot create file c.");
}

TEST_F(FormTest, ShowModalOfAVisibleFormFails) {
  PlainForm* form = NewForm();
  form->Show();
  EXPECT_THROW(form->ShowModal(), Exception);
  // ShowModal disables the visible forms, and this form is one of them; finding it enabled shows
  // that the failed call left nothing disabled behind.
  EXPECT_TRUE(form->Enabled());
}

TEST_F(FormTest, ModalLoopsNestInsideTheHandlersThatOpenThem) {
  PlainForm* outer = NewForm();
  outer->SetClientSize(500, 300);
  PlainForm* inner = NewForm();
  std::vector<std::string> steps;
  RunModal(outer, [&] {
    steps.push_back("outer open");
    // This call blocks inside the outer form's loop until the inner form has closed, which is why
    // "inner returned" can only follow "inner open".
    RunModal(inner, [&] {
      steps.push_back("inner open");
      EXPECT_FALSE(outer->Enabled());
      EXPECT_EQ(Application->InnermostModal(), inner);
      inner->Close();
    });
    steps.push_back("inner returned");
    // The outer form is usable again as soon as the inner loop returns, while its own loop is
    // still running.
    EXPECT_TRUE(outer->Enabled());
    EXPECT_TRUE(WaitActive(outer));
    outer->Close();
  });
  steps.push_back("outer returned");
  EXPECT_EQ(steps, (std::vector<std::string>{"outer open", "inner open", "inner returned",
                                             "outer returned"}));
}

TEST_F(FormTest, AWindowShownLaterFromInsideAModalOneStaysEnabledAndTakesClicks) {
  PlainForm* owner = NewForm();
  owner->SetClientSize(700, 500);
  PlainForm* modal = NewForm();
  modal->SetClientSize(200, 100);
  InputForm* later = NewForm<InputForm>();
  owner->Show();
  ASSERT_TRUE(WaitMapped(owner));

  RunModal(modal, [&] {
    // Forms are disabled once, when the modal one opens, so a form shown after that is not
    // affected.
    later->Show();
    ASSERT_TRUE(WaitMapped(later));
    EXPECT_TRUE(later->Enabled());
    ClickControl(later->Spot);
    EXPECT_TRUE(desktop::WaitUntil([&] { return later->clicks == 1; }));
    later->Hide();
    modal->Close();
  });
  EXPECT_EQ(later->clicks, 1);
}

TEST_F(FormTest, AfterTheModalWindowClosesTheWindowActiveBeforeItIsActiveAgain) {
  PlainForm* owner = NewForm();
  owner->SetClientSize(700, 500);
  PlainForm* modal = NewForm();
  PlainForm* later = NewForm();
  later->SetClientSize(100, 100);
  owner->Show();
  ASSERT_TRUE(WaitActive(owner));
  RunModal(modal, [&] {
    // The window manager would give the focus back to the window focused last before the
    // modal one, here one shown from inside it.
    later->Show();
    ASSERT_TRUE(WaitActive(later));
    modal->Activate();
    ASSERT_TRUE(WaitActive(modal));
    modal->Close();
  });
  // The later window is still visible and could have taken the focus, so the owner's activation is
  // a real choice and not the only one left.
  EXPECT_TRUE(later->Visible());
  EXPECT_TRUE(WaitActive(owner));
}

TEST_F(FormTest, AClickOnADisabledWindowBringsTheModalWindowForward) {
  InputForm* owner = NewForm<InputForm>();
  owner->SetClientSize(700, 500);
  // The spot fills the whole owner, so any click that got through to it would be counted.
  owner->Spot->SetBounds(0, 0, 700, 500);
  PlainForm* modal = NewForm();
  modal->SetClientSize(200, 100);
  owner->Show();
  ASSERT_TRUE(WaitMapped(owner));

  RunModal(modal, [&] {
    ASSERT_TRUE(WaitActive(modal));
    // Both forms are centred, so the modal one covers x from 250, (700 - 200) / 2, and y from 200
    // in the owner's coordinates. The point (20, 20) therefore hits the disabled owner.
    desktop::ClickAt(desktop::DevicePoint(owner->Widget(), QPoint(20, 20)));
    // A click that must have no effect offers no condition to poll, so a fixed time is allowed for
    // it to arrive.
    QTest::qWait(300);
    EXPECT_TRUE(WaitActive(modal));
    const auto stacking = desktop::ClientStacking();
    // The list runs from the bottom window to the top one, so a greater index means nearer to the
    // front.
    const auto at = [&](TForm* f) {
      return std::find(stacking.begin(), stacking.end(), WindowOf(f)) - stacking.begin();
    };
    EXPECT_GT(at(modal), at(owner)) << "the modal window lies above the disabled one";
    EXPECT_EQ(owner->clicks, 0);
    modal->Close();
  });
}

TEST_F(FormTest, AFailingHandlerInsideAModalLoopShowsTheErrorBoxAndTheLoopGoesOn) {
  testing_support::RecordingSink boxes;
  PlainForm* modal = NewForm();
  TTimer* timer = new TTimer(modal, 30);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) {
    // The first tick throws before it reaches the line that stops the timer, so a second tick can
    // only come if both timer and loop survived the exception. That one stops the timer, which
    // keeps the count at 2.
    if (++ticks == 1) throw Exception("Cannot create file x");
    timer->SetEnabled(false);
  };
  RunModal(modal, [&] {
    timer->SetEnabled(true);
    EXPECT_TRUE(desktop::WaitUntil([&] { return ticks == 2; }));
    EXPECT_TRUE(modal->Modal());
    modal->Close();
  });
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MessageKind::Error);
  EXPECT_EQ(boxes.boxes[0].text, "Cannot create file x.");
}

TEST_F(FormTest, KeyPreviewSeesEveryKeyBeforeTheFocusedControlAndLeavesItToTheControl) {
  InputForm* form = NewForm<InputForm>();
  form->SetKeyPreview(true);
  std::vector<std::pair<Word, QString>> seen;  // the key, and the box's text at that moment
  form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    seen.emplace_back(key, form->Edit1->Text());
  };
  form->Show();
  ASSERT_TRUE(WaitActive(form));
  // Focus is set only once the window is active, so that the keys sent below find the edit box
  // ready.
  form->Edit1->SetFocus();
  const QString window = QString::number(WindowOf(form));
  desktop::Xdotool({"key", "--window", window, "b"});
  desktop::Xdotool({"key", "--window", window, "Return"});
  ASSERT_TRUE(desktop::WaitUntil([&] { return seen.size() == 2; }));
  // The handler gets the virtual key code, the capital letter even for a typed "b". The box is
  // still empty then, and holds "b" only by the time Return is seen.
  EXPECT_EQ(seen[0], (std::pair<Word, QString>{'B', QString()}));
  EXPECT_EQ(seen[1], (std::pair<Word, QString>{VK_RETURN, "b"}));
  EXPECT_EQ(form->Edit1->Text(), "b");

  form->SetKeyPreview(false);
  desktop::Xdotool({"key", "--window", window, "c"});
  // The text proves that the key has arrived, so the unchanged count after it means the form was
  // passed over, not that the key is late.
  ASSERT_TRUE(desktop::WaitUntil([&] { return form->Edit1->Text() == "bc"; }));
  EXPECT_EQ(seen.size(), 2u);
}
