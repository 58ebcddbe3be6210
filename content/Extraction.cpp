/*
 * Unpacks embedded resources into files, creating the temporary directory first. Plain resources
 * are copied as they are, while chapters are inflated block by block into one shared file that
 * each call overwrites.
 */
#include "content/Extraction.h"

#include "content/Catalogue.h"
#include "content/Inflater.h"
#include "content/TempDir.h"
#include "platform/system/FileStream.h"
#include "platform/system/Resources.h"

namespace content {

QString ChapterFile() { return TempFile(QStringLiteral("5.rtf")); }

void ExtractPlain(const QString& type, const QString& name, const QString& path) {
  EnsureTempDir();
  const platform::TResourceStream resource(name, type);
  platform::TFileStream file(path, platform::TFileStream::fmCreate);
  file.WriteBuffer(resource.Memory(), resource.Size());
}

bool InflateChapter(int n, QByteArray* copy) {
  EnsureTempDir();
  // Created before the resource is looked up, so a failed lookup leaves an empty file, not the
  // previous chapter.
  platform::TFileStream file(ChapterFile(), platform::TFileStream::fmCreate);
  const platform::TResourceStream resource(ChapterResourceName(n), QStringLiteral("rtf"));
  Inflater inflater(resource.Memory(), resource.Size());
  unsigned char block[kChapterBlock];
  bool copied = copy != nullptr;
  if (copy) copy->resize(0);
  for (;;) {
    const std::size_t count = inflater.Read(block, kChapterBlock);
    if (count == 0) break;
    file.WriteBuffer(block, count);
    if (!copied) continue;
    // Past the limit only the memory copy is given up; the file still receives the whole chapter,
    // and the result is false.
    if (copy->size() + static_cast<qsizetype>(count) > kMaxChapterCopy) {
      copied = false;
      *copy = QByteArray();
      continue;
    }
    copy->append(reinterpret_cast<const char*>(block), static_cast<qsizetype>(count));
  }
  return copied;
}

}  // namespace content
