// Names are data all the way from `bookkit new` to the build: a book folder or a title holding
// quotes, `$(...)`, backticks, `${...}`, a lone '$', a trailing backslash, a direction override
// or far too many letters never runs a command, and the files the build generates (desktop
// entry, AppStream data, CPack's configuration, the title the program shows) hold the name
// exactly. What the build tools cannot carry is refused by check and build with a sentence,
// before anything runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "tests/support/TestData.h"

namespace {

using testing_support::ReadFile;

const QString kSource = QStringLiteral(QUILLMERE_SOURCE_DIR);
const QString kMarker = QStringLiteral("PWNED");

struct KitRun {
  int exit_code = -1;
  QString out;
  QString err;
};

KitRun Start(const QString& program, const QStringList& args, int timeout_ms = 300000) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
  process.setProcessEnvironment(env);
  process.start(program, args);
  EXPECT_TRUE(process.waitForFinished(timeout_ms)) << program.toStdString() << " did not end";
  KitRun run;
  run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

KitRun Kit(const QStringList& args) {
  return Start(kSource + QStringLiteral("/tools/bookkit/bookkit"), args);
}

// A hostile part of a name: the folder is "book" with it after, and the title, author and
// publisher are Arabic words with it after (or plain words, when the part is the folder's only).
struct Hostile {
  const char* name;
  QString part;
  bool in_names;
  // The sign check names in the folder's path ('' when the build can work there), and what new
  // says of the names ('' when it takes them).
  QString unsafe_path_sign;
  QString refusal;
};

void PrintTo(const Hostile& h, std::ostream* os) { *os << h.name; }

const Hostile kHostile[] = {
    {"SingleQuotes", QStringLiteral("'it''s'"), true, {}, {}},
    {"DoubleQuotes", QStringLiteral("\"q\"\""), true, QStringLiteral("'\"'"), {}},
    {"CommandSubstitution", QStringLiteral("$(touch PWNED)"), true, QStringLiteral("'$'"), {}},
    {"Backticks", QStringLiteral("`touch PWNED`"), true, {}, {}},
    {"CMakeVariable", QStringLiteral("${CMAKE_COMMAND}"), true, QStringLiteral("'$'"), {}},
    {"LoneDollar", QStringLiteral("do$llar $"), true, QStringLiteral("'$'"), {}},
    {"TrailingBackslash", QStringLiteral("x\\"), true, QStringLiteral("'\\'"), {}},
    {"SemicolonAndHash", QStringLiteral("a;b#c"), true, QStringLiteral("';'"), {}},
    {"AtSignsAndAmpersands",
     QStringLiteral("@BOOK_ID@ &amp; <b>"),
     true,
     QStringLiteral("';'"),
     {}},
    // A folder may hold a direction override; the names cannot (Windows-1256 has none).
    {"RightToLeftOverrideInFolder", QStringLiteral("\u202Eabc\u202C"), false, {}, {}},
    {"RightToLeftOverrideInNames",
     QStringLiteral("\u202Eabc\u202C"),
     true,
     {},
     QStringLiteral("cannot be written in Windows-1256")},
    {"LongFolder", QString(240, QChar(u'k')), false, {}, {}},
    {"OverlongNames",
     QString(240, QChar(u'k')),
     true,
     {},
     QStringLiteral("characters long; the kit takes at most 200")},
};

class BookkitHostileNamesTest : public testing::TestWithParam<Hostile> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    manuscript_ = dir_.filePath(QStringLiteral("one.md"));
    QFile file(manuscript_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "# \xd9\x81\xd8\xb5\xd9\x84 \xd8\xa3\xd9\x88\xd9\x84\n\n"
        "\xd9\x86\xd8\xb5 \xd8\xa7\xd9\x84\xd9\x81\xd8\xb5\xd9\x84.\n");
  }

  // No command of a name ran: no marker anywhere under the test's folder or in its cwd.
  void ExpectNothingRan() {
    QDirIterator it(dir_.path(), {kMarker}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << "a command of a name ran: " << it.next().toStdString();
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(kMarker)));
  }

  QTemporaryDir dir_;
  QString manuscript_;
};

QString Between(const QString& text, const QString& start) {
  const QStringList lines = text.split(u'\n');
  for (const QString& line : lines)
    if (line.startsWith(start)) return line.mid(start.size());
  return QStringLiteral("<no line %1>").arg(start);
}

// A desktop entry's string value as a reader of the entry gets it.
QString DesktopValue(const QString& raw) {
  QString value;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] == u'\\' && i + 1 < raw.size()) {
      const QChar next = raw[++i];
      value += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next;
    } else {
      value += raw[i];
    }
  }
  return value;
}

