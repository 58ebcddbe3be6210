#include "content/ChapterReadAhead.h"

#include <algorithm>
#include <system_error>

#include "content/Catalogue.h"
#include "content/Inflater.h"
#include "content/TempDir.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/system/FileStream.h"
#include "platform/system/Resources.h"

namespace content {
namespace {

constexpr auto kBlock = static_cast<qsizetype>(kChapterBlock);

}  // namespace

ChapterReadAhead::ChapterReadAhead(int first, int last, bool rtl, qsizetype max_copy)
    : first_(first),
      last_(last),
      rtl_(rtl),
      max_copy_(max_copy),
      next_start_(first),
      taken_(first - 1) {
  // The resources are looked up here, on the caller's thread, so the worker reads nothing but
  // the bytes they point at, which stay put for the life of the table that holds them.
  for (int n = first; n <= last; ++n) {
    Source source;
    try {
      const platform::TResourceStream resource(ChapterResourceName(n), QStringLiteral("rtf"));
      source.data = resource.Memory();
      source.size = resource.Size();
    } catch (...) {
      source.missing = std::current_exception();
    }
    sources_.push_back(source);
  }
  dropped_.assign(sources_.size(), false);
  if (last <= first) return;
  try {
    worker_ = std::thread(&ChapterReadAhead::Work, this);
  } catch (const std::system_error&) {
    // Without a thread the taker prepares every chapter itself, one at a time.
  }
}

ChapterReadAhead::~ChapterReadAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

qsizetype ChapterReadAhead::Grown(qsizetype capacity, qsizetype size) const {
  // Room for one more block at least, and never much past the most a chapter may hold.
  return std::min(std::max(2 * capacity, size + kBlock), max_copy_ + kBlock);
}

void ChapterReadAhead::Inflate(int n, Prepared& chapter) const {
  const Source& source = sources_[static_cast<std::size_t>(n - first_)];
  if (source.missing) {
    chapter.failure = source.missing;
    return;
  }
  QByteArray& bytes = chapter.bytes;
  try {
    // A chapter inflates to several times its compressed size: room for four to start with.
    const auto compressed =
        static_cast<qsizetype>(std::min(source.size, static_cast<std::size_t>(max_copy_)));
    bytes.reserve(std::min(4 * compressed, max_copy_) + kBlock);
    Inflater inflater(source.data, source.size);
    for (;;) {
      if (stop_) return;  // nobody will take it
      const qsizetype at = bytes.size();
      if (bytes.capacity() < at + kBlock) bytes.reserve(Grown(bytes.capacity(), at));
      bytes.resize(at + kBlock);
      std::size_t count = 0;
      try {
        count = inflater.Read(reinterpret_cast<unsigned char*>(bytes.data() + at), kChapterBlock);
      } catch (...) {
        // The block that failed never reaches the file, as in InflateChapter.
        bytes.resize(at);
        throw;
      }
      bytes.resize(at + static_cast<qsizetype>(count));
      if (bytes.size() > max_copy_) {
        chapter.too_large = true;
        bytes = QByteArray();
        return;
      }
      if (count < kChapterBlock) return;
    }
  } catch (...) {
    chapter.failure = std::current_exception();
  }
}

void ChapterReadAhead::Read(Prepared& chapter) const {
  try {
    platform::DocumentLoader::LoadBytes(chapter.bytes.constData(),
                                        static_cast<std::size_t>(chapter.bytes.size()), rtl_,
                                        chapter.model);
    chapter.model.PrepareFind();
  } catch (...) {
    chapter.read_failure = std::current_exception();
  }
}

void ChapterReadAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The worker starts nothing before the first chapter is taken: that one is the taker's own.
    changed_.wait(lock, [this] {
      return stop_ || (taken_ >= first_ && next_start_ <= last_ && next_start_ <= taken_ + kAhead);
    });
    if (stop_) return;
    PrepareInto(next_start_++, lock);
  }
}

void ChapterReadAhead::PrepareInto(int n, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  try {
    Prepared inflated;
    Inflate(n, inflated);
    lock.lock();
    // The taker may write the bytes out while they are read here: both only read them.
    Prepared& chapter = ready_.emplace(n, std::move(inflated)).first->second;
    if (!chapter.failure && !chapter.too_large && !stop_) {
      changed_.notify_all();
      lock.unlock();
      Read(chapter);
      lock.lock();
    }
    chapter.read = true;
  } catch (...) {
    // Not even room to hold what was inflated: the taker inflates this one on the spot.
    if (!lock.owns_lock()) lock.lock();
    dropped_[static_cast<std::size_t>(n - first_)] = true;
  }
  changed_.notify_all();
}

bool ChapterReadAhead::WaitFor(int n, std::unique_lock<std::mutex>& lock, bool read) {
  for (;;) {
    const auto it = ready_.find(n);
    if (it != ready_.end() && (!read || it->second.read)) return true;
    if (dropped_[static_cast<std::size_t>(n - first_)]) return false;
    // Rather than wait, the taker starts the next chapter nobody has started.
    if (next_start_ <= last_ && next_start_ <= n + kAhead)
      PrepareInto(next_start_++, lock);
    else
      changed_.wait(lock);
  }
}

bool ChapterReadAhead::Take(int n, platform::TextModel& model) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (n < first_ || n > last_ || n != taken_ + 1) {
    lock.unlock();
    return TakeOnTheSpot(n, model);
  }
  taken_ = n;
  changed_.notify_all();
  if (!WaitFor(n, lock, false)) {
    lock.unlock();
    return TakeOnTheSpot(n, model);
  }
  // Inflated: the file can be written while the chapter is still being read.
  const Prepared& inflated = ready_.at(n);
  const QByteArray bytes = inflated.bytes;
  const std::exception_ptr failure = inflated.failure;
  const bool too_large = inflated.too_large;
  if (inflated.read && (failure || too_large)) ready_.erase(n);
  lock.unlock();

  if (too_large) {
    InflateChapter(n);
    return false;
  }
  EnsureTempDir();
  {
    platform::TFileStream file(ChapterFile(), platform::TFileStream::fmCreate);
    file.WriteBuffer(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  if (failure) std::rethrow_exception(failure);

  lock.lock();
  if (!WaitFor(n, lock, true)) {
    lock.unlock();
    return TakeOnTheSpot(n, model);
  }
  Prepared& chapter = ready_.at(n);
  const std::exception_ptr read_failure = chapter.read_failure;
  if (!read_failure) model = std::move(chapter.model);
  ready_.erase(n);
  lock.unlock();
  if (read_failure) std::rethrow_exception(read_failure);
  return true;
}

bool ChapterReadAhead::TakeOnTheSpot(int n, platform::TextModel& model) const {
  QByteArray bytes;
  if (!InflateChapter(n, &bytes) || bytes.size() > max_copy_) return false;
  platform::DocumentLoader::LoadBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                                      rtl_, model);
  return true;
}

}  // namespace content
