// A disk that fills up under the program: the runtime directory on a file system too small for
// the largest chapter, or a file-size limit below it. The chapter's write fails with the
// message it always had, and takes its file with it, so the next chapter and every picture
// after it still fit; the program ends as usual. An error box at the farewell, answered late,
// ends the program too, and never brings the menu back.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/e2e/ShippedProgram.h"

using e2e::ShippedProgram;

namespace {

// The first chapter (80 KB) fits, the second (278 KB) does not.
constexpr int kRoom = 200 * 1024;

enum class Shortage { SmallFileSystem, FileSizeLimit };

struct ShortageCase {
  const char* name;
  Shortage shortage;
};

void PrintTo(const ShortageCase& c, std::ostream* os) { *os << c.name; }

// A memory file system of the given size mounted at a directory while it lives.
class SmallMount {
 public:
  SmallMount(const QString& dir, int bytes) : dir_(QFile::encodeName(dir)) {
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", 0, options.constData()) == 0;
  }
  ~SmallMount() {
    if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
  }
  bool Mounted() const { return mounted_; }

 private:
  QByteArray dir_;
  bool mounted_ = false;
};

QStringList Entries(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

class FullDisk : public testing::TestWithParam<ShortageCase> {};

}  // namespace

TEST_P(FullDisk, AChapterThatDoesNotFitLeavesNothingBehindAndTheProgramGoesOn) {
  QTemporaryDir base;
  const QString runtime = base.path() + QStringLiteral("/run");
  ASSERT_TRUE(QDir().mkdir(runtime));
  ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  std::unique_ptr<SmallMount> mount;
  ShippedProgram program(runtime);
  if (GetParam().shortage == Shortage::SmallFileSystem) {
    mount = std::make_unique<SmallMount>(runtime, kRoom);
    if (!mount->Mounted()) GTEST_SKIP() << "no file system can be mounted here";
  } else {
    program.Limit(RLIMIT_FSIZE, kRoom);
  }
  ASSERT_TRUE(program.Start());
  const e2e::MenuAndReader windows = program.OpenReader();
  ASSERT_NE(windows.reader, 0u);
  const desktop::WindowId reader = windows.reader;

  // Chapter 1 by a click on its title, chapter 2 by the arrow key, chapter 1 again.
  program.Click(reader, e2e::kReaderFirstTitle);
  QTest::qWait(700);
  EXPECT_TRUE(program.Boxes().empty()) << program.Stderr().toStdString();
  desktop::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
  EXPECT_EQ(program.AnswerBox(), QStringLiteral("Stream write error."));
  const QString temp = runtime + QStringLiteral("/quillmere");
  EXPECT_EQ(Entries(temp), QStringList()) << "the partial chapter stays behind";
  desktop::ActivateAsTaskbar(reader);
  QTest::qWait(300);
  desktop::Xdotool({QStringLiteral("key"), QStringLiteral("Up")});
  QTest::qWait(1000);
  EXPECT_TRUE(program.Boxes().empty()) << "the first chapter no longer fits";
  EXPECT_EQ(Entries(temp), QStringList());

  // Back to the menu and out through the farewell.
  EXPECT_EQ(program.CloseReaderAndMenu(windows), 0);
  EXPECT_EQ(program.Errors(), QStringList{QStringLiteral("Stream write error.")});
  EXPECT_EQ(Entries(temp), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Shortages, FullDisk,
                         testing::Values(ShortageCase{"SmallFileSystem", Shortage::SmallFileSystem},
                                         ShortageCase{"FileSizeLimit", Shortage::FileSizeLimit}),
                         [](const testing::TestParamInfo<ShortageCase>& info) {
                           return info.param.name;
                         });

TEST(Farewell, AnErrorBoxAnsweredLateEndsTheProgramWithoutTheMenuAgain) {
  QTemporaryDir runtime;
  ShippedProgram program(runtime.path());
  ASSERT_TRUE(program.Start());
  const desktop::WindowId menu = program.WaitWindow(e2e::kMenu);
  ASSERT_NE(menu, 0u);
  ASSERT_TRUE(program.WaitGone(e2e::kSplash)) << "the splash goes behind the menu";
  // A directory where the farewell's picture is written: its skin cannot be made.
  const QString picture = runtime.path() + QStringLiteral("/quillmere/1.jpg");
  ASSERT_TRUE(QDir().mkpath(picture + QStringLiteral("/in-the-way")));
  QTest::qWait(300);
  program.Click(menu, e2e::kMenuClose);
  // The box stands longer than the splash's three seconds before it is answered.
  EXPECT_EQ(program.AnswerBox(10000, 4000), QStringLiteral("Cannot create file ") + picture + u'.');
  EXPECT_EQ(program.WaitExit(10000), 0);
  EXPECT_EQ(program.Errors(), QStringList{QStringLiteral("Cannot create file ") + picture + u'.'});
}
