/*
 * Declares the Qt widget standing for a label's rectangle; its plain pointer stays valid because
 * the label owns the widget and outlives it.
 */
#pragma once

#include <QWidget>

namespace platform {

class TLabel;

class HotSpotWidget : public QWidget {
  Q_OBJECT
 public:
  HotSpotWidget(TLabel* label, QWidget* parent);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  TLabel* label_;
  bool pressed_ = false;
};

}  // namespace platform
