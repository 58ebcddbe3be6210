#include "platform/controls/HotSpotWidget.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "platform/controls/Label.h"
#include "platform/core/Form.h"
#include "platform/core/FormWindow.h"

namespace platform {

namespace {

// A hot spot is a button to assistive technology: its name and description are what the picture
// beneath it says, and pressing it clicks it. The click runs from the event loop, after the
// press has been answered: a click may open a modal window, whose loop would otherwise keep the
// caller waiting for its answer until that window closed.
class HotSpotAccessible : public QAccessibleWidget {
 public:
  HotSpotAccessible(QWidget* widget, TLabel* label)
      : QAccessibleWidget(widget, QAccessible::Button), label_(label) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action != pressAction()) return;
    TLabel* label = label_;
    QTimer::singleShot(0, widget(), [label] { label->Click(); });
  }

 private:
  TLabel* label_;
};

QAccessibleInterface* HotSpotAccessibleFactory(const QString&, QObject* object) {
  // Qt asks the factory about objects of other classes too; null leaves those to the other
  // factories.
  if (auto* hot_spot = qobject_cast<HotSpotWidget*>(object))
    return new HotSpotAccessible(hot_spot, hot_spot->Label());
  return nullptr;
}

// The mark's colours: an amber ring, lined inside with a dark one so that it shows on light and
// dark paint alike.
constexpr QRgb kRing = qRgb(255, 190, 0);
constexpr QRgb kLining = qRgb(40, 30, 0);
constexpr int kHoverAlpha = 110;

}  // namespace

HotSpotWidget::HotSpotWidget(TLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The focus comes by the keyboard only: the pointer never reaches the widget.
  setFocusPolicy(Qt::TabFocus);
  static const bool factory_installed =
      (QAccessible::installFactory(HotSpotAccessibleFactory), true);
  (void)factory_installed;
}

void HotSpotWidget::SetHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
}

void HotSpotWidget::mousePressEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }
void HotSpotWidget::mouseReleaseEvent(QMouseEvent* event) {
  FormWindow::ForwardToForm(this, event);
}
void HotSpotWidget::mouseMoveEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }

void HotSpotWidget::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  auto* window = qobject_cast<FormWindow*>(this->window());
  TForm* form = window ? window->Form() : nullptr;
  switch (event->key()) {
    case Qt::Key_Space:
      label_->Click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (form && form->KeyPreview()) break;
      label_->Click();
      return;
    case Qt::Key_Down:
    case Qt::Key_Up:
      if (form) form->FocusNeighbour(event->key() == Qt::Key_Down, true);
      return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      // Along the line of reading: leftwards is onwards in a window read from the right.
      const bool from_right =
          form && form->ReadingOrder().value_or(isRightToLeft() ? TBiDiMode::bdRightToLeft
                                                                : TBiDiMode::bdLeftToRight) ==
                      TBiDiMode::bdRightToLeft;
      if (form) form->FocusNeighbour((event->key() == Qt::Key_Left) == from_right, true);
      return;
    }
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

void HotSpotWidget::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void HotSpotWidget::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void HotSpotWidget::hideEvent(QHideEvent* event) {
  // A window shown again shows no pointer over it until the pointer moves.
  hovered_ = false;
  QWidget::hideEvent(event);
}

void HotSpotWidget::paintEvent(QPaintEvent*) {
  const bool focused = hasFocus();
  if (!focused && !hovered_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const int alpha = focused ? 255 : kHoverAlpha;
  QColor ring(kRing), lining(kLining);
  ring.setAlpha(alpha);
  lining.setAlpha(alpha);
  const QRectF outer = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  const qreal radius = std::min(outer.height(), outer.width()) / 5;
  painter.setPen(QPen(ring, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(outer, radius, radius);
  painter.setPen(QPen(lining, 1));
  painter.drawRoundedRect(outer.adjusted(2, 2, -2, -2), radius, radius);
}

}  // namespace platform
