/*
 * Builds the reading window and answers its events. The constructor lays out the controls over the
 * skin image and binds each handler; FormCreate fills the title list, and FormShow brings the
 * window to the search hit held by searchf. Picking a title loads that chapter into RichEdit1,
 * whose selection then serves as the memory of FindNext: each search goes on from the end of the
 * last match. The flag full_size_ decides the layout, and ReadAtFullSize is the one place that
 * changes it, with FormResize placing the text accordingly.
 */
#include "forms/book.h"

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/chapter.h"
#include "forms/face.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "platform/core/MessageBox.h"
#include "platform/system/KeyboardLayout.h"

using namespace platform;

Tbookf* bookf = nullptr;

namespace {
// In hexadecimal 0xECFFFF, and a TColor keeps blue in the high byte: red 255, green 255, blue 236.
constexpr TColor kCream = 15532031;
}

// The hot spots are placed for the 800 by 600 that FormShow sets, not for the client size given
// first: Label3 ends at 565 + 28 = 593, below 578.
Tbookf::Tbookf() : TSkinnedForm(QStringLiteral("bookf")) {
  SetClientSize(792, 578);
  SetColor(clBlack);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetKeyPreview(true);

  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetBounds(0, 0, 800, 600);
  Image1->SetAutoSize(true);

  ListBox1 = new TListBox(this, QStringLiteral("ListBox1"));
  ListBox1->SetBounds(44, 57, 713, 112);
  ListBox1->SetBiDiMode(TBiDiMode::bdRightToLeft);
  ListBox1->SetColor(kCream);
  ListBox1->SetFlat(true);
  ListBox1->SetFont(InterfaceFont());
  ListBox1->SetItemHeight(13);
  ListBox1->SetTabOrder(0);
  ListBox1->OnClick = Bind(this, &Tbookf::ListBox1Click);

  PopupMenu1 = new TPopupMenu(this, QStringLiteral("PopupMenu1"));
  PopupMenu1->SetFont(InterfaceFont());
  N1 = PopupMenu1->Add(QStringLiteral("N1"), QStringLiteral("نسخ"));
  N1->SetShortCut(QKeySequence::Copy);
  N1->OnClick = Bind(this, &Tbookf::N1Click);

  RichEdit1 = new TRichEdit(this, QStringLiteral("RichEdit1"));
  RichEdit1->SetBounds(45, 243, 711, 308);
  RichEdit1->SetBiDiMode(TBiDiMode::bdRightToLeft);
  RichEdit1->SetColor(kCream);
  RichEdit1->SetFlat(true);
  RichEdit1->SetReadOnly(true);
  RichEdit1->SetScrollBars(TScrollStyle::ssVertical);
  RichEdit1->SetPopupMenu(PopupMenu1);
  RichEdit1->SetTipFont(InterfaceFont());
  RichEdit1->SetTabOrder(1);

  Edit1 = new TEdit(this, QStringLiteral("Edit1"));
  Edit1->SetBounds(569, 194, 141, 25);
  Edit1->SetBiDiMode(TBiDiMode::bdRightToLeft);
  Edit1->SetColor(kCream);
  Edit1->SetFont(InterfaceFont());
  Edit1->SetTabOrder(2);

  // One pair of handlers serves four of the labels, since they only change the cursor and never
  // look at the sender.
  const auto move = Bind(this, &Tbookf::Label1MouseMove);
  const auto leave = Bind(this, &Tbookf::Label1MouseLeave);
  Label4 = HotSpot(QStringLiteral("Label4"), {720, 192, 73, 33}, Bind(this, &Tbookf::Button2Click),
                   Bind(this, &Tbookf::Label4MouseMove), Bind(this, &Tbookf::Label4MouseLeave));
  Label1 = HotSpot(QStringLiteral("Label1"), {761, 4, 33, 28}, Bind(this, &Tbookf::Label1Click),
                   move, leave);
  Label2 = HotSpot(QStringLiteral("Label2"), {727, 4, 33, 28}, Bind(this, &Tbookf::Label2Click),
                   move, leave);
  Label3 = HotSpot(QStringLiteral("Label3"), {710, 565, 65, 28}, Bind(this, &Tbookf::Label1Click),
                   move, leave);
  Label5 = HotSpot(QStringLiteral("Label5"), {32, 555, 80, 28}, Bind(this, &Tbookf::Label5Click),
                   move, leave);
  // What the painted buttons say, for screen readers.
  Label4->SetAccessible(QStringLiteral("بحث"),
                        QStringLiteral("يحدد الموضع التالي لكلمة البحث في الفصل المفتوح"));
  Label1->SetAccessible(QStringLiteral("إغلاق"), QStringLiteral("يغلق نافذة القراءة"));
  Label2->SetAccessible(QStringLiteral("تصغير"), QStringLiteral("يصغّر نوافذ البرنامج كلها"));
  Label3->SetAccessible(QStringLiteral("رجوع"), QStringLiteral("يغلق نافذة القراءة"));
  Label5->SetAccessible(QStringLiteral("طباعة"),
                        QStringLiteral("يطبع الفصل المفتوح على الطابعة الافتراضية"));
  // The panels the skin paints around the controls carry no words; these say what they hold.
  ListBox1->SetAccessible(QStringLiteral("فهرس الفصول"),
                          QStringLiteral("عناوين فصول الكتاب، يُفتح الفصل باختيار عنوانه"));
  RichEdit1->SetAccessible(QStringLiteral("نص الكتاب"), QStringLiteral("نص الفصل المفتوح"));
  Edit1->SetAccessible(QStringLiteral("كلمة البحث"),
                       QStringLiteral("كلمة يُبحث عنها في الفصل المفتوح بمفتاح الإدخال"));
  SetAccessibleName(QStringLiteral("نافذة القراءة"));
  // Escape leaves reading at full size first, then does what the close hot spot does.
  BindKey(QKeySequence(Qt::Key_Escape), Bind(this, &Tbookf::EscapeKey));
  BindKey(QKeySequence::Print, Bind(this, &Tbookf::Label5Click));
  BindKey(QKeySequence(Qt::Key_F11), Bind(this, &Tbookf::FullSizeKey));
  OnResize = Bind(this, &Tbookf::FormResize);

  OnCreate = Bind(this, &Tbookf::FormCreate);
  OnShow = Bind(this, &Tbookf::FormShow);
  OnKeyDown = Bind(this, &Tbookf::FormKeyDown);
}

