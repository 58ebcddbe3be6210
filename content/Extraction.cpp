#include "content/Extraction.h"

#include <zlib.h>

#include "content/Catalogue.h"
#include "content/TempDir.h"
#include "platform/base/Exception.h"
#include "platform/system/FileStream.h"
#include "platform/system/Resources.h"

namespace content {
namespace {

constexpr std::size_t kBlockSize = 4096;
// Larger than any chapter the view could address; beyond it the bytes stay in the file only.
constexpr qsizetype kMaxCopy = qsizetype{1} << 30;

// Owns a zlib inflater for the length of one inflation, whatever way it ends.
class Inflater {
 public:
  Inflater(const unsigned char* data, std::size_t size) {
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(size);
    if (inflateInit(&stream_) != Z_OK) throw platform::Exception(QStringLiteral("error"));
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Fills the block up to its size; less only at the end of the stream. A damaged stream, one
  // asking for a preset dictionary, or input that ends before the stream does, throws "error".
  std::size_t Read(unsigned char* block, std::size_t size) {
    stream_.next_out = block;
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out > 0 && !ended_) {
      const int rc = inflate(&stream_, Z_NO_FLUSH);
      if (rc == Z_STREAM_END) {
        ended_ = true;
      } else if (rc != Z_OK) {
        // Z_BUF_ERROR here means the input ran out before the stream's end.
        throw platform::Exception(QStringLiteral("error"));
      }
    }
    return size - stream_.avail_out;
  }

 private:
  z_stream stream_{};
  bool ended_ = false;
};

}  // namespace

QString ChapterFile() { return TempFile(QStringLiteral("5.rtf")); }

void ExtractPlain(const QString& type, const QString& name, const QString& path) {
  EnsureTempDir();
  const platform::TResourceStream resource(name, type);
  platform::TFileStream file(path, platform::TFileStream::fmCreate);
  file.WriteBuffer(resource.Memory(), resource.Size());
}

bool InflateChapter(int n, QByteArray* copy) {
  EnsureTempDir();
  platform::TFileStream file(ChapterFile(), platform::TFileStream::fmCreate);
  const platform::TResourceStream resource(ChapterResourceName(n), QStringLiteral("rtf"));
  Inflater inflater(resource.Memory(), resource.Size());
  unsigned char block[kBlockSize];
  bool copied = copy != nullptr;
  if (copy) copy->resize(0);
  for (;;) {
    const std::size_t count = inflater.Read(block, kBlockSize);
    if (count == 0) break;
    file.WriteBuffer(block, count);
    if (!copied) continue;
    if (copy->size() + static_cast<qsizetype>(count) > kMaxCopy) {
      copied = false;
      *copy = QByteArray();
      continue;
    }
    copy->append(reinterpret_cast<const char*>(block), static_cast<qsizetype>(count));
  }
  return copied;
}

}  // namespace content
