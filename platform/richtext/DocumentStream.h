#pragma once

#include <cstddef>
#include <memory>

#include "platform/richtext/TextModel.h"

namespace platform {

class RtfReader;

// Loads bytes into a model a slice at a time, as DocumentLoader::LoadBytes loads them whole:
// RTF is read on up to a length of text at each step; plain text, which has no markup to read,
// is read whole when the stream is made. The model is emptied when the stream is made; the bytes
// and the model must outlive it, and nothing else may change the model while it reads.
class DocumentStream {
 public:
  DocumentStream(const char* data, std::size_t size, bool rtl, TextModel& model);
  ~DocumentStream();
  DocumentStream(const DocumentStream&) = delete;
  DocumentStream& operator=(const DocumentStream&) = delete;

  // Reads on until the model's text is at least length characters long, or to the end; returns
  // whether the whole document is in the model.
  bool ReadUntil(int length);
  bool Done() const { return done_; }

 private:
  std::unique_ptr<RtfReader> rtf_;
  bool done_ = false;
};

}  // namespace platform
