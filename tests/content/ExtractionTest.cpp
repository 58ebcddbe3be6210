#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "platform/base/Exception.h"
#include "tests/support/TestSupport.h"

using testing_support::Deflate;
using testing_support::ReadFile;
using testing_support::ScopedResources;
using testing_support::ScopedTempDir;

namespace {

QByteArray RandomBytes(int size, quint32 seed) {
  QByteArray bytes(size, '\0');
  QRandomGenerator generator(seed);
  for (char& c : bytes) c = static_cast<char>(generator.bounded(256));
  return bytes;
}

QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Exception& e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

class Extraction : public testing::Test {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

}  // namespace

TEST_F(Extraction, PlainExtractionCopiesByteForByteAndCreatesTheDirectory) {
  const QByteArray picture = RandomBytes(47628, 1);
  resources.Add("JPG", "IMAGE2", picture);
  ASSERT_FALSE(QDir(content::TempDir()).exists());
  content::ExtractPlain("jpg", "image2", content::TempFile("2.jpg"));
  EXPECT_EQ(ReadFile(content::TempFile("2.jpg")), picture);
  struct stat st {};
  ASSERT_EQ(::stat(content::TempDir().toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(content::TempFile("2.jpg").toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Extraction, MissingResourceLeavesNoFile) {
  EXPECT_EQ(MessageOf([] { content::ExtractPlain("htm", "first4", content::TempFile("4.htm")); }),
            "Resource first4 not found");
  EXPECT_FALSE(QFile::exists(content::TempFile("4.htm")));
}

TEST_F(Extraction, EnsuringAnExistingDirectoryChangesNothing) {
  content::EnsureTempDir();
  QFile marker(content::TempFile("keep"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  EXPECT_NO_THROW(content::EnsureTempDir());
  EXPECT_TRUE(QFile::exists(content::TempFile("keep")));
}

TEST_F(Extraction, UncreatableDirectoryShowsAsTheFileCreationFailure) {
  // A plain file where the directory's parent should be: the directory can never be made.
  const QString blocker = temp.File("blocker");
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  content::SetTempDirForTesting(blocker + "/tmp");
  resources.Add("JPG", "IMAGE1", "jpeg");
  EXPECT_EQ(MessageOf([] { content::ExtractPlain("jpg", "image1", content::TempFile("1.jpg")); }),
            "Cannot create file " + blocker + "/tmp/1.jpg");
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }),
            "Cannot create file " + blocker + "/tmp/5.rtf");
}

TEST_F(Extraction, SymbolicLinkAtATemporaryFileIsNotFollowed) {
  content::EnsureTempDir();
  const QString target = temp.File("victim");
  QFile victim(target);
  ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
  victim.write("precious");
  victim.close();
  ASSERT_TRUE(QFile::link(target, content::TempFile("1.jpg")));
  resources.Add("JPG", "IMAGE1", "jpeg bytes");
  EXPECT_EQ(MessageOf([] { content::ExtractPlain("jpg", "image1", content::TempFile("1.jpg")); }),
            "Cannot create file " + content::TempFile("1.jpg"));
  EXPECT_EQ(ReadFile(target), "precious");
}

TEST_F(Extraction, FileHeldByAnotherWriterIsNotTouched) {
  content::EnsureTempDir();
  const QByteArray path = content::TempFile("5.rtf").toLocal8Bit();
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "held", 4), 4);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  resources.Add("RTF", "TRIAL1", Deflate("{\\rtf1 x}"));
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }),
            "Cannot create file " + content::ChapterFile());
  ::close(fd);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "held");
  content::InflateChapter(1);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "{\\rtf1 x}");
}

class InflationSizes : public testing::TestWithParam<int> {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

TEST_P(InflationSizes, InflatesTheWholeChapterIntoTheChapterFile) {
  const QByteArray chapter = RandomBytes(GetParam(), 7);
  resources.Add("RTF", "TRIAL3", Deflate(chapter));
  content::InflateChapter(3);
  EXPECT_EQ(ReadFile(content::ChapterFile()), chapter);
}

// Whole blocks only, one exact multiple of the block size, a last partial block, the size of the
// book's largest chapter, and an empty chapter.
INSTANTIATE_TEST_SUITE_P(Sizes, InflationSizes, testing::Values(0, 1, 4095, 4096, 8192, 695037));

TEST_F(Extraction, LeftoverChapterFileIsEmptiedAndRewritten) {
  content::EnsureTempDir();
  QFile leftover(content::ChapterFile());
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write(RandomBytes(100000, 3));
  leftover.close();
  resources.Add("RTF", "TRIAL1", Deflate("short chapter"));
  content::InflateChapter(1);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "short chapter");
}

TEST_F(Extraction, MissingChapterLeavesAnEmptyChapterFileAndTheNextInflationWorks) {
  resources.Add("RTF", "TRIAL1", Deflate("chapter one"));
  content::EnsureTempDir();
  QFile leftover(content::ChapterFile());
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write("old");
  leftover.close();
  EXPECT_EQ(MessageOf([] { content::InflateChapter(4); }), "Resource trial4 not found");
  EXPECT_TRUE(QFile::exists(content::ChapterFile()));
  EXPECT_EQ(QFile(content::ChapterFile()).size(), 0);
  content::InflateChapter(1);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "chapter one");
}

struct DamageCase {
  const char* name;
  std::function<QByteArray(QByteArray)> damage;
};

class DamagedStream : public testing::TestWithParam<DamageCase> {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

TEST_P(DamagedStream, FailsWithErrorKeepingOnlyTheWholeBlocksBefore) {
  // Stored (level 0) deflate keeps the damage near the same place in the output.
  const QByteArray chapter = RandomBytes(20000, 11);
  resources.Add("RTF", "TRIAL1", GetParam().damage(Deflate(chapter, 0)));
  resources.Add("RTF", "TRIAL2", Deflate("intact"));
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }), "error");
  const QByteArray written = ReadFile(content::ChapterFile());
  EXPECT_EQ(written.size() % 4096, 0) << "a partial block reached the file";
  EXPECT_LT(written.size(), chapter.size());
  EXPECT_EQ(written, chapter.left(written.size()));
  content::InflateChapter(2);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "intact");
}

INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStream,
    testing::Values(DamageCase{"BadChecksum",
                               [](QByteArray z) {
                                 z[z.size() - 1] = static_cast<char>(z[z.size() - 1] ^ 0x55);
                                 return z;
                               }},
                    DamageCase{"BadHeader",
                               [](QByteArray z) {
                                 z[0] = 0x12;
                                 return z;
                               }},
                    DamageCase{"Truncated", [](QByteArray z) { return z.left(z.size() / 2); }},
                    DamageCase{"MissingTrailer", [](QByteArray z) { return z.left(z.size() - 4); }},
                    DamageCase{"Empty", [](QByteArray) { return QByteArray(); }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });
