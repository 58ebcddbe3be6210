// An information page whose engine cannot show it: the engine's module missing beside the
// program, or a helper program that ends at once. Either way the program says so in its error
// box, the page's file goes when the handler ends, no dead child is left uncollected, and the
// program goes on to its usual end.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "tests/e2e/ShippedProgram.h"

using e2e::ShippedProgram;

namespace {

// The menu's third entry opens page 1.
const QPoint kMenuFirstPage{560, 240};

// The program's children that have ended and were never collected.
int ZombieChildren(qint64 pid) {
  int zombies = 0;
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLongLong() == pid) ++zombies;
  }
  return zombies;
}

struct FailureCase {
  const char* name;
  bool module_missing;  // the program runs from a folder without the engine's module
  const char* helper;   // QTWEBENGINEPROCESS_PATH, nullptr: the engine's own
  const char* error;    // how the box's message begins
  bool window_shown;    // whether the page's window opens at all
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PageFailure : public testing::TestWithParam<FailureCase> {};

}  // namespace

TEST_P(PageFailure, TheBoxSaysSoThePageFileGoesAndNoChildIsLeftDead) {
  const FailureCase& c = GetParam();
  QTemporaryDir runtime;
  QTemporaryDir elsewhere;
  QString binary = QStringLiteral(QUILLMERE_PROGRAM);
  if (c.module_missing) {
    // The program alone in a folder of its own: its module is looked for beside it, in vain.
    ASSERT_TRUE(QDir().mkdir(elsewhere.filePath(QStringLiteral("bin"))));
    binary = elsewhere.filePath(QStringLiteral("bin/quillmere"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLMERE_PROGRAM), binary));
  }
  ShippedProgram program(runtime.path(), binary);
  if (c.helper)
    program.Environment().insert(QStringLiteral("QTWEBENGINEPROCESS_PATH"),
                                 QString::fromLatin1(c.helper));
  ASSERT_TRUE(program.Start());
  const desktop::WindowId menu = program.WaitWindow(e2e::kMenu);
  ASSERT_NE(menu, 0u);
  QTest::qWait(300);
  const QString page = runtime.path() + QStringLiteral("/quillmere/1.htm");
  program.Click(menu, kMenuFirstPage);

  const QString error = program.AnswerBox(20000);
  EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << error.toStdString();
  if (c.window_shown) {
    // The blank page stays open over the menu until the reader closes it.
    const desktop::WindowId window = program.WaitWindow(e2e::kReader);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(QFile::exists(page)) << "the page's file went while its window is open";
    EXPECT_EQ(ZombieChildren(program.Pid()), 0) << "the engine's dead helpers were not collected";
    // The engine tries its renderer again as the page is drawn; the reader is told once.
    QTest::qWait(1500);
    EXPECT_TRUE(program.Boxes().empty()) << "another box came";
    program.Click(window, e2e::kReaderClose);
    EXPECT_TRUE(program.WaitGone(e2e::kReader));
    EXPECT_EQ(ZombieChildren(program.Pid()), 0);
  }
  EXPECT_TRUE(desktop::WaitUntil([&] { return !QFile::exists(page); })) << "the page's file stayed";

  QTest::qWait(300);
  program.Click(menu, e2e::kMenuClose);
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_FALSE(QFile::exists(page));
  EXPECT_EQ(program.Errors().size(), 1) << program.Errors().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, PageFailure,
                         testing::Values(FailureCase{"ModuleMissing", true, nullptr,
                                                     "The web engine cannot be loaded", false},
                                         FailureCase{"HelperEndsAtOnce", false, "/bin/false",
                                                     "The web engine cannot show the page", true}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return info.param.name;
                         });
