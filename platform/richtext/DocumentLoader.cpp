#include "platform/richtext/DocumentLoader.h"

#include <QFile>

#include "platform/base/Exception.h"
#include "platform/richtext/PlainTextReader.h"
#include "platform/richtext/RtfReader.h"

namespace platform {

namespace {

// Positions are 32-bit; a file this large could not be addressed, whatever its markup.
constexpr qint64 kMaxFileSize = qint64{1} << 30;

}  // namespace

void DocumentLoader::LoadFile(const QString& path, bool rtl, TextModel& model) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file %1").arg(path));
  QByteArray bytes;
  if (file.isSequential() || file.size() <= kMaxFileSize) bytes = file.read(kMaxFileSize + 1);
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize || !file.atEnd())
    throw Exception(QStringLiteral("Failed to Load Stream"));
  TextModel loaded;
  LoadBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()), rtl, loaded);
  model = std::move(loaded);
}

void DocumentLoader::LoadBytes(const char* data, std::size_t size, bool rtl, TextModel& model) {
  if (RtfReader::LooksLikeRtf(data, size))
    RtfReader::Read(data, size, model);
  else
    PlainTextReader::Read(data, size, rtl, model);
}

}  // namespace platform
