/*
 * Picks the reader once, from the opening bytes: plain text is loaded before the constructor
 * returns, RTF as slices are asked for.
 */
#include "platform/richtext/DocumentStream.h"

#include "platform/richtext/PlainTextReader.h"
#include "platform/richtext/RtfReader.h"

namespace platform {

DocumentStream::DocumentStream(const char* data, std::size_t size, bool rtl, TextModel& model) {
  if (RtfReader::LooksLikeRtf(data, size)) {
    rtf_ = std::make_unique<RtfReader>(data, size, model);
  } else {
    PlainTextReader::Read(data, size, rtl, model);
    done_ = true;
  }
}

DocumentStream::~DocumentStream() = default;

bool DocumentStream::ReadUntil(int length) {
  // rtf_ is null just when done_ is true, so done_ must be tested first.
  if (!done_ && rtf_->ReadUntil(length)) {
    done_ = true;
    rtf_.reset();
  }
  return done_;
}

}  // namespace platform
