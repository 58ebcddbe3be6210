// rtftext, the publisher's check: the text, the occurrences and the lines the view holds.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/TestSupport.h"

using testing_support::DataPath;
using testing_support::ReadFile;

namespace {

struct ToolRun {
  int exit_code;
  QByteArray out;
  QByteArray err;
};

// Runs the tool to its end and keeps both streams apart, since the tests check that failures leave
// standard output empty. A crash gives the exit code -1, which no test accepts as an orderly
// failure.
ToolRun RtfText(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(RTFTEXT_PATH), args);
  EXPECT_TRUE(p.waitForFinished(30000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

QString Fixture(const char* name) { return DataPath(QStringLiteral("rtf/") + QLatin1String(name)); }

TEST(RtfText, PrintsTheTextAsUtf8WithCrLfParagraphEnds) {
  const ToolRun r = RtfText({Fixture("lo_table_note.rtf")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, ReadFile(Fixture("lo_table_note.expected.txt")));
}

TEST(RtfText, FindPrintsEveryOccurrenceTheSearchWouldFind) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("aa.rtf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The text is aaaa at 0 to 3, CR LF at 4 and 5, then aa at 6 and 7. The search goes on after
  // each match, so aaaa gives 0 and 2 but not 1.
  f.write("{\\rtf1 aaaa\\par aa\\par\\'c7\\'e1 a}");
  f.close();
  ToolRun r = RtfText({QStringLiteral("--find"), QStringLiteral("aa"), path});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "0\n2\n6\n") << "no overlaps; CR LF counts two";
  // Finding nothing is no failure: the exit code stays 0 and nothing is printed.
  r = RtfText({QStringLiteral("--find"), QStringLiteral("zz"), path});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(r.out.isEmpty());
}

TEST(RtfText, FindPassesOverMarksAndGoesOnAfterTheWholeMatch) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("marked.rtf"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // «دكّان دكان دكّان», the shadda being the byte F8.
  f.write(
      "{\\rtf1\\ansi\\ansicpg1256 \\'cf\\'df\\'f8\\'c7\\'e4 \\'cf\\'df\\'c7\\'e4 "
      "\\'cf\\'df\\'f8\\'c7\\'e4}");
  f.close();
  ToolRun r = RtfText({QStringLiteral("--find"), QStringLiteral("دكان"), path});
  EXPECT_EQ(r.exit_code, 0);
  // Offsets count the marks although the comparison skips them. The first word has five characters
  // with its shadda, so the second begins at 6; that one has four, so the third begins at 11.
  EXPECT_EQ(r.out, "0\n6\n11\n");
  r = RtfText({QStringLiteral("--find"), QStringLiteral("دكّان"), path});
  EXPECT_EQ(r.out, "0\n6\n11\n") << "marks in the word are passed over too";
}

TEST(RtfText, LinesPrintsTheCountThenTheLines) {
  const ToolRun r = RtfText({QStringLiteral("--lines"), Fixture("plain_cp1256.txt")});
  EXPECT_EQ(r.exit_code, 0);
  // The count of 5 includes the empty fourth line.
  EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("5\nالأول\nالثاني\nالثالث\n\nlast line\n"));
}

TEST(RtfText, FailuresGoToStandardErrorWithTheViewsMessage) {
  const QString missing = QStringLiteral("/nonexistent/chapter.rtf");
  ToolRun r = RtfText({missing});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(("Cannot open file " + missing).toUtf8())) << r.err.toStdString();
  // This file can be opened, but reading it from the start fails because nothing is mapped at
  // address 0. That reaches the failure while reading, as opposed to the failure to open above.
  r = RtfText({QStringLiteral("/proc/self/mem")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err.contains("Failed to Load Stream")) << r.err.toStdString();
  r = RtfText({QStringLiteral("--bogus")});
  EXPECT_NE(r.exit_code, 0);
}

TEST(RtfText, LoadsNoToolkitLibrary) {
  // Mapping the toolkit's libraries (and those they bring: ICU, glib) would cost the tool most
  // of its start: what the loader would map, asked of the loader itself.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With this variable set, the dynamic loader lists the libraries it would map and exits without
  // running the program, as ldd does.
  env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(RTFTEXT_PATH), {});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QByteArray libraries = p.readAllStandardOutput();
  // Proves that the loader did print its list; on empty output the two checks for absent libraries
  // would pass without showing anything.
  ASSERT_TRUE(libraries.contains("libc.so")) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains("libQt")) << libraries.toStdString();
  EXPECT_FALSE(libraries.contains("libicu")) << libraries.toStdString();
}

}  // namespace

