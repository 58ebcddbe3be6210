/*
 * Runs plain extraction and chapter inflation against real files, then checks the bytes,
 * permissions and exact error message each leaves behind. Each fixture holds a temporary directory
 * and a set of registered resources: a test adds the resources it needs, calls the extraction code
 * through MessageOf where the message matters, and reads the file back. Chapters share one output
 * file whatever their number, so several tests inflate twice to show that an earlier failure or
 * leftover does not affect the next result. The parameterised suites put one test body through
 * planted entries, unsuitable directories, interrupted writes, block-boundary sizes and damaged
 * streams.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <csignal>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "platform/base/Exception.h"
#include "tests/support/TestSupport.h"

using testing_support::Deflate;
using testing_support::ReadFile;
using testing_support::ScopedResources;
using testing_support::ScopedTempDir;

namespace {

// The seed fixes the sequence, so the same size and seed give the same bytes again. Random data
// barely compresses, which keeps a deflated chapter about as long as its source.
QByteArray RandomBytes(int size, quint32 seed) {
  QByteArray bytes(size, '\0');
  QRandomGenerator generator(seed);
  // The bound is exclusive, so the values run from 0 to 255 and zero bytes turn up in the data as
  // well.
  for (char& c : bytes) c = static_cast<char>(generator.bounded(256));
  return bytes;
}

// Inflates a complete zlib stream in memory. The loop runs until zlib returns something other than
// Z_OK, and only Z_STREAM_END counts as success: a damaged or cut stream gives an empty array, not
// the part decoded so far.
QByteArray Inflated(const QByteArray& z) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return {};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
  stream.avail_in = static_cast<uInt>(z.size());
  QByteArray out;
  char block[4096];
  int rc = Z_OK;
  while (rc == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(block);
    stream.avail_out = sizeof block;
    rc = inflate(&stream, Z_NO_FLUSH);
    // What zlib left unused of the block is subtracted from its size. For 20000 bytes, four rounds
    // append 4096 bytes each and the last one 3616.
    out.append(block, static_cast<qsizetype>(sizeof block - stream.avail_out));
  }
  inflateEnd(&stream);
  return rc == Z_STREAM_END ? out : QByteArray();
}

// A zlib stream made against a preset dictionary: its header asks for the dictionary first.
QByteArray DeflateWithDictionary(const QByteArray& data, const QByteArray& dictionary) {
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) return {};
  // The dictionary has to be set after deflateInit and before the first deflate call, because its
  // checksum goes into the stream header.
  deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.constData()),
                       static_cast<uInt>(dictionary.size()));
  // deflateBound gives the worst-case size, so the single Z_FINISH call below has room to
  // complete; with a smaller buffer it would return Z_OK and the function an empty array.
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))),
                 '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  // Cuts the worst-case buffer down to the bytes really produced; without this, trailing zeros
  // would follow the stream.
  out.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return rc == Z_STREAM_END ? out : QByteArray();
}

// Turns the outcome of an action into text, so that success and failure are compared the same way.
// Only platform::Exception is caught; another type passes through and fails the test.
QString MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Exception& e) {
    return QString::fromStdString(e.Message());
  }
  // A marker instead of an empty string, so that a failure with an empty message cannot pass for
  // success.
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
  // The directory must be absent beforehand, or the test would not show that ExtractPlain creates
  // it itself.
  ASSERT_FALSE(QDir(content::TempDir()).exists());
  content::ExtractPlain("jpg", "image2", content::TempFile("2.jpg"));
  EXPECT_EQ(ReadFile(content::TempFile("2.jpg")), picture);
  struct stat st {};
  ASSERT_EQ(::stat(content::TempDir().toLocal8Bit().constData(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: 0700 here lets the owner alone
  // list and enter the directory, and 0600 below lets the owner alone read and write the file.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(content::TempFile("2.jpg").toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Extraction, MissingResourceLeavesNoFile) {
  EXPECT_EQ(MessageOf([] { content::ExtractPlain("htm", "first4", content::TempFile("4.htm")); }),
            "Resource first4 not found");
  // A missing plain resource leaves nothing behind, unlike a missing chapter, which leaves an
  // empty chapter file.
  EXPECT_FALSE(QFile::exists(content::TempFile("4.htm")));
}

TEST_F(Extraction, EnsuringAnExistingDirectoryChangesNothing) {
  content::EnsureTempDir();
  QFile marker(content::TempFile("keep"));
  ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  marker.close();
  // The second call finds the directory already made; it must neither throw nor clear it, since
  // files extracted earlier may still be in it.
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
  // The message names the file, not the directory: failing to make the directory is only reported
  // once the file is due to be created.
  EXPECT_EQ(MessageOf([] { content::ExtractPlain("jpg", "image1", content::TempFile("1.jpg")); }),
            "Cannot create file " + blocker + "/tmp/1.jpg");
  // No chapter is registered in this test, so getting this message rather than "not found" shows
  // that the chapter file is created before the resource is looked up.
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }),
            "Cannot create file " + blocker + "/tmp/5.rtf");
}

// Whatever someone left at a temporary file's name, the file is made anew beside it: the
// thing planted there is never opened, and what it pointed at keeps its content.
struct PlantedEntry {
  // Becomes the last part of the test's name, so it has to be unique and made of letters, digits
  // or underscores.
  const char* name;
  // Plants the entry at path; victim is a file of the user's with "precious" in it.
  std::function<bool(const QByteArray& path, const QByteArray& victim)> plant;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name; without
// it, a failure would show the raw bytes of the struct.
void PrintTo(const PlantedEntry& entry, std::ostream* os) { *os << entry.name; }

class PlantedAtTheName : public testing::TestWithParam<PlantedEntry> {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

TEST_P(PlantedAtTheName, IsReplacedByANewFileAndItsTargetKeepsItsContent) {
  content::EnsureTempDir();
  const QString victim = temp.File("victim");
  QFile file(victim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("precious");
  file.close();
  resources.Add("JPG", "IMAGE1", "jpeg bytes");
  resources.Add("RTF", "TRIAL1", Deflate("{\\rtf1 chapter}"));
  for (const QString& path : {content::TempFile("1.jpg"), content::ChapterFile()}) {
    // Both names are planted before either extraction runs, so one pass covers the plain path and
    // the chapter path.
    ASSERT_TRUE(GetParam().plant(path.toLocal8Bit(), victim.toLocal8Bit())) << path.toStdString();
  }
  EXPECT_EQ(MessageOf([] { content::ExtractPlain("jpg", "image1", content::TempFile("1.jpg")); }),
            "<no error>");
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }), "<no error>");
  struct stat st {};
  // Only a regular file is read back: reading a pipe left in place would wait for ever.
  for (const QString& path : {content::TempFile("1.jpg"), content::ChapterFile()}) {
    // lstat looks at the entry itself. With stat, a symbolic link still in place would be judged
    // by its target and pass as a regular file.
    ASSERT_EQ(::lstat(path.toLocal8Bit().constData(), &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode)) << path.toStdString();
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(ReadFile(victim), "precious");
  ASSERT_EQ(::stat(victim.toLocal8Bit().constData(), &st), 0);
  // In the hard link case the victim starts with three names, its own and the two planted ones.
  // The count returns to 1 only when both planted names have been detached from it.
  EXPECT_EQ(st.st_nlink, 1u) << "a hard link still shares the victim";
  EXPECT_EQ(ReadFile(content::TempFile("1.jpg")), "jpeg bytes");
  EXPECT_EQ(ReadFile(content::ChapterFile()), "{\\rtf1 chapter}");
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedAtTheName,
    testing::Values(PlantedEntry{"SymbolicLink",
                                 [](const QByteArray& path, const QByteArray& victim) {
                                   return ::symlink(victim.constData(), path.constData()) == 0;
                                 }},
                    PlantedEntry{"HardLink",
                                 [](const QByteArray& path, const QByteArray& victim) {
                                   return ::link(victim.constData(), path.constData()) == 0;
                                 }},
                    PlantedEntry{"DanglingLink",
                                 [](const QByteArray& path, const QByteArray& victim) {
                                   // The target does not exist, so an ordinary open with O_CREAT
                                   // would follow the link and create a file under the target's
                                   // name.
                                   return ::symlink((victim + ".new").constData(),
                                                    path.constData()) == 0;
                                 }},
                    PlantedEntry{"Fifo",
                                 [](const QByteArray& path, const QByteArray&) {
                                   // Opening a pipe for writing waits for a reader unless
                                   // O_NONBLOCK is given, so code that opened this entry could
                                   // hang instead of failing.
                                   return ::mkfifo(path.constData(), 0600) == 0;
                                 }}),
    [](const testing::TestParamInfo<PlantedEntry>& info) { return info.param.name; });

TEST_F(Extraction, DirectoryAtAFileNameFailsWithTheCreationMessage) {
  content::EnsureTempDir();
  // The inner directory makes the outer one non-empty, so neither unlink nor rmdir can clear the
  // name for the new file.
  ASSERT_TRUE(QDir().mkpath(content::TempFile("5.rtf") + "/inside"));
  resources.Add("RTF", "TRIAL1", Deflate("chapter"));
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }),
            "Cannot create file " + content::ChapterFile());
  // The failure must not have come after a recursive delete: what was inside the directory is
  // still there.
  EXPECT_TRUE(QDir(content::TempFile("5.rtf") + "/inside").exists());
}

// The directory itself: a link to a folder of the user's is not followed, and a directory
// someone else could enter or own is not written into.
struct UnsafeDirectory {
  const char* name;
  // Turns the directory at path into the unsafe one; folder is a folder of the user's holding a
  // file "1.jpg" with "precious" in it.
  std::function<bool(const QString& path, const QString& folder)> make;
};

void PrintTo(const UnsafeDirectory& directory, std::ostream* os) { *os << directory.name; }

class UnsafeTempDir : public testing::TestWithParam<UnsafeDirectory> {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

// The directory is switched to one the case prepares, then both extraction paths are tried and
// must report the same failure as for a file that cannot be created.
TEST_P(UnsafeTempDir, IsNotWrittenIntoAndFailsWithTheCreationMessage) {
  const QString folder = temp.File("documents");
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile own(folder + "/1.jpg");
  ASSERT_TRUE(own.open(QIODevice::WriteOnly));
  own.write("precious");
  own.close();
  const QString dir = temp.File("quillmere");
  content::SetTempDirForTesting(dir);
  // A case returns false when the system refuses its setup, such as chown for an ordinary user.
  // The test is then skipped, as nothing about extraction has been shown.
  if (!GetParam().make(dir, folder)) GTEST_SKIP() << "cannot set the case up as this user";
  resources.Add("JPG", "IMAGE1", "jpeg bytes");
  resources.Add("RTF", "TRIAL1", Deflate("chapter"));
  EXPECT_EQ(MessageOf([&] { content::ExtractPlain("jpg", "image1", dir + "/1.jpg"); }),
            "Cannot create file " + dir + "/1.jpg");
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }), "Cannot create file " + dir + "/5.rtf");
  // Nor is anything removed from it, as the reader removes its files after loading them.
  content::DeleteTempFile(dir + "/1.jpg");
  // In the link case dir/1.jpg and folder/1.jpg are the same file, so an overwrite or a deletion
  // that followed the link would show here.
  EXPECT_EQ(ReadFile(folder + "/1.jpg"), "precious");
  EXPECT_FALSE(QFile::exists(folder + "/5.rtf"));
  content::SetTempDirForTesting(temp.File("tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Directories, UnsafeTempDir,
    testing::Values(UnsafeDirectory{"LinkToAFolderOfTheUsers",
                                    [](const QString& path, const QString& folder) {
                                      // QFile::link takes the target first and the link's own name
                                      // second.
                                      return QFile::link(folder, path);
                                    }},
                    UnsafeDirectory{"OpenToOthers",
                                    [](const QString& path, const QString&) {
                                      // The umask can take bits away from the mode given to mkdir:
                                      // with 022, 0777 would become 0755. The chmod sets the exact
                                      // bits the case needs.
                                      return ::mkdir(path.toLocal8Bit().constData(), 0700) == 0 &&
                                             ::chmod(path.toLocal8Bit().constData(), 0777) == 0;
                                    }},
                    UnsafeDirectory{"ReadableByTheGroup",
                                    [](const QString& path, const QString&) {
                                      // Mode 0750 gives the group no write access; being able to
                                      // list and enter the directory is already enough for it to
                                      // be refused.
                                      return ::mkdir(path.toLocal8Bit().constData(), 0700) == 0 &&
                                             ::chmod(path.toLocal8Bit().constData(), 0750) == 0;
                                    }},
                    UnsafeDirectory{"OwnedBySomeoneElse",
                                    [](const QString& path, const QString&) {
                                      // Only the superuser can give a directory away.
                                      return ::mkdir(path.toLocal8Bit().constData(), 0700) == 0 &&
                                             ::chown(path.toLocal8Bit().constData(), 65534,
                                                     65534) == 0;
                                    }}),
    [](const testing::TestParamInfo<UnsafeDirectory>& info) { return info.param.name; });

TEST_F(Extraction, FileHeldByAnotherWriterIsNotTouched) {
  content::EnsureTempDir();
  const QByteArray path = content::TempFile("5.rtf").toLocal8Bit();
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "held", 4), 4);
  // A flock lock belongs to the open file description, not to the process. The chapter file opened
  // again by InflateChapter therefore meets a conflict, and the test can play the other writer
  // itself.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // With a valid chapter registered, the lock is the one thing that can make the inflation fail.
  resources.Add("RTF", "TRIAL1", Deflate("{\\rtf1 x}"));
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }),
            "Cannot create file " + content::ChapterFile());
  ::close(fd);
  // The four bytes are still there, so the refusal came before anything was truncated or replaced.
  EXPECT_EQ(ReadFile(content::ChapterFile()), "held");
  // Closing the descriptor released the lock, and the same call now succeeds.
  content::InflateChapter(1);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "{\\rtf1 x}");
}

// A write that cannot be completed (here: the user's file size limit, as a full disk would)
// takes the file it was writing with it.
struct WriteCase {
  const char* name;
  std::function<void()> write;
  // The name, inside the temporary directory, of the file that write produces; the test looks
  // there for what is left.
  const char* file;
};

void PrintTo(const WriteCase& write, std::ostream* os) { *os << write.name; }

class FailedWrite : public testing::TestWithParam<WriteCase> {
 protected:
  void SetUp() override {
    resources.Add("JPG", "IMAGE4", RandomBytes(60000, 5));
    // The limit applies to the inflated output, so the chapter is 60000 bytes after inflation, the
    // same length as the picture.
    resources.Add("RTF", "TRIAL2", Deflate(RandomBytes(60000, 6)));
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, write fails with EFBIG and the error can reach the code under test.
    previous_handler_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  // The limit and the signal handler belong to the whole process and would otherwise carry over
  // into later tests.
  void TearDown() override {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_handler_);
  }
  void LimitFileSize(rlim_t bytes) {
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays as saved, so an ordinary user can raise
    // the soft one again afterwards.
    limit.rlim_cur = bytes;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ScopedTempDir temp;
  ScopedResources resources;
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

// The limit of 20000 lies well below the 60000 bytes to be written, so the file is created and
// partly filled before the failure, which is when there is something to remove.
TEST_P(FailedWrite, RemovesTheFileAndKeepsTheMessage) {
  LimitFileSize(20000);
  EXPECT_EQ(MessageOf(GetParam().write), "Stream write error");
  EXPECT_FALSE(QFile::exists(content::TempFile(GetParam().file)));
  ::setrlimit(RLIMIT_FSIZE, &saved_);
  // With the limit restored, the same write succeeds, so the failed attempt left nothing that
  // blocks the name.
  EXPECT_EQ(MessageOf(GetParam().write), "<no error>");
  EXPECT_EQ(QFile(content::TempFile(GetParam().file)).size(), 60000);
}

INSTANTIATE_TEST_SUITE_P(
    Procedures, FailedWrite,
    testing::Values(WriteCase{"PlainExtraction",
                              [] {
                                content::ExtractPlain("jpg", "image4", content::TempFile("4.jpg"));
                              },
                              "4.jpg"},
                    WriteCase{"ChapterInflation", [] { content::InflateChapter(2); }, "5.rtf"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

class InflationSizes : public testing::TestWithParam<int> {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

// With 4096-byte blocks, sizes 4096 and 8192 end exactly on a boundary, while 695037 makes 169
// whole blocks and a last one of 2813 bytes. Size 0 is still a valid stream and must give an empty
// file.
TEST_P(InflationSizes, InflatesTheWholeChapterIntoTheChapterFile) {
  const QByteArray chapter = RandomBytes(GetParam(), 7);
  resources.Add("RTF", "TRIAL3", Deflate(chapter));
  content::InflateChapter(3);
  EXPECT_EQ(ReadFile(content::ChapterFile()), chapter);
}

TEST_P(InflationSizes, TheCopyHoldsExactlyTheBytesWrittenToTheFile) {
  const QByteArray chapter = RandomBytes(GetParam(), 7);
  resources.Add("RTF", "TRIAL3", Deflate(chapter));
  // The old content shows that the copy is replaced, not appended to; for the empty chapter it
  // must end up empty.
  QByteArray copy("left from before");
  ASSERT_TRUE(content::InflateChapter(3, &copy));
  EXPECT_EQ(copy, chapter);
  EXPECT_EQ(ReadFile(content::ChapterFile()), chapter);
}

// Whole blocks only, one exact multiple of the block size, a last partial block, the size of the
// book's largest chapter, and an empty chapter.
INSTANTIATE_TEST_SUITE_P(Sizes, InflationSizes, testing::Values(0, 1, 4095, 4096, 8192, 695037));

TEST_F(Extraction, LeftoverChapterFileIsEmptiedAndRewritten) {
  content::EnsureTempDir();
  QFile leftover(content::ChapterFile());
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  // The leftover is far longer than the 13 bytes of the new chapter, so writing over it without
  // emptying it first would leave a stale tail.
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
  // The chapter file is made anew before the lookup fails, which is why it exists below with size
  // 0 and the text "old" is gone.
  EXPECT_EQ(MessageOf([] { content::InflateChapter(4); }), "Resource trial4 not found");
  EXPECT_TRUE(QFile::exists(content::ChapterFile()));
  EXPECT_EQ(QFile(content::ChapterFile()).size(), 0);
  content::InflateChapter(1);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "chapter one");
}

struct DamageCase {
  const char* name;
  // Receives the deflated stream by value, so a case may edit it in place, and returns the stream
  // to register.
  std::function<QByteArray(QByteArray)> damage;
};

class DamagedStream : public testing::TestWithParam<DamageCase> {
 protected:
  ScopedTempDir temp;
  ScopedResources resources;
};

// The chapter of 20000 bytes is four whole blocks, 16384 bytes, plus 3616. Wherever the damage
// sits, the last partial block must be held back, so the file ends with 16384 bytes or fewer, in
// steps of 4096.
TEST_P(DamagedStream, FailsWithErrorKeepingOnlyTheWholeBlocksBefore) {
  // Stored (level 0) deflate keeps the damage near the same place in the output.
  const QByteArray chapter = RandomBytes(20000, 11);
  resources.Add("RTF", "TRIAL1", GetParam().damage(Deflate(chapter, 0)));
  resources.Add("RTF", "TRIAL2", Deflate("intact"));
  EXPECT_EQ(MessageOf([] { content::InflateChapter(1); }), "error");
  const QByteArray written = ReadFile(content::ChapterFile());
  EXPECT_EQ(written.size() % 4096, 0) << "a partial block reached the file";
  EXPECT_LT(written.size(), chapter.size());
  // Size alone would accept wrong content; this shows that the blocks kept are the true beginning
  // of the chapter.
  EXPECT_EQ(written, chapter.left(written.size()));
  // Keeping a copy of the bytes changes neither the message nor what the file holds.
  QByteArray copy;
  EXPECT_EQ(MessageOf([&copy] { content::InflateChapter(1, &copy); }), "error");
  EXPECT_EQ(ReadFile(content::ChapterFile()), written);
  // The same array goes from the failed call into this one and must hold chapter 2 alone
  // afterwards.
  ASSERT_TRUE(content::InflateChapter(2, &copy));
  EXPECT_EQ(copy, "intact");
  content::InflateChapter(2);
  EXPECT_EQ(ReadFile(content::ChapterFile()), "intact");
}

// The cases fail at different points: a bad header before any output, a cut halfway through, and a
// missing or wrong trailer only after all the data has been decoded.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStream,
    testing::Values(DamageCase{"BadChecksum",
                               [](QByteArray z) {
                                 // The last byte belongs to the Adler-32 checksum that ends a zlib
                                 // stream. XOR with a non-zero value is sure to change it, while
                                 // the data before it stays intact.
                                 z[z.size() - 1] = static_cast<char>(z[z.size() - 1] ^ 0x55);
                                 return z;
                               }},
                    DamageCase{"BadHeader",
                               [](QByteArray z) {
                                 // The low four bits of the first byte name the compression
                                 // method, 8 for deflate. Here they are 2, so the stream is
                                 // refused before it yields a byte.
                                 z[0] = 0x12;
                                 return z;
                               }},
                    DamageCase{"Truncated", [](QByteArray z) { return z.left(z.size() / 2); }},
                    DamageCase{"MissingTrailer", [](QByteArray z) { return z.left(z.size() - 4); }},
                    DamageCase{"Empty", [](QByteArray) { return QByteArray(); }},
                    // The same chapter, compressed against a dictionary the reader never has.
                    DamageCase{"PresetDictionary",
                               [](QByteArray z) {
                                 // The case is handed a stream that is already compressed, so the
                                 // chapter has to be recovered before it can be compressed again
                                 // with a dictionary.
                                 const QByteArray chapter = Inflated(z);
                                 // Inflating this stream stops with Z_NEED_DICT before any output,
                                 // which has to count as an error although the stream itself is
                                 // well formed.
                                 return DeflateWithDictionary(chapter, chapter.left(1024));
                               }}),
    [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });
