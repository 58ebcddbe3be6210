#include "forms/search.h"

#include <chrono>

#include "content/ChapterReadAhead.h"
#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "forms/chapter.h"
#include "forms/face.h"
#include "forms/work.h"
#include "platform/core/Application.h"
#include "platform/core/MessageBox.h"
#include "platform/richtext/TextModel.h"

using namespace platform;

Tsearchf* searchf = nullptr;

void THitTable::Allocate() {
  // Allocated at the first search and kept for later ones. The extra element lets hits be numbered
  // from 1 to kMaxHits. Old entries are not cleared, but the list has rows only for the slots the
  // latest search filled.
  if (!slots_) slots_ = std::make_unique<std::array<Tser_table, kMaxHits + 1>>();
}

THitTable ser_hits;

namespace {
std::array<QString, kMaxTitles + 1>& TitleTable() {
  // Built on first use and never destroyed, so the titles stay valid while other static objects
  // are torn down at exit.
  static auto* table = new std::array<QString, kMaxTitles + 1>();
  return *table;
}
}  // namespace

std::array<QString, kMaxTitles + 1>& chapter_titles = TitleTable();

Tsearchf::Tsearchf() : TSkinnedForm(QStringLiteral("searchf")) {
  SetClientSize(640, 251);
  SetColor(clBlack);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetKeyPreview(true);

  Edit1 = new TEdit(this, QStringLiteral("Edit1"));
  Edit1->SetBounds(220, 30, 127, 21);
  Edit1->SetBiDiMode(TBiDiMode::bdRightToLeft);
  Edit1->SetFont(InterfaceFont());
  Edit1->SetTabOrder(0);

  RichEdit1 = new TRichEdit(this, QStringLiteral("RichEdit1"));
  RichEdit1->SetBounds(8, 0, 185, 49);
  RichEdit1->SetVisible(false);
  RichEdit1->SetTabOrder(1);

  ListBox1 = new TListBox(this, QStringLiteral("ListBox1"));
  ListBox1->SetBounds(20, 74, 601, 142);
  ListBox1->SetBiDiMode(TBiDiMode::bdRightToLeft);
  ListBox1->SetFont(InterfaceFont());
  ListBox1->SetItemHeight(13);
  ListBox1->SetTabOrder(2);
  ListBox1->OnDblClick = Bind(this, &Tsearchf::ListBox1DblClick);

  const auto move = Bind(this, &Tsearchf::Label4MouseMove);
  const auto leave = Bind(this, &Tsearchf::Label4MouseLeave);
  Label4 = HotSpot(QStringLiteral("Label4"), {360, 24, 65, 33}, Bind(this, &Tsearchf::Button1Click),
                   move, leave);
  Label1 = HotSpot(QStringLiteral("Label1"), {610, 7, 25, 20}, Bind(this, &Tsearchf::Label1Click),
                   move, leave);
  Label2 = HotSpot(QStringLiteral("Label2"), {583, 6, 29, 25}, Bind(this, &Tsearchf::Label2Click),
                   move, leave);
  // What the painted buttons say, for screen readers.
  Label4->SetAccessible(QStringLiteral("ابحث"),
                        QStringLiteral("يبحث عن الكلمة في فصول الكتاب كلها"));
  Label1->SetAccessible(QStringLiteral("إغلاق"), QStringLiteral("يغلق نافذة البحث"));
  Label2->SetAccessible(QStringLiteral("تصغير"), QStringLiteral("يصغّر نوافذ البرنامج كلها"));
  Edit1->SetAccessible(QStringLiteral("كلمة البحث"),
                       QStringLiteral("كلمة يُبحث عنها في الكتاب كله بمفتاح الإدخال"));
  ListBox1->SetAccessible(QStringLiteral("نتائج البحث"),
                          QStringLiteral("موضع في الكتاب في كل سطر، يُفتح بالمسافة أو بنقرتين"));
  SetAccessibleName(QStringLiteral("نافذة البحث"));
  // Escape stops a search under way, its hits so far listed; otherwise it closes the window.
  BindKey(QKeySequence(Qt::Key_Escape), [this](TObject*) {
    if (searching_)
      stop_asked_ = true;
    else
      Label1->Click();
  });

  Panel1 = new TPanel(this, QStringLiteral("Panel1"));
  Panel1->SetBounds(20, 74, 601, 142);
  Panel1->SetBiDiMode(TBiDiMode::bdRightToLeft);
  Panel1->SetFont(InterfaceFont());
  Panel1->SetColor(clWhite);
  Panel1->SetFontColor(clBlack);

  Image1 = new TImage(this, QStringLiteral("Image1"));
  Image1->SetAlign(TAlign::alClient);

  OnShow = Bind(this, &Tsearchf::FormShow);
  OnKeyDown = Bind(this, &Tsearchf::FormKeyDown);
}

void Tsearchf::FormShow(TObject*) {
  // A word typed as soon as the window opens goes into the word field.
  Edit1->SetFocus();
  LoadSkin(3);
  TRichEditLines* lines = Form1->RichEdit1->Lines();
  const int n = std::min(lines->Count(), kMaxTitles);
  for (int i = 1; i <= n; ++i) chapter_titles[i] = (*lines)[i - 1];
}

void Tsearchf::Button1Click(TObject*) { Search(); }

void Tsearchf::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  Search();
}

