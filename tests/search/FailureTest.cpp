// The whole-book search over a chapter that fails in the middle of the book, the chapters read
// on several workers at once: the message of the chapter inflated alone, the chapter file as that
// inflation leaves it, and the hits of the chapters before it in the list, none of the failed
// chapter's own. A chapter file that cannot be made at all fails the first chapter.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <csignal>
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

QByteArray Intact(const QByteArray& chapter) { return testing_support::Deflate(chapter); }

// Larger than every chapter but the third.
constexpr rlim_t kFileSizeLimit = 2000;

void LimitFileSize(rlim_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A directory with something in it where the chapter file goes.
void BlockTheFile() {
  QFile::remove(content::ChapterFile());
  QDir().mkpath(content::ChapterFile() + "/inside");
}
void UnblockTheFile() { QDir(content::ChapterFile()).removeRecursively(); }

struct MiddleCase {
  const char* name;
  // The third chapter's resource, made from its bytes; empty for none.
  std::function<std::optional<QByteArray>(const QByteArray&)> stream;
  // What the inflation of the failing chapter says, "%file" standing for the chapter file's path;
  // empty when it succeeds.
  QString message;
  // The chapter that fails.
  int fails = 3;
  // Done before the search and undone after it.
  std::function<void()> before = [] {};
  std::function<void()> after = [] {};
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
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    const std::optional<QByteArray> stream = GetParam().stream(ToCp1256(Chapter3()));
    if (stream)
      book_->SetChapterStream(3, *stream);
    else
      book_->RemoveChapter(3);
  }
  void TearDown() override {
    ::signal(SIGXFSZ, previous_handler_);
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
  void (*previous_handler_)(int) = nullptr;
};

ScopedTempDir* MiddleChapterSearch::temp_ = nullptr;
FixtureBook* MiddleChapterSearch::book_ = nullptr;

// The chapter file's bytes; a directory at its name reads as "<directory>".
std::optional<QByteArray> ChapterFileNow() {
  const QFileInfo file(content::ChapterFile());
  if (!file.exists()) return std::nullopt;
  return file.isDir() ? QByteArray("<directory>") : testing_support::ReadFile(file.filePath());
}

// What inflating chapter n alone says and leaves in the chapter file.
std::pair<QString, std::optional<QByteArray>> InflatedAlone(int n) {
  QString message;
  try {
    content::InflateChapter(n);
  } catch (const platform::Exception& e) {
    message = QString::fromStdString(e.Message());
  }
  return {message, ChapterFileNow()};
}

}  // namespace

TEST_P(MiddleChapterSearch, SaysWhatTheChapterAloneSaysAndKeepsTheHitsBeforeIt) {
  searchf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
  searchf->Edit1->SetText(kWord);
  searchf->Edit1->SetFocus();
  GetParam().before();
  QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
  const std::optional<QByteArray> left = ChapterFileNow();

  const QString expected = QString(GetParam().message).replace("%file", content::ChapterFile());
  const bool fails = !expected.isEmpty();
  const QStringList before = {kWord + kGap + kTitles[0], kWord + kGap + kTitles[0],
                              kWord + kGap + kTitles[1]};
  if (fails) {
    EXPECT_EQ(Lines(), GetParam().fails == 3 ? before : QStringList())
        << "the chapters before it, and nothing of its own";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].kind, MessageKind::Error);
    EXPECT_EQ(boxes_.boxes[0].text, expected + ".");
  } else {
    const QStringList after = {kWord + kGap + kTitles[2], kWord + kGap + kTitles[2],
                               kWord + kGap + kTitles[3]};
    EXPECT_EQ(Lines(), before + after);
    EXPECT_TRUE(boxes_.boxes.empty());
  }
  // The chapter file as the chapter the search stopped at leaves it, inflated alone.
  const auto [message, file] = InflatedAlone(fails ? GetParam().fails : 4);
  GetParam().after();
  EXPECT_EQ(message, expected);
  EXPECT_EQ(left, file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiddleChapterSearch,
    testing::Values(MiddleCase{"Intact", Intact, ""},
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
                               "error"},
                    // The third chapter is the one too long to be written: no file is left.
                    MiddleCase{"FileSizeLimit", Intact, "Stream write error", 3,
                               [] { LimitFileSize(kFileSizeLimit); },
                               [] { LimitFileSize(RLIM_INFINITY); }},
                    MiddleCase{"FileBlocked", Intact, "Cannot create file %file", 1, BlockTheFile,
                               UnblockTheFile}),
    [](const testing::TestParamInfo<MiddleCase>& info) { return info.param.name; });
