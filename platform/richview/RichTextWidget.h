#pragma once

#include <QTextEdit>
#include <functional>

namespace platform {

class TPopupMenu;

// The toolkit widget behind a rich text view: a read-only text editor that tells its view when
// it is about to be shown (so the document is built only for views that are seen) and shows
// the view's context menu. It draws the rules that set a paragraph off (ParagraphRules).
class RichTextWidget : public QTextEdit {
  Q_OBJECT
 public:
  explicit RichTextWidget(QWidget* parent);
  void SetPopupMenu(TPopupMenu* menu) { popup_ = menu; }
  std::function<void()> about_to_show;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  TPopupMenu* popup_ = nullptr;
};

}  // namespace platform
