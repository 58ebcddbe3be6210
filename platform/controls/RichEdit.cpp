#include "platform/controls/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFont>
#include <QFontMetricsF>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <limits>

#include "platform/controls/DeferredWidget.h"
#include "platform/controls/PopupMenu.h"
#include "platform/core/Font.h"
#include "platform/core/Form.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/DocumentStream.h"
#include "platform/richtext/TextModel.h"
#include "platform/richview/DocumentBuilder.h"
#include "platform/richview/FontMap.h"
#include "platform/richview/PageStep.h"
#include "platform/richview/RichTextWidget.h"
#include "platform/richview/SelectionExport.h"
#include "platform/richview/TextViews.h"

namespace platform {

namespace {

// What a load into a shown view reads and shows before its first paint, in characters of text:
// several screens even at the smallest text size.
constexpr int kFirstSlice = 4096;
// What each later turn of the event loop reads and adds; the toolkit lays out each addition as
// it goes in, so a turn stays short.
constexpr int kSlice = 4096;
// How long the rest waits after the first paint, as the toolkit's own background layout does: a
// reader going from title to title pays nothing for the chapters passed over.
constexpr int kRestDelayMs = 10;

// The text sizes a view steps through, in percent of the document's own.
constexpr int kZoomSteps[] = {50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};

int SteppedZoom(int zoom, int steps) {
  const int* begin = std::begin(kZoomSteps);
  const int* end = std::end(kZoomSteps);
  // From a size between two steps, one step up is the next larger, one down the next smaller.
  const int* at = std::lower_bound(begin, end, zoom);
  int index = static_cast<int>(at - begin);
  if (at == end || *at != zoom) {
    if (steps > 0) {
      --steps;
    } else if (steps < 0) {
      --index;
      ++steps;
    }
  }
  index = std::clamp(index + steps, 0, static_cast<int>(std::size(kZoomSteps)) - 1);
  return kZoomSteps[index];
}

}  // namespace

// The model is the content; the Qt document exists only once the widget has been about to
// show, so that views nobody sees (a data holder, a search's hidden view) cost no layout.
struct TRichEdit::Impl {
  TextModel model;
  int sel_start = 0;
  int sel_length = 0;
  int found_length = 0;
  std::unique_ptr<DeferredWidget> host;
  RichTextWidget* edit = nullptr;  // made at the first showing, a child of the host
  TPopupMenu* popup = nullptr;
  TScrollStyle scroll_bars = TScrollStyle::ssNone;
  bool flat = false;
  std::unique_ptr<QTextDocument> document;
  bool document_current = false;
  bool scroll_pending = false;
  bool syncing = false;  // the view's selection is being set from the model
  int zoom = 100;        // text size in percent, kept for every document loaded
  int updating = 0;      // BeginUpdate calls not yet ended
  // A load still arriving in a shown view: its bytes read into the model and the document
  // filled from the model a slice at each turn of the event loop, after the first paint. What
  // needs the whole model reads the rest at once (FinishReading); what needs a place in the
  // document fills it up to there (FillThrough).
  QByteArray stream_bytes;
  std::unique_ptr<DocumentStream> reading;
  std::unique_ptr<DocumentFiller> filling;
  QTimer stream_timer;

  // The notes' face, made into the toolkit's font only when a note is first shown: a face the
  // executable carries is registered then, not while the windows are made.
  TFont tip_font;
  int measure = 0;  // characters a line holds, 0 for the view's width

  void ApplyMeasure();

