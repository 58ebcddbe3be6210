#pragma once

#include <QWidget>

namespace platform {

class TImage;

// The widget of a picture control: it paints the picture and the pointer passes through it to
// the form, which hands the mouse to the control by its rectangle. Events sent to the widget
// itself take the same road.
class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  PictureWidget(TImage* image, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TImage* image_;
};

}  // namespace platform
