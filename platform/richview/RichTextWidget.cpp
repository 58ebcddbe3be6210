#include "platform/richview/RichTextWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <memory>

#include "platform/controls/PopupMenu.h"

namespace platform {

RichTextWidget::RichTextWidget(QWidget* parent) : QTextEdit(parent) {
  // Read-only for the toolkit whatever the view's setting: the content lives in the view's
  // model, and the caret still moves and selects with the keyboard.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
}

void RichTextWidget::showEvent(QShowEvent* event) {
  if (about_to_show) about_to_show();
  QTextEdit::showEvent(event);
}

void RichTextWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!popup_) {
    event->accept();
    return;
  }
  std::unique_ptr<QMenu> menu(popup_->BuildMenu(this));
  menu->exec(event->globalPos());
}

}  // namespace platform
