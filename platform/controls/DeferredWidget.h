#pragma once

#include <QWidget>
#include <functional>

namespace platform {

// Stands in a control's rectangle for a toolkit widget made only when it is first needed: at
// the first showing, or when asked for. Text widgets cost milliseconds each to make (the first
// one the font database besides), which start-up and controls nobody sees never pay. The made
// widget fills the rectangle, takes the focus given to its stand-in and its accessible name.
class DeferredWidget : public QWidget {
 public:
  DeferredWidget(QWidget* parent, std::function<QWidget*(QWidget* host)> make);
  // The made widget, made now if it was not.
  QWidget* Content();
  QWidget* ContentIfMade() const { return content_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<QWidget*(QWidget* host)> make_;
  QWidget* content_ = nullptr;
};

}  // namespace platform
