/*
 * Helpers that compress, read, encode and search test data, each call standing on its own with no
 * shared state.
 */
#include "tests/support/TestData.h"

#include <iconv.h>
#include <zlib.h>

#include <QFile>

namespace testing_support {

QByteArray Deflate(const QByteArray& data, int level) {
  // The worst-case size for this input; compress2 then overwrites it with the length really
  // written, to which the buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  QByteArray out(static_cast<qsizetype>(size), '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(data.constData()), static_cast<uLong>(data.size()),
            level);
  out.resize(static_cast<qsizetype>(size));
  return out;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QByteArray ToCp1256(const QString& text) {
  QByteArray in = text.toUtf8();
  // Windows-1256 needs one byte per character and UTF-8 at least one, so the result cannot outgrow
  // the input.
  QByteArray out(in.size() + 1, '\0');
  iconv_t cd = iconv_open("CP1256", "UTF-8");
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = static_cast<std::size_t>(in.size());
  std::size_t dst_left = static_cast<std::size_t>(out.size());
  iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  // Drops the unused tail: "abc" gets 4 bytes, leaves 1 and ends with 3.
  out.resize(out.size() - static_cast<qsizetype>(dst_left));
  return out;
}

QString DataPath(const QString& name) {
  return QString::fromLocal8Bit(qgetenv("QUILLMERE_TEST_DATA")) + u'/' + name;
}

int NthOccurrence(const QString& text, const QString& word, int n) {
  // Starting at -1 makes the first search begin at 0. Overlapping hits count: "aa" in "aaa" is
  // found at 0 for n = 0 and at 1 for n = 1.
  int pos = -1;
  for (int i = 0; i <= n; ++i) pos = static_cast<int>(text.indexOf(word, pos + 1));
  return pos;
}

}  // namespace testing_support
