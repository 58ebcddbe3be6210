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
  const e2e::MenuAndReader windows = program.OpenReader();
  ASSERT_NE(windows.reader, 0u) << program.Stderr().toStdString();
  EXPECT_TRUE(program.Boxes().empty()) << program.Stderr().toStdString();
  program.Click(windows.reader, e2e::kReaderFirstTitle);
  QTest::qWait(700);
  for (int chapter = 2; chapter <= 3; ++chapter) {
    desktop::Xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    QTest::qWait(700);
  }
  EXPECT_TRUE(program.Boxes().empty());
  EXPECT_EQ(program.CloseReaderAndMenu(windows), 0);
  EXPECT_EQ(program.Errors(), QStringList());
}
