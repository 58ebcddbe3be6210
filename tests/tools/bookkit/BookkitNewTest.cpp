// bookkit new refuses what the reader could not carry or the kit must not read, names it in one
// sentence, and leaves the folder as it was: a book title or chapter title outside Windows-1256,
// a manuscript LibreOffice would have to convert when there is no LibreOffice, a file that is
// not there, a link, a named pipe, a picture that is none, a manuscript past the kit's bounds. A
// replaced or interrupted book is the old folder or the new one, never a mix.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>

namespace {

// Each test builds a manuscript in a temporary directory, runs the kit's script from the source
// tree in a child Python process, and judges it from outside: exit code, standard error and what
// is left on disk. Refusals and broken folders are tables whose functions alter the disk before
// the run, so a new case is a new row. The replacement tests start from a copied and then damaged
// book; where the kit must fail, a snapshot taken just before the run is compared with one taken
// after. Each test also looks for a scratch folder left beside the book.
const QString kSource = QStringLiteral(QUILLMERE_SOURCE_DIR);

// Plants a file for one case: (manuscript folder, book folder).
using Plant = std::function<void(const QString& manuscript, const QString& book)>;

// One command line the kit must turn down, with the exact sentence it answers. The disk is set up
// by the test body first and by the row's own function after that.
struct Refusal {
  // Becomes the last part of the test's name, so GoogleTest wants it unique within the table and
  // made of letters and digits.
  const char* name;
  QStringList options;  // after DIR; chapters are file names in the manuscript folder
  QString message;      // the one line bookkit prints on standard error
  bool without_office;  // run with a PATH on which no LibreOffice is found
  // Empty by default, so a row that needs no further file can end before it; the test asks whether
  // it is set before calling it.
  Plant plant = nullptr;
};

// GoogleTest finds this by the argument's type; without it a failing case would be printed as the
// raw bytes of the struct.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// Replaces the file's contents and counts a short write as a failure. It makes no folders, so the
// parent must exist already.
bool WriteBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A file that cannot be opened reads as empty, the same as a file with nothing in it. The scan of
// /proc leans on this for processes that end while it looks.
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A word processor's document whose text is `size` bytes of one paragraph repeated: written by
// Python's zipfile, streamed, so the test holds no copy of it.
void WriteDocx(const QString& path, qint64 size) {
  // The text is written in whole runs of 4096 paragraphs of 34 bytes, 139264 bytes each, so the
  // size is rounded down: 200 MiB gives 1505 runs, 209592320 bytes. The repetition packs very
  // small, which keeps the archive itself far below the bound on a file's size.
  QProcess python;
  python.start(
      QStringLiteral(QUILLMERE_PYTHON),
      {QStringLiteral("-c"),
       QStringLiteral(
           "import sys, zipfile\n"
           "w = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'\n"
           "z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
           "z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types xmlns=\"http://"
           "schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
           "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
           "officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
           "z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://"
           "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"word/document.xml\"/></Relationships>')\n"
           "run = b'<w:p><w:r><w:t>x</w:t></w:r></w:p>' * 4096\n"
           "with z.open('word/document.xml', 'w') as f:\n"
           "    f.write(('<w:document xmlns:w=\"%s\"><w:body>' % w).encode())\n"
           "    for _ in range(int(sys.argv[2]) // len(run)): f.write(run)\n"
           "    f.write(b'</w:body></w:document>')\n"
           "z.close()\n"),
       path, QString::number(size)});
  // ASSERT needs a function that returns void and leaves only this helper: the calling test is
  // marked as failed but runs on.
  ASSERT_TRUE(python.waitForFinished(120000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// Options and values in pairs, put ahead of a case's own arguments. The list must stay above the
// tables that add to it, since globals of one file are initialised in the order they are written.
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
    {"AuthorOfTenThousandLetters",
     {QStringLiteral("--title"), QStringLiteral("دفتر الرحلة"), QStringLiteral("--author"),
      QString(10000, QChar(0x0646)), QStringLiteral("--publisher"), QStringLiteral("دار الورق"),
      QStringLiteral("--maintainer"), QStringLiteral("Salma Nour <salma@example.org>"),
      QStringLiteral("one.md")},
     QStringLiteral("bookkit: the author is 10000 characters long; the kit takes at most 200"),
     false},
    // What a link points at is never read: here a file the publisher did not mean to ship.
    {"ManuscriptThatIsALink", kNames + QStringList{QStringLiteral("secret.txt")},
     QStringLiteral("bookkit: secret.txt: is a link; the kit reads only regular files, not what "
                    "a link points at"),
     false,
     [](const QString& m, const QString&) {
       // The parent of the manuscript folder is the test's temporary directory, so this file goes
       // away with it.
       WriteBytes(m + QStringLiteral("/../private"), "the words of another file\n");
       // The first argument is what the link points at, the second the link itself.
       QFile::link(m + QStringLiteral("/../private"), m + QStringLiteral("/secret.txt"));
     }},
    {"ManuscriptThatIsALinkToADevice", kNames + QStringList{QStringLiteral("zero.md")},
     QStringLiteral("bookkit: zero.md: is a link; the kit reads only regular files, not what a "
                    "link points at"),
     false,
     [](const QString& m, const QString&) {
       // The device never reaches an end of file, so a kit that followed the link would read
       // without end instead of answering.
       QFile::link(QStringLiteral("/dev/zero"), m + QStringLiteral("/zero.md"));
     }},
    // A named pipe would hold the kit for ever.
    {"ManuscriptThatIsANamedPipe", kNames + QStringList{QStringLiteral("pipe.md")},
     QStringLiteral("bookkit: pipe.md: is a named pipe; the kit reads only regular files"), false,
     [](const QString& m, const QString&) {
       ::mkfifo(QFile::encodeName(m + QStringLiteral("/pipe.md")).constData(), 0600);
     }},
    {"PictureThatIsALink", kNames + QStringList{QStringLiteral("map.md")},
     QStringLiteral("bookkit: map.md: the picture map.png: is a link; the kit reads only regular "
                    "files, not what a link points at"),
     false,
     [](const QString& m, const QString&) {
       WriteBytes(m + QStringLiteral("/map.md"), "# خريطة\n\n![الخريطة](map.png)\n");
       QFile::link(QStringLiteral("/etc/hostname"), m + QStringLiteral("/map.png"));
     }},
    {"PictureThatIsNoPicture", kNames + QStringList{QStringLiteral("map.md")},
     QStringLiteral("bookkit: map.md: the picture ../private is not a picture"), false,
     [](const QString& m, const QString&) {
       // The picture is a regular file and no link, so only its contents can be the ground for
       // refusing it. The path climbs out of the manuscript folder, and the message must repeat it
       // as written.
       WriteBytes(m + QStringLiteral("/map.md"), "# خريطة\n\n![الخريطة](../private)\n");
       WriteBytes(m + QStringLiteral("/../private"), "the words of another file\n");
     }},
    // Only a picture's own first bytes make it one: an XML file is no drawing.
    {"PictureThatIsAnXmlFile", kNames + QStringList{QStringLiteral("map.md")},
     QStringLiteral("bookkit: map.md: the picture settings.svg is not a picture"), false,
     [](const QString& m, const QString&) {
       WriteBytes(m + QStringLiteral("/map.md"), "# خريطة\n\n![الخريطة](settings.svg)\n");
       // The ending .svg and the XML declaration both suggest a drawing, but the root element is a
       // settings list.
       WriteBytes(m + QStringLiteral("/settings.svg"),
                  "<?xml version=\"1.0\"?>\n<settings><key>value</key></settings>\n");
     }},
    {"PageSourceThatIsALink", kNames + QStringList{QStringLiteral("one.md")},
     QStringLiteral("bookkit: pages/author.txt: is a link; the kit reads only regular files, not "
                    "what a link points at"),
     false,
     [](const QString& m, const QString& b) {
       // The text has the form of a proper page, a heading and a paragraph, so the link is the one
       // thing wrong with it.
       WriteBytes(m + QStringLiteral("/../private"), "# x\n\nthe words of another file\n");
       // Works only because the test makes the pages folder before it calls this function.
       QFile::link(m + QStringLiteral("/../private"), b + QStringLiteral("/pages/author.txt"));
     }},
    // Past the bounds the kit states, refused before it is read.
    {"ManuscriptPastTheSizeBound", kNames + QStringList{QStringLiteral("big.md")},
     QStringLiteral("bookkit: big.md: is larger than 50 MB, more than the kit takes for one file"),
     false,
     [](const QString& m, const QString&) {
       QFile big(m + QStringLiteral("/big.md"));
       ASSERT_TRUE(big.open(QIODevice::WriteOnly));
       // Sets the length without writing data: 53477376 bytes, just over the bound, and on file
       // systems with sparse files it takes almost no disk space.
       big.resize(51LL * 1024 * 1024);
     }},
    {"ZipBomb", kNames + QStringList{QStringLiteral("bomb.docx")},
     QStringLiteral("bookkit: bomb.docx: unpacks to more than 256 MB, more than the kit takes for "
                    "one manuscript"),
     false,
     [](const QString& m, const QString&) {
       // Comes to 2258 whole runs, 314458112 bytes unpacked, which stays above the bound after the
       // rounding down.
       WriteDocx(m + QStringLiteral("/bomb.docx"), 300LL * 1024 * 1024);
     }},
};

// Holds no state; it only ties the table's rows to the test body.
class BookkitNewRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(BookkitNewRefusalTest, NamesWhatItRefusesAndLeavesTheFolderAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString manuscript = dir.filePath(QStringLiteral("manuscript"));
  QDir().mkpath(manuscript);
  // A sound chapter. Rows list it first where the fault lies in a later chapter or in an option,
  // so it gives the kit nothing of its own to refuse.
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
  // The book folder exists beforehand and holds just this one entry, which is what the listing
  // after the run must show again.
  QDir().mkpath(book + QStringLiteral("/pages"));
  // Runs after the common files and folders exist and before the kit starts, so a row can add to
  // them or put a link among them.
  if (GetParam().plant) GetParam().plant(manuscript, book);

  QProcess kit;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
  // Nothing creates this folder, so a lookup through PATH in the child finds no program. Only the
  // child's environment changes, not the test's own.
  if (GetParam().without_office) env.insert(QStringLiteral("PATH"), dir.filePath("empty"));
  kit.setProcessEnvironment(env);
  // Chapters are given as bare names and resolve against this folder, which is why the expected
  // messages carry no path.
  kit.setWorkingDirectory(manuscript);
  // The script is Python's first argument; its own arguments follow as the command, the folder and
  // then the row's options.
  QStringList args{kSource + QStringLiteral("/tools/bookkit/bookkit"), QStringLiteral("new"), book};
  args += GetParam().options;
  kit.start(QStringLiteral(QUILLMERE_PYTHON), args);
  ASSERT_TRUE(kit.waitForFinished(120000));
  EXPECT_EQ(kit.exitCode(), 1);
  const QString errors = QString::fromUtf8(kit.readAllStandardError()).trimmed();
  // Compares the whole of standard error, so a traceback or a second line fails the case too. The
  // conversion to std::string lets GoogleTest print both sides as readable text.
  EXPECT_EQ(errors.toStdString(), GetParam().message.toStdString());
  // Hidden entries count as well. The names are joined into one string, so a leftover book.ini
  // would show up in the failure message.
  EXPECT_EQ(QDir(book).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' '),
            QStringLiteral("pages"))
      << "nothing of the book is left behind";
  // The scratch folder is looked for beside the book, not inside it, and its name starts with a
  // dot, hence the Hidden filter.
  EXPECT_EQ(
      QDir(dir.path()).entryList({QStringLiteral(".*bookkit*")}, QDir::AllEntries | QDir::Hidden),
      QStringList{})
      << "the scratch folder goes";
}

INSTANTIATE_TEST_SUITE_P(Refusals, BookkitNewRefusalTest, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) {
                           return std::string(info.param.name);
                         });

// Every entry under a folder, as it is: a link by its target, a file by its bytes' hash, a
// named pipe as such; nothing is followed.
QStringList Snapshot(const QString& folder) {
  QStringList entries;
  // System is needed to list named pipes and links whose target is gone. Links to folders are not
  // entered, because FollowSymlinks is not asked for.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QString what;
    // Must come before the other questions: isDir and isFile answer for the target, so a link to a
    // folder would otherwise pass as a folder.
    if (info.isSymLink()) {
      what = QStringLiteral("link to ") + info.symLinkTarget();
    } else if (info.isDir()) {
      what = QStringLiteral("folder");
    } else if (info.isFile()) {
      what = QString::fromLatin1(
          QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256).toHex());
    } else {
      // Named, never opened: opening a pipe for reading would wait for a writer that does not
      // exist.
      what = QStringLiteral("special");
    }
    entries << QDir(folder).relativeFilePath(path) + QStringLiteral(": ") + what;
  }
  // The iterator promises no order, and two snapshots are compared entry by entry.
  entries.sort();
  return entries;
}

