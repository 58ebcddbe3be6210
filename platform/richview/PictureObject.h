#pragma once

#include <QByteArray>
#include <QObject>
#include <QSizeF>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include "platform/richtext/TextModel.h"

class QTextDocument;

namespace platform {

// A picture of the text as the toolkit lays it out: one object character drawn by this handler.
// It is shown at the size the document asks for, scaled down to fit the width the text has
// (so a wide picture never needs a horizontal scroll bar, on the screen or on paper). A PNG or
// JPEG is decoded at the size it is drawn, at most kMaxPixels of the file's own; a larger one,
// one that does not decode, and a metafile show a frame of their size.
class PictureObject : public QObject, public QTextObjectInterface {
  Q_OBJECT
  Q_INTERFACES(QTextObjectInterface)
 public:
  static constexpr int kObjectType = QTextFormat::UserObject + 0x51;
  static constexpr qint64 kMaxPixels = 50'000'000;

  // The format of a picture's character, on top of the run's format base.
  static QTextCharFormat Format(const Picture& picture, const QTextCharFormat& base,
                                double text_scale);
  // Makes the document's layout draw pictures (once per layout).
  static void Install(QTextDocument& document);

  // Whether the format is a picture that shows as a frame (a metafile, too large, undecodable).
  static bool IsPlaceholder(const QTextFormat& format);

  QSizeF intrinsicSize(QTextDocument* doc, int position, const QTextFormat& format) override;
  void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                  const QTextFormat& format) override;
};

}  // namespace platform
