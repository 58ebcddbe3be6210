#include "platform/richtext/DocumentLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/base/Exception.h"
#include "platform/richtext/PlainTextReader.h"
#include "platform/richtext/RtfReader.h"

namespace platform {

namespace {

// Positions are 32-bit; a file this large could not be addressed, whatever its markup.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;
// What a file that cannot tell its size (a pipe) is read in.
constexpr std::size_t kStreamChunk = 16384;

[[noreturn]] void FailToLoad() { throw Exception("Failed to Load Stream"); }

// Closes the descriptor however the reading ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Up to n bytes into to; 0 at the end of the file.
std::size_t ReadSome(int fd, char* to, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, to, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) FailToLoad();
  }
}

// The whole file, in a buffer of the size it tells: one read for a regular file. Whatever comes
// after that (a file that grew, a pipe, a file of the kernel's that tells no size) is read in
// chunks and appended.
std::string ReadAll(int fd, std::size_t told) {
  if (told > kMaxFileSize) FailToLoad();
  std::string bytes(told, '\0');
  std::size_t got = 0;
  while (got < told) {
    const std::size_t n = ReadSome(fd, bytes.data() + got, told - got);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  if (got < told) return bytes;  // it shrank meanwhile: what it had is what there is
  char chunk[kStreamChunk];
  for (;;) {
    const std::size_t n = ReadSome(fd, chunk, kStreamChunk);
    if (n == 0) return bytes;
    if (bytes.size() + n > kMaxFileSize) FailToLoad();
    bytes.append(chunk, n);
  }
}

}  // namespace

void DocumentLoader::LoadFile(const std::string& path, bool rtl, TextModel& model) {
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  // A folder opens for reading but is no file.
  if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
    throw Exception("Cannot open file " + path);
  // Only a regular file tells its size; a pipe or a device is read to its end.
  const std::size_t told =
      S_ISREG(info.st_mode) ? static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) : 0;
  const std::string bytes = ReadAll(file.get(), told);
  TextModel loaded;
  LoadBytes(bytes.data(), bytes.size(), rtl, loaded);
  model = std::move(loaded);
}

void DocumentLoader::LoadBytes(const char* data, std::size_t size, bool rtl, TextModel& model) {
  if (RtfReader::LooksLikeRtf(data, size))
    RtfReader::Read(data, size, model);
  else
    PlainTextReader::Read(data, size, rtl, model);
}

}  // namespace platform
