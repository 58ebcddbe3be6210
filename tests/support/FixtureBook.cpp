/*
 * Builds a small book in memory and installs it as program resources, so tests can control each
 * chapter's text or bytes. Every change edits the stored chapters or streams and then rebuilds the
 * whole resource set from them. Chapters are numbered from 1, while the vector counts from 0.
 * ScopedChapterText builds on this to swap one chapter's text for a limited time.
 */
#include "tests/support/FixtureBook.h"

#include <QBuffer>
#include <QImage>

#include "forms/book.h"
#include "forms/html.h"
#include "forms/main.h"
#include "forms/search.h"
#include "forms/splash.h"
#include "forms/work.h"
#include "platform/core/Application.h"

namespace testing_support {

QByteArray PlainJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(QColor(60, 40, 30));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

FixtureBook::FixtureBook(const QStringList& titles, const QStringList& chapters) : titles_(titles) {
  for (const QString& chapter : chapters) chapters_.push_back(ToCp1256(chapter));
  Rebuild();
}

void FixtureBook::SetChapterBytes(int n, const QByteArray& bytes) {
  // Chapters skipped over by the growth are empty, not missing: each still gets a resource.
  if (static_cast<int>(chapters_.size()) < n) chapters_.resize(static_cast<std::size_t>(n));
  chapters_[static_cast<std::size_t>(n - 1)] = bytes;
  // A raw stream takes precedence in Rebuild, so a leftover one would hide the new bytes.
  streams_.erase(n);
  Rebuild();
}

void FixtureBook::RemoveChapter(int n) {
  // The marker keeps the slot, so later chapters keep their numbers. Chapter n must already exist,
  // as nothing grows here.
  chapters_[static_cast<std::size_t>(n - 1)] = QByteArray("\x01missing");
  streams_.erase(n);
  Rebuild();
}

void FixtureBook::SetChapterStream(int n, const QByteArray& stream) {
  if (static_cast<int>(chapters_.size()) < n) chapters_.resize(static_cast<std::size_t>(n));
  streams_[n] = stream;
  Rebuild();
}

void FixtureBook::Rebuild() {
  // Destroys the old set before the new one is made; the assignment alone would construct the new
  // set first and destroy the old one after it.
  resources_.reset();
  resources_ = std::make_unique<ScopedResources>();
  const int sizes[][2] = {{550, 315}, {640, 480}, {640, 250}, {800, 600}, {800, 600}};
  for (int i = 0; i < 5; ++i)
    resources_->Add("JPG", "IMAGE" + QString::number(i + 1), PlainJpeg(sizes[i][0], sizes[i][1]));
  resources_->Add("TXT", "TEXT1", ToCp1256(titles_.join("\r\n")));
  for (std::size_t i = 0; i < chapters_.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    if (streams_.count(n)) {
      // Added as it stands, without Deflate, so a test can supply a damaged stream.
      resources_->Add("RTF", "TRIAL" + QString::number(n), streams_.at(n));
      continue;
    }
    if (chapters_[i] == QByteArray("\x01missing")) continue;
    resources_->Add("RTF", "TRIAL" + QString::number(n), Deflate(chapters_[i]));
  }
}

ScopedChapterText::ScopedChapterText(FixtureBook* book, int n, const QString& text,
                                     const QString& usual)
    : book_(book), n_(n), usual_(usual) {
  book_->SetChapterBytes(n_, ToCp1256(text));
}

// Uses the book again, so the book must outlive this object.
ScopedChapterText::~ScopedChapterText() { book_->SetChapterBytes(n_, ToCp1256(usual_)); }

}  // namespace testing_support
