// A publisher's road per manuscript format: one small source with a picture, a table, a list, a
// link, italic and a note, written at test time as .docx, .odt, .epub, .html and .md (and a plain
// text), goes through bookkit new as one book; each chapter holds what its manuscript held, read
// back by the reader's own text dump and from the RTF's control words. A web page written by hand
// gives its notes as a list closing the page. The check then names a picture the chapter lost, a
// whole-book manuscript becomes a chapter per heading, and the characters outside Windows-1256 and
// a tab stay.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iterator>
#include <memory>

namespace {

const QString kSource = QStringLiteral(QUILLMERE_SOURCE_DIR);
const QString kTools = QStringLiteral(QUILLMERE_TOOLS_DIR);

const QStringList kNames = {
    QStringLiteral("--title"),      QStringLiteral("دفتر الرحلة"),
    QStringLiteral("--author"),     QStringLiteral("سلمى نور"),
    QStringLiteral("--publisher"),  QStringLiteral("دار الورق"),
    QStringLiteral("--maintainer"), QStringLiteral("Salma Nour <salma@example.org>")};

bool WriteBytes(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct KitRun {
  int exit_code = -1;
  QString out, err;
};

KitRun Execute(const QString& program, const QStringList& args, const QString& cwd = {}) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BOOKKIT_TOOLS"), kTools);
  p.setProcessEnvironment(env);
  if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
  p.start(program, args);
  KitRun run;
  if (!p.waitForFinished(300000)) return run;
  run.exit_code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

KitRun Kit(const QStringList& args, const QString& cwd = {}) {
  return Execute(QStringLiteral(QUILLMERE_PYTHON),
                 QStringList{kSource + QStringLiteral("/tools/bookkit/bookkit")} + args, cwd);
}

// The chapter as the reader holds it.
QString Text(const QString& rtf) { return Execute(kTools + QStringLiteral("/rtftext"), {rtf}).out; }

// The manuscript's source, in Markdown: every thing the reader shows, with words to find them by.
QByteArray Markdown(const QString& heading) {
  return (QStringLiteral("# ") + heading +
          QStringLiteral(
              "\n\nفي الطريق كلمة *slanted* ورابط [link words](https://example.org/road) "
              "وحاشية.[^1]\n\n"
              "![map](map.png)\n\n"
              "- first item\n- second item\n\n"
              "| cell-a | cell-b |\n|---|---|\n| cell-c | cell-d |\n\n"
              "[^1]: note words here.\n"))
      .toUtf8();
}

struct Road {
  const char* format;   // the manuscript's name ending
  const char* heading;  // its chapter's title
  bool rich;            // holds the picture, table, list, link, italic and note
  bool own_direction;   // a word processor's file: its paragraphs keep the direction it gives
};

void PrintTo(const Road& r, std::ostream* os) { *os << r.format; }

// A web page written by hand, its notes as many pages write them: a numbered link to an item of
// a list closing the page, with a way back (the second item's bare text pandoc reads as a span
// with the id, the first's paragraph as a division). A list item of its text holds an id too,
// which pandoc reads as a division inside the item.
const char kHandNotes[] =
    "<!DOCTYPE html>\n<html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
    "<title>x</title></head><body>\n<h1>حواشي اليد</h1>\n"
    "<p>كان الورق أرخص من الرق وأخف من البردي.<a href=\"#n1\" id=\"r1\"><sup>1</sup></a> وكان "
    "أغلى.<a href=\"#n2\" id=\"r2\"><sup>2</sup></a></p>\n"
    "<ul><li id=\"kept\"><p>item words kept</p></li></ul>\n"
    "<p>alpha bravo charlie delta echo foxtrot golf hotel india juliett kilo lima mike november "
    "oscar papa quebec romeo sierra tango uniform victor whiskey xray</p>\n"
    "<hr>\n<ol><li id=\"n1\"><p>عن كتاب Paper before Print في تاريخ الصناعة. "
    "<a href=\"#r1\">↩</a></p></li>\n<li id=\"n2\">second note words <a href=\"#r2\">↩</a></li>"
    "</ol>\n</body></html>\n";

const Road kRoads[] = {
    {"docx", "طريق docx", true, true},  {"odt", "طريق odt", true, true},
    {"epub", "طريق epub", true, false}, {"html", "طريق html", true, false},
    {"md", "طريق md", true, false},     {"txt", "طريق txt", false, false},
};

// One book made of every road's manuscript, made once for the whole run: LibreOffice converts
// all of them at once.
class RoadBook : public testing::Environment {
 public:
  void SetUp() override {
    dir = std::make_unique<QTemporaryDir>();
    const QString ms = dir->filePath(QStringLiteral("manuscript"));
    QDir().mkpath(ms);
    QImage map(24, 16, QImage::Format_RGB888);
    map.fill(QColor(30, 90, 160));
    map.save(ms + QStringLiteral("/map.png"), "PNG");
    QStringList files;
    for (const Road& road : kRoads) {
      const QString format = QString::fromUtf8(road.format);
      const QString name = QStringLiteral("road.") + format;
      files << name;
      const QString heading = QString::fromUtf8(road.heading);
      if (!road.rich) {
        WriteBytes(ms + u'/' + name, (QStringLiteral("# ") + heading +
                                      QStringLiteral("\nسطر فيه ā و ٱ\tوبعد الجدولة كلام.\n"))
                                         .toUtf8());
        continue;
      }
      QByteArray source = Markdown(heading);
      if (format == u"md") {
        source += QStringLiteral("\nحروف ā و ٱ\tوبعد الجدولة.\n").toUtf8();
        WriteBytes(ms + u'/' + name, source);
        continue;
      }
      const QString md = QStringLiteral("source-") + format + QStringLiteral(".md");
      WriteBytes(ms + u'/' + md, source);
      QStringList args{QStringLiteral("-f"), QStringLiteral("commonmark_x"), md,
                       QStringLiteral("-o"), name};
      if (format == u"html") args << QStringLiteral("-s");
      if (format == u"epub") args << QStringLiteral("--metadata") << QStringLiteral("title=road");
      made &= Execute(QStringLiteral("pandoc"), args, ms).exit_code == 0;
    }
    // The hand-written notes come last, a chapter of their own.
    WriteBytes(ms + QStringLiteral("/notes.html"), kHandNotes);
    files << QStringLiteral("notes.html");
    book = dir->filePath(QStringLiteral("book"));
    result = Kit(QStringList{QStringLiteral("new"), book} + kNames + files, ms);
  }
  void TearDown() override { dir.reset(); }

  std::unique_ptr<QTemporaryDir> dir;
  QString book;
  KitRun result;
  bool made = true;
};

RoadBook* const kBook = static_cast<RoadBook*>(testing::AddGlobalTestEnvironment(new RoadBook));

class BookkitRoadTest : public testing::TestWithParam<Road> {
 protected:
  static QString Chapter() {
    for (int i = 0; i < static_cast<int>(std::size(kRoads)); ++i) {
      if (qstrcmp(kRoads[i].format, GetParam().format) == 0) {
        return kBook->book + QStringLiteral("/RTF/TRIAL%1.rtf").arg(i + 1);
      }
    }
    return {};
  }
};

// True when the word lies in a group whose formatting turns italic on.
bool Italic(const QByteArray& rtf, const QByteArray& word) {
  const qsizetype at = rtf.indexOf(word);
  if (at < 0) return false;
  const qsizetype open = rtf.lastIndexOf('{', at);
  static const QRegularExpression kItalic(QStringLiteral("\\\\a?i(?![a-z0-9])"));
  return kItalic.match(QString::fromLatin1(rtf.mid(open, at - open))).hasMatch();
}

TEST_P(BookkitRoadTest, TheChapterHoldsWhatItsManuscriptHeld) {
  ASSERT_TRUE(kBook->made) << "pandoc made no manuscript";
  ASSERT_EQ(kBook->result.exit_code, 0) << kBook->result.err.toStdString();
  const QString text = Text(Chapter());
  const QByteArray rtf = ReadAll(Chapter());
  EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, 0), QString::fromUtf8(GetParam().heading));
  if (!GetParam().own_direction) {
    // The formats that set no direction are read as the book is written: from the right.
    const QByteArray word = GetParam().rich ? "slanted" : "\\u1587";
    const qsizetype at = rtf.indexOf(word);
    const qsizetype pard = rtf.lastIndexOf("\\pard", at);
    ASSERT_GE(pard, 0);
    const QByteArray paragraph = rtf.mid(pard, at - pard);
    EXPECT_TRUE(paragraph.contains("\\qr") && !paragraph.contains("\\ltrpar"))
        << paragraph.toStdString();
  }
  if (!GetParam().rich) {
    EXPECT_TRUE(text.contains(QStringLiteral("سطر فيه ā و ٱ\tوبعد الجدولة كلام.")))
        << text.toStdString();
    return;
  }
  for (const char* words : {"slanted", "link words", "first item", "second item", "cell-a",
                            "cell-d", "note words here."}) {
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words << " in\n" << text.toStdString();
  }
  EXPECT_TRUE(Italic(rtf, "slanted"));
  EXPECT_TRUE(rtf.contains("HYPERLINK \"https://example.org/road\""));
  EXPECT_TRUE(rtf.contains("\\footnote"));
  EXPECT_TRUE(rtf.contains("\\trowd") && rtf.contains("\\cell"));
  EXPECT_TRUE(rtf.contains("\\listtext") && rtf.contains("\\ls"));
  EXPECT_TRUE(rtf.contains("\\pngblip")) << "the picture, as a PNG the reader draws";
  if (qstrcmp(GetParam().format, "md") == 0) {
    // Outside Windows-1256 and kept, as the tab between the halves of a line.
    EXPECT_TRUE(text.contains(QStringLiteral("حروف ā و ٱ\tوبعد الجدولة."))) << text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BookkitRoadTest, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& info) {
                           return std::string(info.param.format);
                         });

