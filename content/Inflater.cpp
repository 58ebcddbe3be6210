/*
 * Turns a zlib stream held in memory into successive blocks: the constructor starts the stream,
 * each Read goes on where the last one stopped, and the destructor releases it.
 */
#include "content/Inflater.h"

#include "platform/base/Exception.h"

namespace content {

Inflater::Inflater(const unsigned char* data, std::size_t size) {
  stream_.next_in = const_cast<Bytef*>(data);
  stream_.avail_in = static_cast<uInt>(size);
  if (inflateInit(&stream_) != Z_OK) throw platform::Exception("error");
}

Inflater::~Inflater() { inflateEnd(&stream_); }

std::size_t Inflater::Read(unsigned char* block, std::size_t size) {
  stream_.next_out = block;
  stream_.avail_out = static_cast<uInt>(size);
  // Once ended_ is set the loop is skipped, so a further call returns 0.
  while (stream_.avail_out > 0 && !ended_) {
    const int rc = inflate(&stream_, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) {
      ended_ = true;
    } else if (rc != Z_OK) {
      // Z_BUF_ERROR here means the input ran out before the stream's end.
      throw platform::Exception("error");
    }
  }
  return size - stream_.avail_out;
}

}  // namespace content
