#include "platform/richtext/DocumentLoader.h"

#include <QFile>

#include "platform/base/Exception.h"
#include "platform/richtext/PlainTextReader.h"
#include "platform/richtext/RtfReader.h"

namespace platform {

namespace {

// Positions are 32-bit; a file this large could not be addressed, whatever its markup.
constexpr qint64 kMaxFileSize = qint64{1} << 30;
// What a file that cannot tell its size (a pipe) is read in.
constexpr qint64 kStreamChunk = 16384;

[[noreturn]] void FailToLoad() { throw Exception(QStringLiteral("Failed to Load Stream")); }

// The whole file, in a buffer of the size it tells: one read for a regular file. Whatever comes
// after that (a file that grew, a pipe, a file of the kernel's that tells no size) is read in
// chunks and appended.
QByteArray ReadAll(QFile& file) {
  const qint64 told = file.isSequential() ? 0 : file.size();
  if (told > kMaxFileSize) FailToLoad();
  QByteArray bytes(told, Qt::Uninitialized);
  qint64 got = 0;
  while (got < told) {
    const qint64 n = file.read(bytes.data() + got, told - got);
    if (n < 0) FailToLoad();
    if (n == 0) break;
    got += n;
  }
  bytes.truncate(got);
  if (got < told) return bytes;  // it shrank meanwhile: what it had is what there is
  char chunk[kStreamChunk];
  for (;;) {
    const qint64 n = file.read(chunk, kStreamChunk);
    if (n < 0) FailToLoad();
    if (n == 0) return bytes;
    if (bytes.size() + n > kMaxFileSize) FailToLoad();
    bytes.append(chunk, n);
  }
}

}  // namespace

void DocumentLoader::LoadFile(const QString& path, bool rtl, TextModel& model) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    throw Exception(QStringLiteral("Cannot open file %1").arg(path));
  const QByteArray bytes = ReadAll(file);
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