// The same book, checked whole and then with a picture taken out of one chapter.
TEST(BookkitRoadCheck, PassesTheBookAndNamesAPictureItLost) {
  ASSERT_EQ(kBook->result.exit_code, 0) << kBook->result.err.toStdString();
  const QString& book_ = kBook->book;
  const KitRun whole = Kit({QStringLiteral("check"), book_});
  EXPECT_EQ(whole.exit_code, 0) << whole.out.toStdString();
  EXPECT_TRUE(whole.out.endsWith(book_ + QStringLiteral(": a complete book, ready to build\n")))
      << whole.out.toStdString();

  // The docx chapter (the first) without its picture; a metafile in place of the odt's PNG.
  const QString first = book_ + QStringLiteral("/RTF/TRIAL1.rtf");
  const QByteArray original = ReadAll(first);
  QByteArray rtf = original;
  const qsizetype start = rtf.indexOf("{\\*\\shppict");
  ASSERT_GE(start, 0);
  qsizetype end = start, depth = 0;
  do {
    if (rtf[end] == '{') ++depth;
    if (rtf[end] == '}') --depth;
    ++end;
  } while (depth > 0 && end < rtf.size());
  rtf.remove(start, end - start);
  ASSERT_TRUE(WriteBytes(first, rtf));
  const QString second = book_ + QStringLiteral("/RTF/TRIAL2.rtf");
  const QByteArray odt = ReadAll(second);
  ASSERT_TRUE(WriteBytes(second, QByteArray(odt).replace("\\pngblip", "\\wmetafile8")));
  // The EPUB chapter's picture says it is 10000 x 6000 pixels: more than the reader decodes.
  const QString third = book_ + QStringLiteral("/RTF/TRIAL3.rtf");
  const QByteArray epub = ReadAll(third);
  QByteArray huge = epub;
  const qsizetype png = huge.indexOf("89504e470d0a1a0a", huge.indexOf("\\pngblip"));
  ASSERT_GE(png, 0);
  huge.replace(png + 32, 16, "0000271000001770");
  ASSERT_TRUE(WriteBytes(third, huge));

  const KitRun lossy = Kit({QStringLiteral("check"), book_});
  WriteBytes(first, original);
  WriteBytes(second, odt);
  WriteBytes(third, epub);
  EXPECT_EQ(lossy.exit_code, 1);
  const QStringList lines = lossy.out.split(u'\n', Qt::SkipEmptyParts)
                                .filter(QRegularExpression(QStringLiteral(": not shown: |^/")));
  EXPECT_EQ(lines,
            (QStringList{
                QStringLiteral("RTF/TRIAL2.rtf: not shown: 1 picture the reader does not draw "
                               "(WMF 1); it draws PNG and JPEG pictures of up to 50 megapixels"),
                QStringLiteral("RTF/TRIAL3.rtf: not shown: 1 picture the reader does not draw "
                               "(PNG of more than 50 megapixels 1); it draws PNG and JPEG "
                               "pictures of up to 50 megapixels"),
                QStringLiteral("RTF/TRIAL1.rtf: not shown: 1 of 1 picture lost in the "
                               "conversion of road.docx"),
                QStringLiteral("RTF/TRIAL2.rtf: not shown: 1 of 1 picture lost in the "
                               "conversion of road.odt"),
                QStringLiteral("RTF/TRIAL3.rtf: not shown: 1 of 1 picture lost in the "
                               "conversion of road.epub"),
                book_ + QStringLiteral(": the reader will not show all of the manuscript (5 "
                                       "losses); add --accept-losses to take it as it is"),
            }))
      << lossy.out.toStdString();
  // Taken as it is when the publisher says so; new printed the same list as it made the book.
  WriteBytes(first, rtf);
  const KitRun accepted = Kit({QStringLiteral("check"), book_, QStringLiteral("--accept-losses")});
  WriteBytes(first, original);
  EXPECT_EQ(accepted.exit_code, 0) << accepted.out.toStdString();
  EXPECT_TRUE(
      accepted.out.contains(QStringLiteral("RTF/TRIAL1.rtf: not shown: 1 of 1 picture "
                                           "lost in the conversion of road.docx")));
}