  QWidget* MakeEditor(QWidget* parent);
  // The note whose mark (or, with on_number, whose own number) lies under a point of the
  // viewport, or -1.
  int NoteAt(QPoint point, bool* on_number);
  bool OnSpan(QPoint point, int start, int length);
  QString NoteTip(QPoint point);
  bool FollowNote(QPoint point);
  void Select(int start, int length);
  void SetZoom(int percent);
  void ApplySettings();
  void Render();
  template <typename Fill>
  void FillUnpaged(Fill fill);
  QMimeData* SelectionData();
  void ShowSelection(bool scroll);
  void ScrollToSelection();
  // A cursor of the shown document at a position of the model.
  QTextCursor CursorAt(int position) const;
  void TakeSelectionFromView();
  void ResetSelection();
  void StartStream(const QByteArray& bytes, bool rtl);
  void StreamStep();
  void FinishReading();
  void FillThrough(int position);
  void StopStream();
  void SettleWhenHidden();
  void OpenLink(const QString& target);
};

QWidget* TRichEdit::Impl::MakeEditor(QWidget* parent) {
  edit = new RichTextWidget(parent);
  ApplySettings();
  edit->about_to_show = [this] {
    if (!document_current) Render();
  };
  edit->hidden = [this] { SettleWhenHidden(); };
  edit->before_key = [this] { FillThrough(std::numeric_limits<int>::max()); };
  edit->zoom = [this](int steps) { SetZoom(steps == 0 ? 100 : SteppedZoom(zoom, steps)); };
  edit->copy_data = [this] { return SelectionData(); };
  // Notes lead to their marks and back; links to an address or a place in the chapter.
  edit->link_at = [this](QPoint point) {
    bool on_number = false;
    return NoteAt(point, &on_number) >= 0 || !edit->anchorAt(point).isEmpty();
  };
  edit->link_tip = [this](QPoint point) {
    const QString tip = NoteTip(point);
    return tip.isEmpty() ? edit->anchorAt(point).toHtmlEscaped() : tip;
  };
  edit->follow = [this](QPoint point) {
    if (FollowNote(point)) return true;
    const QString target = edit->anchorAt(point);
    if (target.isEmpty()) return false;
    OpenLink(target);
    return true;
  };
  QObject::connect(edit, &QTextEdit::cursorPositionChanged, [this] { TakeSelectionFromView(); });
  QObject::connect(edit, &QTextEdit::selectionChanged, [this] { TakeSelectionFromView(); });
  return edit;
}

void TRichEdit::Impl::ApplySettings() {
  if (!edit) return;
  const bool vertical =
      scroll_bars == TScrollStyle::ssVertical || scroll_bars == TScrollStyle::ssBoth;
  const bool horizontal =
      scroll_bars == TScrollStyle::ssHorizontal || scroll_bars == TScrollStyle::ssBoth;
  edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  edit->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
  edit->context_menu = nullptr;
  edit->menu_key = nullptr;
  if (popup) {
    edit->context_menu = [menu = popup](QWidget* parent) { return menu->BuildMenu(parent); };
    edit->menu_key = [menu = popup](const QKeySequence& key) { return menu->ChooseByKey(key); };
  }
}

void TRichEdit::Impl::SetZoom(int percent) {
  percent = std::clamp(percent, TRichEdit::kMinZoom, TRichEdit::kMaxZoom);
  if (percent == zoom) return;
  zoom = percent;
  if (!edit || !document_current) return;
  // The line at the top of the view stays there at the new size.
  const QPoint corner(edit->viewport()->width() / 2, 0);
  const int top = model.FromDocumentPosition(edit->cursorForPosition(corner).position());
  Render();
  QTextCursor at(document.get());
  at.setPosition(model.ToDocumentPosition(top));
  // Read before the scroll value: finding where the line lies lays the text out down to it.
  const int y = edit->cursorRect(at).top();
  QScrollBar* bar = edit->verticalScrollBar();
  bar->setValue(bar->value() + y);
}

// Filled with no page to lay out on, then given its page back: the toolkit then lays out only
// what the first paint shows, and the rest from a timer while the program takes input. Filled
// on a page, the whole chapter would be laid out in one go at the end of the edit. The caret
// goes to the start before the page comes back: moving it later would lay out everything up to
// where the filling left it, the end.
template <typename Fill>
void TRichEdit::Impl::FillUnpaged(Fill fill) {
  syncing = true;
  if (!document) {
    document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    edit->setDocument(document.get());
  }
  const QSizeF page = document->pageSize();
  document->setPageSize(QSizeF(0, 0));
  fill();
  edit->setTextCursor(QTextCursor(document.get()));
  document->setPageSize(page);
  document_current = true;
  edit->verticalScrollBar()->setValue(0);
  edit->horizontalScrollBar()->setValue(0);
  syncing = false;
}

void TRichEdit::Impl::Render() {
  FinishReading();
  StopStream();
  FillUnpaged([this] { FillTextDocument(*document, model, zoom / 100.0); });
  ApplyMeasure();
  ShowSelection(scroll_pending);
}

void TRichEdit::Impl::ShowSelection(bool scroll) {
  if (!document_current) {
    scroll_pending = scroll_pending || scroll;
    return;
  }
  scroll_pending = false;
  FillThrough(sel_start + sel_length);
  QTextCursor cursor(document.get());
  cursor.setPosition(model.ToDocumentPosition(sel_start));
  cursor.setPosition(model.ToDocumentPosition(sel_start + sel_length), QTextCursor::KeepAnchor);
  // The toolkit would bring the caret just into view at the nearest edge; the view moves only
  // when asked, and then to show the selection in its context.
  QScrollBar* bar = edit->verticalScrollBar();
  const int top = bar->value();
  syncing = true;
  edit->setTextCursor(cursor);
  syncing = false;
  bar->setValue(top);
  if (scroll) ScrollToSelection();
}

QTextCursor TRichEdit::Impl::CursorAt(int position) const {
  QTextCursor cursor(document.get());
  cursor.setPosition(model.ToDocumentPosition(position));
  return cursor;
}

// A selection out of view is brought to about a third of the way down, with its context above
// it, and no line cut at the top.
void TRichEdit::Impl::ScrollToSelection() {
  // The context below the selection is to be laid out too, so that the scroll range reaches it.
  FillThrough(sel_start + sel_length + kSlice);
  const QTextCursor start = CursorAt(sel_start);
  const QRect first = edit->cursorRect(start);
  const QRect last = edit->cursorRect(CursorAt(sel_start + sel_length));
  const int height = edit->viewport()->height();
  if (first.top() >= 0 && last.bottom() < height) return;
  QScrollBar* bar = edit->verticalScrollBar();
  const int y = first.top() + bar->value();
  QAbstractTextDocumentLayout* layout = document->documentLayout();
  for (QTextBlock block = start.block(); block.isValid(); block = block.next()) {
    if (layout->blockBoundingRect(block).bottom() > y + height) break;
  }
  // The scroll range follows the document's size only at the next turn of the event loop: the
  // end of the range is taken from the size, as the range will be.
  const int range_end = std::max(layout->documentSize().toSize().height() - height, 0);
  bar->setMaximum(std::max(bar->maximum(), range_end));
  bar->setValue(ContextTop(*document, y, height, range_end));
}

void TRichEdit::Impl::TakeSelectionFromView() {
  if (syncing || !document_current) return;
  const QTextCursor cursor = edit->textCursor();
  const int start = model.FromDocumentPosition(cursor.selectionStart());
  const int end = model.FromDocumentPosition(cursor.selectionEnd());
  sel_start = start;
  sel_length = end - start;
}

void TRichEdit::Impl::ResetSelection() {
  sel_start = 0;
  sel_length = 0;
  found_length = 0;
  scroll_pending = false;
}

void TRichEdit::Impl::StartStream(const QByteArray& bytes, bool rtl) {
  StopStream();
  stream_bytes = bytes;
  reading = std::make_unique<DocumentStream>(
      stream_bytes.constData(), static_cast<std::size_t>(stream_bytes.size()), rtl, model);
  FillUnpaged([this] {
    filling = std::make_unique<DocumentFiller>(*document, zoom / 100.0);
    // At least one paragraph, however long, so that the first paint has text to show.
    for (int length = kFirstSlice;; length *= 2) {
      const bool whole = reading->ReadUntil(length);
      filling->Fill(model, whole, std::numeric_limits<int>::max());
      if (whole || filling->Paragraphs() > 0 || length > std::numeric_limits<int>::max() / 2) break;
    }
  });
  ApplyMeasure();
  if (reading->Done()) {
    reading.reset();
    stream_bytes = QByteArray();
  }
  if (filling->Done()) filling.reset();
  if (reading || filling) stream_timer.start(kRestDelayMs);
}

void TRichEdit::Impl::StreamStep() {
  stream_timer.setInterval(0);
  if (reading && reading->ReadUntil(model.Length() + kSlice)) {
    reading.reset();
    stream_bytes = QByteArray();
  }
  if (filling) {
    const ParagraphList paragraphs = model.Paragraphs();
    const auto next = static_cast<std::size_t>(filling->Paragraphs());
    const int from = next < paragraphs.size() ? paragraphs[next].start : model.Length();
    // Added at the end of the document: nothing above moves, so neither does the view.
    syncing = true;
    filling->Fill(model, !reading, model.ParagraphAt(from + kSlice));
    syncing = false;
    if (filling->Done()) filling.reset();
  }
  if (!reading && !filling) stream_timer.stop();
}

// A place in the document is shown with the caret at its start; an address goes to the
// desktop's browser (or mail program), which fetches it: the program itself never does. Only
// the schemes of the web and of mail are handed on, never a local file or a program's scheme.
void TRichEdit::Impl::OpenLink(const QString& target) {
  if (target.startsWith(QLatin1Char('#'))) {
    FinishReading();
    const auto found = model.Bookmarks().find(target.mid(1).toStdU16String());
    if (found == model.Bookmarks().end()) return;
    sel_start = found->second;
    sel_length = 0;
    ShowSelection(true);
    return;
  }
  const QUrl url(target, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto")))
    QDesktopServices::openUrl(url);
}

void TRichEdit::Impl::FinishReading() {
  if (!reading) return;
  reading->ReadUntil(std::numeric_limits<int>::max());
  reading.reset();
  stream_bytes = QByteArray();
  if (!filling) stream_timer.stop();
}

void TRichEdit::Impl::FillThrough(int position) {
  if (!filling || model.ParagraphAt(position) < filling->Paragraphs()) return;
  FinishReading();
  syncing = true;
  filling->Fill(model, true, model.ParagraphAt(position));
  syncing = false;
  if (filling->Done()) {
    filling.reset();
    stream_timer.stop();
  }
}

void TRichEdit::Impl::StopStream() {
  stream_timer.stop();
  filling.reset();
  reading.reset();
  stream_bytes = QByteArray();
}

void TRichEdit::Impl::SettleWhenHidden() {
  if (!reading && !filling) return;
  // Nobody sees the rest arrive: the model is read whole now, and the document is made whole
  // at the next showing.
  FinishReading();
  StopStream();
  document_current = false;
}

void TRichEditLines::LoadFromFile(const QString& path) {
  TextModel loaded;
  DocumentLoader::LoadFile(path.toStdString(), owner_->BiDiMode() == TBiDiMode::bdRightToLeft,
                           loaded);
  TRichEdit::Impl* impl = owner_->impl();
  impl->StopStream();
  impl->model = std::move(loaded);
  Replaced();
}

void TRichEditLines::LoadFromBytes(const QByteArray& bytes) {
  TRichEdit::Impl* impl = owner_->impl();
  const bool rtl = owner_->BiDiMode() == TBiDiMode::bdRightToLeft;
  impl->StopStream();
  if (!impl->edit || !impl->edit->isVisible()) {
    DocumentLoader::LoadBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()), rtl,
                              impl->model);
    Replaced();
    return;
  }
  // A shown view paints the start of the text before the rest has been read.
  impl->ResetSelection();
  impl->StartStream(bytes, rtl);
  impl->edit->viewport()->repaint();
}