// The reader's own book as an old book folder, with a page source of the publisher's.
void OldBook(const QString& to) {
  // Real copies, not links, so that the damage done to the book afterwards cannot reach the source
  // tree.
  for (const QString& folder : {QStringLiteral("JPG"), QStringLiteral("TXT"), QStringLiteral("RTF"),
                                QStringLiteral("HTM"), QStringLiteral("ICON")}) {
    const QDir from(kSource + QStringLiteral("/resources/") + folder);
    QDir().mkpath(to + u'/' + folder);
    for (const QString& name : from.entryList(QDir::Files)) {
      QFile::copy(from.filePath(name), to + u'/' + folder + u'/' + name);
    }
  }
  QFile::copy(kSource + QStringLiteral("/resources/book.ini"), to + QStringLiteral("/book.ini"));
  QDir().mkpath(to + QStringLiteral("/pages"));
  // The replacement test expects these exact bytes again, so the two texts must change together.
  WriteBytes(to + QStringLiteral("/pages/author.txt"), "# سلمى نور\n\nكاتبة.\n");
}

// One kind of damage to an old book. Its function has the same type as a refusal's, but its first
// argument is the temporary directory itself, not the manuscript folder.
struct Broken {
  const char* name;
  Plant breaks;  // (scratch folder, book folder)
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

// Each row runs through all three replacement tests, so the damage must survive a refusal or an
// interruption unchanged and be gone after a success.
const Broken kBroken[] = {
    {"ContentsFolderIsALink",
     [](const QString& scratch, const QString& b) {
       // The real folder has to go first, since a link cannot be made under a name that is taken.
       QDir(b + QStringLiteral("/TXT")).removeRecursively();
       QDir().mkpath(scratch + QStringLiteral("/elsewhere"));
       // Points at an empty folder outside the book, so a kit that wrote through the link would
       // put its files there.
       QFile::link(scratch + QStringLiteral("/elsewhere"), b + QStringLiteral("/TXT"));
     }},
    {"ChapterIsANamedPipe",
     [](const QString&, const QString& b) {
       QFile::remove(b + QStringLiteral("/RTF/TRIAL2.rtf"));
       ::mkfifo(QFile::encodeName(b + QStringLiteral("/RTF/TRIAL2.rtf")).constData(), 0600);
     }},
    {"BookIniIsALinkAndAPictureMissing",
     [](const QString& scratch, const QString& b) {
       // The file is moved out and linked back under its old name, so its contents can still be
       // read, but only through the link.
       QFile::rename(b + QStringLiteral("/book.ini"), scratch + QStringLiteral("/book.ini"));
       QFile::link(scratch + QStringLiteral("/book.ini"), b + QStringLiteral("/book.ini"));
       QFile::remove(b + QStringLiteral("/JPG/IMAGE3.jpg"));
     }},
};

// Gives every test a fresh temporary directory with a copied and then damaged book, and one
// process to run the kit in.
class BookkitReplaceTest : public testing::TestWithParam<Broken> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    manuscript_ = dir_.filePath(QStringLiteral("manuscript"));
    book_ = dir_.filePath(QStringLiteral("book"));
    QDir().mkpath(manuscript_);
    OldBook(book_);
    // The old book must be complete before this call, as the functions remove and rename files in
    // it.
    GetParam().breaks(dir_.path(), book_);
  }

  // Returns as soon as the start is requested, so the caller can wait for the end or send a signal
  // on the way. The process belongs to the fixture; the caller must not delete it.
  QProcess* Start(const QStringList& chapters, const QProcessEnvironment& extra = {}) {
    kit_.setWorkingDirectory(manuscript_);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
    // Added last, so a caller's value wins over the inherited one and over the tools folder set
    // above.
    for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
    kit_.setProcessEnvironment(env);
    kit_.start(QStringLiteral(QUILLMERE_PYTHON),
               QStringList{kSource + QStringLiteral("/tools/bookkit/bookkit"),
                           QStringLiteral("new"), book_, QStringLiteral("--replace")} +
                   kNames + chapters);
    return &kit_;
  }

  // Lists the kit's working folders beside the book. It serves two ends: empty after a run means
  // they were cleared, and not empty during one means the work has begun.
  QStringList Scratch() const {
    return QDir(dir_.path())
        .entryList({QStringLiteral(".*bookkit*")}, QDir::AllEntries | QDir::Hidden);
  }

  // Declared first and so destroyed last: the process member goes before it, and its destructor
  // kills a kit still running before the folder is removed.
  QTemporaryDir dir_;
  QString manuscript_, book_;
  QProcess kit_;
};

