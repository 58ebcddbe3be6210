// A pass of chapters read ahead against the same chapters inflated one after another: at every
// step the same result, the same message and the same chapter file, whatever the chapter in the
// middle of the book is like.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <csignal>
#include <functional>
#include <optional>
#include <vector>

#include "content/ChapterReadAhead.h"
#include "content/Extraction.h"
#include "content/TempDir.h"
#include "platform/base/Exception.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/TextModel.h"
#include "tests/support/TestSupport.h"

using testing_support::Deflate;
using testing_support::ReadFile;
using testing_support::ScopedResources;
using testing_support::ScopedTempDir;

namespace {

constexpr int kChapters = 4;
constexpr int kMiddle = 2;

// A chapter of several blocks, told apart from the others by its number.
QByteArray ChapterRtf(int n, int lines) {
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1256 ";
  for (int i = 0; i < lines; ++i)
    rtf += "chapter " + QByteArray::number(n) + " line " + QByteArray::number(i) + "\\par\r\n";
  return rtf + "}";
}

// What one step left behind.
struct Step {
  std::optional<bool> held;  // empty when the step failed
  QString message;
  std::optional<QByteArray> file;  // empty when there is no chapter file
  QString text;

  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Step& step) {
  os << "held " << (step.held ? (*step.held ? "yes" : "no") : "-") << ", message \""
     << step.message.toStdString() << "\", file ";
  if (step.file)
    os << step.file->size() << " bytes";
  else
    os << "missing";
  return os << ", " << step.text.size() << " characters";
}

Step Observe(const std::function<bool(platform::TextModel&)>& take) {
  Step step;
  platform::TextModel model;
  try {
    step.held = take(model);
    step.text = QString::fromStdU16String(model.Text());
  } catch (const platform::Exception& e) {
    step.message = QString::fromStdString(e.Message());
  }
  if (QFile::exists(content::ChapterFile())) step.file = ReadFile(content::ChapterFile());
  return step;
}

// The middle chapter as the case makes it, and what the case does just before it is taken and
// undoes just after.
struct MiddleCase {
  const char* name;
  std::function<std::optional<QByteArray>(const QByteArray& chapter)> resource;
  qsizetype max_copy = content::kMaxChapterCopy;
  std::function<void()> before = [] {};
  std::function<void()> after = [] {};
};

void PrintTo(const MiddleCase& c, std::ostream* os) { *os << c.name; }

std::optional<QByteArray> Stored(const QByteArray& chapter) { return Deflate(chapter, 0); }

// Stored (level 0) deflate keeps damage near the same place in the output, past some blocks.
std::optional<QByteArray> FlipLastByte(const QByteArray& chapter) {
  QByteArray z = Deflate(chapter, 0);
  z[z.size() - 1] = static_cast<char>(z[z.size() - 1] ^ 0x55);
  return z;
}

// A directory with something in it where the chapter file goes: it cannot be removed to make
// the file.
void BlockTheFile() { QDir().mkpath(content::ChapterFile() + "/inside"); }
void UnblockTheFile() { QDir(content::ChapterFile()).removeRecursively(); }

void LimitFileSize(rlim_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

class MiddleChapter : public testing::TestWithParam<MiddleCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit_), 0);
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    for (int n = 1; n <= kChapters; ++n) {
      const QByteArray chapter = ChapterRtf(n, n == kMiddle ? 1500 : 40 * n);
      const std::optional<QByteArray> stream =
          n == kMiddle ? GetParam().resource(chapter) : Deflate(chapter);
      if (stream) resources.Add("RTF", "TRIAL" + QString::number(n), *stream);
    }
    content::EnsureTempDir();
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    ::signal(SIGXFSZ, previous_handler_);
  }

  // Every chapter in turn, the case's action just before the middle one, the file cleared
  // between the two passes.
  std::vector<Step> Pass(const std::function<bool(int, platform::TextModel&)>& take) {
    QDir(content::TempDir()).removeRecursively();
    content::EnsureTempDir();
    std::vector<Step> steps;
    for (int n = 1; n <= kChapters; ++n) {
      if (n == kMiddle) GetParam().before();
      steps.push_back(Observe([&](platform::TextModel& model) { return take(n, model); }));
      if (n == kMiddle) GetParam().after();
    }
    return steps;
  }

  ScopedTempDir temp;
  ScopedResources resources;
  rlimit saved_limit_{};
  void (*previous_handler_)(int) = nullptr;
};

// One chapter after another, as the reader opens them.
bool OneAfterAnother(int n, platform::TextModel& model, qsizetype max_copy) {
  QByteArray bytes;
  if (!content::InflateChapter(n, &bytes) || bytes.size() > max_copy) return false;
  platform::DocumentLoader::LoadBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()),
                                      true, model);
  return true;
}

}  // namespace

