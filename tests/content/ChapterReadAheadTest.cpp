// A pass of chapters read ahead against the same chapters inflated one after another: at every
// step the same result, the same message and the same chapter file, whatever the chapter in the
// middle of the book is like, however many workers read ahead and however wide their window.
// A chapter's file gets its bytes when the pass ends with it, so the file of a step that did not
// fail is looked at when the pass is finished there, or at the end of the pass.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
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

std::optional<QByteArray> ChapterFileNow() {
  const QFileInfo file(content::ChapterFile());
  if (!file.exists()) return std::nullopt;
  // Something else at the name (a directory, say) reads as no bytes at all.
  return file.isFile() ? ReadFile(content::ChapterFile()) : QByteArray("<not a file>");
}

// One step; the chapter file is looked at when the step failed, or when look_anyway.
Step Observe(const std::function<bool(platform::TextModel&)>& take, bool look_anyway) {
  Step step;
  platform::TextModel model;
  try {
    step.held = take(model);
    step.text = QString::fromStdU16String(model.Text());
  } catch (const platform::Exception& e) {
    step.message = QString::fromStdString(e.Message());
  }
  if (!step.held || look_anyway) step.file = ChapterFileNow();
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
struct Reading;
void PrintTo(const Reading& r, std::ostream* os);

std::optional<QByteArray> Stored(const QByteArray& chapter) { return Deflate(chapter, 0); }

// Stored (level 0) deflate keeps damage near the same place in the output, past some blocks.
std::optional<QByteArray> FlipLastByte(const QByteArray& chapter) {
  QByteArray z = Deflate(chapter, 0);
  z[z.size() - 1] = static_cast<char>(z[z.size() - 1] ^ 0x55);
  return z;
}

// A directory with something in it where the chapter file goes: it cannot be removed to make
// the file.
void BlockTheFile() {
  QFile::remove(content::ChapterFile());
  QDir().mkpath(content::ChapterFile() + "/inside");
}

// The directory open to others: no file is made in it, and what stands at the name stays.
void OpenTheDirectory() {
  QFile::setPermissions(content::TempDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
}
void CloseTheDirectory() {
  QFile::setPermissions(content::TempDir(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
void UnblockTheFile() { QDir(content::ChapterFile()).removeRecursively(); }

void LimitFileSize(rlim_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = std::min(bytes, limit.rlim_max);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// How the pass is read ahead, and whether it is finished (its file written) after every step.
struct Reading {
  const char* name;
  int workers;
  qsizetype window_bytes;
  bool finish_each;
};

void PrintTo(const Reading& r, std::ostream* os) { *os << r.name; }

class MiddleChapter : public testing::TestWithParam<std::tuple<MiddleCase, Reading>> {
 protected:
  static const MiddleCase& Case() { return std::get<0>(GetParam()); }
  static const Reading& Read() { return std::get<1>(GetParam()); }

  void SetUp() override {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit_), 0);
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    for (int n = 1; n <= kChapters; ++n) {
      const QByteArray chapter = ChapterRtf(n, n == kMiddle ? 1500 : 40 * n);
      const std::optional<QByteArray> stream =
          n == kMiddle ? Case().resource(chapter) : Deflate(chapter);
      if (stream) resources.Add("RTF", "TRIAL" + QString::number(n), *stream);
    }
    content::EnsureTempDir();
  }
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &saved_limit_);
    ::signal(SIGXFSZ, previous_handler_);
  }

  // Every chapter in turn, the case's action just before the middle one, the file cleared
  // before the pass; the file looked at after every step when finish is given (which ends the
  // pass's writing there first), else only after a failing step and after the pass.
  std::vector<Step> Pass(const std::function<bool(int, platform::TextModel&)>& take,
                         const std::function<void()>& finish, bool finish_each) {
    QDir(content::TempDir()).removeRecursively();
    content::EnsureTempDir();
    std::vector<Step> steps;
    for (int n = 1; n <= kChapters; ++n) {
      if (n == kMiddle) Case().before();
      steps.push_back(Observe(
          [&](platform::TextModel& model) {
            const bool held = take(n, model);
            if (finish_each) finish();
            return held;
          },
          finish_each));
      if (n == kMiddle) Case().after();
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
  const qsizetype max_copy = Case().max_copy;
  const bool finish_each = Read().finish_each;
  const std::vector<Step> expected =
      Pass([&](int n, platform::TextModel& model) { return OneAfterAnother(n, model, max_copy); },
           [] {}, finish_each);
  const std::optional<QByteArray> expected_last = ChapterFileNow();
  std::vector<Step> got;
  {
    auto ahead = std::make_unique<content::ChapterReadAhead>(1, kChapters, true, max_copy,
                                                             Read().window_bytes, Read().workers);
    got = Pass([&](int n, platform::TextModel& model) { return ahead->Take(n, model); },
               [&] { ahead->Finish(); }, finish_each);
    // The pass ends with its last chapter, the file not yet written unless finished.
    ahead.reset();
  }
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], expected[i]) << "chapter " << i + 1;
  EXPECT_EQ(ChapterFileNow(), expected_last);
  // The chapters around the middle one always come through whole.
  EXPECT_EQ(ChapterFileNow(), ChapterRtf(kChapters, 40 * kChapters));
  if (finish_each) {
    EXPECT_EQ(got[0].file, ChapterRtf(1, 40));
  }
  EXPECT_TRUE(got[kChapters - 1].text.startsWith("chapter 4 line 0"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MiddleChapter,
    testing::Combine(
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
            MiddleCase{"EmptyStream",
                       [](const QByteArray&) { return std::optional<QByteArray>(""); }},
            MiddleCase{"PlainText",
                       [](const QByteArray&) {
                         return std::optional<QByteArray>(Deflate(testing_support::ToCp1256(
                             QStringLiteral("فصل بلا تنسيق\r\nسطر ثان"))));
                       }},
            // Too large to hold in memory: the chapter goes to the file alone, to be read from
            // there.
            MiddleCase{"LargerThanTheCopy", Stored, 10000},
            // The file cannot be made, whatever the chapter: that message comes first.
            MiddleCase{"FileBlockedAndChapterMissing",
                       [](const QByteArray&) { return std::nullopt; }, content::kMaxChapterCopy,
                       BlockTheFile, UnblockTheFile},
            MiddleCase{"FileBlockedAndChapterDamaged", FlipLastByte, content::kMaxChapterCopy,
                       BlockTheFile, UnblockTheFile},
            // The file of the chapter before stays at the name, and holds that chapter.
            MiddleCase{"DirectoryOpenToOthers", Stored, content::kMaxChapterCopy, OpenTheDirectory,
                       CloseTheDirectory},
            // A write cut short (as on a full disk) takes the file with it, before any damage
            // shows.
            MiddleCase{"WriteCutShortAndChapterDamaged", FlipLastByte, content::kMaxChapterCopy,
                       [] { LimitFileSize(10000); }, [] { LimitFileSize(RLIM_INFINITY); }},
            MiddleCase{"FileSizeLimit", Stored, content::kMaxChapterCopy,
                       [] { LimitFileSize(10000); }, [] { LimitFileSize(RLIM_INFINITY); }}),
        testing::Values(
            // Every chapter's file looked at as the pass ends there.
            Reading{"FinishedEachStep", 3, content::ChapterReadAhead::kWindowBytes, true},
            // The files owed, several workers reading every chapter at once.
            Reading{"SeveralWorkers", 3, content::ChapterReadAhead::kWindowBytes, false},
            // A window of one byte holds the next chapter only.
            Reading{"NarrowWindow", 2, 1, false},
            Reading{"OneForEachCore", 0, content::ChapterReadAhead::kWindowBytes, false})),
    [](const testing::TestParamInfo<MiddleChapter::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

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
    ahead.Finish();
    EXPECT_EQ(ReadFile(content::ChapterFile()), ChapterRtf(n, 10)) << n;
    const std::u16string first_line = QStringLiteral("chapter %1 line 0").arg(n).toStdU16String();
    EXPECT_TRUE(model.Text().starts_with(first_line)) << n;
  }
}

// Chapters of uneven sizes on several workers, the largest first, so that chapters finish out of
// their order; a window of a few chapters, so that the workers wait for the taker too.
TEST(ChapterReadAhead, ALongPassOfUnevenChaptersGivesEachAsInflatedAlone) {
  ScopedTempDir temp;
  ScopedResources resources;
  constexpr int kMany = 12;
  const int lines[kMany] = {9000, 4000, 50, 300, 2500, 10, 6000, 800, 800, 3000, 1, 2000};
  for (int n = 1; n <= kMany; ++n)
    resources.Add("RTF", "TRIAL" + QString::number(n), Deflate(ChapterRtf(n, lines[n - 1])));
  content::EnsureTempDir();
  for (const qsizetype window : {content::ChapterReadAhead::kWindowBytes, qsizetype{600000}}) {
    content::ChapterReadAhead ahead(1, kMany, true, content::kMaxChapterCopy, window, 4);
    EXPECT_EQ(ahead.Workers(), 4);
    for (int n = 1; n <= kMany; ++n) {
      platform::TextModel model;
      ASSERT_TRUE(ahead.Take(n, model)) << n;
      ahead.Finish();
      EXPECT_EQ(ReadFile(content::ChapterFile()), ChapterRtf(n, lines[n - 1])) << n;
      platform::TextModel alone;
      ASSERT_TRUE(OneAfterAnother(n, alone, content::kMaxChapterCopy));
      EXPECT_EQ(model.Text(), alone.Text()) << n;
      EXPECT_EQ(model.LineCount(), alone.LineCount()) << n;
      // Freed on a worker, as the search frees each chapter it is done with.
      ahead.Drop(std::move(model));
    }
  }
}

// The taker hears while it waits for a worker, and not when it need not wait.
TEST(ChapterReadAhead, AChapterAwaitedCallsItsWaitingEverySoOften) {
  ScopedTempDir temp;
  ScopedResources resources;
  // The first long enough for the workers to have started the others meanwhile, the second
  // longer still.
  const int lines[] = {20000, 80000, 10};
  for (int n = 1; n <= 3; ++n)
    resources.Add("RTF", "TRIAL" + QString::number(n), Deflate(ChapterRtf(n, lines[n - 1])));
  content::ChapterReadAhead ahead(1, 3, true, content::kMaxChapterCopy,
                                  content::ChapterReadAhead::kWindowBytes, 2);
  std::vector<int> waits(4, 0);
  for (int n = 1; n <= 3; ++n) {
    platform::TextModel model;
    ASSERT_TRUE(ahead.Take(
        n, model, [&] { ++waits[n]; }, std::chrono::milliseconds(0)));
    EXPECT_TRUE(
        model.Text().starts_with(QStringLiteral("chapter %1 line 0").arg(n).toStdU16String()));
  }
  // The first chapter is the taker's own; the long second one keeps it waiting.
  EXPECT_EQ(waits[1], 0);
  EXPECT_GT(waits[2], 0);
  ahead.Finish();
  EXPECT_EQ(ReadFile(content::ChapterFile()), ChapterRtf(3, 10));
}
