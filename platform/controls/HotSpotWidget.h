#pragma once

#include <QWidget>

namespace platform {

class TLabel;

// The widget of a hot spot: the pointer passes through it to the form, which hands the mouse to
// the hot spot by its rectangle (events sent to the widget itself, by a program or a test, take
// the same road). It paints nothing but a mark over the painted button beneath it: a ring while
// it has the keyboard focus, the same ring fainter while the pointer is over it. With the focus,
// Space presses it, and so does Enter unless the form keeps Enter for itself (a form that
// previews keys: there Enter finds or searches wherever the focus is); the arrow keys move the
// focus to the next or the previous hot spot in the form's focus order.
class HotSpotWidget : public QWidget {
  Q_OBJECT
 public:
  HotSpotWidget(TLabel* label, QWidget* parent);
  TLabel* Label() const { return label_; }
  void SetHovered(bool hovered);
  bool Hovered() const { return hovered_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TLabel* label_;
  bool hovered_ = false;
};

}  // namespace platform
