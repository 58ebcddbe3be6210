#include "platform/richview/RichTextWidget.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "platform/richview/PageStep.h"
#include "platform/richview/ParagraphRules.h"

namespace platform {

RichTextWidget::RichTextWidget(QWidget* parent) : QTextEdit(parent) {
  // Read-only for the toolkit whatever the view's setting: the content lives in the view's
  // model, and the caret still moves and selects with the keyboard.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setUndoRedoEnabled(false);
  setAcceptRichText(false);
  // Tab leaves the text for the next control: there is nothing to type a tab into.
  setTabChangesFocus(true);
  // A click in the scroll bar's trough pages as Page Down and Page Up do.
  QScrollBar* bar = verticalScrollBar();
  connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
    if (action != QAbstractSlider::SliderPageStepAdd &&
        action != QAbstractSlider::SliderPageStepSub)
      return;
    const int target = PageTarget(action == QAbstractSlider::SliderPageStepAdd, bar->value());
    bar->setSliderPosition(std::clamp(target, bar->minimum(), bar->maximum()));
  });
  // A right-to-left paragraph whose first line hangs out into its indent (a list's bullet) makes
  // the toolkit count the document wider than any of its lines, and so scroll sideways, cutting
  // the left of every line. Without a horizontal bar the view never scrolls sideways: it keeps
  // the lines where the text's width puts them.
  QScrollBar* sideways = horizontalScrollBar();
  const auto keep = [this, sideways] {
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) return;
    const int origin = isRightToLeft() ? sideways->maximum() : sideways->minimum();
    if (sideways->value() != origin) sideways->setValue(origin);
  };
  connect(sideways, &QScrollBar::rangeChanged, this, keep);
  connect(sideways, &QScrollBar::valueChanged, this, keep);
}

int RichTextWidget::PageTarget(bool down, int top) {
  const int height = viewport()->height();
  return down ? NextPageTop(*document(), top, height) : PreviousPageTop(*document(), top, height);
}

void RichTextWidget::StepPage(bool down, bool extend) {
  QScrollBar* bar = verticalScrollBar();
  const int before = bar->value();
  const int after = std::clamp(PageTarget(down, before), bar->minimum(), bar->maximum());
  const QTextCursor::MoveMode mode = extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
  QTextCursor cursor = textCursor();
  if (after == before) {
    cursor.movePosition(down ? QTextCursor::End : QTextCursor::Start, mode);
  } else {
    const QRect caret = cursorRect();
    const int y = std::clamp(caret.center().y(), 0, std::max(viewport()->height() - 1, 0));
    const QPointF point(caret.center().x(), y + after);
    cursor.setPosition(document()->documentLayout()->hitTest(point, Qt::FuzzyHit), mode);
  }
  setTextCursor(cursor);
  // Setting the caret may have scrolled to show all of its line; the page step decides.
  if (after != before) bar->setValue(after);
}

void RichTextWidget::keyPressEvent(QKeyEvent* event) {
  if (before_key) before_key();
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (context_menu) {
    // The keyboard's ways to the context menu, shown at the caret.
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
      const QRect caret = cursorRect();
      const QPoint at(std::clamp(caret.center().x(), 0, std::max(viewport()->width() - 1, 0)),
                      std::clamp(caret.bottom(), 0, std::max(viewport()->height() - 1, 0)));
      QContextMenuEvent menu_event(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at));
      contextMenuEvent(&menu_event);
      event->accept();
      return;
    }
    // A menu item's key chooses it here too, so that the key and the item do one thing.
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
      const QKeySequence key(event->keyCombination());
      if (menu_key && menu_key(key)) {
        event->accept();
        return;
      }
    }
  }
  if (mods & Qt::ControlModifier) {
    int steps = 0;
    bool reset = false;
    switch (event->key()) {
      case Qt::Key_Plus:
      case Qt::Key_Equal:
        steps = 1;
        break;
      case Qt::Key_Minus:
        steps = -1;
        break;
      case Qt::Key_0:
      case 0x0660:  // the Arabic keyboard's zero
      case 0x06F0:
        reset = true;
        break;
      default:
        break;
    }
    if (steps != 0 || reset) {
      if (zoom) zoom(steps);
      event->accept();
      return;
    }
  }
  if ((event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) &&
      !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
    StepPage(event->key() == Qt::Key_PageDown, (mods & Qt::ShiftModifier) != 0);
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

void RichTextWidget::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) {
    wheel_rest_ = 0;
    QTextEdit::wheelEvent(event);
    return;
  }
  // The toolkit's own zoom would change only the widget's face; the view sizes its text.
  wheel_rest_ += event->angleDelta().y();
  const int steps = wheel_rest_ / QWheelEvent::DefaultDeltasPerStep;
  wheel_rest_ -= steps * QWheelEvent::DefaultDeltasPerStep;
  if (steps != 0 && zoom) zoom(steps);
  event->accept();
}

