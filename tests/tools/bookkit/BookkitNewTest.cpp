// bookkit new refuses what the reader could not carry, names it, and leaves the folder as it
// was: a book title or chapter title outside Windows-1256, a chapter LibreOffice would have to
// convert when there is no LibreOffice, a chapter file that is not there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QString kSource = QStringLiteral(QUILLMERE_SOURCE_DIR);

struct Refusal {
  const char* name;
  QStringList options;  // after DIR; chapters are file names in the manuscript folder
  QString message;      // the one line bookkit prints on standard error
  bool without_office;  // run with a PATH on which no LibreOffice is found
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

bool WriteBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

const QStringList kNames = {
    QStringLiteral("--title"),      QStringLiteral("دفتر الرحلة"),
    QStringLiteral("--author"),     QStringLiteral("سلمى نور"),
    QStringLiteral("--publisher"),  QStringLiteral("دار الورق"),
    QStringLiteral("--maintainer"), QStringLiteral("Salma Nour <salma@example.org>")};

const Refusal kRefusals[] = {
    {"BookTitleOutsideTheCodePage",
     {QStringLiteral("--title"), QStringLiteral("سفر دور\u06CC"), QStringLiteral("--author"),
      QStringLiteral("سلمى نور"), QStringLiteral("--publisher"), QStringLiteral("دار الورق"),
      QStringLiteral("one.md")},
     QStringLiteral("bookkit: the title «سفر دور\u06CC» cannot be written in Windows-1256: "
                    "'\u06CC' (U+06CC) has no byte there"),
     false},
    {"ChapterTitleOutsideTheCodePage",
     kNames + QStringList{QStringLiteral("one.md"), QStringLiteral("yeh.rtf")},
     QStringLiteral("bookkit: the title of yeh.rtf «فصل عل\u06CC» cannot be written in "
                    "Windows-1256: '\u06CC' (U+06CC) has no byte there"),
     false},
    {"OdtWithoutLibreOffice",
     kNames + QStringList{QStringLiteral("one.md"), QStringLiteral("two.odt")},
     QStringLiteral("bookkit: LibreOffice is not installed, and the kit turns manuscripts into "
                    "RTF with it; install it (Debian: apt-get install --no-install-recommends "
                    "libreoffice-writer-nogui) or give the chapters as .rtf"),
     true},
    {"ChapterFileNotThere",
     kNames + QStringList{QStringLiteral("one.md"), QStringLiteral("missing.txt")},
     QStringLiteral("bookkit: missing.txt: no such chapter file"), false},
    {"IdThatIsNoPackageName",
     kNames + QStringList{QStringLiteral("--id"), QStringLiteral("Travel_Book"),
                          QStringLiteral("one.md")},
     QStringLiteral("bookkit: the id «Travel_Book» is not a package name: lower-case Latin "
                    "letters, digits and single hyphens, 2 to 40 characters"),
     false},
};

class BookkitNewRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(BookkitNewRefusalTest, NamesWhatItRefusesAndLeavesTheFolderAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString manuscript = dir.filePath(QStringLiteral("manuscript"));
  QDir().mkpath(manuscript);
  WriteBytes(manuscript + QStringLiteral("/one.md"),
             QStringLiteral("# أول الطريق\n\nكان البيت صغيرًا.\n").toUtf8());
  // A heading that a word processor set up for Persian writes: its yeh, U+06CC, is not the
  // Arabic one.
  WriteBytes(manuscript + QStringLiteral("/yeh.rtf"),
             "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Arial;}}"
             "{\\stylesheet{\\s1 heading 1;}}"
             "\\pard\\s1 \\f0 \\'DD\\'D5\\'E1 \\'DA\\'E1\\u1740?\\par"
             "\\pard \\'E4\\'D5\\par}");
  WriteBytes(manuscript + QStringLiteral("/two.odt"),
             "not opened: LibreOffice is looked for first");
  const QString book = dir.filePath(QStringLiteral("book"));
  QDir().mkpath(book + QStringLiteral("/pages"));

  QProcess kit;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
  if (GetParam().without_office) env.insert(QStringLiteral("PATH"), dir.filePath("empty"));
  kit.setProcessEnvironment(env);
  kit.setWorkingDirectory(manuscript);
  QStringList args{kSource + QStringLiteral("/tools/bookkit/bookkit"), QStringLiteral("new"), book};
  args += GetParam().options;
  kit.start(QStringLiteral(QUILLMERE_PYTHON), args);
  ASSERT_TRUE(kit.waitForFinished(120000));
  EXPECT_EQ(kit.exitCode(), 1);
  const QString errors = QString::fromUtf8(kit.readAllStandardError()).trimmed();
  EXPECT_EQ(errors.toStdString(), GetParam().message.toStdString());
  EXPECT_EQ(QDir(book).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' '),
            QStringLiteral("pages"))
      << "nothing of the book is left behind";
}

INSTANTIATE_TEST_SUITE_P(Refusals, BookkitNewRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