namespace {

// A search that takes longer than this lets its window breathe, as often as kBreath: it
// repaints, shows how far it has got and takes Escape and the close hot spot.
constexpr std::chrono::milliseconds kQuiet{150};
constexpr std::chrono::milliseconds kBreath{30};

QString ArabicDigits(int number) {
  QString text = QString::number(number);
  for (QChar& c : text)
    if (c >= u'0' && c <= u'9') c = QChar(u'\u0660' + (c.unicode() - u'0'));
  return text;
}

QString Progress(int done, int chapters, int hits) {
  return QStringLiteral("يجري البحث: الفصل %1 من %2\nالنتائج حتى الآن: %3\n\nEsc يوقف البحث")
      .arg(ArabicDigits(done), ArabicDigits(chapters), ArabicDigits(hits));
}

}  // namespace

void Tsearchf::Search() {
  // An Enter or a click while the window breathes during a search starts no other.
  if (searching_) return;
  ListBox1->Items()->Clear();
  ser_hits.Allocate();
  content::EnsureTempDir();
  int hits = 0;
  TRichEditLines* data = Form1->RichEdit1->Lines();
  const int chapters = data->Count();
  const QString query = Edit1->Text();
  const QString gap(21, u' ');
  QStringList lines;
  // Lines gathered so far reach the list however the search ends, and the window breathes no
  // more.
  struct End {
    Tsearchf* form;
    QStringList& lines;
    ~End() {
      form->searching_ = false;
      form->Panel1->SetVisible(false);
      form->ListBox1->Items()->AddStrings(lines);
    }
  } end{this, lines};
  searching_ = true;
  stop_asked_ = false;
  using Clock = std::chrono::steady_clock;
  const bool shown = Visible();
  const Clock::time_point started = Clock::now();
  Clock::time_point breathed = started;
  // Paints and input, once the search has run long enough; true when it is to stop.
  const auto breathe = [&](int done) {
    const Clock::time_point now = Clock::now();
    if (now - started >= kQuiet && now - breathed >= kBreath) {
      Panel1->SetCaption(Progress(done, chapters, hits));
      if (!Panel1->Visible()) Panel1->SetVisible(true);
      Application->ProcessMessages();
      breathed = Clock::now();
    }
    // A window closed meanwhile in any way (the close hot spot, the window manager) stops it.
    return stop_asked_ || Application->Terminated() || (shown && !Visible());
  };
  // The chapters are inflated and read on every core, a window of them ahead of the one
  // searched; the chapter file still receives each chapter as its turn comes.
  content::ChapterReadAhead ahead(1, chapters, RichEdit1->BiDiMode() == TBiDiMode::bdRightToLeft);
  bool stopped = false;
  for (int n = 1; n <= chapters && hits < kMaxHits && !stopped; ++n) {
    platform::TextModel chapter;
    // A stop asked for while the chapter is awaited takes effect once it has been searched.
    const auto waiting = [&] { breathe(n - 1); };
    if (ahead.Take(n, chapter, waiting, kBreath)) {
      RichEdit1->Lines()->ExchangeModel(chapter);
      // The chapter searched before is freed on a worker.
      ahead.Drop(std::move(chapter));
    } else {
      RichEdit1->Lines()->LoadFromFile(content::ChapterFile());
    }
    RichEdit1->SetSelStart(0);
    RichEdit1->SetSelLength(0);
    // Chapters past the title table take their title straight from the data window.
    const QString title = n <= kMaxTitles ? chapter_titles[n] : (*data)[n - 1];
    int pos = RichEdit1->FindText(query, 0, RichEdit1->GetTextLen(), stMatchCase);
    while (pos != -1 && hits < kMaxHits) {
      const int k = ++hits;
      RichEdit1->SetSelStart(pos);
      // The match, not the query: marks passed over make it longer.
      RichEdit1->SetSelLength(RichEdit1->FoundLength());
      Tser_table& slot = ser_hits[k];
      slot.sel_start = RichEdit1->SelStart();
      slot.sel_length = RichEdit1->SelLength();
      slot.chapter = n;
      slot.title = title;
      const int next = RichEdit1->SelStart() + RichEdit1->SelLength();
      pos = RichEdit1->FindText(query, next, RichEdit1->GetTextLen() - next, stMatchCase);
      lines << query + gap + title;
    }
    stopped = breathe(n);
  }
  // The file keeps the last chapter whose turn came.
  ahead.Finish();
  if (hits == 0 && !stopped) ShowMessage(QStringLiteral("ليس هناك نتائج للبحث"));
}

void Tsearchf::ListBox1DblClick(TObject*) {
  if (searching_) return;
  const int s = ListBox1->ItemIndex() + 1;
  if (s < 1 || s > kMaxHits) return;
  const Tser_table& hit = ser_hits[s];
  {
    // A reader already showing paints the chapter once, at the hit, not first at its top.
    TRichEditLines* lines = bookf->RichEdit1->Lines();
    lines->BeginUpdate();
    struct Paint {
      TRichEditLines* lines;
      ~Paint() { lines->EndUpdate(); }
    } paint{lines};
    LoadChapter(bookf->RichEdit1, hit.chapter);
    hit_start = hit.sel_start;
    hit_length = hit.sel_length;
    hit_chapter = hit.chapter;
    bookf->RichEdit1->SetSelStart(hit_start);
    bookf->RichEdit1->Perform(EM_SCROLLCARET, 0, 0);
  }
  bookf->Show();
}

void Tsearchf::Label1Click(TObject*) {
  // A search under way stops, its hits so far listed, and the window closes as ever.
  if (searching_) stop_asked_ = true;
  Close();
}

void Tsearchf::Label2Click(TObject*) { Application->Minimize(); }

void Tsearchf::Label4MouseMove(TObject*, TShiftState, int, int) { HandCursor(); }

void Tsearchf::Label4MouseLeave(TObject*) { DefaultCursor(); }
