#pragma once

// The chapters the reader's benchmarks run on: the book's largest chapter as it is, and a
// 695 KB word-processor chapter made of its paragraphs; zlib compression as the build packs them.
#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <vector>

namespace bench {

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  return f.readAll();
}

// Where needle stands at nesting depth `level` (1: the document's own group), in order.
inline std::vector<qsizetype> FindAtLevel(const QByteArray& rtf, const QByteArray& needle,
                                          int level) {
  std::vector<qsizetype> found;
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\' && depth == level && rtf.mid(i, needle.size()) == needle) found.push_back(i);
    if (c == '\\')
      ++i;
    else if (c == '{')
      ++depth;
    else if (c == '}')
      --depth;
  }
  return found;
}

// A chapter as a word processor writes one at about 695 KB: the largest chapter's header and
// trailing destinations around its own body paragraphs, repeated.
inline QByteArray WordProcessorChapter(const QByteArray& chapter) {
  constexpr qsizetype kTarget = 695037;
  const std::vector<qsizetype> starts = FindAtLevel(chapter, "\\pard", 1);
  const qsizetype tail = chapter.indexOf("{\\*\\themedata");
  if (starts.empty() || tail < starts.front()) return chapter;
  const qsizetype body = starts.front();
  const QByteArray head = chapter.left(body);
  const QByteArray paragraphs = chapter.mid(body, tail - body);
  const QByteArray trailer = chapter.mid(tail);
  QByteArray out = head;
  while (out.size() + paragraphs.size() + trailer.size() <= kTarget) out += paragraphs;
  // The rest from whole paragraphs, so that the file stays well formed.
  const qsizetype room = kTarget - out.size() - trailer.size();
  qsizetype cut = 0;
  for (const qsizetype at : FindAtLevel(paragraphs, "\\pard", 0))
    if (at <= room) cut = at;
  return out + paragraphs.left(cut) + trailer;
}

inline QByteArray Compress(const QByteArray& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()), 9);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

}  // namespace bench
