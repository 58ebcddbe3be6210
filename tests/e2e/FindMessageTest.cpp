// The "no results" box of the reader's find next and of the search, in the real program as a
// process of its own, driven through the X server like a user: one Enter gives one box, whether
// the box is answered with its button, with Space or with Escape. The boxes are counted by their
// windows, each box being a window of its own.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "tests/e2e/ShippedProgram.h"

namespace {

using e2e::ShippedProgram;

std::set<desktop::WindowId> Boxes(const ShippedProgram& program) {
  const std::vector<desktop::WindowId> boxes = program.Boxes();
  return {boxes.begin(), boxes.end()};
}

enum class Answer { kButton, kSpace, kEscape };

const char* NameOf(Answer answer) {
  switch (answer) {
    case Answer::kButton:
      return "its button";
    case Answer::kSpace:
      return "Space";
    case Answer::kEscape:
      return "Escape";
  }
  return "";
}

// Presses Enter in the window's focused find box, answers the box that comes and watches for a
// while: every box seen is counted, by its window.
class BoxCounter {
 public:
  explicit BoxCounter(const ShippedProgram& program) : program_(program) {}

  int EnterAndAnswer(Answer answer) {
    seen_.clear();
    desktop::Xdotool({"key", "Return"});
    if (!Watch([&] { return !Boxes(program_).empty(); }, 5000)) return 0;
    const desktop::WindowId box = *Boxes(program_).begin();
    // Keys go to the box once the window manager has given it the focus.
    Watch([&] { return desktop::ActiveWindow() == box; }, 3000);
    switch (answer) {
      case Answer::kButton:
        PressButton(box);
        break;
      case Answer::kSpace:
        desktop::Xdotool({"key", "space"});
        break;
      case Answer::kEscape:
        desktop::Xdotool({"key", "Escape"});
        break;
    }
    Watch([&] { return !Boxes(program_).count(box); }, 3000);
    // A second box, if any, comes at once; a second later none will.
    Watch([] { return false; }, 1000);
    return static_cast<int>(seen_.size());
  }

  bool NoBoxLeft() const { return Boxes(program_).empty(); }

 private:
  // Where the box's one button lies depends on its layout: the bottom strip of the box is
  // clicked from one side to the other until the box goes. A click beside the button does
  // nothing, and every click is followed by a look for a new box.
  void PressButton(desktop::WindowId box) {
    const QRect rect = desktop::ScreenRect(box);
    for (int dy : {22, 16, 30})
      for (int x = rect.left() + 12; x < rect.right() - 8; x += 12) {
        desktop::ClickAt(QPoint(x, rect.bottom() - dy));
        if (Watch([&] { return !Boxes(program_).count(box); }, 150)) return;
      }
  }

  // Processes events and records the boxes on the screen until the condition holds or the time
  // is up; returns the condition.
  bool Watch(const std::function<bool()>& condition, int timeout_ms) {
    return desktop::WaitUntil(
        [&] {
          for (desktop::WindowId box : Boxes(program_)) seen_.insert(box);
          return condition();
        },
        timeout_ms);
  }

  const ShippedProgram& program_;
  std::set<desktop::WindowId> seen_;
};

const Answer kAnswers[] = {Answer::kButton, Answer::kSpace, Answer::kEscape};

}  // namespace

TEST(FindMessage, OneEnterShowsOneBoxInTheReaderAndTheSearchHoweverItIsAnswered) {
  QTemporaryDir runtime;
  ShippedProgram program(runtime.path());
  ASSERT_TRUE(program.Start());
  BoxCounter counter(program);

  const desktop::WindowId splash = program.WaitWindow(e2e::kSplash);
  ASSERT_NE(splash, 0u);
  QTest::qWait(300);
  program.Click(splash, {276, 158});
  // The reader: no chapter open, so any word is not found.
  const e2e::MenuAndReader windows = program.OpenReader();
  ASSERT_NE(windows.reader, 0u);
  const desktop::WindowId menu = windows.menu;
  const desktop::WindowId reader = windows.reader;
  program.Click(reader, {640, 206});
  desktop::Xdotool({"type", "--delay", "30", "qqq"});
  for (const Answer answer : kAnswers) {
    EXPECT_EQ(counter.EnterAndAnswer(answer), 1) << "reader, box answered with " << NameOf(answer);
    EXPECT_TRUE(counter.NoBoxLeft());
  }
  program.Click(reader, e2e::kReaderClose);
  ASSERT_TRUE(program.WaitGone(e2e::kReader));

  // The search: a word in no chapter of the book.
  QTest::qWait(300);
  program.Click(menu, {560, 160});
  const desktop::WindowId search = program.WaitWindow(e2e::kSearch);
  ASSERT_NE(search, 0u);
  QTest::qWait(500);
  program.Click(search, {283, 40});
  desktop::Xdotool({"type", "--delay", "30", "qqq"});
  for (const Answer answer : kAnswers) {
    EXPECT_EQ(counter.EnterAndAnswer(answer), 1) << "search, box answered with " << NameOf(answer);
    EXPECT_TRUE(counter.NoBoxLeft());
  }
  EXPECT_TRUE(program.Errors().isEmpty()) << program.Stderr().toStdString();
}
