/*
 * Gives a label a widget that draws nothing, passes mouse events sent to it on to the form, and
 * shows up as a button to assistive technology. A press made there goes straight to the label's
 * Click(), without a mouse event.
 */
#include "platform/controls/HotSpotWidget.h"

#include <QAccessibleWidget>

#include "platform/controls/Label.h"
#include "platform/core/FormWindow.h"

namespace platform {

namespace {

// A hot spot is a button to assistive technology: its name and description are what the picture
// beneath it says, and pressing it clicks it.
class HotSpotAccessible : public QAccessibleWidget {
 public:
  HotSpotAccessible(QWidget* widget, TLabel* label)
      : QAccessibleWidget(widget, QAccessible::Button), label_(label) {}
  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    if (action == pressAction()) label_->Click();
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

}  // namespace

HotSpotWidget::HotSpotWidget(TLabel* label, QWidget* parent) : QWidget(parent), label_(label) {
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // A static initialiser runs once, so the factory is installed with the first hot spot and not
  // again for later ones. installFactory returns nothing, hence the comma expression that yields
  // true.
  static const bool factory_installed =
      (QAccessible::installFactory(HotSpotAccessibleFactory), true);
  (void)factory_installed;
}

void HotSpotWidget::mousePressEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }
void HotSpotWidget::mouseReleaseEvent(QMouseEvent* event) {
  FormWindow::ForwardToForm(this, event);
}
void HotSpotWidget::mouseMoveEvent(QMouseEvent* event) { FormWindow::ForwardToForm(this, event); }

}  // namespace platform
