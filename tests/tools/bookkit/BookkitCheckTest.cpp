// bookkit check over the reader's own book and over copies of it that each carry one fault:
// every fault is named with its file and the sentence a publisher reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/TestData.h"

namespace {

using testing_support::ReadFile;
using testing_support::ToCp1256;

// Runs bookkit check in its own process and compares its printed lines with the exact sentences
// expected. CopyBook lays a sound book in a temporary folder, a table entry spoils that copy, and
// Check sorts the output into problems and font notes. The remaining tests take the sound book
// itself, a CMake configuration fed by the same book.ini, and a folder with several faults at
// once. Faults are applied to copies, so the resources in the source tree stay whole; many entries
// do rely on what those resources hold, such as three chapters and the wording of book.ini.
const QString kSource = QStringLiteral(QUILLMERE_SOURCE_DIR);

// With no problems, lines holds just the summing up; with problems, that line comes last.
// exit_code is -1 when the kit did not end normally.
struct CheckRun {
  int exit_code = -1;
  QStringList lines;  // the problems and losses, then the summing up
  QStringList notes;  // what the reader shows otherwise (fonts in the book's face)
};

// Extra options go after the folder. A failed expectation in here is recorded but does not stop
// the caller, which still gets a CheckRun to compare.
CheckRun Check(const QString& dir, const QStringList& options = {}) {
  QProcess kit;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
  kit.setProcessEnvironment(env);
  kit.start(kSource + QStringLiteral("/tools/bookkit/bookkit"),
            QStringList{QStringLiteral("check"), dir} + options);
  EXPECT_TRUE(kit.waitForFinished(120000)) << "bookkit check did not finish";
  CheckRun run;
  run.exit_code = kit.exitStatus() == QProcess::NormalExit ? kit.exitCode() : -1;
  // The output ends with a line feed, so skipping empty parts keeps an empty last entry out of
  // lines. Font notes are set apart because they are no faults: otherwise each expected list in
  // the table would have to repeat them.
  for (const QString& line :
       QString::fromUtf8(kit.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
    (line.contains(QStringLiteral(": shown otherwise: ")) ? run.notes : run.lines) << line;
  }
  // Problems belong on standard output; text on standard error means the kit itself stumbled, even
  // when the exit code looks right.
  const QString errors = QString::fromUtf8(kit.readAllStandardError());
  EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
  return run;
}

// Replaces the whole file and reports a failed open or a short write as false. The file is closed
// on return, so the kit started afterwards reads the full content.
bool WriteBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A copy of the reader's own book folder, made as the kit would hand it over.
void CopyBook(const QString& to) {
  QDir().mkpath(to);
  QFile::copy(kSource + QStringLiteral("/resources/book.ini"), to + QStringLiteral("/book.ini"));
  // Just the files directly inside these five folders are taken. A new folder that the check
  // requires has to be added here, or each copy would carry an extra fault.
  for (const QString& folder : {QStringLiteral("JPG"), QStringLiteral("TXT"), QStringLiteral("RTF"),
                                QStringLiteral("HTM"), QStringLiteral("ICON")}) {
    const QDir from(kSource + QStringLiteral("/resources/") + folder);
    QDir().mkpath(to + u'/' + folder);
    for (const QString& name : from.entryList(QDir::Files)) {
      QFile::copy(from.filePath(name), to + u'/' + folder + u'/' + name);
    }
  }
}

// apply receives the path of a fresh copy and spoils it in place. expected leaves out the summing
// up and the font notes, which the test handles apart.
struct Fault {
  const char* name;
  std::function<void(const QString& book)> apply;
  QStringList expected;  // the problem lines, in the order the check reports them
};

// Without this a failing case would be printed as the raw bytes of its function object.
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

// A relative part such as "../titles.txt" lands beside the book, still inside the test's temporary
// folder, so it is removed with it.
QString At(const QString& book, const char* relative) {
  return book + u'/' + QString::fromUtf8(relative);
}

// Each entry must cause exactly the lines it lists, so a change has to leave the rest of the book
// sound. Sentences that count chapters rest on the three chapters of the reader's own book.
const Fault kFaults[] = {
    {"LastChapterMissing",
     [](const QString& b) { QFile::remove(At(b, "RTF/TRIAL3.rtf")); },
     {QStringLiteral("RTF/TRIAL3.rtf: missing; the contents list names 3 chapters")}},
    {"ChapterNumbersHaveAGap",
     [](const QString& b) { QFile::remove(At(b, "RTF/TRIAL2.rtf")); },
     {QStringLiteral("RTF/TRIAL2.rtf: missing; the chapter numbers jump from 1 to 3")}},
    {"OneChapterTooMany",
     [](const QString& b) { QFile::copy(At(b, "RTF/TRIAL1.rtf"), At(b, "RTF/TRIAL4.rtf")); },
     {QStringLiteral("RTF/TRIAL4.rtf: one chapter too many; the contents list names 3 chapters")}},
    {"ChapterNumberWithLeadingZero",
     [](const QString& b) { QFile::rename(At(b, "RTF/TRIAL3.rtf"), At(b, "RTF/TRIAL03.rtf")); },
     {QStringLiteral("RTF/TRIAL03.rtf: is not named as a chapter (TRIALn.rtf, n counted from 1 "
                     "without leading zeros); the reader never opens it"),
      QStringLiteral("RTF/TRIAL3.rtf: missing; the contents list names 3 chapters")}},
    {"TitleIsNotTheChaptersHeading",
     [](const QString& b) {
       // The list keeps three titles, so the chapter count still agrees and the second title alone
       // differs from its heading.
       WriteBytes(At(b, "TXT/TEXT1.txt"),
                  ToCp1256(QStringLiteral("مدخل\r\nفي صحبة القراء\r\nخاتمة وحاشيتان")));
     },
     {QStringLiteral("TXT/TEXT1.txt: line 2 «في صحبة القراء» is not the heading of "
                     "RTF/TRIAL2.rtf «في صحبة الكتاب»")}},
    {"ContentsListInUtf8",
     [](const QString& b) {
       // The titles are the right ones and just their encoding is wrong; the single expected line
       // shows that no title mismatches are reported on top.
       WriteBytes(At(b, "TXT/TEXT1.txt"),
                  QStringLiteral("مدخل\r\nفي صحبة الكتاب\r\nخاتمة وحاشيتان").toUtf8());
     },
     {QStringLiteral("TXT/TEXT1.txt: is UTF-8; the titles must be in Windows-1256")}},
    {"ContentsListWithBareLineFeeds",
     [](const QString& b) {
       WriteBytes(At(b, "TXT/TEXT1.txt"),
                  ToCp1256(QStringLiteral("مدخل\nفي صحبة الكتاب\r\nخاتمة وحاشيتان")));
     },
     {QStringLiteral("TXT/TEXT1.txt: line 1 ends with a bare LF; lines end with CR LF")}},
    {"PictureOfAnotherWindowsSize",
     [](const QString& b) {
       // QFile::copy does not overwrite, so the old picture has to go first. The splash picture is
       // a valid JPEG, which leaves its size, 550 x 315, as the fault.
       QFile::remove(At(b, "JPG/IMAGE3.jpg"));
       QFile::copy(At(b, "JPG/IMAGE1.jpg"), At(b, "JPG/IMAGE3.jpg"));
     },
     {QStringLiteral("JPG/IMAGE3.jpg: is 550 x 315; the search window's picture is 640 x 250")}},
    {"PictureThatIsAPng",
     [](const QString& b) {
       QFile::remove(At(b, "JPG/IMAGE2.jpg"));
       // The size is right and the name still ends in .jpg, so the format can be told only from
       // the content.
       QImage(640, 480, QImage::Format_RGB888).save(At(b, "JPG/IMAGE2.jpg"), "PNG");
     },
     {QStringLiteral("JPG/IMAGE2.jpg: is not a JPEG picture; the menu's picture is a JPEG of "
                     "640 x 480")}},
    {"GreyPicture",
     [](const QString& b) {
       // Qt writes an 8-bit grey image as a JPEG with one component. At 800 x 600 the size gives
       // no second problem.
       QImage grey(800, 600, QImage::Format_Grayscale8);
       grey.fill(128);
       grey.save(At(b, "JPG/IMAGE5.jpg"), "JPEG");
     },
     {QStringLiteral("JPG/IMAGE5.jpg: has 1 colour component; the pictures are colour JPEGs "
                     "(YCbCr, 3 components)")}},
    {"PictureMissing",
     [](const QString& b) { QFile::remove(At(b, "JPG/IMAGE4.jpg")); },
     {QStringLiteral("JPG/IMAGE4.jpg: missing; the reader's picture, 800 x 600")}},
    {"ChapterThatIsNotRtf",
     [](const QString& b) {
       // The text starts with the chapter's title but lacks the opening {\rtf by which the check
       // knows the format.
       WriteBytes(At(b, "RTF/TRIAL1.rtf"), ToCp1256(QStringLiteral("مدخل\r\nنص بلا تنسيق")));
     },
     {QStringLiteral("RTF/TRIAL1.rtf: is not RTF (it does not begin with {\\rtf); the reader "
                     "cannot read it as a chapter")}},
    {"ChapterInACodePageWithoutItsBytes",
     [](const QString& b) {
       WriteBytes(At(b, "RTF/TRIAL1.rtf"), "{\\rtf1\\ansi\\ansicpg1047 \\'25\\'c1\\par}");
     },
     {QStringLiteral("RTF/TRIAL1.rtf: decodes to 1 replacement character (first near «\uFFFDA»): "
                     "its bytes are not in the code page it declares")}},
    {"PageInUtf8",
     [](const QString& b) {
       // The page declares utf-8, yet one line is expected: the wrong encoding is reported without
       // a second complaint about the missing windows-1256 declaration.
       WriteBytes(At(b, "HTM/FIRST1.htm"), QStringLiteral("<html><head><meta charset=utf-8>"
                                                          "</head><body>عن المؤلف</body></html>")
                                               .toUtf8());
     },
     {QStringLiteral("HTM/FIRST1.htm: is UTF-8; the pages must be in Windows-1256")}},
    {"PageWithAScript",
     [](const QString& b) {
       // Editing the existing page keeps its Windows-1256 bytes and its declaration, so the script
       // is the one fault. If the page lost its "</body>", replace would change nothing and the
       // case would fail for want of a problem.
       QByteArray page = ReadFile(At(b, "HTM/FIRST2.htm"));
       page.replace("</body>", "<script>document.title='x'</script>\r\n</body>");
       WriteBytes(At(b, "HTM/FIRST2.htm"), page);
     },
     {QStringLiteral("HTM/FIRST2.htm: holds a script (a <script> element); the pages carry text "
                     "only")}},
    {"PageWithAnEventAttribute",
     [](const QString& b) {
       // The pattern ends in a space because the page's body tag already has attributes; the new
       // one is put in front of them.
       QByteArray page = ReadFile(At(b, "HTM/FIRST3.htm"));
       page.replace("<body ", "<body onload=\"go()\" ");
       WriteBytes(At(b, "HTM/FIRST3.htm"), page);
     },
     {QStringLiteral("HTM/FIRST3.htm: holds a script (an event attribute (on...=)); the pages "
                     "carry text only")}},
    {"IconOfAnotherSize",
     [](const QString& b) {
       // The picture is fully loaded and scaled in memory before the same path is written, so
       // reading and writing do not collide.
       QImage(At(b, "ICON/MAINICON.png")).scaled(64, 64).save(At(b, "ICON/MAINICON.png"), "PNG");
     },
     {QStringLiteral("ICON/MAINICON.png: is 64 x 64; the icon is 48 x 48")}},
    {"BookIniMissing",
     [](const QString& b) { QFile::remove(At(b, "book.ini")); },
     {QStringLiteral("book.ini: missing; the build names the program and its package from it "
                     "(title, author, publisher, id)")}},
    {"IdThatIsNoPackageName",
     [](const QString& b) {
       // The new id breaks the rule twice, with capitals and with a space, but is reported once.
       // The replaced text must match book.ini to the letter.
       QByteArray ini = ReadFile(At(b, "book.ini"));
       ini.replace("id = quillmere", "id = Quill Mere");
       WriteBytes(At(b, "book.ini"), ini);
     },
     {QStringLiteral("book.ini: the id «Quill Mere» is not a package name: lower-case Latin "
                     "letters, digits and single hyphens, 2 to 40 characters")}},
    // book.ini is read as the build reads it: what the build would not take is named.
    {"TitleInAnotherSection",
     [](const QString& b) {
       // The line feeds around the title make the pattern match the whole line, so removing it
       // leaves no blank line. The title then exists only under [extra], which gives two problems:
       // the unknown section and the missing title.
       QByteArray ini = ReadFile(At(b, "book.ini"));
       ini.replace("\ntitle = حياة الكتب\n", "\n");
       WriteBytes(At(b, "book.ini"), ini + "[extra]\ntitle = حياة الكتب\n");
     },
     {QStringLiteral("book.ini: the section [extra] is not one the build reads; the book's "
                     "details go in [book]"),
      QStringLiteral("book.ini: has no title")}},
    {"KeysItDoesNotKnow",
     [](const QString& b) {
       // Keys are case-sensitive: «Title» is unknown and so the title is missing as well. The
       // appended line falls into [book], the last section of the file. Unknown keys are reported
       // in file order, before missing fields.
       QByteArray ini = ReadFile(At(b, "book.ini"));
       ini.replace("\ntitle = ", "\nTitle = ");
       WriteBytes(At(b, "book.ini"), ini + "colour = red\n");
     },
     {QStringLiteral("book.ini: the key «Title» is not one the build reads; the keys are title, "
                     "subtitle, author, publisher, id, version, maintainer, description, colours"),
      QStringLiteral(
          "book.ini: the key «colour» is not one the build reads; the keys are "
          "title, subtitle, author, publisher, id, version, maintainer, description, colours"),
      QStringLiteral("book.ini: has no title")}},
    {"KeyWrittenTwice",
     [](const QString& b) {
       WriteBytes(At(b, "book.ini"), ReadFile(At(b, "book.ini")) + "id = another\n");
     },
     {QStringLiteral("book.ini: line 12: the key «id» is written twice in [book]; the build "
                     "would take one of them")}},
    {"TitleOverTwoLines",
     [](const QString& b) {
       // The indented second line continues the value in this ini format, so the title is read as
       // two lines instead of the second being a broken key.
       QByteArray ini = ReadFile(At(b, "book.ini"));
       ini.replace("title = حياة الكتب", "title = حياة\n  الكتب");
       WriteBytes(At(b, "book.ini"), ini);
     },
     {QStringLiteral("book.ini: the title holds a line break; each field is one line of text")}},
    {"NoVersionAndAMaintainerWithoutAddress",
     [](const QString& b) {
       // The version goes together with its line feed, so no empty line is left. Two unrelated
       // faults in one file show that the first does not end the reading.
       QByteArray ini = ReadFile(At(b, "book.ini"));
       ini.replace("version = 1.0.0\n", "");
       ini.replace("maintainer = Quillmere maintainers <maintainers@quillmere.invalid>",
                   "maintainer = Quillmere maintainers");
       WriteBytes(At(b, "book.ini"), ini);
     },
     {QStringLiteral("book.ini: has no version"),
      QStringLiteral("book.ini: the maintainer «Quillmere maintainers» is not a name and an "
                     "address: «Name <address@example.org>», the name without <, >, \" or "
                     "commas")}},
    {"VersionWithARevision",
     [](const QString& b) {
       // The hyphen is the fault: digits, letters, '.', '+' and '~' are accepted, so «1.0» alone
       // would pass.
       QByteArray ini = ReadFile(At(b, "book.ini"));
       ini.replace("version = 1.0.0", "version = 1.0-1");
       WriteBytes(At(b, "book.ini"), ini);
     },
     {QStringLiteral("book.ini: the version «1.0-1» is not a package version: a digit, then "
                     "Latin letters, digits, '.', '+' or '~', up to 40 characters, such as "
                     "1.0.0")}},
    // The check reads each file as it is, never what a link points at, and never blocks on a
    // named pipe or reads a device without end.
    {"ChapterThatIsANamedPipe",
     [](const QString& b) {
       // mkfifo fails on a path that exists, hence the removal. Opening a pipe that has no writer
       // blocks the reader, so a check that opened it would run into the two-minute limit in
       // Check.
       QFile::remove(At(b, "RTF/TRIAL2.rtf"));
       ::mkfifo(QFile::encodeName(At(b, "RTF/TRIAL2.rtf")).constData(), 0600);
     },
     {QStringLiteral("RTF/TRIAL2.rtf: is a named pipe; the kit reads only regular files")}},
    {"ChapterThatIsALinkToADevice",
     [](const QString& b) {
       // /dev/zero delivers bytes without end; the expected sentence speaks of the link, not of
       // what lies behind it.
       QFile::remove(At(b, "RTF/TRIAL2.rtf"));
       QFile::link(QStringLiteral("/dev/zero"), At(b, "RTF/TRIAL2.rtf"));
     },
     {QStringLiteral("RTF/TRIAL2.rtf: is a link; the kit reads only regular files, not what a "
                     "link points at")}},
    {"ChaptersFolderThatIsALink",
     [](const QString& b) {
       // The folder moves beside the book and the link's absolute path leads to it, so the
       // chapters are still reachable. That makes the link itself the fault, and no chapter is
       // reported missing besides.
       QFile::rename(At(b, "RTF"), At(b, "../chapters"));
       QFile::link(At(b, "../chapters"), At(b, "RTF"));
     },
     {QStringLiteral("RTF: is a link, not a folder; the kit takes the book's folders only as they "
                     "are, never through a link")}},
    {"ContentsListThatIsALink",
     [](const QString& b) {
       // The list behind the link is unchanged and readable, so the refusal cannot come from its
       // content.
       QFile::rename(At(b, "TXT/TEXT1.txt"), At(b, "../titles.txt"));
       QFile::link(At(b, "../titles.txt"), At(b, "TXT/TEXT1.txt"));
     },
     {QStringLiteral("TXT/TEXT1.txt: is a link; the kit reads only regular files, not what a "
                     "link points at")}},
    {"BookIniThatIsALink",
     [](const QString& b) {
       // book.ini has its own wording for a link, different from that of the other files, and no
       // missing title or id is reported after it.
       QFile::rename(At(b, "book.ini"), At(b, "../book.ini"));
       QFile::link(At(b, "../book.ini"), At(b, "book.ini"));
     },
     {QStringLiteral("book.ini: is a link; the kit reads the book's files only from regular "
                     "files")}},
    {"PictureThatIsALink",
     [](const QString& b) {
       // The link leads to the original picture with the right size and format; being a link is
       // enough to refuse it.
       QFile::rename(At(b, "JPG/IMAGE1.jpg"), At(b, "../splash.jpg"));
       QFile::link(At(b, "../splash.jpg"), At(b, "JPG/IMAGE1.jpg"));
     },
     {QStringLiteral("JPG/IMAGE1.jpg: is a link; the kit reads only regular files, not what a "
                     "link points at")}},
    {"PageThatIsANamedPipe",
     [](const QString& b) {
       // Pages need the same case as chapters, since one kind of file could be opened without
       // asking first what it is.
       QFile::remove(At(b, "HTM/FIRST1.htm"));
       ::mkfifo(QFile::encodeName(At(b, "HTM/FIRST1.htm")).constData(), 0600);
     },
     {QStringLiteral("HTM/FIRST1.htm: is a named pipe; the kit reads only regular files")}},
    {"IconThatIsALinkToADevice",
     [](const QString& b) {
       // The name still ends in .png, but an image reader following the link would be fed by a
       // device without end.
       QFile::remove(At(b, "ICON/MAINICON.png"));
       QFile::link(QStringLiteral("/dev/zero"), At(b, "ICON/MAINICON.png"));
     },
     {QStringLiteral("ICON/MAINICON.png: is a link; the kit reads only regular files, not what a "
                     "link points at")}},
    {"IconFolderThatIsALink",
     [](const QString& b) {
       // As with the chapters folder, the problem is named once for the folder, without a further
       // line for the icon inside it.
       QFile::rename(At(b, "ICON"), At(b, "../icons"));
       QFile::link(At(b, "../icons"), At(b, "ICON"));
     },
     {QStringLiteral("ICON: is a link, not a folder; the kit takes the book's folders only as "
                     "they are, never through a link")}},
    {"ManuscriptRecordThatIsANamedPipe",
     [](const QString& b) {
       ::mkfifo(QFile::encodeName(At(b, "manuscript.ini")).constData(), 0600);
     },
     {QStringLiteral("manuscript.ini: is a named pipe; the kit reads only regular files")}},
    // A record counts the words of each chapter, or of all a file's chapters at once.
    {"ManuscriptRecordCountingTheWordsOfTooFewChapters",
     [](const QString& b) {
       // The section covers chapters 1 to 3 but gives two counts, 120 and 80. Three numbers, or a
       // single total for all, would fit it.
       WriteBytes(At(b, "manuscript.ini"), "[1-3]\nsource = book.md\nwords = 120 80\n");
     },
     {QStringLiteral("manuscript.ini: cannot be read as the kit's record of the manuscript ([1-3] "
                     "counts the words of 2 chapters, not 3 or all at once)")}},
};

class BookkitCheckFaultTest : public testing::TestWithParam<Fault> {};

// The order matters: a sound copy first, then the fault, then the check. Comparing whole lists
// makes an unexpected extra problem fail the case just like a missing one.
TEST_P(BookkitCheckFaultTest, NamesTheFaultWithItsFileAndSentence) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString book = dir.filePath(QStringLiteral("book"));
  CopyBook(book);
  GetParam().apply(book);
  const CheckRun run = Check(book);
  EXPECT_EQ(run.exit_code, 1);
  // This one has to stop the test, because taking off the last line and calling back() need at
  // least one line.
  ASSERT_FALSE(run.lines.isEmpty());
  const QStringList problems = run.lines.mid(0, run.lines.size() - 1);
  EXPECT_EQ(problems, GetParam().expected) << run.lines.join(u'\n').toStdString();
  EXPECT_TRUE(run.lines.back().startsWith(book + QStringLiteral(": ")))
      << "the last line sums up: " << run.lines.back().toStdString();
}

INSTANTIATE_TEST_SUITE_P(OneFaultEach, BookkitCheckFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                           // The name becomes part of the test's name, so it has to be unique and
                           // free of spaces and punctuation.
                           return std::string(info.param.name);
                         });

