// Each book's reader goes by its own name on the desktop: every window carries the book's id as
// its window class, so that a dock groups it under the book's own entry, and the book's title
// as its caption; the project's own book is "quillmere" and "Quillmere".
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/e2e/ShippedProgram.h"

namespace {

using e2e::ShippedProgram;

struct Book {
  const char* name;
  const char* program;
  const char* id;
  const char* title;  // UTF-8
};

void PrintTo(const Book& book, std::ostream* os) { *os << book.name; }

const Book kBooks[] = {
    {"ProjectsOwnBook", QUILLMERE_PROGRAM, "quillmere", "Quillmere"},
    {"AnotherBook", QUILLMERE_OTHER_BOOK_PROGRAM, QUILLMERE_OTHER_BOOK_ID,
     QUILLMERE_OTHER_BOOK_TITLE},
};

class BookIdentityTest : public testing::TestWithParam<Book> {};

void ExpectIdentity(const Book& book, desktop::WindowId window, const char* what) {
  const QString id = QString::fromUtf8(book.id);
  EXPECT_EQ(desktop::WmClass(window), (QStringList{id, id})) << what;
  EXPECT_EQ(desktop::NetWmName(window), QString::fromUtf8(book.title)) << what;
}

TEST_P(BookIdentityTest, EveryWindowCarriesTheBooksIdAndTitle) {
  QTemporaryDir runtime;
  ShippedProgram program(runtime.path(), QString::fromUtf8(GetParam().program));
  ASSERT_TRUE(program.Start());
  const desktop::WindowId splash = program.WaitWindow(e2e::kSplash);
  ASSERT_NE(splash, 0u);
  ExpectIdentity(GetParam(), splash, "the splash");
  const e2e::MenuAndReader windows = program.OpenReader();
  ASSERT_NE(windows.menu, 0u);
  ASSERT_NE(windows.reader, 0u);
  ExpectIdentity(GetParam(), windows.menu, "the menu");
  ExpectIdentity(GetParam(), windows.reader, "the reader");
  // What a taskbar lists of the program reads the same.
  int entries = 0;
  for (desktop::WindowId entry : desktop::TaskbarEntries()) {
    if (desktop::WindowPid(entry) != program.Pid()) continue;
    ++entries;
    ExpectIdentity(GetParam(), entry, "a taskbar entry");
  }
  EXPECT_GE(entries, 1);
  EXPECT_EQ(program.CloseReaderAndMenu(windows), 0);
  EXPECT_TRUE(program.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(TwoBooks, BookIdentityTest, testing::ValuesIn(kBooks),
                         [](const testing::TestParamInfo<Book>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
