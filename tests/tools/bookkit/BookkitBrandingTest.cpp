// A publisher's own cover and colours through bookkit new: the splash and the menu are painted
// over the cover, the other windows keep their ground, book.ini records the colours and the
// check passes; a cover that is a link or no picture, or colours that are none, are refused in
// one sentence and no folder is made.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/TestData.h"

namespace {

using testing_support::ReadFile;

// Runs the kit as a separate process and judges it from outside: by exit code, error text and the
// files it leaves. The fixture puts a one-chapter manuscript and a pure green cover in a fresh
// temporary folder, and New wraps the options under test in fixed names. One test makes a book and
// measures how much green is left in its JPEGs; the other walks a table of bad options. The green
// marks the cover, so the publisher's colours in the first test have to stay far from it.
const QString kSource = QStringLiteral(QUILLMERE_SOURCE_DIR);

// exit_code stays -1 unless the process ended normally, so a crash is not taken for a refusal,
// which is 1.
struct KitRun {
  int exit_code = -1;
  QString out;
  QString err;
};

// The system environment is copied and extended, not replaced, so the kit still finds PATH and the
// rest.
KitRun Kit(const QStringList& args) {
  QProcess kit;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
  kit.setProcessEnvironment(env);
  kit.start(kSource + QStringLiteral("/tools/bookkit/bookkit"), args);
  EXPECT_TRUE(kit.waitForFinished(120000));
  KitRun run;
  run.exit_code = kit.exitStatus() == QProcess::NormalExit ? kit.exitCode() : -1;
  run.out = QString::fromUtf8(kit.readAllStandardOutput());
  run.err = QString::fromUtf8(kit.readAllStandardError());
  return run;
}

class BookkitBrandingTest : public testing::Test {
 protected:
  // The ASSERTs here also keep the test body from running without its input files.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QFile md(dir_.filePath(QStringLiteral("one.md")));
    ASSERT_TRUE(md.open(QIODevice::WriteOnly));
    md.write("# \xd9\x81\xd8\xb5\xd9\x84\n\n\xd9\x86\xd8\xb5.\n");
    // Closing flushes the text to disk before another process reads it.
    md.close();
    QImage cover(600, 900, QImage::Format_RGB32);
    cover.fill(QColor(0, 255, 0));
    ASSERT_TRUE(cover.save(dir_.filePath(QStringLiteral("cover.png"))));
  }

  // The options under test go before the manuscript, which is the last argument.
  KitRun New(const QString& book, const QStringList& extra) {
    return Kit(QStringList{QStringLiteral("new"), book, QStringLiteral("--title"),
                           QStringLiteral("دفتر الغلاف"), QStringLiteral("--author"),
                           QStringLiteral("سلمى نور"), QStringLiteral("--publisher"),
                           QStringLiteral("دار الورق"), QStringLiteral("--maintainer"),
                           QStringLiteral("Salma Nour <salma@example.org>")} +
               extra + QStringList{dir_.filePath(QStringLiteral("one.md"))});
  }

  QTemporaryDir dir_;
};

// A pixel is green when green leads both red and blue by more than 60: the cover's 0,255,0 counts,
// the ornament's 216,216,232 does not. An unreadable picture gives -1, which fails the tests for
// more than 0.3 and for exactly 0.
double GreenShare(const QString& jpeg) {
  const QImage image(jpeg);
  if (image.isNull()) return -1;
  int green = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      green += c.green() > c.red() + 60 && c.green() > c.blue() + 60;
    }
  return double(green) / (image.width() * image.height());
}

TEST_F(BookkitBrandingTest, TheCoverIsTheGroundOfTheSplashAndTheMenuInThePublishersColours) {
  const QString book = dir_.filePath(QStringLiteral("book"));
  const KitRun made =
      New(book, {QStringLiteral("--cover"), dir_.filePath(QStringLiteral("cover.png")),
                 QStringLiteral("--colours"), QStringLiteral("#3a1a2a, #d8d8e8")});
  ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  EXPECT_GT(GreenShare(book + QStringLiteral("/JPG/IMAGE1.jpg")), 0.3);
  EXPECT_GT(GreenShare(book + QStringLiteral("/JPG/IMAGE2.jpg")), 0.3);
  EXPECT_EQ(GreenShare(book + QStringLiteral("/JPG/IMAGE4.jpg")), 0.0);
  // The reader's frame is in the ornament colour (JPEG moves it a little).
  const QImage reader(book + QStringLiteral("/JPG/IMAGE4.jpg"));
  // #d8d8e8 has red 216 and blue 232; the tolerance accepts red from 192 to 240, far from the
  // ground's 58.
  const QColor frame = reader.pixelColor(400, reader.height() - 3);
  EXPECT_NEAR(frame.red(), 216, 24);
  EXPECT_NEAR(frame.blue(), 232, 24);
  // The option was given with a space after the comma; the record has none.
  EXPECT_TRUE(
      ReadFile(book + QStringLiteral("/book.ini")).contains("\ncolours = #3a1a2a,#d8d8e8\n"));
  const KitRun checked = Kit({QStringLiteral("check"), book});
  EXPECT_EQ(checked.exit_code, 0) << checked.out.toStdString();
}

struct Refusal {
  const char* name;
  QStringList extra;  // {} placeholders: "cover.png" and the like are made by the case
  QString sentence;
};

// GoogleTest prints a failing case through this, by name instead of as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class BookkitBrandingRefusalTest : public BookkitBrandingTest,
                                   public testing::WithParamInterface<Refusal> {};

TEST_P(BookkitBrandingRefusalTest, IsOneSentenceAndMakesNoFolder) {
  QFile::link(dir_.filePath(QStringLiteral("cover.png")),
              dir_.filePath(QStringLiteral("link.png")));
  QFile text(dir_.filePath(QStringLiteral("text.png")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture\n");
  text.close();
  QStringList extra;
  // The table cannot know the temporary folder, so "link.png" gets its path here, while "red"
  // passes unchanged.
  for (const QString& arg : GetParam().extra)
    extra << (arg.endsWith(QStringLiteral(".png")) ? dir_.filePath(arg) : arg);
  const QString book = dir_.filePath(QStringLiteral("book"));
  const KitRun made = New(book, extra);
  EXPECT_EQ(made.exit_code, 1);
  // Comparing the whole error text also rules out a second line or a stack trace.
  EXPECT_EQ(made.err, QStringLiteral("bookkit: ") + GetParam().sentence + u'\n');
  EXPECT_FALSE(QFile::exists(book + QStringLiteral("/book.ini")));
  // Hidden folders are listed too, so a half-made working folder left behind would fail the test.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
}

const Refusal kRefusals[] = {
    {"ColoursThatAreNone",
     {QStringLiteral("--colours"), QStringLiteral("red")},
     QStringLiteral("the colours «red» are not the ground and the ornament colour as "
                    "#rrggbb,#rrggbb, such as #122448,#c9a14a")},
    {"CoverThatIsALink",
     {QStringLiteral("--cover"), QStringLiteral("link.png")},
     QStringLiteral("link.png: is a link; the kit reads only regular files, not what a link "
                    "points at")},
    {"CoverThatIsNoPicture",
     {QStringLiteral("--cover"), QStringLiteral("text.png")},
     QStringLiteral("text.png: the cover picture cannot be read: Unsupported image format")},
};

INSTANTIATE_TEST_SUITE_P(EachKind, BookkitBrandingRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           // GoogleTest takes letters, digits and underscores here, and each name
                           // once.
                           return std::string(info.param.name);
                         });

}  // namespace