// The chapter after the roads' own.
QString HandNotesChapter() {
  return kBook->book + QStringLiteral("/RTF/TRIAL%1.rtf").arg(std::size(kRoads) + 1);
}

TEST(BookkitRoadNotes, AHandWrittenNoteBecomesTheChaptersNote) {
  ASSERT_EQ(kBook->result.exit_code, 0) << kBook->result.err.toStdString();
  const QString text = Text(HandNotesChapter());
  const QByteArray rtf = ReadAll(HandNotesChapter());
  EXPECT_EQ(rtf.count("{\\*\\footnote"), 2) << "two notes, the chapter's own";
  // The reader's dump gives the notes after the text; the list item with an id keeps its words.
  const qsizetype note = text.indexOf(QStringLiteral("Paper before Print"));
  const qsizetype kept = text.indexOf(QStringLiteral("item words kept"));
  EXPECT_GE(kept, 0) << text.toStdString();
  EXPECT_GT(note, text.indexOf(QStringLiteral("whiskey xray"))) << text.toStdString();
  // Neither the way back nor the page's own list of notes is left in the text.
  EXPECT_FALSE(text.contains(QStringLiteral("↩"))) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("Paper before Print")), 1) << text.toStdString();
  EXPECT_GT(text.indexOf(QStringLiteral("second note words")), note) << text.toStdString();
  EXPECT_TRUE(ReadAll(kBook->book + QStringLiteral("/manuscript.ini"))
                  .contains("source = notes.html\npictures = 0\ntables = 0\nnotes = 2\n"));
}

