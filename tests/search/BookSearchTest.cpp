// The whole-book search on the real book, against rtftext, the publisher's check: for words
// the book writes with and without marks, both find the same occurrences in every chapter.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/search.h"
#include "forms/work.h"
#include "tests/support/FixtureBook.h"

using testing_support::RecordingSink;
using testing_support::ScopedTempDir;

namespace {

// Chapter to the positions rtftext prints for the word in that chapter's inflated file.
std::map<int, std::vector<int>> RtfTextHits(const QString& word, int chapters,
                                            const QTemporaryDir& dir) {
  std::map<int, std::vector<int>> hits;
  for (int n = 1; n <= chapters; ++n) {
    const QString copy = dir.filePath(QStringLiteral("%1.rtf").arg(n));
    if (!QFile::exists(copy)) {
      content::InflateChapter(n);
      QFile::copy(content::ChapterFile(), copy);
    }
    QProcess tool;
    tool.start(QStringLiteral(RTFTEXT_PATH), {QStringLiteral("--find"), word, copy});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0);
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
      if (!line.isEmpty()) hits[n].push_back(line.toInt());
  }
  return hits;
}

std::map<int, std::vector<int>> SearchHits(const QString& word) {
  searchf->Edit1->SetText(word);
  searchf->Button1Click(nullptr);
  std::map<int, std::vector<int>> hits;
  for (int k = 1; k <= searchf->ListBox1->Items()->Count(); ++k)
    hits[ser_hits[k].chapter].push_back(ser_hits[k].sel_start);
  return hits;
}

int Total(const std::map<int, std::vector<int>>& hits) {
  int total = 0;
  for (const auto& [chapter, positions] : hits) total += static_cast<int>(positions.size());
  return total;
}

}  // namespace

TEST(BookSearch, RtfTextFindsWhatTheSearchFindsInEveryChapter) {
  ScopedTempDir temp;
  testing_support::CreateWindowSet();
  content::ExtractPlain("txt", "text1", content::TempFile("x.txt"));
  Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
  const int chapters = Form1->RichEdit1->Lines()->Count();
  ASSERT_GT(chapters, 1);
  QTemporaryDir dir;
  RecordingSink boxes;
  // «دكّان» is written with its shadda all through the book; «الكتاب» also with marks.
  struct Word {
    QString word;
    int at_least;  // the book holds at least this many, with and without marks
  };
  for (const Word& w : {Word{QStringLiteral("دكان"), 20}, Word{QStringLiteral("الكتاب"), 150},
                        Word{QStringLiteral("دكّان"), 20}, Word{QStringLiteral("ا"), 1000}}) {
    const auto search = SearchHits(w.word);
    EXPECT_EQ(search, RtfTextHits(w.word, chapters, dir)) << w.word.toStdString();
    EXPECT_GE(Total(search), w.at_least) << w.word.toStdString();
  }
  EXPECT_TRUE(boxes.boxes.empty());
}
