#pragma once

#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "content/Extraction.h"
#include "platform/richtext/TextModel.h"

namespace content {

// A pass over the chapters first..last in order, each inflated into memory and read into a
// text model ahead of the one being taken: one worker thread, and the taking thread itself
// whenever it would otherwise wait, share the work, at most kAhead chapters beyond the one
// taken.
//
// Taking a chapter does what InflateChapter does, in the same order and with the same results:
// the chapter file is created afresh, receives the same bytes (as soon as they are all there,
// while the chapter may still be being read), and the same failure is thrown with the same
// whole blocks left in it. No chapter touches the file before it is taken, so
// however the pass ends the file holds the last chapter taken. The worker never outlives the
// pass.
class ChapterReadAhead {
 public:
  static constexpr int kAhead = 2;

  // rtl: the direction of the paragraphs of a chapter that is plain text. A chapter of more
  // than max_copy bytes is not held in memory.
  ChapterReadAhead(int first, int last, bool rtl, qsizetype max_copy = kMaxChapterCopy);
  // Stops the work under way and waits for the worker.
  ~ChapterReadAhead();
  ChapterReadAhead(const ChapterReadAhead&) = delete;
  ChapterReadAhead& operator=(const ChapterReadAhead&) = delete;

  // Chapter n, the next of the pass: true with model holding the chapter, or false when it is
  // too large to hold; then it has been inflated into the file by InflateChapter, to be read
  // from there, and model is untouched. Throws what InflateChapter throws; on a failure model
  // is untouched. A chapter outside the pass or out of its order is inflated on the spot.
  bool Take(int n, platform::TextModel& model);

 private:
  // A chapter's resource as found when the pass began, or the failure of looking it up.
  struct Source {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::exception_ptr missing;
  };
  // A chapter started: what the inflation one block at a time would have written before it
  // stopped, and why it stopped, all set before it is published; then, once read is set, the
  // chapter read from those bytes.
  struct Prepared {
    QByteArray bytes;
    std::exception_ptr failure;
    bool too_large = false;
    bool read = false;
    platform::TextModel model;
    std::exception_ptr read_failure;
  };

  qsizetype Grown(qsizetype capacity, qsizetype size) const;
  void Inflate(int n, Prepared& chapter) const;
  void Read(Prepared& chapter) const;
  void Work();
  // Prepares chapter n, the lock released meanwhile but for publishing each step.
  void PrepareInto(int n, std::unique_lock<std::mutex>& lock);
  // Waits, or helps, until chapter n is inflated (and read, when read); false when it was
  // dropped.
  bool WaitFor(int n, std::unique_lock<std::mutex>& lock, bool read);
  bool TakeOnTheSpot(int n, platform::TextModel& model) const;

  const int first_;
  const int last_;
  const bool rtl_;
  const qsizetype max_copy_;
  std::vector<Source> sources_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // All under mutex_: the next chapter nobody has started, the one taken last or being taken
  // (where the window starts), the chapters prepared and not yet taken, those that could not be
  // held (memory ran out).
  int next_start_;
  int taken_;
  std::map<int, Prepared> ready_;
  std::vector<bool> dropped_;
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

}  // namespace content