TEST_P(MiddleChapter, EveryStepLeavesWhatTheChapterInflatedAloneLeaves) {
  const qsizetype max_copy = GetParam().max_copy;
  const std::vector<Step> expected =
      Pass([&](int n, platform::TextModel& model) { return OneAfterAnother(n, model, max_copy); });
  std::vector<Step> got;
  {
    content::ChapterReadAhead ahead(1, kChapters, true, max_copy);
    got = Pass([&](int n, platform::TextModel& model) { return ahead.Take(n, model); });
  }
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], expected[i]) << "chapter " << i + 1;
  // The chapters around the middle one always come through whole.
  EXPECT_EQ(got[0].file, ChapterRtf(1, 40));
  EXPECT_EQ(got[kChapters - 1].file, ChapterRtf(kChapters, 40 * kChapters));
  EXPECT_TRUE(got[kChapters - 1].text.startsWith("chapter 4 line 0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiddleChapter,
    testing::Values(
        MiddleCase{"Intact", Stored},
        MiddleCase{"Missing", [](const QByteArray&) { return std::nullopt; }},
        MiddleCase{"BadChecksum", FlipLastByte},
        MiddleCase{"Truncated",
                   [](const QByteArray& chapter) {
                     const QByteArray z = Deflate(chapter, 0);
                     return std::optional<QByteArray>(z.left(z.size() / 2));
                   }},
        MiddleCase{"BadHeader",
                   [](const QByteArray& chapter) {
                     QByteArray z = Deflate(chapter);
                     z[0] = 0x12;
                     return std::optional<QByteArray>(z);
                   }},
        MiddleCase{"EmptyStream", [](const QByteArray&) { return std::optional<QByteArray>(""); }},
        MiddleCase{"PlainText",
                   [](const QByteArray&) {
                     return std::optional<QByteArray>(Deflate(
                         testing_support::ToCp1256(QStringLiteral("فصل بلا تنسيق\r\nسطر ثان"))));
                   }},
        // Too large to hold in memory: the chapter goes to the file alone, to be read from there.
        MiddleCase{"LargerThanTheCopy", Stored, 10000},
        // The file cannot be made, whatever the chapter: that message comes first.
        MiddleCase{"FileBlockedAndChapterMissing", [](const QByteArray&) { return std::nullopt; },
                   content::kMaxChapterCopy, BlockTheFile, UnblockTheFile},
        MiddleCase{"FileBlockedAndChapterDamaged", FlipLastByte, content::kMaxChapterCopy,
                   BlockTheFile, UnblockTheFile},
        // A write cut short (as on a full disk) takes the file with it, before any damage shows.
        MiddleCase{"WriteCutShortAndChapterDamaged", FlipLastByte, content::kMaxChapterCopy,
                   [] { LimitFileSize(10000); }, [] { LimitFileSize(RLIM_INFINITY); }}),
    [](const testing::TestParamInfo<MiddleCase>& info) { return info.param.name; });

TEST(ChapterReadAhead, APassLeftEarlyLeavesTheLastChapterTakenInTheFile) {
  ScopedTempDir temp;
  ScopedResources resources;
  for (int n = 1; n <= kChapters; ++n)
    resources.Add("RTF", "TRIAL" + QString::number(n), Deflate(ChapterRtf(n, 3000)));
  {
    content::ChapterReadAhead ahead(1, kChapters, true);
    platform::TextModel model;
    ASSERT_TRUE(ahead.Take(1, model));
    ASSERT_TRUE(ahead.Take(2, model));
    EXPECT_TRUE(model.Text().starts_with(u"chapter 2 line 0"));
    // The chapters after it are being read ahead as the pass ends here.
  }
  EXPECT_EQ(ReadFile(content::ChapterFile()), ChapterRtf(2, 3000));
}

TEST(ChapterReadAhead, AChapterOutOfTurnOrOutsideThePassIsInflatedOnTheSpot) {
  ScopedTempDir temp;
  ScopedResources resources;
  for (int n = 1; n <= kChapters; ++n)
    resources.Add("RTF", "TRIAL" + QString::number(n), Deflate(ChapterRtf(n, 10)));
  content::ChapterReadAhead ahead(2, 3, true);
  for (const int n : {3, 1, 4, 2, 3}) {
    platform::TextModel model;
    ASSERT_TRUE(ahead.Take(n, model)) << n;
    EXPECT_EQ(ReadFile(content::ChapterFile()), ChapterRtf(n, 10)) << n;
    const std::u16string first_line = QStringLiteral("chapter %1 line 0").arg(n).toStdU16String();
    EXPECT_TRUE(model.Text().starts_with(first_line)) << n;
  }
}

// Chapters of uneven sizes, so that the worker and the taker each prepare some, and one read
// while its bytes are being written.
TEST(ChapterReadAhead, ALongPassOfUnevenChaptersGivesEachAsInflatedAlone) {
  ScopedTempDir temp;
  ScopedResources resources;
  constexpr int kMany = 12;
  const int lines[kMany] = {50, 4000, 300, 2500, 10, 6000, 800, 800, 3000, 1, 2000, 700};
  for (int n = 1; n <= kMany; ++n)
    resources.Add("RTF", "TRIAL" + QString::number(n), Deflate(ChapterRtf(n, lines[n - 1])));
  content::EnsureTempDir();
  content::ChapterReadAhead ahead(1, kMany, true);
  for (int n = 1; n <= kMany; ++n) {
    platform::TextModel model;
    ASSERT_TRUE(ahead.Take(n, model)) << n;
    EXPECT_EQ(ReadFile(content::ChapterFile()), ChapterRtf(n, lines[n - 1])) << n;
    platform::TextModel alone;
    ASSERT_TRUE(OneAfterAnother(n, alone, content::kMaxChapterCopy));
    EXPECT_EQ(model.Text(), alone.Text()) << n;
    EXPECT_EQ(model.LineCount(), alone.LineCount()) << n;
  }
}
