#pragma once

#include <QString>
#include <cstddef>

namespace platform {

// A file created (or emptied) for writing, held exclusively while it is open.
class TFileStream {
 public:
  enum Mode { fmCreate };

  // Creates the file with mode 0600 without following a symbolic link at its name, or empties
  // it when it exists. Throws Exception("Cannot create file <path>") when the file cannot be
  // created, is not a regular file, or is held open by another writer.
  TFileStream(const QString& path, Mode mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Throws Exception("Stream write error") when not every byte could be written.
  void WriteBuffer(const void* data, std::size_t count);

 private:
  int fd_ = -1;
};

}  // namespace platform
