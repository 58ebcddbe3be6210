#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

namespace platform {

// A file created afresh for writing in a private directory, held exclusively while it is open.
class TFileStream {
 public:
  enum Mode { fmCreate };

  // The directory is opened without following a link at its name and must belong to this user
  // and be closed to everyone else. Whatever stands at the file's name is removed first (a file
  // another writer holds excepted), and the file is then created new with mode 0600, never
  // through a link: no existing file is ever written. Throws Exception("Cannot create file
  // <path>") when any of this fails.
  TFileStream(const QString& path, Mode mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // Throws Exception("Stream write error") when not every byte could be written; the file is
  // removed then, so a full disk keeps nothing of it.
  void WriteBuffer(const void* data, std::size_t count);
  // Makes the file size bytes long, the bytes not yet written reading as zeros, where writing
  // that many would be refused the same way (a limit on the size of files): throws
  // Exception("Stream write error") and removes the file then. It takes no room on the disk.
  void SetSize(std::size_t size);
  // Lets another opener take the file's name while this stream keeps the file open for writing.
  void Unlock();

 private:
  void Discard();

  int dir_fd_ = -1;
  int fd_ = -1;
  QByteArray name_;
};

}  // namespace platform