// Form1 must exist by now: its RichEdit1 is borrowed to split the extracted text into lines, and
// loses whatever it held. Line i becomes row i, which stands for chapter i + 1, so the order of
// lines in the resource has to follow the chapter numbers.
void Tbookf::FormCreate(TObject*) {
  LoadKeyboardLayout(QStringLiteral("00000401"), KLF_ACTIVATE);
  ListBox1->Items()->Clear();
  // TempFile also remembers the path, so RemoveTempFiles can still clear the file if the run ends
  // before the deletion below.
  const QString list = content::TempFile(QStringLiteral("1.txt"));
  content::ExtractPlain(QStringLiteral("txt"), QStringLiteral("text1"), list);
  Form1->RichEdit1->Lines()->LoadFromFile(list);
  QStringList titles;
  TRichEditLines* lines = Form1->RichEdit1->Lines();
  for (int i = 0; i < lines->Count(); ++i) titles << (*lines)[i];
  ListBox1->Items()->AddStrings(titles);
  content::DeleteTempFile(list);
}

void Tbookf::FormShow(TObject*) {
  // A reader closed while at full size opens in its window again.
  ReadAtFullSize(false);
  SetWidth(800);
  SetHeight(600);
  Edit1->SetText(QString());
  // Chapters count from 1 and rows from 0: a hit in chapter 3 selects row 2.
  ListBox1->SetItemIndex(searchf->hit_chapter - 1);
  RichEdit1->SetFocus();
  // Only the length is set here; the chapter's text and the start of the selection must already be
  // in RichEdit1.
  RichEdit1->SetSelLength(searchf->hit_length);
  RichEdit1->Perform(EM_SCROLLCARET, 0, 0);
  Application->SetTopmost();
  LoadSkin(4);
}

