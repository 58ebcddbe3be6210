// The whole-book search over a chapter that fails in the middle of the book: the message of the
// chapter inflated alone, the chapter file as that inflation leaves it, and the hits of the
// chapters before it in the list, none of the failed chapter's own.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <optional>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/search.h"
#include "forms/work.h"
#include "platform/base/Exception.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::FixtureBook;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;
using testing_support::ToCp1256;

namespace {

const QString kWord = QStringLiteral("حبر");
const QString kGap(21, u' ');
const QStringList kTitles = {QStringLiteral("الأول"), QStringLiteral("الثاني"),
                             QStringLiteral("الثالث"), QStringLiteral("الرابع")};
const QString kChapter1 = QStringLiteral("الحبر في الفصل الأول\r\nوالحبر مرة ثانية");
const QString kChapter2 = QStringLiteral("حبر الفصل الثاني");
const QString kChapter4 = QStringLiteral("وحبر الفصل الرابع");

// Several blocks long, with a hit in its first block and another in its last.
QString Chapter3() {
  QString text = QStringLiteral("حبر في أول الفصل الثالث\r\n");
  for (int i = 0; i < 400; ++i) text += QStringLiteral("سطر %1 لا شيء فيه\r\n").arg(i);
  return text + QStringLiteral("وحبر في آخره");
}

struct MiddleCase {
  const char* name;
  // The third chapter's resource, made from its bytes; empty for none.
  std::function<std::optional<QByteArray>(const QByteArray&)> stream;
  // What the inflation of that chapter says; empty when it succeeds.
  QString message;
};

void PrintTo(const MiddleCase& c, std::ostream* os) { *os << c.name; }

class MiddleChapterSearch : public testing::TestWithParam<MiddleCase> {
 protected:
  static void SetUpTestSuite() {
    temp_ = new ScopedTempDir;
    book_ = new FixtureBook(kTitles, {kChapter1, kChapter2, Chapter3(), kChapter4});
    testing_support::CreateWindowSet();
    content::ExtractPlain("txt", "text1", content::TempFile("x.txt"));
    Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }
  void SetUp() override {
    const std::optional<QByteArray> stream = GetParam().stream(ToCp1256(Chapter3()));
    if (stream)
      book_->SetChapterStream(3, *stream);
    else
      book_->RemoveChapter(3);
  }
  void TearDown() override {
    book_->SetChapterBytes(3, ToCp1256(Chapter3()));
    if (searchf->Visible()) searchf->Close();
    QTest::qWait(150);
  }

  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < searchf->ListBox1->Items()->Count(); ++i)
      lines << (*searchf->ListBox1->Items())[i];
    return lines;
  }

  static ScopedTempDir* temp_;
  static FixtureBook* book_;
  RecordingSink boxes_;
};

ScopedTempDir* MiddleChapterSearch::temp_ = nullptr;
FixtureBook* MiddleChapterSearch::book_ = nullptr;

// What inflating chapter n alone says and leaves in the chapter file.
std::pair<QString, QByteArray> InflatedAlone(int n) {
  QString message;
  try {
    content::InflateChapter(n);
  } catch (const platform::Exception& e) {
    message = QString::fromStdString(e.Message());
  }
  return {message, testing_support::ReadFile(content::ChapterFile())};
}

}  // namespace

TEST_P(MiddleChapterSearch, SaysWhatTheChapterAloneSaysAndKeepsTheHitsBeforeIt) {
  searchf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
  searchf->Edit1->SetText(kWord);
  searchf->Edit1->SetFocus();
  QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
  ASSERT_TRUE(QFile::exists(content::ChapterFile()));
  const QByteArray left = testing_support::ReadFile(content::ChapterFile());

  const bool fails = !GetParam().message.isEmpty();
  const QStringList before = {kWord + kGap + kTitles[0], kWord + kGap + kTitles[0],
                              kWord + kGap + kTitles[1]};
  if (fails) {
    EXPECT_EQ(Lines(), before) << "the chapters before it, and nothing of its own";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes_.boxes[0].text, GetParam().message + ".");
  } else {
    const QStringList after = {kWord + kGap + kTitles[2], kWord + kGap + kTitles[2],
                               kWord + kGap + kTitles[3]};
    EXPECT_EQ(Lines(), before + after);
    EXPECT_TRUE(boxes_.boxes.empty());
  }
  // The chapter file as the chapter the search stopped at leaves it, inflated alone.
  const auto [message, file] = InflatedAlone(fails ? 3 : 4);
  EXPECT_EQ(message, GetParam().message);
  EXPECT_EQ(left, file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiddleChapterSearch,
    testing::Values(
        MiddleCase{"Intact",
                   [](const QByteArray& chapter) { return testing_support::Deflate(chapter); }, ""},
        MiddleCase{"Missing", [](const QByteArray&) { return std::nullopt; },
                   "Resource trial3 not found"},
        // Stored deflate, so that the whole blocks before the damage reach the file.
        MiddleCase{"BadChecksum",
                   [](const QByteArray& chapter) {
                     QByteArray z = testing_support::Deflate(chapter, 0);
                     z[z.size() - 1] = static_cast<char>(z[z.size() - 1] ^ 0x55);
                     return std::optional<QByteArray>(z);
                   },
                   "error"},
        MiddleCase{"Truncated",
                   [](const QByteArray& chapter) {
                     const QByteArray z = testing_support::Deflate(chapter, 0);
                     return std::optional<QByteArray>(z.left(z.size() * 2 / 3));
                   },
                   "error"},
        MiddleCase{"BadHeader",
                   [](const QByteArray& chapter) {
                     QByteArray z = testing_support::Deflate(chapter);
                     z[0] = 0x12;
                     return std::optional<QByteArray>(z);
                   },
                   "error"}),
    [](const testing::TestParamInfo<MiddleCase>& info) { return info.param.name; });
