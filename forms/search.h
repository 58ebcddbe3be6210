#pragma once

#include <array>
#include <memory>

#include "forms/frame.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/Panel.h"
#include "platform/controls/RichEdit.h"

// One hit of the whole-book search.
struct Tser_table {
  int sel_start = 0;
  int sel_length = 0;
  int chapter = 0;
  QString title;
};

// Tables of fixed size for the whole run, numbered from 1 (slot 0 is never used).
constexpr int kMaxHits = 100000;
constexpr int kMaxTitles = 1000;

// The hit table: its slots (about 4 MB) are made at the first search, so that start-up pays
// neither their memory nor their page faults; from then on they stay for the whole run.
class THitTable {
 public:
  // Makes the slots if they are not made yet, all zero and empty.
  void Allocate();
  bool Allocated() const { return slots_ != nullptr; }
  Tser_table& operator[](int slot) {
    Allocate();
    return (*slots_)[static_cast<std::size_t>(slot)];
  }

 private:
  std::unique_ptr<std::array<Tser_table, kMaxHits + 1>> slots_;
};

extern THitTable ser_hits;
extern std::array<QString, kMaxTitles + 1>& chapter_titles;

// The whole-book search and its hit list.
class Tsearchf : public TSkinnedForm {
 public:
  Tsearchf();

  platform::TEdit* Edit1;
  platform::TRichEdit* RichEdit1;
  platform::TListBox* ListBox1;
  platform::TLabel* Label4;
  platform::TLabel* Label1;
  platform::TLabel* Label2;
  // Over the hit list while a long search runs: how far it has got.
  platform::TPanel* Panel1;

  // The hit last opened, read by the reader at each of its showings.
  int hit_start = 0;
  int hit_length = 0;
  int hit_chapter = 0;

  void FormShow(platform::TObject* Sender);
  void Button1Click(platform::TObject* Sender);
  void FormKeyDown(platform::TObject* Sender, platform::Word& Key, platform::TShiftState Shift);
  void ListBox1DblClick(platform::TObject* Sender);
  void Label1Click(platform::TObject* Sender);
  void Label2Click(platform::TObject* Sender);
  void Label4MouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
  void Label4MouseLeave(platform::TObject* Sender);

 private:
  void Search();
  // While a search runs: an Enter or a click on the search starts no other, a double click
  // opens no hit, and Escape or the close hot spot asks it to stop.
  bool searching_ = false;
  bool stop_asked_ = false;
};

extern Tsearchf* searchf;
