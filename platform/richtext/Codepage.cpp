#include "platform/richtext/Codepage.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {

QString DecodeCodepage(int codepage, const char* data, std::size_t size) {
  const QByteArray name = "CP" + QByteArray::number(codepage);
  iconv_t cd = iconv_open("UTF-16LE", name.constData());
  if (cd == reinterpret_cast<iconv_t>(-1)) return QString::fromLatin1(data, static_cast<qsizetype>(size));
  QString out;
  out.reserve(static_cast<qsizetype>(size));
  std::vector<char> buffer(4096);
  char* in = const_cast<char*>(data);
  std::size_t in_left = size;
  while (in_left > 0) {
    char* dst = buffer.data();
    std::size_t dst_left = buffer.size();
    const std::size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(reinterpret_cast<const QChar*>(buffer.data()),
               static_cast<qsizetype>((buffer.size() - dst_left) / 2));
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.append(QChar(0xFFFD));  // an undefined byte: skip it and go on
      ++in;
      --in_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace platform