void TRichEditLines::LoadFromModel(TextModel&& model) {
  owner_->impl()->StopStream();
  owner_->impl()->model = std::move(model);
  Replaced();
}

void TRichEditLines::ExchangeModel(TextModel& model) {
  owner_->impl()->StopStream();
  std::swap(owner_->impl()->model, model);
  Replaced();
}

void TRichEditLines::Replaced() {
  TRichEdit::Impl* impl = owner_->impl();
  impl->ResetSelection();
  impl->document_current = false;
  if (impl->edit && impl->edit->isVisible()) {
    impl->Render();
    // Painted at once, before the toolkit's layout timer can run a step ahead of the paint.
    impl->edit->viewport()->repaint();
  }
}

void TRichEditLines::BeginUpdate() {
  TRichEdit::Impl* impl = owner_->impl();
  if (impl->updating++ == 0 && impl->edit) impl->edit->viewport()->setUpdatesEnabled(false);
}

void TRichEditLines::EndUpdate() {
  TRichEdit::Impl* impl = owner_->impl();
  if (impl->updating == 0 || --impl->updating > 0 || !impl->edit) return;
  impl->edit->viewport()->setUpdatesEnabled(true);
  if (impl->edit->isVisible()) impl->edit->viewport()->repaint();
}

int TRichEditLines::Count() const { return owner_->Model().LineCount(); }