QString XmlElementText(const QString& path, const QString& element) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<no file>");
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == element && xml.attributes().isEmpty())
      return xml.readElementText();
  }
  return xml.hasError() ? QStringLiteral("<not XML: %1>").arg(xml.errorString())
                        : QStringLiteral("<no %1>").arg(element);
}

TEST_P(BookkitHostileNamesTest, NewCheckAndConfigureTakeTheNamesAsData) {
  const Hostile& h = GetParam();
  const QString names_part = h.in_names ? h.part : QStringLiteral("الأول");
  const QString title = QStringLiteral("كتاب ") + names_part;
  const QString author = QStringLiteral("مؤلف ") + names_part;
  const QString publisher = QStringLiteral("دار ") + names_part;
  const auto make = [&](const QString& book) {
    return Kit({QStringLiteral("new"), book, QStringLiteral("--title"), title,
                QStringLiteral("--author"), author, QStringLiteral("--publisher"), publisher,
                QStringLiteral("--id"), QStringLiteral("hostile-book"),
                QStringLiteral("--maintainer"), QStringLiteral("Salma Nour <salma@example.org>"),
                manuscript_});
  };
  const QString book = dir_.filePath(QStringLiteral("book") + h.part);
  // Where the build cannot work, new refuses the folder; a folder renamed so by hand is
  // refused by check and build. The names go on through the build in a plain folder.
  const QString folder =
      h.unsafe_path_sign.isEmpty() ? book : dir_.filePath(QStringLiteral("book"));

  KitRun made = make(book);
  ExpectNothingRan();
  EXPECT_FALSE(made.err.contains(QStringLiteral("Traceback"))) << made.err.toStdString();
  if (!h.unsafe_path_sign.isEmpty()) {
    EXPECT_EQ(made.exit_code, 1);
    EXPECT_EQ(made.err.trimmed(),
              QStringLiteral("bookkit: ") + book + QStringLiteral(": the folder's path holds ") +
                  h.unsafe_path_sign +
                  QStringLiteral(", which the build tools read as syntax; move or rename the "
                                 "folder (letters, digits, spaces and - _ . , + @ % = ~ ' ! & "
                                 "( ) ` : * ? are fine)"));
    EXPECT_FALSE(QFile::exists(book));
    made = make(folder);
  }
  if (!h.refusal.isEmpty()) {
    EXPECT_EQ(made.exit_code, 1);
    EXPECT_TRUE(made.err.startsWith(QStringLiteral("bookkit: ")) && made.err.contains(h.refusal) &&
                made.err.count(u'\n') == 1)
        << made.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/book.ini")));
    return;
  }
  ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();

  if (!h.unsafe_path_sign.isEmpty()) {
    ASSERT_TRUE(QDir().rename(folder, book));
    const KitRun checked = Kit({QStringLiteral("check"), book});
    EXPECT_EQ(checked.exit_code, 1);
    EXPECT_TRUE(checked.out.contains(book + QStringLiteral(": the folder's path holds ") +
                                     h.unsafe_path_sign))
        << checked.out.toStdString();
    const KitRun built = Kit({QStringLiteral("build"), book});
    EXPECT_EQ(built.exit_code, 1);
    EXPECT_TRUE(built.err.contains(QStringLiteral("is not ready to build")))
        << built.err.toStdString();
    EXPECT_FALSE(QFile::exists(book + QStringLiteral("/build")));
    ExpectNothingRan();
    ASSERT_TRUE(QDir().rename(book, folder));
  }
  const KitRun checked = Kit({QStringLiteral("check"), folder});
  EXPECT_EQ(checked.exit_code, 0) << checked.out.toStdString();
  ExpectNothingRan();

  // Configured as `bookkit build` configures it, then the chapters packed: the commands that
  // take the folder's path.
  const QString build = folder + QStringLiteral("/build");
  const KitRun configured =
      Start(QStringLiteral("cmake"),
            {QStringLiteral("-S"), kSource, QStringLiteral("-B"), build, QStringLiteral("-G"),
             QStringLiteral("Ninja"), QStringLiteral("-DQUILLMERE_BOOK_DIR=") + folder,
             QStringLiteral("-DQUILLMERE_TESTS=OFF"), QStringLiteral("-DQUILLMERE_BENCH=OFF")});
  ASSERT_EQ(configured.exit_code, 0)
      << configured.out.toStdString() << configured.err.toStdString();
  const KitRun packed =
      Start(QStringLiteral("cmake"), {QStringLiteral("--build"), build, QStringLiteral("--target"),
                                      QStringLiteral("quillmere_book_packed")});
  EXPECT_EQ(packed.exit_code, 0) << packed.out.toStdString();
  EXPECT_TRUE(QFile::exists(build + QStringLiteral("/resources/quillmere_book/packed/TRIAL1.z")));
  ExpectNothingRan();

  const QString files = build + QStringLiteral("/packaging/files/");
  const QString desktop =
      QString::fromUtf8(ReadFile(files + QStringLiteral("hostile-book.desktop")));
  EXPECT_EQ(DesktopValue(Between(desktop, QStringLiteral("Name="))), title);
  EXPECT_EQ(Between(desktop, QStringLiteral("StartupWMClass=")), QStringLiteral("hostile-book"));
  const QString metainfo = files + QStringLiteral("io.github.quillmere.hostile_book.metainfo.xml");
  EXPECT_EQ(XmlElementText(metainfo, QStringLiteral("name")), title);
  EXPECT_EQ(XmlElementText(metainfo, QStringLiteral("developer_name")), publisher);
  EXPECT_TRUE(QString::fromUtf8(ReadFile(files + QStringLiteral("copyright")))
                  .contains(QRegularExpression(QStringLiteral("\nCopyright: [0-9]{4} ") +
                                               QRegularExpression::escape(publisher) +
                                               QStringLiteral("\n"))));

  // CPack's configuration, read back by CMake as cpack reads it.
  const QString script = dir_.filePath(QStringLiteral("read.cmake"));
  QFile out(script);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(
      "include(\"${CONFIG}\")\n"
      "file(WRITE \"${OUT}\" \"${CPACK_PACKAGE_VENDOR}\\n${CPACK_PACKAGE_NAME}\")\n");
  out.close();
  const QString values = dir_.filePath(QStringLiteral("values.txt"));
  const KitRun read =
      Start(QStringLiteral("cmake"),
            {QStringLiteral("-DCONFIG=") + build + QStringLiteral("/CPackConfig.cmake"),
             QStringLiteral("-DOUT=") + values, QStringLiteral("-P"), script});
  EXPECT_EQ(read.exit_code, 0) << read.err.toStdString();
  EXPECT_EQ(QString::fromUtf8(ReadFile(values)), publisher + QStringLiteral("\nhostile-book"));

  // The title the program's windows carry, as the compiler will read the generated source.
  const QString source =
      QString::fromUtf8(ReadFile(build + QStringLiteral("/resources/quillmere_book/book_id.cpp")));
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("RegisterBookTitle\\(\"((?:\\\\x[0-9a-f]{2})*)\"\\)"))
          .match(source);
  ASSERT_TRUE(m.hasMatch()) << source.toStdString();
  QByteArray bytes;
  for (const QString& hex : m.captured(1).split(QStringLiteral("\\x"), Qt::SkipEmptyParts))
    bytes.append(static_cast<char>(hex.toInt(nullptr, 16)));
  EXPECT_EQ(QString::fromUtf8(bytes), title);
}

