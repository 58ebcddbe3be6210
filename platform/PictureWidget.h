/*
 * Declares the Qt side of a TImage, which paints, detects clicks and watches its parent's size.
 */
#pragma once

#include <QWidget>

namespace platform {

class TImage;

class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  PictureWidget(TImage* image, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TImage* image_;
  // Set by a left press, cleared by any button's release.
  bool pressed_ = false;
};

}  // namespace platform