void RichTextWidget::showEvent(QShowEvent* event) {
  if (about_to_show) about_to_show();
  QTextEdit::showEvent(event);
}

void RichTextWidget::hideEvent(QHideEvent* event) {
  // A window minimised is hidden by the window system and still counts as shown; it comes back
  // as it was.
  if (hidden && !event->spontaneous()) hidden();
  QTextEdit::hideEvent(event);
}

void RichTextWidget::paintEvent(QPaintEvent* event) {
  QTextEdit::paintEvent(event);
  const QScrollBar* h = horizontalScrollBar();
  const QPointF offset(isRightToLeft() ? h->maximum() - h->value() : h->value(),
                       verticalScrollBar()->value());
  QPainter painter(viewport());
  painter.translate(-offset);
  const QRectF area = QRectF(event->rect()).translated(offset);
  DrawParagraphRules(painter, *document(), area, palette().color(QPalette::Text));
  DrawPageBreaks(painter, *document(), area, palette().color(QPalette::Text));
}

void RichTextWidget::contextMenuEvent(QContextMenuEvent* event) {
  if (!context_menu) {
    event->accept();
    return;
  }
  std::unique_ptr<QMenu> menu(context_menu(this));
  // Asked for from the keyboard, the menu opens on its first item, ready for Enter.
  if (event->reason() == QContextMenuEvent::Keyboard && !menu->actions().isEmpty())
    menu->setActiveAction(menu->actions().first());
  menu->exec(event->globalPos());
}

void RichTextWidget::SetMeasure(int pixels) {
  measure_ = std::max(pixels, 0);
  PlaceMeasure();
}

void RichTextWidget::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  PlaceMeasure();
}

void RichTextWidget::PlaceMeasure() {
  const int room = contentsRect().width() -
                   (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
  const int side = measure_ > 0 ? std::max((room - measure_) / 2, 0) : 0;
  if (viewportMargins() == QMargins(side, 0, side, 0)) return;
  setViewportMargins(side, 0, side, 0);
}

void RichTextWidget::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  press_at_ = event->position().toPoint();
  QTextEdit::mousePressEvent(event);
}

void RichTextWidget::mouseMoveEvent(QMouseEvent* event) {
  QTextEdit::mouseMoveEvent(event);
  if (event->buttons() != Qt::NoButton || !link_at) return;
  viewport()->setCursor(link_at(event->position().toPoint()) ? Qt::PointingHandCursor
                                                             : Qt::IBeamCursor);
}

void RichTextWidget::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  const bool click = pressed_ && event->button() == Qt::LeftButton &&
                     (event->position().toPoint() - press_at_).manhattanLength() <=
                         QApplication::startDragDistance();
  pressed_ = false;
  if (click && follow) follow(event->position().toPoint());
}

bool RichTextWidget::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && link_tip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString tip = link_tip(help->pos());
    if (tip.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), tip, viewport());
    }
    return true;
  }
  return QTextEdit::viewportEvent(event);
}

QMimeData* RichTextWidget::createMimeDataFromSelection() const {
  if (copy_data) return copy_data();
  return QTextEdit::createMimeDataFromSelection();
}

}  // namespace platform
