#include "platform/richview/RichTextWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <memory>

#include "platform/controls/PopupMenu.h"
#include "platform/richview/ParagraphRules.h"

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

void RichTextWidget::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  const QScrollBar* h = horizontalScrollBar();
  const QPointF offset(isRightToLeft() ? h->maximum() - h->value() : h->value(),
                       verticalScrollBar()->value());
  QPainter painter(viewport());
  painter.translate(-offset);
  DrawParagraphRules(painter, *document(), QRectF(event->rect()).translated(offset),
                     palette().color(QPalette::Text));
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
