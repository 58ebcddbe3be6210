#include "content/ChapterReadAhead.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "content/Catalogue.h"
#include "content/Inflater.h"
#include "content/TempDir.h"
#include "platform/base/Exception.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/system/Resources.h"

namespace content {
namespace {

constexpr auto kBlock = static_cast<qsizetype>(kChapterBlock);

// About what a model holds: its text, the text folded for finding and the map back, its runs.
qsizetype ModelBytes(const platform::TextModel& model) {
  return 8 * static_cast<qsizetype>(model.Length()) +
         static_cast<qsizetype>(sizeof(platform::TextRun) * model.Runs().size());
}

}  // namespace

ChapterReadAhead::ChapterReadAhead(int first, int last, bool rtl, qsizetype max_copy,
                                   qsizetype window_bytes, int workers)
    : first_(first),
      last_(last),
      rtl_(rtl),
      max_copy_(max_copy),
      window_bytes_(window_bytes),
      next_start_(first + 1),
      taken_(first - 1) {
  // The resources are looked up here, on the caller's thread, so the workers read nothing but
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
  const int chapters = static_cast<int>(sources_.size());
  promises_.resize(sources_.size());
  for (std::promise<Prepared>& promise : promises_) futures_.push_back(promise.get_future());
  held_.assign(sources_.size(), 0);
  // The first chapter is the taker's own, as is any it comes to that nobody has started: a
  // single chapter gains nothing from a worker.
  if (chapters < 2) return;
  // One worker a core, the taker's own core counted among them: it has chapters of its own to
  // search, and a worker more than the cores only waits for one.
  if (workers <= 0)
    workers = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
  workers = std::min(workers, chapters - 1);
  for (int i = 0; i < workers; ++i) {
    try {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++alive_;
      }
      workers_.emplace_back(&ChapterReadAhead::Work, this);
    } catch (const std::system_error&) {
      const std::lock_guard<std::mutex> lock(mutex_);
      --alive_;
      // Fewer threads than asked for; with none at all the taker prepares every chapter itself.
      break;
    }
  }
}

ChapterReadAhead::~ChapterReadAhead() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  Settle();
}

qsizetype ChapterReadAhead::Estimate(int n) const {
  // A chapter and its model come to about sixteen times its compressed size.
  const Source& source = sources_[Index(n)];
  return std::min(16 * static_cast<qsizetype>(source.size), window_bytes_);
}

bool ChapterReadAhead::Room(int n) const {
  return n == taken_ + 1 || window_held_ + Estimate(n) <= window_bytes_;
}

void ChapterReadAhead::Inflate(int n, Prepared& chapter) const {
  const Source& source = sources_[Index(n)];
  if (source.missing) {
    chapter.failure = source.missing;
    return;
  }
  QByteArray& bytes = chapter.bytes;
  // A chapter inflates to several times its compressed size: room for eight to start with.
  const auto compressed =
      static_cast<qsizetype>(std::min(source.size, static_cast<std::size_t>(max_copy_)));
  bytes.reserve(std::min(8 * compressed, max_copy_) + kBlock);
  Inflater inflater(source.data, source.size);
  for (;;) {
    if (stop_) return;  // nobody will take it
    const qsizetype at = bytes.size();
    if (bytes.capacity() < at + kBlock)
      bytes.reserve(std::min(std::max(2 * bytes.capacity(), at + kBlock), max_copy_ + kBlock));
    bytes.resize(at + kBlock);
    std::size_t count = 0;
    try {
      count = inflater.Read(reinterpret_cast<unsigned char*>(bytes.data() + at), kChapterBlock);
    } catch (const platform::Exception&) {
      // The block that failed never reaches the file, as in InflateChapter.
      bytes.resize(at);
      chapter.failure = std::current_exception();
      return;
    }
    bytes.resize(at + static_cast<qsizetype>(count));
    if (bytes.size() > max_copy_) {
      chapter.too_large = true;
      bytes = QByteArray();
      return;
    }
    if (count < kChapterBlock) return;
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

ChapterReadAhead::Prepared ChapterReadAhead::Prepare(int n) const {
  Prepared chapter;
  try {
    Inflate(n, chapter);
  } catch (...) {
    // Not even room to hold what was inflated: the taker inflates this one on the spot.
    chapter.bytes = QByteArray();
    chapter.dropped = true;
    return chapter;
  }
  if (!chapter.failure && !chapter.too_large && !stop_) Read(chapter);
  return chapter;
}

void ChapterReadAhead::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] {
      return stop_ || !dropped_models_.empty() || !dropped_bytes_.empty() || next_start_ > last_ ||
             Room(next_start_);
    });
    const bool nothing_dropped = dropped_models_.empty() && dropped_bytes_.empty();
    // Nothing left to start or to free: the worker ends now rather than at the end of the pass,
    // and the taker frees what it drops from then on.
    if (stop_ || (next_start_ > last_ && nothing_dropped)) {
      --alive_;
      return;
    }
    if (!dropped_models_.empty() || !dropped_bytes_.empty()) {
      std::vector<platform::TextModel> models;
      std::vector<QByteArray> bytes;
      models.swap(dropped_models_);
      bytes.swap(dropped_bytes_);
      lock.unlock();
      models.clear();
      bytes.clear();
      lock.lock();
      continue;
    }
    const int n = next_start_++;
    const std::size_t i = Index(n);
    held_[i] = Estimate(n);
    window_held_ += held_[i];
    // Room for one more still: another worker may start it. (Each change wakes one worker, not
    // all of them, so that the taker pays for no crowd.)
    if (next_start_ > last_)
      changed_.notify_all();  // the idle ones end
    else if (Room(next_start_))
      changed_.notify_one();
    lock.unlock();
    std::optional<Prepared> chapter;
    qsizetype footprint = 0;
    std::exception_ptr failed;
    try {
      chapter.emplace(Prepare(n));
      footprint = chapter->bytes.capacity() + ModelBytes(chapter->model);
    } catch (...) {
      failed = std::current_exception();
    }
    lock.lock();
    // A chapter the taker has passed over no longer counts.
    if (!failed && n > taken_) {
      window_held_ += footprint - held_[i];
      held_[i] = footprint;
    }
    lock.unlock();
    if (failed)
      promises_[i].set_exception(failed);
    else
      promises_[i].set_value(std::move(*chapter));
    lock.lock();
    // A chapter smaller than its estimate may leave room for another.
    changed_.notify_one();
  }
}

