#pragma once

#include "forms/frame.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/PopupMenu.h"
#include "platform/controls/RichEdit.h"

// The reader: chapter titles above, the open chapter below, find next, copy and print.
class Tbookf : public TSkinnedForm {
 public:
  Tbookf();

  platform::TListBox* ListBox1;
  platform::TRichEdit* RichEdit1;
  platform::TEdit* Edit1;
  platform::TLabel* Label4;
  platform::TLabel* Label1;
  platform::TLabel* Label2;
  // Closes the window through Label1Click, as Label1 does.
  platform::TLabel* Label3;
  platform::TLabel* Label5;
  platform::TPopupMenu* PopupMenu1;
  platform::TMenuItem* N1;

  void FormCreate(platform::TObject* Sender);
  void FormShow(platform::TObject* Sender);
  void FormKeyDown(platform::TObject* Sender, platform::Word& Key, platform::TShiftState Shift);
  void ListBox1Click(platform::TObject* Sender);
  void Button2Click(platform::TObject* Sender);
  void Label1Click(platform::TObject* Sender);
  void Label2Click(platform::TObject* Sender);
  void Label5Click(platform::TObject* Sender);
  void N1Click(platform::TObject* Sender);
  void FormResize(platform::TObject* Sender);
  void FullSizeKey(platform::TObject* Sender);
  void EscapeKey(platform::TObject* Sender);
  void Label4MouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
  void Label4MouseLeave(platform::TObject* Sender);
  void Label1MouseMove(platform::TObject* Sender, platform::TShiftState Shift, int X, int Y);
  void Label1MouseLeave(platform::TObject* Sender);

 private:
  void FindNext();
  // The chapter alone over the whole screen in lines of a book's measure, or back in the
  // skinned window, with the same text, selection and size.
  void ReadAtFullSize(bool on);

  bool full_size_ = false;
};

extern Tbookf* bookf;