// The chapter's words against the manuscript's: 50 words (the notes' 11 among them), and the
// reader's text of the chapter holds two more, the notes' numbers. Without the paragraph of 24
// words the chapter is 22 short, past what the check lets pass.
TEST(BookkitRoadNotes, TheCheckNamesTheWordsAChapterLacks) {
  ASSERT_EQ(kBook->result.exit_code, 0) << kBook->result.err.toStdString();
  EXPECT_TRUE(
      ReadAll(kBook->book + QStringLiteral("/manuscript.ini")).contains("source = notes.html\n"))
      << "the record of the manuscript";
  const QByteArray original = ReadAll(HandNotesChapter());
  const qsizetype from = original.indexOf("alpha bravo");
  const qsizetype to = original.indexOf("whiskey xray");
  ASSERT_TRUE(from >= 0 && to > from) << "the paragraph as one run of text";
  QByteArray cut = original;
  cut.remove(from, to + qstrlen("whiskey xray") - from);
  ASSERT_TRUE(WriteBytes(HandNotesChapter(), cut));
  const KitRun checked = Kit({QStringLiteral("check"), kBook->book});
  ASSERT_TRUE(WriteBytes(HandNotesChapter(), original));
  EXPECT_EQ(checked.exit_code, 1) << checked.out.toStdString();
  EXPECT_EQ(checked.out.split(u'\n').filter(QStringLiteral(": not shown: ")),
            QStringList{QStringLiteral("RTF/TRIAL7.rtf: not shown: 22 of 50 words lost in the "
                                       "conversion of notes.html")})
      << checked.out.toStdString();
}

