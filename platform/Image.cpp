/*
 * Shows a JPEG on a form and turns a left click on it into OnClick. TPicture decodes the file and
 * calls OnChange, which TImage ties to PictureChanged; that fits the control to the picture when
 * auto-size is on and asks for a repaint. PictureWidget reads the picture from its TImage at each
 * paint and click, so it holds no copy that could go stale.
 */
#include "platform/Image.h"

#include <QEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Form.h"
#include "platform/JpegDecoder.h"
#include "platform/PictureWidget.h"

namespace platform {

void TPicture::LoadFromFile(const QString& path) {
  // The check ignores case and looks at the last suffix: "a.JPG" passes, "a.jpg.png" throws before
  // the current picture is touched.
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension != QLatin1String("jpg") && extension != QLatin1String("jpeg"))
    throw Exception(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));
  image_ = DecodeJpegFile(path);
  if (OnChange) OnChange();
}

PictureWidget::PictureWidget(TImage* image, QWidget* parent) : QWidget(parent), image_(image) {}

void PictureWidget::paintEvent(QPaintEvent*) {
  const QImage& picture = image_->Picture()->Image();
  if (picture.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPoint(0, 0), picture);
}

void PictureWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressed_ = true;
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QImage& picture = image_->Picture()->Image();
  // Only the picture itself is clickable, not the background around a smaller picture.
  const QPoint p = event->position().toPoint();
  // A picture 550 wide takes clicks at x 0 to 549; with no picture the width is 0 and nothing
  // counts as a click.
  const bool on_picture = p.x() >= 0 && p.y() >= 0 && p.x() < picture.width() && p.y() < picture.height();
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(p) && on_picture;
  // Cleared before the handler runs, because the handler may open a modal form and return much
  // later.
  pressed_ = false;
  if (click) Fire(image_->OnClick, static_cast<TObject*>(image_));
}

bool PictureWidget::event(QEvent* event) {
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Resize) update();
  return QWidget::event(event);
}

bool PictureWidget::eventFilter(QObject* watched, QEvent* event) {
  // An image aligned to the client area follows the form's size.
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  // False lets the parent go on to handle its own resize.
  return false;
}

TImage::TImage(TForm* owner, const QString& name)
    : TControl(owner, name), widget_(std::make_unique<PictureWidget>(this, owner->Widget())) {
  widget_->setObjectName(name);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, false);
  picture_.OnChange = [this] { PictureChanged(); };
  // Puts the picture beneath the sibling controls that exist so far, which it would otherwise
  // cover.
  widget_->lower();
}

TImage::~TImage() = default;

QWidget* TImage::Widget() const { return widget_.get(); }

void TImage::SetAutoSize(bool on) {
  auto_size_ = on;
  PictureChanged();
}

void TImage::SetAlign(TAlign align) {
  align_ = align;
  if (align == TAlign::alClient) {
    QWidget* parent = widget_->parentWidget();
    // The filter reacts only to later resizes, so the present size is applied here.
    widget_->setGeometry(parent->rect());
    parent->installEventFilter(widget_.get());
  }
}

void TImage::PictureChanged() {
  // An empty picture leaves the bounds alone instead of shrinking the control to nothing.
  if (auto_size_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  widget_->update();
}

}  // namespace platform