namespace {

// rtftext under an address-space limit: the program's own floor (its libraries, found on a tiny
// file) plus what its input may take.
ToolRun RtfTextWithin(rlim_t bytes, const QStringList& args) {
  QProcess p;
  // Runs in the child between fork and exec. The limit survives exec and so binds the tool, while
  // the test process keeps its own.
  p.setChildProcessModifier([bytes] {
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    // Only the soft limit changes; the hard one goes back as it was read.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_AS, &limit);
  });
  p.start(QStringLiteral(RTFTEXT_PATH), args);
  EXPECT_TRUE(p.waitForFinished(60000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

constexpr rlim_t kMiB = rlim_t{1} << 20;

// The least address space, in steps of 4 MiB, in which rtftext reads a one-word document.
rlim_t ProgramFloor(const QTemporaryDir& dir) {
  // Kept for the whole process, as the search may start the tool many times. A failed search
  // leaves it 0, so the next caller tries again.
  static rlim_t floor = 0;
  if (floor) return floor;
  const QString tiny = dir.filePath(QStringLiteral("tiny.rtf"));
  QFile f(tiny);
  if (!f.open(QIODevice::WriteOnly)) return 0;
  f.write("{\\rtf1 x}");
  f.close();
  // Too small a limit shows as a failed start or a non-zero exit, and the search moves on to the
  // next step. The result can lie up to 4 MiB above the true floor.
  for (rlim_t limit = 16 * kMiB; limit <= 1024 * kMiB; limit += 4 * kMiB)
    if (RtfTextWithin(limit, {QStringLiteral("--lines"), tiny}).exit_code == 0)
      return floor = limit;
  return 0;
}

// make is a function so that the tens of megabytes are built when the case runs and not when the
// tests are registered.
struct LargeInput {
  const char* name;
  std::function<QByteArray()> make;
  const char* first_line;  // what --lines prints first: the line count
};

void PrintTo(const LargeInput& input, std::ostream* os) { *os << input.name; }

class RtfTextMemory : public testing::TestWithParam<LargeInput> {};

}  // namespace

TEST_P(RtfTextMemory, ReadsWithinEightTimesItsInputAndSixtyFourMegabytes) {
  QTemporaryDir dir;
  const rlim_t floor = ProgramFloor(dir);
  ASSERT_GT(floor, 0u) << "rtftext does not start at all";
  const QByteArray bytes = GetParam().make();
  const QString path = dir.filePath(QStringLiteral("large"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
  f.close();
  // For the 20,000,000 line feeds this allows 160,000,000 bytes plus 64 MiB above the floor.
  const rlim_t allowed = floor + 8 * static_cast<rlim_t>(bytes.size()) + 64 * kMiB;
  const ToolRun r = RtfTextWithin(allowed, {QStringLiteral("--lines"), path});
  EXPECT_EQ(r.exit_code, 0) << r.err.toStdString();
  // Only the count is compared; the lines after it may run to millions.
  EXPECT_EQ(r.out.left(r.out.indexOf('\n')), GetParam().first_line);
}

// Small input that could grow large in memory: a colour table with 50 million entries but one line
// of text, and files made almost wholly of line ends.
INSTANTIATE_TEST_SUITE_P(
    Inputs, RtfTextMemory,
    testing::Values(
        LargeInput{"ColourTableOfSemicolons",
                   [] { return "{\\rtf1{\\colortbl" + QByteArray(50'000'000, ';') + "}x}"; }, "1"},
        LargeInput{"PlainLineFeeds", [] { return QByteArray(20'000'000, '\n'); }, "20000000"},
        LargeInput{"RtfParagraphEnds",
                   [] {
                     QByteArray rtf = "{\\rtf1 ";
                     // In RTF a backslash before a line feed means the same as \par, so each two
                     // bytes make one paragraph end.
                     for (int i = 0; i < 10'000'000; ++i) rtf += "\\\n";
                     return rtf + "}";
                   },
                   "10000000"}),
    [](const testing::TestParamInfo<LargeInput>& info) { return info.param.name; });

TEST(RtfText, RunningOutOfMemoryIsAMessageAndExitCodeOne) {
  QTemporaryDir dir;
  const rlim_t floor = ProgramFloor(dir);
  ASSERT_GT(floor, 0u);
  const QString path = dir.filePath(QStringLiteral("lines.txt"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(20'000'000, '\n'));
  // 32 MiB is 33,554,432 bytes, enough for the 20,000,000 of the file but not for its text and
  // lines beside it.
  f.close();
  // Room for the file, not for the text it makes.
  const ToolRun r = RtfTextWithin(floor + 32 * kMiB, {QStringLiteral("--lines"), path});
  // An exit code of 1 rather than -1 shows that the tool caught the exception and ended in order,
  // and the empty output that it had printed no part of the result by then.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_EQ(r.err, "rtftext: std::bad_alloc\n");
}
