/*
 * Keeps the control's text in a TextModel and shows a plain copy in a QTextEdit. LoadFromFile
 * decodes the file, fills the model, then the widget; text, line, selection and search calls
 * answer from the model. Positions count a line break as two characters, CR and LF, while the
 * widget's copy has a single LF, so the two numberings drift apart by one per line.
 */
#include "platform/RichEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTextEdit>

#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/richtext/Codepage.h"
#include "platform/richtext/FontMap.h"
#include "platform/richtext/TextModel.h"

namespace platform {

// The selection stays inside the model's text: sel_start and sel_start + sel_length lie between 0
// and its length.
struct TRichEdit::Impl {
  TextModel model;
  int sel_start = 0;
  int sel_length = 0;
  std::unique_ptr<QTextEdit> edit;
};

namespace {

// Plain text: lines end at CR LF, CR or LF; the model holds CR LF after every line but the last.
void PlainToModel(const QString& decoded, TextModel& model) {
  model.Clear();
  qsizetype from = 0;
  for (qsizetype i = 0; i < decoded.size(); ++i) {
    const QChar c = decoded[i];
    if (c == u'\r' || c == u'\n') {
      model.Append(QStringView(decoded).mid(from, i - from), 0);
      // Takes CR LF as one break. For "a\r\nb", i stops at 1, skips to 2, and the next line starts
      // at 3.
      if (c == u'\r' && i + 1 < decoded.size() && decoded[i + 1] == u'\n') ++i;
      model.EndParagraph(0);
      from = i + 1;
    }
  }
  // The last line has no break after it, so the loop never appends it; after a final break it is
  // empty.
  model.Append(QStringView(decoded).mid(from), 0);
}

}  // namespace

void TRichEditLines::LoadFromFile(const QString& path) {
  QFile file(path);
  // Thrown before anything changes, so the old text and selection survive a failed open.
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file %1").arg(path));
  const QByteArray bytes = file.readAll();
  TRichEdit::Impl* impl = owner_->impl();
  PlainToModel(DecodeCodepage(1256, bytes.constData(), static_cast<std::size_t>(bytes.size())), impl->model);
  // Offsets into the old text mean nothing in the new one.
  impl->sel_start = 0;
  impl->sel_length = 0;
  impl->edit->setPlainText(QString(impl->model.Text()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

int TRichEditLines::Count() const {
  const QString& text = owner_->Text();
  if (text.isEmpty()) return 0;
  // A final break ends a line without opening another: "a\r\nb" and "a\r\nb\r\n" both count 2.
  int count = static_cast<int>(text.count(QStringLiteral("\r\n"))) + 1;
  if (text.endsWith(QStringLiteral("\r\n"))) --count;
  return count;
}

QString TRichEditLines::operator[](int index) const {
  // The whole text is split anew at each call. An index out of range gives an empty string, just
  // as an empty line does, so callers need Count to tell them apart.
  const QStringList lines = owner_->Text().split(QStringLiteral("\r\n"));
  return index >= 0 && index < lines.size() ? lines[index] : QString();
}

TRichEdit::TRichEdit(TForm* owner, const QString& name)
    : TControl(owner, name), impl_(std::make_unique<Impl>()), lines_(this) {
  impl_->edit = std::make_unique<QTextEdit>(owner->Widget());
  impl_->edit->setObjectName(name);
}

TRichEdit::~TRichEdit() = default;

QWidget* TRichEdit::Widget() const { return impl_->edit.get(); }

const QString& TRichEdit::Text() const { return impl_->model.Text(); }
int TRichEdit::GetTextLen() const { return impl_->model.Length(); }
const TextModel& TRichEdit::Model() const { return impl_->model; }
void TRichEdit::SetBookFace(const QString& family) { FontMap::SetBookFace(family); }
int TRichEdit::SelStart() const { return impl_->sel_start; }
void TRichEdit::SetSelStart(int position) {
  impl_->sel_start = std::clamp(position, 0, GetTextLen());
  // Moving the start drops the length, so callers set SelStart first and SelLength after it.
  impl_->sel_length = 0;
}
int TRichEdit::SelLength() const { return impl_->sel_length; }
void TRichEdit::SetSelLength(int length) {
  // With 10 characters and a start of 8, a length of 5 becomes 2.
  impl_->sel_length = std::clamp(length, 0, GetTextLen() - impl_->sel_start);
}
QString TRichEdit::SelText() const { return Text().mid(impl_->sel_start, impl_->sel_length); }

int TRichEdit::FindText(const QString& text, int start, int length, TSearchTypes options) const {
  if (text.isEmpty() || start < 0 || length < text.size()) return -1;
  const Qt::CaseSensitivity cs = (options & stMatchCase) ? Qt::CaseSensitive : Qt::CaseInsensitive;
  // The match must lie wholly inside the window, and its index is relative to it: start 5 with a
  // hit at 3 returns 8. A window running past the end of the text is cut there.
  const qsizetype found = QStringView(Text()).mid(start, length).indexOf(text, 0, cs);
  return found < 0 ? -1 : start + static_cast<int>(found);
}

void TRichEdit::SetFocus() { TControl::SetFocus(); }

long TRichEdit::Perform(unsigned message, unsigned long, long) {
  // Other messages are accepted without effect; the result is 0 either way.
  if (message == EM_SCROLLCARET) impl_->edit->ensureCursorVisible();
  return 0;
}

void TRichEdit::CopyToClipboard() { QApplication::clipboard()->setText(SelText()); }

void TRichEdit::SetReadOnly(bool on) { impl_->edit->setReadOnly(on); }
void TRichEdit::SetScrollBars(TScrollStyle style) {
  const bool vertical = style == TScrollStyle::ssVertical || style == TScrollStyle::ssBoth;
  const bool horizontal = style == TScrollStyle::ssHorizontal || style == TScrollStyle::ssBoth;
  // A chosen bar stays visible even when the text fits; the other is hidden.
  impl_->edit->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  impl_->edit->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
void TRichEdit::SetFlat(bool flat) { impl_->edit->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel); }
void TRichEdit::SetPopupMenu(TPopupMenu*) {}
void TRichEdit::SetColor(TColor color) { TControl::SetColor(color); }
void TRichEdit::SetBiDiMode(TBiDiMode mode) { TControl::SetBiDiMode(mode); }

}  // namespace platform