TEST_P(BookkitReplaceTest, ARefusedReplacementLeavesTheOldFolderWhole) {
  // A Persian yeh in the heading: the contents list cannot hold the title, found after the
  // chapter is made.
  WriteBytes(manuscript_ + QStringLiteral("/yeh.rtf"),
             "{\\rtf1\\ansi\\ansicpg1256{\\fonttbl{\\f0\\fcharset178 Arial;}}"
             "{\\stylesheet{\\s1 heading 1;}}\\pard\\s1 \\f0 \\'DA\\'E1\\u1740?\\par}");
  // Taken after the damage, so the refusal must keep even the link, the pipe or the missing
  // picture as they were.
  const QStringList before = Snapshot(book_);
  QProcess* kit = Start({QStringLiteral("yeh.rtf")});
  ASSERT_TRUE(kit->waitForFinished(120000));
  EXPECT_EQ(kit->exitCode(), 1);
  const QStringList errors =
      QString::fromUtf8(kit->readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
  EXPECT_TRUE(errors[0].startsWith(QStringLiteral("bookkit: the title of yeh.rtf")))
      << errors[0].toStdString();
  EXPECT_EQ(Snapshot(book_), before);
  EXPECT_EQ(Scratch(), QStringList{});
}

TEST_P(BookkitReplaceTest, AnInterruptedReplacementLeavesTheOldFolderWhole) {
  // Reading a large document keeps pandoc busy long enough to be interrupted.
  WriteDocx(manuscript_ + QStringLiteral("/long.docx"), 200LL * 1024 * 1024);
  const QStringList before = Snapshot(book_);
  QProcess* kit = Start({QStringLiteral("long.docx")});
  ASSERT_TRUE(kit->waitForStarted());
  // Until the converter runs: the copy of the manuscript in the scratch folder is there.
  const QDateTime until = QDateTime::currentDateTime().addSecs(60);
  while (Scratch().isEmpty() && QDateTime::currentDateTime() < until) QThread::msleep(20);
  // Fails if a minute passed without a scratch folder; signalling a kit that has not begun would
  // prove nothing.
  ASSERT_FALSE(Scratch().isEmpty());
  // The folder appears before the conversion is under way, so this leaves the converter time to
  // start.
  QThread::msleep(500);
  ::kill(static_cast<pid_t>(kit->processId()), SIGTERM);
  ASSERT_TRUE(kit->waitForFinished(60000));
  // 128 + 15 = 143, an exit by the kit itself after it caught the signal. A process killed
  // outright by the signal would not end with a code of its own.
  EXPECT_EQ(kit->exitCode(), 128 + SIGTERM);
  // The temporary directory may be reached through a link, so the expected path is resolved before
  // it is compared.
  EXPECT_EQ(QString::fromUtf8(kit->readAllStandardError()).trimmed(),
            QStringLiteral("bookkit: stopped by signal 15; ") +
                QFileInfo(book_).canonicalFilePath() + QStringLiteral(" is as it was"));
  EXPECT_EQ(Snapshot(book_), before);
  EXPECT_EQ(Scratch(), QStringList{});
  // The converter went with the kit: no process still names the scratch folder.
  QDirIterator procs(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (procs.hasNext()) {
    // A process may end between the listing and this read; its line is then empty and matches
    // nothing.
    const QByteArray line = ReadAll(procs.next() + QStringLiteral("/cmdline"));
    // The arguments in this file are parted by zero bytes, but the path lies within a single
    // argument, so a plain search finds it. Only the start of the folder's name is known here,
    // hence a prefix.
    EXPECT_FALSE(line.contains(QFile::encodeName(dir_.path() + QStringLiteral("/.book.bookkit-"))))
        << line.toStdString();
  }
}

TEST_P(BookkitReplaceTest, AReplacementOverABrokenFolderIsTheNewBookWhole) {
  WriteBytes(manuscript_ + QStringLiteral("/one.txt"), "# أول الطريق\nكان البيت صغيرًا.\n");
  QProcess* kit = Start({QStringLiteral("one.txt")});
  ASSERT_TRUE(kit->waitForFinished(180000));
  ASSERT_EQ(kit->exitCode(), 0) << kit->readAllStandardError().toStdString();
  for (const char* folder : {"RTF", "TXT", "JPG", "HTM", "ICON"}) {
    // Both questions are needed: isDir alone would accept the old link to a folder elsewhere.
    const QFileInfo info(book_ + u'/' + QString::fromUtf8(folder));
    EXPECT_TRUE(info.isDir() && !info.isSymLink()) << folder;
  }
  // One chapter went in, so one must be there and the old ones gone. The System filter makes a
  // leftover pipe named TRIAL2.rtf show up as well.
  EXPECT_EQ(QDir(book_ + QStringLiteral("/RTF"))
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("TRIAL1.rtf")});
  // The manuscript has no picture, yet this one must be present, even in the case that deleted it
  // beforehand. The size of a missing file is 0, so this covers existence too.
  EXPECT_EQ(QFileInfo(book_ + QStringLiteral("/JPG/IMAGE3.jpg")).size() > 0, true);
  EXPECT_EQ(ReadAll(book_ + QStringLiteral("/pages/author.txt")),
            QByteArray("# سلمى نور\n\nكاتبة.\n"))
      << "the publisher's own files stay";
  EXPECT_EQ(Scratch(), QStringList{});
  QProcess check;
  check.start(QStringLiteral(QUILLMERE_PYTHON),
              {kSource + QStringLiteral("/tools/bookkit/bookkit"), QStringLiteral("check"), book_});
  ASSERT_TRUE(check.waitForFinished(120000));
  // The kit's own check has the last word on whether the folder is whole; its standard output is
  // shown if it objects.
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BrokenFolders, BookkitReplaceTest, testing::ValuesIn(kBroken),
                         [](const testing::TestParamInfo<Broken>& info) {
                           return std::string(info.param.name);
                         });

TEST(BookkitBounds, AConversionPastTheTimeBoundIsStoppedWithASentence) {
  QTemporaryDir dir;
  // Only the name is fixed here and no folder is made, so the test can later demand that none
  // exists.
  const QString book = dir.filePath(QStringLiteral("book"));
  // 209592320 bytes unpacked stay below the 256 MB bound, so the document is not refused up front
  // and the conversion really starts.
  WriteDocx(dir.filePath(QStringLiteral("slow.docx")), 200LL * 1024 * 1024);
  QProcess kit;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), QStringLiteral(QUILLMERE_TOOLS_DIR));
  // Two seconds for the conversion, while the test itself waits up to two minutes for the kit to
  // end.
  env.insert(QStringLiteral("BOOKKIT_SECONDS"), QStringLiteral("2"));
  kit.setProcessEnvironment(env);
  kit.setWorkingDirectory(dir.path());
  kit.start(
      QStringLiteral(QUILLMERE_PYTHON),
      QStringList{kSource + QStringLiteral("/tools/bookkit/bookkit"), QStringLiteral("new"), book} +
          kNames + QStringList{QStringLiteral("slow.docx")});
  ASSERT_TRUE(kit.waitForFinished(120000));
  EXPECT_EQ(kit.exitCode(), 1);
  // Trimming drops the final line break, so one found later in the text would mean a second line.
  const QString error = QString::fromUtf8(kit.readAllStandardError()).trimmed();
  // Time or memory, whichever bound the converter meets first.
  EXPECT_TRUE(
      error.startsWith(QStringLiteral("bookkit: LibreOffice converting the chapters to RTF ")) &&
      error.contains(QStringLiteral("the manuscript is too large or malformed")) &&
      !error.contains(u'\n'))
      << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(book));
  EXPECT_EQ(
      QDir(dir.path()).entryList({QStringLiteral(".*bookkit*")}, QDir::AllEntries | QDir::Hidden),
      QStringList{});
}

}  // namespace