struct Split {
  const char* name;
  const char* format;
  QStringList options;
  QStringList titles;  // the contents list
};

void PrintTo(const Split& s, std::ostream* os) { *os << s.name; }

const Split kSplits[] = {
    {"WordDocumentAtItsFirstLevelHeadings",
     "docx",
     {},
     {QStringLiteral("المدخل"), QStringLiteral("الرحلة"), QStringLiteral("الخاتمة")}},
    {"MarkdownAtTheSecondLevelToo",
     "md",
     {QStringLiteral("--split-at"), QStringLiteral("2")},
     {QStringLiteral("المدخل"), QStringLiteral("الرحلة"), QStringLiteral("في الطريق"),
      QStringLiteral("الخاتمة")}},
    // A chapter of the reader's own book, written by a word processor, cut at its second level.
    {"RtfAtTheSecondLevel",
     "rtf",
     {QStringLiteral("--split-at"), QStringLiteral("2")},
     {QStringLiteral("مدخل"), QStringLiteral("لماذا كتبتُ هذه المقالات"),
      QStringLiteral("ما في هذا الكتاب"), QStringLiteral("كلمة في الطريقة")}},
    {"MarkdownKeptWhole",
     "md",
     {QStringLiteral("--split-at"), QStringLiteral("none")},
     {QStringLiteral("المدخل")}},
};

class BookkitSplitTest : public testing::TestWithParam<Split> {};

