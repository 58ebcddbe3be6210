// Compresses a chapter's RTF into the zlib stream the reader carries: deflate at the highest
// level with a 32 KiB window, so the stream begins 78 DA.
//   packchapter INPUT.rtf OUTPUT
#include <zlib.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: packchapter INPUT.rtf OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "packchapter: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::vector<unsigned char> source((std::istreambuf_iterator<char>(in)), {});
  uLongf size = compressBound(static_cast<uLong>(source.size()));
  std::vector<unsigned char> packed(size);
  if (compress2(packed.data(), &size, source.data(), static_cast<uLong>(source.size()), 9) !=
      Z_OK) {
    std::cerr << "packchapter: compression failed\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(size));
  return out ? 0 : 1;
}
