// The window timer: periodic ticks through whichever loop runs, restart on enabling, and nothing
// on setting the value it already has.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/base/Exception.h"
#include "platform/core/Timer.h"
#include "tests/support/TestForms.h"
#include "tests/support/TestSupport.h"

using namespace platform;
using testforms::NewForm;
using testforms::PlainForm;

namespace {

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = NewForm();
    // The timer starts disabled, so each test chooses when its 200 ms begin; tick times are
    // milliseconds since the end of SetUp.
    timer_ = new TTimer(form_, 200);
    timer_->OnTimer = [this](TObject* sender) {
      EXPECT_EQ(sender, timer_);
      ticks_.push_back(clock_.elapsed());
    };
    clock_.start();
  }
  void TearDown() override {
    // Stopped first, because a test may have installed a handler that refers to its own locals,
    // which no longer exist here.
    timer_->SetEnabled(false);
    testforms::HideAll();
  }

  PlainForm* form_ = nullptr;
  TTimer* timer_ = nullptr;
  QElapsedTimer clock_;
  std::vector<qint64> ticks_;
};

}  // namespace

TEST_F(TimerTest, TicksAgainAndAgainEveryIntervalWhileEnabled) {
  timer_->SetEnabled(true);
  ASSERT_TRUE(desktop::WaitUntil([&] { return ticks_.size() >= 3; }));
  EXPECT_GE(ticks_[0], 190);
  // Only lower bounds are checked, since a busy machine may delay a tick. A late tick shortens the
  // next gap: ticks at 240 and 400 lie just 160 apart.
  for (std::size_t i = 1; i < ticks_.size(); ++i) EXPECT_GE(ticks_[i] - ticks_[i - 1], 150);
  timer_->SetEnabled(false);
  const std::size_t ticked = ticks_.size();
  // Long enough for two more ticks, had the timer gone on.
  QTest::qWait(500);
  EXPECT_EQ(ticks_.size(), ticked);
}

TEST_F(TimerTest, StoredDisabledItNeverTicks) {
  QTest::qWait(500);
  EXPECT_TRUE(ticks_.empty());
  EXPECT_FALSE(timer_->Enabled());
  EXPECT_EQ(timer_->Interval(), 200);
}

TEST_F(TimerTest, EnablingADisabledTimerStartsANewInterval) {
  timer_->SetEnabled(true);
  QTest::qWait(120);
  timer_->SetEnabled(false);
  const qint64 restarted = clock_.elapsed();
  timer_->SetEnabled(true);
  ASSERT_TRUE(desktop::WaitUntil([&] { return !ticks_.empty(); }));
  // Had the timer resumed its old interval, the tick would come about 80 ms after the restart, not
  // 200.
  EXPECT_GE(ticks_[0] - restarted, 190);
}

TEST_F(TimerTest, EnablingAnEnabledTimerChangesNothing) {
  timer_->SetEnabled(true);
  QTest::qWait(120);
  timer_->SetEnabled(true);
  ASSERT_TRUE(desktop::WaitUntil([&] { return !ticks_.empty(); }));
  // An undisturbed interval ends near 200 ms, while one restarted after 120 ms could not end
  // before about 320.
  EXPECT_LT(ticks_[0], 300) << "the running interval was not restarted";
}

TEST_F(TimerTest, TicksArriveThroughTheNestedLoopOfAModalWindow) {
  PlainForm* modal = NewForm();
  bool modal_open_at_tick = false;
  timer_->OnTimer = [&](TObject*) {
    modal_open_at_tick = modal->Modal();
    timer_->SetEnabled(false);
    modal->Close();
  };
  // Enabled only at the showing, so the tick cannot come before the modal form is there to be
  // closed.
  modal->OnShow = [&](TObject*) { timer_->SetEnabled(true); };
  EXPECT_EQ(modal->ShowModal(), mrCancel);
  EXPECT_TRUE(modal_open_at_tick);
}

TEST_F(TimerTest, AFailingTickShowsTheErrorBoxAndTheTimerTicksOn) {
  testing_support::RecordingSink boxes;
  timer_->SetInterval(50);
  timer_->OnTimer = [&](TObject*) {
    // Recorded before the throw, so that failing ticks are counted too.
    ticks_.push_back(clock_.elapsed());
    throw Exception("Resource image9 not found");
  };
  timer_->SetEnabled(true);
  ASSERT_TRUE(desktop::WaitUntil([&] { return ticks_.size() >= 2; }));
  timer_->SetEnabled(false);
  // Each failing tick shows its own box, and further ticks may come before the timer is stopped,
  // hence no exact count.
  ASSERT_GE(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "Resource image9 not found.");
  EXPECT_EQ(boxes.boxes[0].caption, "Quillmere");
}