TEST_P(BookkitSplitTest, AWholeBookBecomesAChapterPerHeading) {
  QTemporaryDir dir;
  const QByteArray book =
      "# المدخل\n\nكلام المدخل.\n\n# الرحلة\n\nأول الرحلة.[^1]\n\n## في الطريق\n\nكلام "
      "الطريق.\n\n# الخاتمة\n\nآخر الكلام.\n\n[^1]: حاشية الرحلة.\n";
  const QString name = QStringLiteral("book.") + QString::fromUtf8(GetParam().format);
  ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("book.md")), book));
  if (name == u"book.rtf") {
    ASSERT_TRUE(
        QFile::copy(kSource + QStringLiteral("/resources/RTF/TRIAL1.rtf"), dir.filePath(name)));
  } else if (name != u"book.md") {
    ASSERT_EQ(Execute(QStringLiteral("pandoc"),
                      {QStringLiteral("-f"), QStringLiteral("commonmark_x"),
                       QStringLiteral("book.md"), QStringLiteral("-o"), name},
                      dir.path())
                  .exit_code,
              0);
  }
  const QString folder = dir.filePath(QStringLiteral("out"));
  const KitRun made = Kit(
      QStringList{QStringLiteral("new"), folder} + kNames + GetParam().options + QStringList{name},
      dir.path());
  ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  // Each chapter opens with its heading; the check below holds the contents list to them.
  const QStringList& expected = GetParam().titles;
  const QStringList rtf = QDir(folder + QStringLiteral("/RTF")).entryList(QDir::Files, QDir::Name);
  EXPECT_EQ(rtf.size(), expected.size());
  for (int n = 1; n <= expected.size(); ++n) {
    const QString text = Text(folder + QStringLiteral("/RTF/TRIAL%1.rtf").arg(n));
    EXPECT_EQ(text.section(QStringLiteral("\r\n"), 0, 0), expected[n - 1]) << n;
  }
  // The note goes with the chapter of its heading.
  const int journey = static_cast<int>(expected.indexOf(QStringLiteral("الرحلة")));
  if (journey >= 0) {
    EXPECT_TRUE(Text(folder + QStringLiteral("/RTF/TRIAL%1.rtf").arg(journey + 1))
                    .contains(QStringLiteral("حاشية الرحلة.")));
  }
  const KitRun checked = Kit({QStringLiteral("check"), folder});
  EXPECT_EQ(checked.exit_code, 0) << checked.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, BookkitSplitTest, testing::ValuesIn(kSplits),
                         [](const testing::TestParamInfo<Split>& info) {
                           return std::string(info.param.name);
                         });

