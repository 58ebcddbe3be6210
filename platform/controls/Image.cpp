/*
 * Loading a picture picks a decoder by extension, stores the image and calls OnChange, which the
 * image control uses to resize itself if asked and to repaint. The drawing itself is done by
 * PictureWidget, which reads the picture back from the control.
 */
#include "platform/controls/Image.h"

#include <QFileInfo>

#include "platform/base/Exception.h"
#include "platform/controls/PictureWidget.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "platform/system/JpegDecoder.h"

namespace platform {

namespace {

struct FileFormat {
  QLatin1String extension;
  QImage (*decode)(const QString& path);
};

// The decoders a picture chooses from by the file name's extension, as they were registered.
constexpr FileFormat kFileFormats[] = {
    {QLatin1String("jpg"), DecodeJpegFile},
    {QLatin1String("jpeg"), DecodeJpegFile},
};

}  // namespace

void TPicture::LoadFromFile(const QString& path) {
  // Lower-cased to match the table: "Cover.JPG" gives "jpg", while a name without a dot gives an
  // empty suffix and ends in the exception below.
  const QString extension = QFileInfo(path).suffix().toLower();
  for (const FileFormat& format : kFileFormats) {
    if (extension != format.extension) continue;
    // If the decoder throws, the assignment does not happen and OnChange is not called, so the old
    // picture stays.
    image_ = format.decode(path);
    if (OnChange) OnChange();
    return;
  }
  throw Exception(
      QStringLiteral("Unknown picture file extension (.%1)").arg(extension).toStdString());
}

TImage::TImage(TForm* owner, const QString& name)
    : TControl(owner, name), widget_(std::make_unique<PictureWidget>(this, owner->Widget())) {
  widget_->setObjectName(name);
  widget_->setAttribute(Qt::WA_OpaquePaintEvent, false);
  picture_.OnChange = [this] { PictureChanged(); };
  widget_->lower();
}

TImage::~TImage() = default;

QWidget* TImage::Widget() const { return widget_.get(); }

void TImage::Click() { Fire(OnClick, static_cast<TObject*>(this)); }

void TImage::SetAutoSize(bool on) {
  auto_size_ = on;
  PictureChanged();
}

void TImage::SetAlign(TAlign align) {
  align_ = align;
  if (align == TAlign::alClient) {
    QWidget* parent = widget_->parentWidget();
    widget_->setGeometry(parent->rect());
    // The filter keeps the widget at the parent's size after later resizes; the line above only
    // sets it for now.
    parent->installEventFilter(widget_.get());
  }
}

void TImage::PictureChanged() {
  // An empty picture measures 0 by 0, so the control keeps its bounds instead of collapsing.
  if (auto_size_ && !picture_.Empty())
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  widget_->update();
}

}  // namespace platform