// An empty string in the list stands for the copy; the first round checks the resources in place.
// Both must give the same result, which also proves that CopyBook leaves out nothing the check
// asks for.
TEST(BookkitCheck, PassesTheReadersOwnBookAndACopyOfIt) {
  for (const QString& book : {kSource + QStringLiteral("/resources"), QString()}) {
    QTemporaryDir dir;
    QString folder = book;
    if (folder.isEmpty()) {
      folder = dir.filePath(QStringLiteral("copy"));
      CopyBook(folder);
    }
    const CheckRun run = Check(folder);
    EXPECT_EQ(run.exit_code, 0) << run.lines.join(u'\n').toStdString();
    EXPECT_EQ(run.lines, QStringList{folder + QStringLiteral(": a complete book, ready to build")});
    // The book's Windows faces are not installed here: the reader shows them in its own.
    QStringList fonts;
    // One note for each chapter, in chapter order. The comparison holds only on a machine where
    // neither of the two fonts is installed.
    for (int n = 1; n <= 3; ++n) {
      fonts << QStringLiteral(
                   "RTF/TRIAL%1.rtf: shown otherwise: 2 fonts in Amiri, the book's own "
                   "face, as they are not installed here: Simplified Arabic, "
                   "Traditional Arabic")
                   .arg(n);
    }
    EXPECT_EQ(run.notes, fonts);
  }
}