INSTANTIATE_TEST_SUITE_P(EachKind, BookkitHostileNamesTest, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<Hostile>& info) {
                           return std::string(info.param.name);
                         });

TEST(BookkitHostileFolder, AFolderNameTooLongForTheFileSystemIsOneSentence) {
  QTemporaryDir dir;
  const QString manuscript = dir.filePath(QStringLiteral("one.md"));
  QFile file(manuscript);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("# \xd9\x81\xd8\xb5\xd9\x84\n\n\xd9\x86\xd8\xb5.\n");
  file.close();
  const QString book = dir.filePath(QString(300, QChar(u'k')));
  const KitRun made =
      Kit({QStringLiteral("new"), book, QStringLiteral("--title"), QStringLiteral("كتاب"),
           QStringLiteral("--author"), QStringLiteral("مؤلف"), QStringLiteral("--publisher"),
           QStringLiteral("دار"), QStringLiteral("--id"), QStringLiteral("long-book"),
           QStringLiteral("--maintainer"), QStringLiteral("Salma Nour <salma@example.org>"),
           manuscript});
  EXPECT_EQ(made.exit_code, 1);
  EXPECT_TRUE(made.err.startsWith(QStringLiteral("bookkit: ")) &&
              made.err.contains(QStringLiteral("File name too long")) && made.err.count(u'\n') == 1)
      << made.err.toStdString();
  const KitRun checked = Kit({QStringLiteral("check"), book});
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_TRUE(checked.err.startsWith(QStringLiteral("bookkit: "))) << checked.err.toStdString();
  EXPECT_FALSE(checked.err.contains(QStringLiteral("Traceback")));
}

}  // namespace