bool ChapterReadAhead::Claim(int n) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (n == first_ && !first_claimed_) {
    first_claimed_ = true;
    return true;
  }
  if (next_start_ != n) return false;
  next_start_ = n + 1;
  return true;
}

void ChapterReadAhead::PassOver(int n) {
  const std::size_t i = Index(n);
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    taken_ = n;
    window_held_ -= held_[i];
    held_[i] = 0;
    // A chapter passed over before it was ready is dropped when its worker is done with it.
    futures_[i] = std::future<Prepared>();
  }
  changed_.notify_one();
}

template <class Make>
void ChapterReadAhead::Replace(const Make& make) {
  if (owed_file_) owed_file_->Unlock();
  try {
    make();
  } catch (...) {
    Settle();
    throw;
  }
  // The name is the new file's: the old one goes unwritten.
  owed_file_.reset();
  if (!owed_bytes_.isEmpty()) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (alive_ > 0) {
      dropped_bytes_.push_back(std::move(owed_bytes_));
      lock.unlock();
      changed_.notify_one();
    }
  }
  owed_bytes_ = QByteArray();
}

void ChapterReadAhead::Settle() noexcept {
  if (!owed_file_) return;
  try {
    owed_file_->WriteBuffer(owed_bytes_.constData(), static_cast<std::size_t>(owed_bytes_.size()));
  } catch (...) {
    // Reported only through Finish.
  }
  owed_file_.reset();
  owed_bytes_ = QByteArray();
}

void ChapterReadAhead::Drop(platform::TextModel&& model) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // No worker left: the model stays with the caller, to be freed there.
    if (alive_ == 0) return;
    dropped_models_.push_back(std::move(model));
  }
  changed_.notify_one();
}

void ChapterReadAhead::Finish() {
  if (!owed_file_) return;
  const std::unique_ptr<platform::TFileStream> file = std::move(owed_file_);
  const QByteArray bytes = std::move(owed_bytes_);
  owed_bytes_ = QByteArray();
  file->WriteBuffer(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool ChapterReadAhead::Take(int n, platform::TextModel& model, const std::function<void()>& waiting,
                            std::chrono::milliseconds every) {
  // Only the taker changes taken_, so it reads it without the lock.
  if (n < first_ || n > last_ || n != taken_ + 1) return TakeOnTheSpot(n, model);
  // The file first, as InflateChapter makes it before it looks at the chapter, while a worker
  // may still be preparing the chapter.
  std::unique_ptr<platform::TFileStream> file;
  try {
    Replace([&file] {
      EnsureTempDir();
      file =
          std::make_unique<platform::TFileStream>(ChapterFile(), platform::TFileStream::fmCreate);
    });
  } catch (...) {
    PassOver(n);
    throw;
  }
  Prepared chapter;
  bool dropped = false;
  try {
    if (Claim(n)) {
      chapter = Prepare(n);
    } else {
      std::future<Prepared>& future = futures_[Index(n)];
      if (waiting)
        while (future.wait_for(every) != std::future_status::ready) waiting();
      chapter = future.get();
    }
  } catch (...) {
    dropped = true;
  }
  PassOver(n);
  if (dropped || chapter.dropped || chapter.too_large) {
    file.reset();
    if (!chapter.too_large) return TakeOnTheSpot(n, model);
    InflateChapter(n);
    return false;
  }
  if (chapter.failure || chapter.read_failure) {
    // What inflated before the failure, or the whole chapter when only its reading failed.
    file->WriteBuffer(chapter.bytes.constData(), static_cast<std::size_t>(chapter.bytes.size()));
    file.reset();
    std::rethrow_exception(chapter.failure ? chapter.failure : chapter.read_failure);
  }
  file->SetSize(static_cast<std::size_t>(chapter.bytes.size()));
  // Closed, as far as any other opener can tell: the next inflation may take the name.
  file->Unlock();
  owed_file_ = std::move(file);
  owed_bytes_ = std::move(chapter.bytes);
  model = std::move(chapter.model);
  return true;
}

bool ChapterReadAhead::TakeOnTheSpot(int n, platform::TextModel& model) {
  QByteArray bytes;
  bool held = false;
  Replace([&] { held = InflateChapter(n, &bytes); });
  if (!held || bytes.size() > max_copy_) return false;
  platform::DocumentLoader::LoadBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                                      rtl_, model);
  return true;
}

}  // namespace content
