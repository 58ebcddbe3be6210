#pragma once

#include <QWidget>

namespace platform {

class TLabel;

// The widget of a hot spot: it paints nothing and the pointer passes through it to the form, which
// hands the mouse to the hot spot by its rectangle. Events sent to the widget itself (by a
// program or a test) take the same road.
class HotSpotWidget : public QWidget {
  Q_OBJECT
 public:
  HotSpotWidget(TLabel* label, QWidget* parent);
  TLabel* Label() const { return label_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  TLabel* label_;
};

}  // namespace platform