QString TRichEditLines::operator[](int index) const {
  return AsQt(owner_->Model().Line(index)).toString();
}

TRichEdit::TRichEdit(TForm* owner, const QString& name)
    : TControl(owner, name), impl_(std::make_unique<Impl>()), lines_(this) {
  Impl* impl = impl_.get();
  impl->host = std::make_unique<DeferredWidget>(
      owner->Widget(), [impl](QWidget* parent) { return impl->MakeEditor(parent); });
  impl->host->setObjectName(name);
  QObject::connect(&impl->stream_timer, &QTimer::timeout, [impl] { impl->StreamStep(); });
}

TRichEdit::~TRichEdit() {
  impl_->StopStream();
  // The widget lets go of the document before either is deleted.
  impl_->host.reset();
  impl_->edit = nullptr;
  impl_->document.reset();
}

QWidget* TRichEdit::Widget() const { return impl_->host.get(); }

// What reads the model reads the whole of a load still arriving.
QStringView TRichEdit::Text() const {
  impl_->FinishReading();
  return AsQt(impl_->model.Text());
}
int TRichEdit::GetTextLen() const {
  impl_->FinishReading();
  return impl_->model.Length();
}
const TextModel& TRichEdit::Model() const {
  impl_->FinishReading();
  return impl_->model;
}
void TRichEdit::SetBookFace(const QString& family) { FontMap::SetBookFace(family); }