// What a word processor's file holds that the reading of it leaves out or flattens: named by new
// as it makes the book, and by the check from the kit's record of the manuscript. Its page break
// is kept.
TEST(BookkitRoadCheck, NamesWhatTheWordProcessorsFileHeldBeyondTheText) {
  QTemporaryDir dir;
  QProcess python;
  python.start(
      QStringLiteral(QUILLMERE_PYTHON),
      {QStringLiteral("-c"),
       QStringLiteral(
           "import sys, zipfile\n"
           "ns = ' '.join('xmlns:%s=\"%s\"' % p for p in ["
           "('w', 'http://schemas.openxmlformats.org/wordprocessingml/2006/main'),"
           "('m', 'http://schemas.openxmlformats.org/officeDocument/2006/math'),"
           "('wps', 'http://schemas.microsoft.com/office/word/2010/wordprocessingShape'),"
           "('wp', 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing'),"
           "('a', 'http://schemas.openxmlformats.org/drawingml/2006/main')])\n"
           "body = ('<w:p><w:r><w:t>قبل الصفحة</w:t></w:r><w:r><w:br w:type=\"page\"/></w:r>'"
           " '<w:r><w:t>بعدها</w:t></w:r></w:p>'"
           " '<w:p><m:oMath><m:r><m:t>x</m:t></m:r></m:oMath></w:p>'"
           " '<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> DATE '"
           " '</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>'"
           " '2027</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>'"
           " '<w:p><w:r><w:drawing><wp:anchor><a:graphic><a:graphicData><wps:wsp><wps:txbx>'"
           " '<w:txbxContent><w:p><w:r><w:t>في المربع</w:t></w:r></w:p></w:txbxContent>'"
           " '</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>'"
           " '</w:p>')\n"
           "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
           "z.writestr('[Content_Types].xml', '<?xml version=\"1.0\"?><Types xmlns=\"http://"
           "schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
           "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
           "PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
           "officedocument.wordprocessingml.document.main+xml\"/></Types>')\n"
           "z.writestr('_rels/.rels', '<?xml version=\"1.0\"?><Relationships xmlns=\"http://"
           "schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"word/document.xml\"/></Relationships>')\n"
           "z.writestr('word/document.xml', '<w:document %s><w:body>%s</w:body></w:document>'"
           " % (ns, body))\n"
           "z.close()\n"),
       dir.filePath(QStringLiteral("boxes.docx"))});
  ASSERT_TRUE(python.waitForFinished(60000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QString book = dir.filePath(QStringLiteral("book"));
  const KitRun made = Kit(
      QStringList{QStringLiteral("new"), book} + kNames + QStringList{QStringLiteral("boxes.docx")},
      dir.path());
  ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  // What LibreOffice carries, the reader does not show; what it dropped, the record names.
  const QStringList expected{
      QStringLiteral("RTF/TRIAL1.rtf: not shown: 1 shape (drawings, lines, frames), not shown"),
      QStringLiteral("RTF/TRIAL1.rtf: not shown: 1 field the reader shows as plain text (DATE 1); "
                     "it follows links and page numbers only"),
      QStringLiteral("RTF/TRIAL1.rtf: not shown: 1 of 1 text box lost in the conversion of "
                     "boxes.docx"),
      QStringLiteral("RTF/TRIAL1.rtf: not shown: 1 of 1 equation lost in the conversion of "
                     "boxes.docx"),
  };

  const QRegularExpression lost(QStringLiteral(": not shown: "));
  EXPECT_EQ(made.out.split(u'\n', Qt::SkipEmptyParts).filter(lost), expected)
      << made.out.toStdString();
  // The page break is the reader's to show: it reaches the chapter's text, past the style sheet.
  const QByteArray rtf = ReadAll(book + QStringLiteral("/RTF/TRIAL1.rtf"));
  const qsizetype body = rtf.indexOf("\\pgdsctbl");
  ASSERT_GE(body, 0);
  EXPECT_GE(rtf.indexOf("\\pagebb", body), 0);
  const KitRun checked = Kit({QStringLiteral("check"), book});
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.out.split(u'\n', Qt::SkipEmptyParts).filter(lost), expected)
      << checked.out.toStdString();
}

// Text LibreOffice itself drops as it reads a word processor's file (a list item holding a
// section: the item is written, its text is not) is named with the count of its words, by new as
// it makes the book and by the check, which fails the book unless the losses are taken.
TEST(BookkitRoadCheck, NamesTheWordsLibreOfficeDropped) {
  QTemporaryDir dir;
  ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("dropped.html")),
                         "<p>قبل القائمة كلام.</p><ol><li id=\"dropped\"><p>one two three four "
                         "five six seven eight nine ten eleven twelve</p></li></ol>"
                         "<p>بعد القائمة.</p>"));
  ASSERT_EQ(Execute(QStringLiteral("pandoc"),
                    {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("dropped.html"),
                     QStringLiteral("-o"), QStringLiteral("dropped.odt")},
                    dir.path())
                .exit_code,
            0);
  const QString book = dir.filePath(QStringLiteral("book"));
  const KitRun made = Kit(QStringList{QStringLiteral("new"), book} + kNames +
                              QStringList{QStringLiteral("dropped.odt")},
                          dir.path());
  ASSERT_EQ(made.exit_code, 0) << made.err.toStdString();
  const QString text = Text(book + QStringLiteral("/RTF/TRIAL1.rtf"));
  ASSERT_TRUE(text.contains(QStringLiteral("بعد القائمة.")) && !text.contains(u"twelve"))
      << "LibreOffice keeps the text around the item and drops the item's: " << text.toStdString();
  const QStringList expected{QStringLiteral(
      "RTF/TRIAL1.rtf: not shown: 12 of 17 words lost in the conversion of dropped.odt")};
  const QRegularExpression lost(QStringLiteral(": not shown: "));
  EXPECT_EQ(made.out.split(u'\n').filter(lost), expected) << made.out.toStdString();
  const KitRun checked = Kit({QStringLiteral("check"), book});
  EXPECT_EQ(checked.exit_code, 1);
  EXPECT_EQ(checked.out.split(u'\n').filter(lost), expected) << checked.out.toStdString();
  EXPECT_TRUE(checked.out.endsWith(book + QStringLiteral(": the reader will not show all of the "
                                                         "manuscript (1 loss); add "
                                                         "--accept-losses to take it as it is\n")))
      << checked.out.toStdString();
  EXPECT_EQ(Kit({QStringLiteral("check"), book, QStringLiteral("--accept-losses")}).exit_code, 0);
}

}  // namespace
