// The program under an address-space limit of 1.5 GB, as a small machine or a user's limit
// gives it: files are read in buffers of their own size, so start-up and every chapter open
// without an error.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QTest>

#include "tests/e2e/ShippedProgram.h"

using e2e::ShippedProgram;

TEST(MemoryLimit, EveryChapterOpensUnderOneAndAHalfGigabytesOfAddressSpace) {
  QTemporaryDir runtime;
  ShippedProgram program(runtime.path());
  program.Limit(RLIMIT_AS, rlim_t{1536} << 20);
  ASSERT_TRUE(program.Start());
  const desktop::WindowId menu = program.WaitWindow(e2e::kMenu);
  ASSERT_NE(menu, 0u) << program.Stderr().toStdString();
  EXPECT_TRUE(program.Boxes().empty()) << program.Stderr().toStdString();
  QTest::qWait(300);
  program.Click(menu, {560, 80});
  const desktop::WindowId reader = program.WaitWindow(e2e::kReader);
  ASSERT_NE(reader, 0u);
  QTest::qWait(500);
  program.Click(reader, {400, 63});
  QTest::qWait(700);
  for (int chapter = 2; chapter <= 3; ++chapter) {
    desktop::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    QTest::qWait(700);
  }
  EXPECT_TRUE(program.Boxes().empty());
  program.Click(reader, {777, 18});
  ASSERT_TRUE(program.WaitGone(e2e::kReader));
  QTest::qWait(300);
  program.Click(menu, {620, 17});
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.Errors(), QStringList());
}