int TRichEdit::SelStart() const { return impl_->sel_start; }

void TRichEdit::SetSelStart(int position) {
  impl_->sel_start = std::clamp(position, 0, GetTextLen());
  impl_->sel_length = 0;
  impl_->ShowSelection(false);
}

int TRichEdit::SelLength() const { return impl_->sel_length; }

void TRichEdit::SetSelLength(int length) {
  impl_->sel_length = std::clamp(length, 0, GetTextLen() - impl_->sel_start);
  impl_->ShowSelection(true);
}

int TRichEdit::Zoom() const { return impl_->zoom; }
void TRichEdit::SetZoom(int percent) { impl_->SetZoom(percent); }

QString TRichEdit::SelText() const {
  return Text().mid(impl_->sel_start, impl_->sel_length).toString();
}

int TRichEdit::FindText(const QString& text, int start, int length, TSearchTypes options) {
  impl_->FinishReading();
  const TextMatch match =
      impl_->model.FindMatch(AsModelText(text), start, length, (options & stMatchCase) != 0);
  impl_->found_length = match.length;
  return match.position;
}

int TRichEdit::FoundLength() const { return impl_->found_length; }

void TRichEdit::SetFocus() { TControl::SetFocus(); }

long TRichEdit::Perform(unsigned message, unsigned long, long) {
  if (message == EM_SCROLLCARET) impl_->ShowSelection(true);
  return 0;
}

