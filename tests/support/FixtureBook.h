#pragma once

#include <QStringList>
#include <map>

#include "forms/windowset.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// A small book made in the test: titles, chapters (plain Windows-1256 text or RTF, compressed
// like the real ones) and plain skins of the real sizes. Installed while it lives.
class FixtureBook {
 public:
  FixtureBook(const QStringList& titles, const QStringList& chapters);
  // A chapter whose resource holds these raw bytes before compression (RTF, for instance).
  void SetChapterBytes(int n, const QByteArray& bytes);
  void RemoveChapter(int n);
  // A chapter whose resource holds exactly these bytes (a damaged stream, for instance), until
  // it is set again.
  void SetChapterStream(int n, const QByteArray& stream);

 private:
  void Rebuild();

  QStringList titles_;
  std::vector<QByteArray> chapters_;
  std::map<int, QByteArray> streams_;
  std::unique_ptr<ScopedResources> resources_;
};

// Chapter n holds other text while this lives, then its usual text again.
class ScopedChapterText {
 public:
  ScopedChapterText(FixtureBook* book, int n, const QString& text, const QString& usual);
  ~ScopedChapterText();
  ScopedChapterText(const ScopedChapterText&) = delete;
  ScopedChapterText& operator=(const ScopedChapterText&) = delete;

 private:
  FixtureBook* book_;
  int n_;
  QString usual_;
};

// The program's six windows in start-up order, once per test program.
using ::CreateWindowSet;

QByteArray PlainJpeg(int width, int height);

}  // namespace testing_support