void Tbookf::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) FindNext();
}

void Tbookf::ListBox1Click(TObject*) {
  const int n = ListBox1->ItemIndex() + 1;
  LoadChapter(RichEdit1, n);
  RichEdit1->Perform(EM_SCROLLCARET, 0, 0);
  // The file goes only after the load, which may read the chapter from it.
  content::DeleteTempFile(content::ChapterFile());
}

void Tbookf::Button2Click(TObject*) { FindNext(); }

void Tbookf::FindNext() {
  // With a selection at 120 of length 5 in a text of 1000, the search starts at 125 and covers the
  // remaining 875. With nothing selected it starts at 0, wherever the caret stands. A failed
  // search leaves the selection alone and does not wrap round, so repeating it searches the same
  // stretch again.
  const int start =
      RichEdit1->SelLength() != 0 ? RichEdit1->SelStart() + RichEdit1->SelLength() : 0;
  const int total = RichEdit1->GetTextLen();
  const QString word = Edit1->Text();
  const int pos = RichEdit1->FindText(word, start, total - start, stMatchCase);
  if (pos == -1) {
    ShowMessage(QStringLiteral("ليس هناك نتائج للبحث"));
    return;
  }
  // The start is set before the length, so that the final selection spans the whole match and the
  // next call begins after it.
  RichEdit1->SetFocus();
  RichEdit1->SetSelStart(pos);
  RichEdit1->Perform(EM_SCROLLCARET, 0, 0);
  // The match, not the word typed: marks passed over make it longer.
  RichEdit1->SetSelLength(RichEdit1->FoundLength());
}

void Tbookf::Label1Click(TObject*) { Close(); }

void Tbookf::Label2Click(TObject*) { Application->Minimize(); }

void Tbookf::Label5Click(TObject*) {
  // The corners give an area 4200 wide and 6300 high, set afresh before each print.
  RichEdit1->SetPageRect(TRect{100, 100, 4300, 6400});
  RichEdit1->Print(QStringLiteral("print"));
}

void Tbookf::N1Click(TObject*) { RichEdit1->CopyToClipboard(); }

namespace {
// About the number of characters a line of a printed book holds.
constexpr int kBookMeasure = 70;
}  // namespace

void Tbookf::FullSizeKey(TObject*) { ReadAtFullSize(!full_size_); }

void Tbookf::EscapeKey(TObject*) {
  if (full_size_) {
    ReadAtFullSize(false);
    return;
  }
  // Goes through the label's click rather than calling Close, so the key keeps following whatever
  // that hot spot is bound to.
  Label1->Click();
}

void Tbookf::ReadAtFullSize(bool on) {
  // FormShow calls this at each showing; without a change of state nothing is laid out again.
  if (on == full_size_) return;
  // Set before the window changes size, because FormResize reads it to choose the bounds.
  full_size_ = on;
  for (TControl* control :
       std::initializer_list<TControl*>{ListBox1, Edit1, Label1, Label2, Label3, Label4, Label5})
    control->SetVisible(!on);
  RichEdit1->SetMeasure(on ? kBookMeasure : 0);
  SetFullScreen(on);
  // Called directly so that the text gets its new bounds even if the switch raises no resize
  // event.
  FormResize(this);
  RichEdit1->SetFocus();
}

// The windowed bounds repeat those in the constructor; change both together, or the text will
// shift after the first resize.
void Tbookf::FormResize(TObject*) {
  if (full_size_)
    RichEdit1->SetBounds(0, 0, Width(), Height());
  else
    RichEdit1->SetBounds(45, 243, 711, 308);
}

void Tbookf::Label4MouseMove(TObject*, TShiftState, int, int) { HandCursor(); }
void Tbookf::Label4MouseLeave(TObject*) { DefaultCursor(); }
void Tbookf::Label1MouseMove(TObject*, TShiftState, int, int) { HandCursor(); }
void Tbookf::Label1MouseLeave(TObject*) { DefaultCursor(); }