bool TRichEdit::Impl::OnSpan(QPoint point, int start, int length) {
  const QRect a = edit->cursorRect(CursorAt(start));
  const QRect b = edit->cursorRect(CursorAt(start + length));
  // A span on one line: between its two ends, the height of its line.
  if (a.top() != b.top()) return false;
  const QRect span(QPoint(std::min(a.left(), b.left()), a.top()),
                   QPoint(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
  return span.contains(point);
}

int TRichEdit::Impl::NoteAt(QPoint point, bool* on_number) {
  if (!edit || !document_current || reading || model.NoteLinks().empty()) return -1;
  const int at = model.FromDocumentPosition(edit->cursorForPosition(point).position());
  const std::vector<NoteLink>& notes = model.NoteLinks();
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const NoteLink& n = notes[i];
    for (const bool number : {false, true}) {
      const int start = number ? n.note : n.mark;
      const int length = number ? n.note_length : n.mark_length;
      if (start < 0 || at < start || at > start + length) continue;
      if (filling && model.ParagraphAt(start) >= filling->Paragraphs()) continue;
      if (!OnSpan(point, start, length)) continue;
      *on_number = number;
      return static_cast<int>(i);
    }
  }
  return -1;
}

// A note is its number's paragraph.
static std::pair<int, int> NoteSpan(const TextModel& model, const NoteLink& note) {
  const Paragraph paragraph =
      model.Paragraphs()[static_cast<std::size_t>(model.ParagraphAt(note.note))];
  return {note.note, paragraph.start + paragraph.length - note.note};
}

QString TRichEdit::Impl::NoteTip(QPoint point) {
  bool on_number = false;
  const int index = NoteAt(point, &on_number);
  const NoteLink* note = model.NoteAt(index);
  if (!note || on_number || note->note < 0) return {};
  const auto [start, length] = NoteSpan(model, *note);
  const int text_start = start + note->note_length;
  const QString text =
      AsQt(model.Text()).mid(text_start, start + length - text_start).trimmed().toString();
  // Wrapped at a readable width, right to left, in the face the rest of the interface uses.
  return QStringLiteral(
             "<table dir=\"rtl\" width=\"360\"><tr><td style=\"font-family:'%1'; "
             "font-size:15px\">%2</td></tr></table>")
      .arg(ToQFont(tip_font).family(), text.toHtmlEscaped());
}

bool TRichEdit::Impl::FollowNote(QPoint point) {
  bool on_number = false;
  const NoteLink* note = model.NoteAt(NoteAt(point, &on_number));
  if (!note) return false;
  if (on_number) {
    if (note->mark < 0) return false;
    Select(note->mark, note->mark_length);
  } else {
    if (note->note < 0) return false;
    const auto [start, length] = NoteSpan(model, *note);
    Select(start, length);
  }
  return true;
}

void TRichEdit::Impl::Select(int start, int length) {
  sel_start = start;
  sel_length = length;
  ShowSelection(true);
}

// The selection as the clipboard takes it, from the model: one copy for the menu and the keys.
QMimeData* TRichEdit::Impl::SelectionData() {
  FinishReading();
  auto* data = new QMimeData;
  if (sel_length <= 0) return data;
  data->setText(SelectionExport::PlainText(model, sel_start, sel_length));
  data->setHtml(SelectionExport::Html(model, sel_start, sel_length));
  return data;
}

void TRichEdit::CopyToClipboard() {
  impl_->FinishReading();
  if (impl_->sel_length <= 0) return;
  QApplication::clipboard()->setMimeData(impl_->SelectionData());
}

void TRichEdit::SetReadOnly(bool) {
  // The toolkit widget is read-only whatever the setting: the model is the content.
}

void TRichEdit::SetScrollBars(TScrollStyle style) {
  impl_->scroll_bars = style;
  impl_->ApplySettings();
}

void TRichEdit::SetFlat(bool flat) {
  impl_->flat = flat;
  impl_->ApplySettings();
}

void TRichEdit::SetPopupMenu(TPopupMenu* menu) {
  impl_->popup = menu;
  impl_->ApplySettings();
}

void TRichEdit::SetTipFont(const TFont& font) { impl_->tip_font = font; }

void TRichEdit::SetMeasure(int characters) {
  impl_->measure = std::max(characters, 0);
  impl_->ApplyMeasure();
}

// The measure in pixels follows the face and size of the text at the top of the view, so that
// it holds the same number of characters at every text size.
void TRichEdit::Impl::ApplyMeasure() {
  if (!edit) return;
  if (measure == 0 || !document_current) {
    edit->SetMeasure(0);
    return;
  }
  // A character's width is taken from the text itself: the face's own average is a Latin
  // letter's, and joined Arabic letters are narrower.
  QTextCursor top = edit->cursorForPosition(QPoint(edit->viewport()->width() / 2, 0));
  const QFontMetricsF metrics(top.charFormat().font());
  QString sample = top.block().text().left(400);
  for (QTextBlock next = top.block().next(); sample.size() < 200 && next.isValid();
       next = next.next())
    sample += u' ' + next.text().left(400);
  const double width = sample.size() >= 20 ? metrics.horizontalAdvance(sample) / sample.size()
                                           : metrics.averageCharWidth();
  edit->SetMeasure(static_cast<int>(measure * width));
}

void TRichEdit::SetColor(TColor color) { TControl::SetColor(color); }
void TRichEdit::SetBiDiMode(TBiDiMode mode) { TControl::SetBiDiMode(mode); }

}  // namespace platform
