#include "platform/richtext/Codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

bool IsMultiByte(int codepage) {
  switch (codepage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 20932:
    case 54936:
    case 65001:
      return true;
    default:
      return false;
  }
}

iconv_t OpenFromCodepage(int codepage) {
  std::string name;
  switch (codepage) {
    case 10000:
      name = "MACINTOSH";
      break;
    case 20932:
      name = "EUC-JP";
      break;
    case 54936:
      name = "GB18030";
      break;
    case 65001:
      name = "UTF-8";
      break;
    default:
      name = "CP" + std::to_string(codepage);
      break;
  }
  return iconv_open("UTF-16LE", name.c_str());
}

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converts with cd (reset first); undefined or truncated sequences become U+FFFD, one per byte.
void Convert(iconv_t cd, const char* data, std::size_t size, std::u16string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char buffer[4096];
  char* in = const_cast<char*>(data);
  std::size_t in_left = size;
  while (in_left > 0) {
    char* dst = buffer;
    std::size_t dst_left = sizeof buffer;
    const std::size_t r = iconv(cd, &in, &in_left, &dst, &dst_left);
    // iconv writes UTF-16LE, the machine's own order on the platforms this program runs on.
    const auto* units = reinterpret_cast<const char16_t*>(buffer);
    out.append(units, units + (sizeof buffer - dst_left) / 2);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out.push_back(u'\xFFFD');
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

struct Codepage {
  Codepage() = default;
  Codepage(const Codepage&) = delete;
  Codepage& operator=(const Codepage&) = delete;
  ~Codepage() {
    if (cd != kNoConverter) iconv_close(cd);
  }
  bool multi_byte = false;
  std::array<char16_t, 256> table{};
  iconv_t cd = kNoConverter;
};

// Code pages are looked up from the user-interface thread and from tools alike; the cache is
// filled once per code page and never shrinks.
const Codepage& Lookup(int codepage) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<Codepage>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<Codepage>& slot = cache[codepage];
  if (slot) return *slot;
  slot = std::make_unique<Codepage>();
  iconv_t cd = OpenFromCodepage(codepage);
  if (cd == kNoConverter) {
    for (int b = 0; b < 256; ++b) slot->table[b] = static_cast<char16_t>(b);
    return *slot;
  }
  if (IsMultiByte(codepage)) {
    slot->multi_byte = true;
    slot->cd = cd;
    return *slot;
  }
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    std::u16string one;
    Convert(cd, &byte, 1, one);
    char16_t c = one.size() == 1 ? one[0] : u'\xFFFD';
    // Only the bytes of line ends and controls decode to control characters: in a code page
    // that puts them elsewhere (EBCDIC ones put LF at 0x25), text bytes stay text.
    if (b >= 0x20 && (c < 0x20 || c == 0x2028 || c == 0x2029)) c = u'\xFFFD';
    slot->table[b] = c;
  }
  iconv_close(cd);
  return *slot;
}

}  // namespace

void AppendDecoded(int codepage, const char* data, std::size_t size, std::u16string& out) {
  if (size == 0) return;
  if (codepage <= 0 || codepage > 65535) codepage = 1252;
  const Codepage& cp = Lookup(codepage);
  if (cp.multi_byte) {
    // The converter is shared; decoding is rare and short (runs of one font).
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    Convert(cp.cd, data, size, out);
    return;
  }
  const std::size_t base = out.size();
  out.resize(base + size);
  char16_t* dst = out.data() + base;
  const auto* src = reinterpret_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) dst[i] = cp.table[src[i]];
}

const char16_t* SingleByteTable(int codepage) {
  if (codepage <= 0 || codepage > 65535) codepage = 1252;
  const Codepage& cp = Lookup(codepage);
  return cp.multi_byte ? nullptr : cp.table.data();
}

std::u16string DecodeCodepage(int codepage, const char* data, std::size_t size) {
  std::u16string out;
  out.reserve(size);
  AppendDecoded(codepage, data, size, out);
  return out;
}

int CodepageOfCharset(int charset) {
  switch (charset) {
    case 2:
      return 1252;  // symbol fonts: their bytes are shown as Latin-1 glyph positions
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 130:
      return 1361;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
    case 181:
      return 1255;
    case 178:
    case 179:
    case 180:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    case 254:
      return 437;
    case 255:
      return 850;
    default:
      return 0;
  }
}

}  // namespace platform
