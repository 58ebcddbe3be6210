#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace content {

// Chapters are inflated and written in blocks of this size; a failure keeps the whole blocks
// before it.
constexpr std::size_t kChapterBlock = 4096;

// The most bytes of one chapter kept in memory beside its file: more than any chapter the view
// could address.
constexpr qsizetype kMaxChapterCopy = qsizetype{1} << 30;

// Copies a resource byte for byte into a temporary file. The resource is opened first, so a
// missing one leaves no file. Throws platform::Exception("Resource <name> not found") or
// ("Cannot create file <path>").
void ExtractPlain(const QString& type, const QString& name, const QString& path);

// Inflates chapter n into the chapter file "5.rtf" in 4096-byte blocks. The file is created
// first, so a missing chapter leaves it empty. Throws platform::Exception with
// "Cannot create file <path>", "Resource trial<n> not found", or "error" for a damaged or
// truncated stream (the blocks written before stay in the file).
//
// When copy is given it also receives the bytes written, so that the caller can read the chapter
// without reading the file back; a chapter of more than kMaxChapterCopy bytes is not copied (the
// result is false, and copy is left empty).
bool InflateChapter(int n, QByteArray* copy = nullptr);

// The chapter file every inflation writes.
QString ChapterFile();

}  // namespace content