// The build reads book.ini through the same reader: what check names stops the configuration
// with the same sentence, and the title a hand-made folder gives reaches the desktop entry.
TEST(BookkitCheck, TheBuildReadsBookIniAsCheckDoes) {
  QTemporaryDir dir;
  const QString book = dir.filePath(QStringLiteral("book"));
  CopyBook(book);
  QByteArray ini = ReadFile(At(book, "book.ini"));
  // The id names the generated desktop file, so hand-made.desktop below proves that this book.ini
  // was read and not the one in the source tree.
  ini.replace("id = quillmere", "id = hand-made");
  ini.replace("title = حياة الكتب", "title = كتاب «اليد»");
  WriteBytes(At(book, "book.ini"), ini);
  // Both runs use the same build folder inside the temporary book, so the second configures again
  // over the results of the first and has to notice the changed book.ini.
  const auto configure = [&] {
    QProcess cmake;
    cmake.start(QStringLiteral("cmake"),
                {QStringLiteral("-S"), kSource, QStringLiteral("-B"),
                 book + QStringLiteral("/build"), QStringLiteral("-G"), QStringLiteral("Ninja"),
                 QStringLiteral("-DQUILLMERE_BOOK_DIR=") + book,
                 QStringLiteral("-DQUILLMERE_TESTS=OFF"), QStringLiteral("-DQUILLMERE_BENCH=OFF")});
    EXPECT_TRUE(cmake.waitForFinished(300000));
    return std::make_pair(cmake.exitCode(), QString::fromUtf8(cmake.readAllStandardError()));
  };
  const auto [ok, ok_errors] = configure();
  // Stops here on failure, since the desktop entry read next is written by a successful
  // configuration.
  ASSERT_EQ(ok, 0) << ok_errors.toStdString();
  const QString entry = QString::fromUtf8(
      ReadFile(book + QStringLiteral("/build/packaging/files/hand-made.desktop")));
  EXPECT_TRUE(entry.contains(QStringLiteral("\nName=كتاب «اليد»\n"))) << entry.toStdString();

  // ini still holds the new id and title, so the unknown key is the one difference from the
  // configuration that succeeded.
  WriteBytes(At(book, "book.ini"), ini + "colour = red\n");
  const auto [refused, errors] = configure();
  // Any code but 0 will do, as the refusal passes through CMake, which ends with a code of its
  // own.
  EXPECT_NE(refused, 0);
  // CMake wraps its messages: the words are compared without the line breaks.
  EXPECT_TRUE(
      errors.simplified().contains(QStringLiteral("the key «colour» is not one the build reads")))
      << errors.toStdString();
  // value(0) gives an empty string when there are no lines, so a silent check fails the comparison
  // instead of reading past the list.
  EXPECT_EQ(Check(book).lines.value(0),
            QStringLiteral("book.ini: the key «colour» is not one the build reads; the keys are "
                           "title, subtitle, author, publisher, id, version, maintainer, "
                           "description, colours"));
}

