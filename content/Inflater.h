#pragma once

#include <zlib.h>

#include <cstddef>

namespace content {

// A zlib inflater over bytes in memory, read a block at a time; it owns its stream for the
// length of one inflation, whatever way that ends.
class Inflater {
 public:
  Inflater(const unsigned char* data, std::size_t size);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Fills the block up to its size; less only at the end of the stream. A damaged stream, one
  // asking for a preset dictionary, or input that ends before the stream does, throws "error".
  std::size_t Read(unsigned char* block, std::size_t size);

 private:
  z_stream stream_{};
  bool ended_ = false;
};

}  // namespace content
