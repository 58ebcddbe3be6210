#include "platform/richview/PictureObject.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCache>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kPixelsPerTwip = 96.0 / 1440.0;
constexpr int kDataProperty = QTextFormat::UserProperty + 0x61;
constexpr int kKindProperty = QTextFormat::UserProperty + 0x62;
constexpr int kSizeProperty = QTextFormat::UserProperty + 0x63;
constexpr int kPlaceholderProperty = QTextFormat::UserProperty + 0x64;
constexpr int kSerialProperty = QTextFormat::UserProperty + 0x65;
constexpr int kOwnSizeProperty = QTextFormat::UserProperty + 0x66;
// The most pixels a picture is decoded to for one drawing (a printer's resolution would ask for
// many times the screen's): 16 megapixels, 64 MB.
constexpr qint64 kMaxDrawnPixels = 16'000'000;
// Decoded pictures kept for painting, in kilobytes of pixels.
constexpr int kCacheKilobytes = 64 * 1024;

const char* FormatName(PictureKind kind) { return kind == PictureKind::kJpeg ? "jpeg" : "png"; }

// The file's own size in pixels, read from its header alone; empty when it is not readable.
QSize OwnSize(const QByteArray& data, PictureKind kind) {
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, FormatName(kind));
  return reader.size();
}

QCache<QString, QImage>& Decoded() {
  static QCache<QString, QImage> cache(kCacheKilobytes);
  return cache;
}

QImage Decode(const QByteArray& data, PictureKind kind, qint64 serial, QSize size) {
  const QString key = QStringLiteral("%1:%2x%3").arg(serial).arg(size.width()).arg(size.height());
  if (const QImage* found = Decoded().object(key)) return *found;
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, FormatName(kind));
  // JPEG decodes straight to the smaller size; the whole picture is never held in memory.
  reader.setScaledSize(size);
  QImage image = reader.read();
  if (image.isNull()) return image;
  const int cost = std::max(1, static_cast<int>(image.sizeInBytes() / 1024));
  Decoded().insert(key, new QImage(image), cost);
  return image;
}

// The width a picture of the block at position may take: the text's width less the block's
// indents.
double AvailableWidth(QTextDocument* doc, int position) {
  double width = doc->textWidth();
  if (width <= 0) width = doc->pageSize().width();
  if (width <= 0) return 0;
  width -= 2 * doc->documentMargin();
  const QTextBlock block = doc->findBlock(position);
  if (block.isValid()) {
    const QTextBlockFormat f = block.blockFormat();
    width -= f.leftMargin() + f.rightMargin() + std::max(0.0, f.textIndent());
  }
  return std::max(width - 1, 1.0);
}

}  // namespace

QTextCharFormat PictureObject::Format(const Picture& picture, const QTextCharFormat& base,
                                      double text_scale) {
  QTextCharFormat f = base;
  f.setObjectType(kObjectType);
  const QByteArray data = QByteArray::fromStdString(picture.data);
  bool placeholder = picture.kind == PictureKind::kMetafile;
  QSizeF size(picture.width_twips * kPixelsPerTwip, picture.height_twips * kPixelsPerTwip);
  if (!placeholder) {
    const QSize own = OwnSize(data, picture.kind);
    if (own.isEmpty() || static_cast<qint64>(own.width()) * own.height() > kMaxPixels)
      placeholder = true;
    else if (size.width() <= 0 || size.height() <= 0)
      size = QSizeF(own);
    if (!placeholder) f.setProperty(kOwnSizeProperty, own);
  }
  if (size.width() <= 0 || size.height() <= 0) size = QSizeF(32, 32);
  f.setProperty(kSizeProperty, size * text_scale);
  f.setProperty(kKindProperty, static_cast<int>(picture.kind));
  f.setProperty(kPlaceholderProperty, placeholder);
  if (!placeholder) f.setProperty(kDataProperty, data);
  // Names the picture in the cache of decoded pictures.
  static qint64 serial = 0;
  f.setProperty(kSerialProperty, ++serial);
  return f;
}

void PictureObject::Install(QTextDocument& document) {
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  if (layout->handlerForObject(kObjectType)) return;
  // Owned by the layout, so it lasts as long as the document does.
  auto* handler = new PictureObject;
  handler->setParent(layout);
  layout->registerHandler(kObjectType, handler);
}

bool PictureObject::IsPlaceholder(const QTextFormat& format) {
  return format.boolProperty(kPlaceholderProperty);
}

QSizeF PictureObject::intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) {
  QSizeF size = format.property(kSizeProperty).toSizeF();
  const double available = AvailableWidth(doc, position);
  if (available > 0 && size.width() > available) size *= available / size.width();
  return size;
}

void PictureObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                               const QTextFormat& format) {
  if (!IsPlaceholder(format)) {
    const QByteArray data = format.property(kDataProperty).toByteArray();
    const auto kind = static_cast<PictureKind>(format.intProperty(kKindProperty));
    // At the painter's resolution, so that a picture prints as sharp as the printer draws.
    const QRectF device = painter->transform().mapRect(rect);
    // Never more pixels than the file has, nor than a drawing may take.
    QSizeF wanted = device.size();
    const QSize own = format.property(kOwnSizeProperty).toSize();
    if (own.isValid() && wanted.width() > own.width()) wanted *= own.width() / wanted.width();
    const double area = wanted.width() * wanted.height();
    if (area > kMaxDrawnPixels) wanted *= std::sqrt(kMaxDrawnPixels / area);
    const QSize pixels = wanted.toSize().expandedTo(QSize(1, 1));
    const QImage image = Decode(data, kind, format.property(kSerialProperty).toLongLong(), pixels);
    if (!image.isNull()) {
      painter->drawImage(rect, image);
      return;
    }
  }
  painter->save();
  QPen pen(QColor(128, 128, 128));
  pen.setWidthF(1.0);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  painter->drawLine(rect.topLeft(), rect.bottomRight());
  painter->drawLine(rect.topRight(), rect.bottomLeft());
  painter->restore();
}

}  // namespace platform