TEST(BookkitCheck, ReportsEveryFaultOfAFolderAtOnce) {
  QTemporaryDir dir;
  const QString book = dir.filePath(QStringLiteral("book"));
  CopyBook(book);
  QFile::remove(At(book, "RTF/TRIAL2.rtf"));
  QFile::remove(At(book, "ICON/MAINICON.png"));
  // This one page brings two problems: it has a script element and declares no charset. With the
  // missing chapter and the missing icon that makes the 4 of the last line.
  WriteBytes(At(book, "HTM/FIRST1.htm"), "<html><body><script></script></body></html>");
  const CheckRun run = Check(book);
  EXPECT_EQ(run.exit_code, 1);
  // The whole output is compared, so the order counts too: chapters, then pages, then the icon,
  // whatever the order in which the files were damaged.
  EXPECT_EQ(run.lines,
            (QStringList{
                QStringLiteral("RTF/TRIAL2.rtf: missing; the chapter numbers jump from 1 to 3"),
                QStringLiteral("HTM/FIRST1.htm: does not declare charset=windows-1256 in a meta "
                               "element"),
                QStringLiteral("HTM/FIRST1.htm: holds a script (a <script> element); the pages "
                               "carry text only"),
                QStringLiteral("ICON/MAINICON.png: missing; the program's icon, a PNG of 48 x 48"),
                book + QStringLiteral(": 4 problems"),
            }));
}

}  // namespace
