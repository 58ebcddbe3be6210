#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "content/Extraction.h"
#include "platform/richtext/TextModel.h"
#include "platform/system/FileStream.h"

namespace content {

// A pass over the chapters first..last in order, each inflated into memory and read into a
// text model by a pool of workers, one for each core but the taker's, which prepares the first
// chapter itself. The workers keep a window of chapters ahead of the one taken, each a future the
// taker waits on; the window holds at most about window_bytes of chapters (their bytes and their
// models), but always the next one to take.
//
// Taking a chapter does what InflateChapter does, in the same order and with the same results:
// the chapter file is created afresh and given the chapter's size (so a file that may not grow
// that far fails here, as its writing would), and a failure is thrown with the same whole blocks
// left in the file. The bytes of a chapter that inflated whole are owed to its file, which stays
// open (though no longer held against other openers) until the pass ends with it (Finish, or the
// end of the pass) or the next chapter's file cannot be made: a chapter followed by another is
// never written, the next one's file taking its name unread. However the pass ends, the file
// holds the last chapter taken. No chapter touches the file before it is taken, and the workers
// never outlive the pass.
class ChapterReadAhead {
 public:
  // Wide enough (some 60 chapters of 700 KB) that one worker the machine holds back does not
  // leave the others waiting for room while the taker waits for it.
  static constexpr qsizetype kWindowBytes = qsizetype{128} << 20;

  // rtl: the direction of the paragraphs of a chapter that is plain text. A chapter of more
  // than max_copy bytes is not held in memory. workers: 0 for one a core, less one.
  ChapterReadAhead(int first, int last, bool rtl, qsizetype max_copy = kMaxChapterCopy,
                   qsizetype window_bytes = kWindowBytes, int workers = 0);
  // Stops the work under way, waits for the workers and settles what the file is owed (a
  // failure to write it then goes unreported: call Finish to hear of it).
  ~ChapterReadAhead();
  ChapterReadAhead(const ChapterReadAhead&) = delete;
  ChapterReadAhead& operator=(const ChapterReadAhead&) = delete;

  int Workers() const { return static_cast<int>(workers_.size()); }

  // Chapter n, the next of the pass: true with model holding the chapter, or false when it is
  // too large to hold; then it has been inflated into the file by InflateChapter, to be read
  // from there, and model is untouched. Throws what InflateChapter throws; on a failure model
  // is untouched and the file is as InflateChapter leaves it. A chapter outside the pass or out
  // of its order is inflated on the spot.
  // While it waits for a worker, waiting is called every so often.
  bool Take(int n, platform::TextModel& model, const std::function<void()>& waiting = {},
            std::chrono::milliseconds every = std::chrono::milliseconds(30));

  // Frees a model the taker is done with on a worker, with the bytes of the chapters whose files
  // were replaced unwritten, so that the taker's thread pays nothing for either.
  void Drop(platform::TextModel&& model);

  // Ends the pass's writing: the last chapter taken gets the bytes its file is owed. Throws
  // Exception("Stream write error") as the writing of its blocks would (the file removed).
  void Finish();

 private:
  // A chapter's resource as found when the pass began, or the failure of looking it up.
  struct Source {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::exception_ptr missing;
  };
  // A chapter prepared by a worker: what the inflation one block at a time would have written
  // before it stopped and why it stopped; then the chapter read from those bytes.
  struct Prepared {
    QByteArray bytes;
    std::exception_ptr failure;
    bool too_large = false;
    // Not even room to prepare it: the taker inflates it on the spot.
    bool dropped = false;
    platform::TextModel model;
    std::exception_ptr read_failure;
  };

  std::size_t Index(int n) const { return static_cast<std::size_t>(n - first_); }
  qsizetype Estimate(int n) const;
  bool Room(int n) const;
  void Inflate(int n, Prepared& chapter) const;
  void Read(Prepared& chapter) const;
  Prepared Prepare(int n) const;
  void Work();
  // Whether the taker may prepare chapter n itself, nobody having started it; it is then started.
  bool Claim(int n);
  // Chapter n taken, or given up at a failure: it leaves the window.
  void PassOver(int n);
  // Makes the file anew through make; the chapter owed its bytes meanwhile lets go of the name,
  // and gets its bytes after all when the new file could not be made.
  template <class Make>
  void Replace(const Make& make);
  void Settle() noexcept;
  bool TakeOnTheSpot(int n, platform::TextModel& model);

  const int first_;
  const int last_;
  const bool rtl_;
  const qsizetype max_copy_;
  const qsizetype window_bytes_;
  std::vector<Source> sources_;
  // One future for each chapter of the pass, fulfilled by the worker that prepares it.
  std::vector<std::promise<Prepared>> promises_;
  std::vector<std::future<Prepared>> futures_;

  std::mutex mutex_;
  std::condition_variable changed_;
  // Under mutex_: whether the taker has started the first chapter, the next chapter after it
  // that nobody has started, the last one taken, what each chapter
  // started and not taken holds (an estimate until it is prepared) and their sum.
  bool first_claimed_ = false;
  // The workers still running; what the taker dropped, for the next worker that wakes to free.
  int alive_ = 0;
  std::vector<platform::TextModel> dropped_models_;
  std::vector<QByteArray> dropped_bytes_;
  int next_start_;
  int taken_;
  std::vector<qsizetype> held_;
  qsizetype window_held_ = 0;
  // Set under mutex_; read without it by a worker between blocks.
  std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;

  // The taker's own: the file of the last chapter taken, still open, and the bytes it is owed.
  std::unique_ptr<platform::TFileStream> owed_file_;
  QByteArray owed_bytes_;
};

}  // namespace content
