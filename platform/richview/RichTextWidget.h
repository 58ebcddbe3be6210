#pragma once

#include <QTextEdit>
#include <functional>

class QKeySequence;
class QMenu;

namespace platform {

// The toolkit widget behind a rich text view: a read-only text editor that tells its view when
// it is about to be shown (so the document is built only for views that are seen) and shows
// the view's context menu. It draws the rules that set a paragraph off (ParagraphRules), pages
// by the visible height less one line (PageStep) and asks its view for text size steps.
class RichTextWidget : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichTextWidget(QWidget* parent);
  // The text's width in pixels, centred in the widget; 0: the widget's whole width.
  void SetMeasure(int pixels);
  std::function<void()> about_to_show;
  // The view's context menu, made afresh for each right click with the widget as its parent
  // (the caller owns it); without one a right click shows nothing.
  std::function<QMenu*(QWidget* parent)> context_menu;
  // Chooses the context menu's item whose key this is, if one has it; true when one had it.
  std::function<bool(const QKeySequence& key)> menu_key;
  // When it is hidden (not merely minimised), and before it handles a key (which may move the
  // caret anywhere in the text), so that a view still filling its document can settle it first.
  std::function<void()> hidden;
  std::function<void()> before_key;
  // Ctrl with the wheel or with + (=), - and 0: text size steps, larger when positive, 0 for
  // the normal size.
  std::function<void(int steps)> zoom;
  // What a copy of the selection puts on the clipboard (Ctrl+C, the selection a middle click
  // pastes), the same as the view's own copy: null leaves it to the toolkit.
  std::function<QMimeData*()> copy_data;
  // Places in the text that lead elsewhere (a note's mark and the note's own number), by a point
  // of the viewport: whether one lies there, what resting the pointer on it shows (rich text,
  // empty for nothing), and following it at a click; follow returns whether it led anywhere.
  std::function<bool(QPoint)> link_at;
  std::function<QString(QPoint)> link_tip;
  std::function<bool(QPoint)> follow;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  QMimeData* createMimeDataFromSelection() const override;

 private:
  // Page Down or Page Up: the view moves by a page step and the caret keeps its place on the
  // screen (extend: the selection grows to it); at either end of the text the caret goes there.
  void StepPage(bool down, bool extend);
  int PageTarget(bool down, int top);

  void PlaceMeasure();

  int measure_ = 0;
  int wheel_rest_ = 0;  // wheel travel short of a whole notch
  QPoint press_at_;     // where the left button went down, for telling a click from a drag
  bool pressed_ = false;
};

}  // namespace platform
