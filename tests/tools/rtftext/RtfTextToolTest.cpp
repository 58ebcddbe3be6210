// rtftext, the publisher's check: the text, the occurrences and the lines the view holds.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"

using testing_support::DataPath;
using testing_support::ReadFile;

namespace {

struct ToolRun {
  int exit_code;
  QByteArray out;
  QByteArray err;
};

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
  f.write("{\\rtf1 aaaa\\par aa\\par\\'c7\\'e1 a}");
  f.close();
  ToolRun r = RtfText({QStringLiteral("--find"), QStringLiteral("aa"), path});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "0\n2\n6\n") << "no overlaps; CR LF counts two";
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
  EXPECT_EQ(r.out, "0\n6\n11\n");
  r = RtfText({QStringLiteral("--find"), QStringLiteral("دكّان"), path});
  EXPECT_EQ(r.out, "0\n6\n11\n") << "marks in the word are passed over too";
}

TEST(RtfText, LinesPrintsTheCountThenTheLines) {
  const ToolRun r = RtfText({QStringLiteral("--lines"), Fixture("plain_cp1256.txt")});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("5\nالأول\nالثاني\nالثالث\n\nlast line\n"));
}

TEST(RtfText, FailuresGoToStandardErrorWithTheViewsMessage) {
  const QString missing = QStringLiteral("/nonexistent/chapter.rtf");
  ToolRun r = RtfText({missing});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.contains(("Cannot open file " + missing).toUtf8())) << r.err.toStdString();
  r = RtfText({QStringLiteral("/proc/self/mem")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err.contains("Failed to Load Stream")) << r.err.toStdString();
  r = RtfText({QStringLiteral("--bogus")});
  EXPECT_NE(r.exit_code, 0);
}

}  // namespace
