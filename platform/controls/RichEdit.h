#pragma once

#include <QRect>
#include <QString>
#include <memory>

#include "platform/core/Control.h"
#include "platform/core/Rect.h"

class QTextEdit;

namespace platform {

class TRichEdit;
class TPopupMenu;
class TextModel;
struct TFont;

enum TSearchType : unsigned { stWholeWord = 1, stMatchCase = 2 };
using TSearchTypes = unsigned;
enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

constexpr unsigned EM_SCROLLCARET = 0x00B7;

// The lines of a rich text view, counted as paragraphs.
class TRichEditLines {
 public:
  explicit TRichEditLines(TRichEdit* owner) : owner_(owner) {}
  // Replaces the whole content with the file, read as RTF or, when it is not RTF, as plain
  // Windows-1256 text. Throws Exception("Cannot open file <path>") or
  // Exception("Failed to Load Stream").
  void LoadFromFile(const QString& path);
  // The same for a file's bytes already in memory (a chapter just inflated); never fails.
  void LoadFromBytes(const QByteArray& bytes);
  // The same for a model read elsewhere (on another thread, for instance); the view takes it.
  void LoadFromModel(TextModel&& model);
  // The same, and model receives what the view held, so that the caller chooses where (on what
  // thread) the old content is freed.
  void ExchangeModel(TextModel& model);
  // Between these, loads and selections change a shown view without painting it; the end
  // paints what they left, so that a chapter opened at a place shows that place in its first
  // frame. They nest.
  void BeginUpdate();
  void EndUpdate();
  // An empty last line is not counted.
  int Count() const;
  QString operator[](int index) const;

 private:
  void Replaced();

  TRichEdit* owner_;
};

// A read-mostly rich text view. Positions count UTF-16 characters of the plain text, each
// paragraph end being the two characters CR LF. A view whose form is never shown keeps only
// its model.
class TRichEdit : public TControl {
 public:
  TRichEdit(TForm* owner, const QString& name);
  ~TRichEdit() override;
  QWidget* Widget() const override;

  TRichEditLines* Lines() { return &lines_; }
  // The whole text, in place: valid until the next load.
  QStringView Text() const;
  int GetTextLen() const;

  int SelStart() const;
  void SetSelStart(int position);
  int SelLength() const;
  // The start stays; the end is clamped at the end of the text; the caret is scrolled into view.
  void SetSelLength(int length);
  QString SelText() const;

  // The size of the shown text in percent of the document's, 100 at first; the user steps it
  // with Ctrl and the wheel or +, = and -, and Ctrl+0 resets it. It stays for every document
  // loaded and changes nothing else: positions, the selection, finding and printing.
  static constexpr int kMinZoom = 50;
  static constexpr int kMaxZoom = 300;
  int Zoom() const;
  void SetZoom(int percent);  // clamped to kMinZoom..kMaxZoom

  // First occurrence of text in [start, start + length), or -1; an empty text is never found.
  // Marks and the tatweel are passed over and a plain alef stands for every alef form (see
  // TextModel::FindMatch); stMatchCase keeps Latin letters case-sensitive.
  int FindText(const QString& text, int start, int length, TSearchTypes options);
  // How many characters the last FindText's match covers, its word's marks taken in: what
  // selects the whole match. 0 after a find that found nothing, and after a load.
  int FoundLength() const;

  void SetFocus() override;
  long Perform(unsigned message, unsigned long wparam, long lparam);
  void CopyToClipboard();

  void SetReadOnly(bool on);
  void SetScrollBars(TScrollStyle style);
  void SetFlat(bool flat);
  void SetPopupMenu(TPopupMenu* menu);
  // The face of the note shown when the pointer rests on its mark. A click on a mark selects its
  // note and brings it into view; a click on the note's own number goes back to the mark.
  void SetTipFont(const TFont& font);
  // Lines of about this many characters of the text's face and size, centred in the view, for
  // reading at full size; 0: lines as wide as the view.
  void SetMeasure(int characters);
  void SetColor(TColor color) override;
  void SetBiDiMode(TBiDiMode mode) override;

  // The printed area of every page, in printer device pixels.
  void SetPageRect(const TRect& rect) { page_rect_ = rect; }
  TRect PageRect() const { return page_rect_; }
  // Prints the whole content as one job named caption on the default printer.
  void Print(const QString& caption);

  // The content as read: text, runs and paragraph formats (what the view and the printed page
  // show).
  const TextModel& Model() const;
  // The face that fonts named by documents but missing here are shown in (every view).
  static void SetBookFace(const QString& family);

  // Internal: the model and the view.
  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  std::unique_ptr<Impl> impl_;
  TRichEditLines lines_;
  TRect page_rect_;
};

}  // namespace platform
