// A chapter printed to the PDF queue in the book face keeps its text: the words the PDF gives
// back are the chapter's words as rtftext reads them, in reading order, and the pages break
// where they always have.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/book.h"
#include "platform/controls/RichEdit.h"
#include "platform/print/PresentationForm.h"
#include "platform/print/PrintFaceSet.h"
#include "platform/print/PrintedText.h"
#include "platform/richview/DocumentBuilder.h"
#include "tests/print/PrintFixtures.h"
#include "tests/print/Spooler.h"
#include "tests/support/FixtureBook.h"

using testing_support::ClickPrint;
using testing_support::LetterWords;
using testing_support::RecordingSink;
using testing_support::ScopedTempDir;
using testing_support::Spooler;
using testing_support::WordsInOrder;

namespace {

// The words of a file as rtftext gives them.
QStringList RtfTextWords(const QString& file) {
  QProcess tool;
  tool.start(QStringLiteral(RTFTEXT_PATH), {file});
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return LetterWords(QString::fromUtf8(tool.readAllStandardOutput()));
}

struct Page {
  QString first;
  QString last;
};

// The first and last word of each page as the program printed them before the book face kept
// its text, one page a line.
std::vector<Page> RecordedPages(const QString& name) {
  QFile file(testing_support::DataPath(QStringLiteral("print/") + name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  std::vector<Page> pages;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.size() == 2) pages.push_back({words[0], words[1]});
  }
  return pages;
}

struct Chapter {
  const char* name;
  // A chapter of the book by number, or 0 for the fixture file.
  int number;
  const char* file;
  // The recorded pages, or nullptr.
  const char* pages;
  // The share of the words that must come back in order, through the PDF queue's conversion to
  // PostScript and back.
  double in_order;
  // Whether the first and last word of each page can be read back to compare with the record.
  bool page_words;
};

class PrintedText : public testing::TestWithParam<Chapter> {
 protected:
  static void SetUpTestSuite() {
    static bool created = false;
    if (created) return;
    created = true;
    temp_ = new ScopedTempDir;
    testing_support::CreateWindowSet();
  }

  void SetUp() override {
    testing_support::RequirePdfQueue();
    if (IsSkipped() || HasFailure()) return;
    bookf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bookf->Widget()));
  }

  void TearDown() override {
    if (bookf->Visible()) bookf->Close();
  }

  // Loads the chapter into the reader; returns its words as rtftext gives them. A chapter of
  // the book is also made into a PDF by LibreOffice, whose size is kept.
  QStringList Load(const Chapter& c) {
    QString file = testing_support::DataPath(QStringLiteral("print/") + c.file);
    if (c.number > 0) {
      content::InflateChapter(c.number);
      file = content::ChapterFile();
      writer_pdf_bytes_ = WriterPdfBytes(file);
    }
    bookf->RichEdit1->Lines()->LoadFromFile(file);
    const QStringList words = RtfTextWords(file);
    if (c.number > 0) content::DeleteTempFile(file);
    return words;
  }

  // The size of the PDF LibreOffice makes of rtf, or 0 when it made none.
  static qint64 WriterPdfBytes(const QString& rtf) {
    QTemporaryDir dir;
    QProcess soffice;
    // A profile of its own, so that a LibreOffice the user has open is left alone.
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("--headless"),
                   QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile"),
                   QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                   QStringLiteral("--outdir"), dir.path(), rtf});
    if (!soffice.waitForFinished(120000)) return 0;
    return QFileInfo(dir.filePath(QFileInfo(rtf).completeBaseName() + QStringLiteral(".pdf")))
        .size();
  }

  QString Print() {
    const QString queue = Spooler::DefaultQueue();
    const int last_job = Spooler::LastJobId(queue);
    const QStringList before = Spooler::OutputFiles();
    ClickPrint();
    EXPECT_TRUE(Spooler::WaitForJobs(queue, last_job, 1)) << "the job did not end";
    QStringList files;
    const bool written =
        QTest::qWaitFor([&] { return !(files = Spooler::NewOutputs(before)).isEmpty(); }, 10000);
    EXPECT_TRUE(written) << "the PDF backend wrote no file";
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    return files.value(0);
  }

  static ScopedTempDir* temp_;
  RecordingSink boxes_;
  qint64 writer_pdf_bytes_ = 0;
};

ScopedTempDir* PrintedText::temp_ = nullptr;

}  // namespace

TEST_P(PrintedText, GivesBackTheChaptersWordsInReadingOrder) {
  const Chapter& c = GetParam();
  const QStringList expected = Load(c);
  ASSERT_FALSE(expected.isEmpty()) << "rtftext read no words";
  const QString pdf = Print();
  ASSERT_FALSE(pdf.isEmpty());
  ASSERT_TRUE(boxes_.boxes.empty()) << boxes_.boxes.front().text.toStdString();

  const int pages = Spooler::PageCount(pdf);
  QStringList printed;
  std::vector<Page> printed_pages;
  for (int page = 1; page <= pages; ++page) {
    QStringList words = LetterWords(Spooler::Text(pdf, page));
    // Below the page's text, its number.
    const QString number = testing_support::ArabicIndic(page);
    EXPECT_EQ(words.value(words.size() - 1), number) << "page " << page << " carries no number";
    if (!words.isEmpty() && words.last() == number) words.removeLast();
    printed += words;
    printed_pages.push_back({words.value(0), words.value(words.size() - 1)});
    std::printf("page %d: %s %s\n", page, qPrintable(printed_pages.back().first),
                qPrintable(printed_pages.back().last));
  }
  const int in_order = WordsInOrder(expected, printed);
  std::printf("%s: %d of %lld words in order (%.2f%%), %d pages\n", c.name, in_order,
              static_cast<long long>(expected.size()), 100.0 * in_order / expected.size(), pages);
  if (c.number == 0) {
    EXPECT_EQ(printed, expected);
  } else {
    EXPECT_GE(in_order, c.in_order * expected.size());
    // The printed chapter is no more than three times the size of the PDF a word processor
    // makes of the same text.
    ASSERT_GT(writer_pdf_bytes_, 0) << "LibreOffice made no PDF";
    const qint64 bytes = QFileInfo(pdf).size();
    std::printf("%s: the printed PDF is %lld bytes, LibreOffice's %lld (%.2fx)\n", c.name,
                static_cast<long long>(bytes), static_cast<long long>(writer_pdf_bytes_),
                static_cast<double>(bytes) / static_cast<double>(writer_pdf_bytes_));
    EXPECT_LE(bytes, 3 * writer_pdf_bytes_);
  }

  if (!c.pages) return;
  const std::vector<Page> recorded = RecordedPages(QString::fromLatin1(c.pages));
  ASSERT_FALSE(recorded.empty()) << "no recorded pages in " << c.pages;
  ASSERT_EQ(printed_pages.size(), recorded.size());
  if (!c.page_words) return;
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(printed_pages[i].first, recorded[i].first) << "page " << i + 1 << " begins elsewhere";
    EXPECT_EQ(printed_pages[i].last, recorded[i].last) << "page " << i + 1 << " ends elsewhere";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, PrintedText,
    // In chapter three two note marks (a Latin digit straight after an Arabic word, one word to
    // rtftext) come back as words of their own: the PDF reader takes such a digit apart from
    // the word. Every other word comes back, in order.
    // Two words of chapter three are note marks, a digit and a full stop after an Arabic word
    // ("منه1."): the PDF reader, turning the line into reading order, sets the full stop and a
    // space between the word and the digit, in LibreOffice's PDF of the chapter as in this one.
    testing::Values(Chapter{"LettersInEveryForm", 0, "letters.rtf", nullptr, 1.0, false},
                    Chapter{"ChapterOne", 1, nullptr, "chapter1.pages", 1.0, true},
                    Chapter{"ChapterTwo", 2, nullptr, "chapter2.pages", 1.0, false},
                    Chapter{"ChapterThree", 3, nullptr, "chapter3.pages", 0.9994, false}),
    [](const testing::TestParamInfo<Chapter>& info) { return std::string(info.param.name); });

namespace {

struct InOrderCase {
  const char* name;
  QStringList expected;
  QStringList got;
  int in_order;
};

class WordsInOrderTable : public testing::TestWithParam<InOrderCase> {};

QStringList Numbered(int count, int from = 0) {
  QStringList words;
  for (int i = from; i < from + count; ++i) words << QString::number(i);
  return words;
}

}  // namespace

TEST_P(WordsInOrderTable, CountsTheLongestRunOfWordsInTheSameOrder) {
  const InOrderCase& c = GetParam();
  EXPECT_EQ(WordsInOrder(c.expected, c.got), c.in_order);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordsInOrderTable,
    testing::Values(InOrderCase{"Same", {"a", "b", "c"}, {"a", "b", "c"}, 3},
                    InOrderCase{"NothingBack", {"a", "b"}, {}, 0},
                    InOrderCase{"StrangersOnly", {"a", "b"}, {"x", "y"}, 0},
                    InOrderCase{"Reversed", {"a", "b", "c"}, {"c", "b", "a"}, 1},
                    InOrderCase{"TwoSwapped", {"a", "b", "c", "d"}, {"a", "c", "b", "d"}, 3},
                    InOrderCase{"RepeatedWords", {"a", "a", "b", "a"}, {"a", "b", "a", "a"}, 3},
                    InOrderCase{"ExtraWordsBetween", {"a", "b"}, {"x", "a", "y", "b", "z"}, 2},
                    // Past one 64-bit block, where carries run between blocks.
                    InOrderCase{"LongerThanABlock", Numbered(200), Numbered(200), 200},
                    InOrderCase{"OneWordLostInTheSecondBlock", Numbered(130),
                                Numbered(70) + Numbered(59, 71), 129},
                    InOrderCase{"RepeatedAcrossBlocks", QStringList(150, "a"), QStringList(90, "a"),
                                90}),
    [](const testing::TestParamInfo<InOrderCase>& info) { return std::string(info.param.name); });

namespace {

// Writes a document to a PDF file, painted by the document's own layout or as the printer
// paints its lines, and returns the PDF's first page as a picture.
QImage PaintedPage(QTextDocument& document, bool as_printed, const QString& pdf) {
  {
    QPdfWriter writer(pdf);
    writer.setResolution(600);
    QPainter painter(&writer);
    document.documentLayout()->setPaintDevice(&writer);
    document.setDocumentMargin(0);
    document.setTextWidth(writer.width());
    if (!as_printed) {
      QAbstractTextDocumentLayout::PaintContext context;
      context.palette.setColor(QPalette::Text, Qt::black);
      document.documentLayout()->draw(&painter, context);
    } else {
      platform::PrintFaceSet faces;
      std::vector<platform::PrintedLineInk> lines;
      for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int line = 0; line < block.layout()->lineCount(); ++line)
          lines.emplace_back(faces, block, line, Qt::black);
      faces.Register();
      for (const platform::PrintedLineInk& line : lines) line.Paint(painter, faces);
    }
  }
  QProcess render;
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, pdf});
  if (!render.waitForFinished(60000)) return {};
  return QImage(pdf + QStringLiteral(".png"));
}

}  // namespace

// The printed page shows the same ink as the document's own layout, through the PDF writer: the
// print faces draw the book face's glyphs unchanged, each where the layout put it.
TEST(PrintedPage, LooksAsTheDocumentsOwnLayoutPaintsIt) {
  testing_support::CreateWindowSet();
  ScopedTempDir dir;
  bookf->RichEdit1->Lines()->LoadFromFile(testing_support::DataPath("print/letters.rtf"));
  std::unique_ptr<QTextDocument> document = platform::BuildTextDocument(bookf->RichEdit1->Model());
  const QImage own = PaintedPage(*document, false, dir.File("own.pdf"));
  const QImage printed = PaintedPage(*document, true, dir.File("printed.pdf"));
  ASSERT_FALSE(own.isNull()) << "pdftoppm made no picture";
  ASSERT_EQ(own.size(), printed.size());
  // The glyphs are placed at the same positions through another call of the PDF writer, which
  // rounds them its own way, so edges shade a little differently; seen a quarter as sharp, the
  // pages are the same. (A wrong glyph, a lost mark or a shifted word differs by far more.)
  const QSize coarse = own.size() / 4;
  const QImage a = own.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage b = printed.scaled(coarse, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  int inked = 0, differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (qGray(a.pixel(x, y)) < 192) ++inked;
      if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48) ++differing;
    }
  }
  EXPECT_GT(inked, 500) << "the comparison saw no ink";
  EXPECT_LT(differing, inked / 100) << differing << " of " << inked << " inked pixels differ";
}

namespace {

struct LaidOutGlyph {
  quint32 glyph;
  QPointF at;
};

// The glyphs of every line of document that ink something, where its layout sets them.
std::vector<LaidOutGlyph> InkingGlyphs(const QTextDocument& document) {
  std::vector<LaidOutGlyph> glyphs;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    for (int n = 0; n < layout->lineCount(); ++n)
      for (const QGlyphRun& run : layout->lineAt(n).glyphRuns()) {
        const QList<quint32> ids = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < ids.size(); ++k)
          if (!run.rawFont().pathForGlyph(ids[k]).isEmpty())
            glyphs.push_back({ids[k], layout->position() + positions[k]});
      }
  }
  return glyphs;
}

}  // namespace

// Every glyph of the book's chapters that inks something is drawn by the print faces, once,
// where the layout sets it across its line: the print faces take Qt's own glyphs, so nothing of
// the shaping is done twice.
TEST(PrintedPage, DrawsEveryGlyphOfTheBookWhereTheLayoutSetsIt) {
  testing_support::CreateWindowSet();
  ScopedTempDir dir;
  for (int chapter = 1; chapter <= 3; ++chapter) {
    content::InflateChapter(chapter);
    const QString file = content::ChapterFile();
    bookf->RichEdit1->Lines()->LoadFromFile(file);
    content::DeleteTempFile(file);
    std::unique_ptr<QTextDocument> document =
        platform::BuildTextDocument(bookf->RichEdit1->Model());
    QPdfWriter writer(dir.File("layout.pdf"));
    writer.setResolution(600);
    document->documentLayout()->setPaintDevice(&writer);
    document->setDocumentMargin(0);
    document->setTextWidth(writer.width());
    // The whole document laid out, not only as far as asked.
    document->documentLayout()->documentSize();
    std::vector<LaidOutGlyph> laid = InkingGlyphs(*document);

    platform::PrintFaceSet faces;
    std::vector<LaidOutGlyph> drawn;
    int smaller = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      for (int n = 0; n < block.layout()->lineCount(); ++n) {
        const platform::PrintedLineInk line(faces, block, n, Qt::black);
        for (const platform::PrintedLineInk::Drawn& glyph : line.DrawnGlyphs()) {
          drawn.push_back({glyph.glyph, glyph.at});
          if (glyph.scale < 0.99) ++smaller;
        }
      }
    // A note's mark is drawn raised, so glyphs are matched by id and place across alone.
    const auto by_place = [](const LaidOutGlyph& a, const LaidOutGlyph& b) {
      return std::make_pair(a.glyph, a.at.x()) < std::make_pair(b.glyph, b.at.x());
    };
    ASSERT_EQ(drawn.size(), laid.size()) << "chapter " << chapter;
    std::sort(laid.begin(), laid.end(), by_place);
    std::sort(drawn.begin(), drawn.end(), by_place);
    int moved = 0;
    for (std::size_t i = 0; i < laid.size(); ++i)
      if (drawn[i].glyph != laid[i].glyph || std::abs(drawn[i].at.x() - laid[i].at.x()) > 0.5)
        ++moved;
    EXPECT_EQ(moved, 0) << "chapter " << chapter << ": of " << laid.size() << " glyphs";
    std::printf("chapter %d: %zu glyphs drawn where the layout sets them, %d smaller\n", chapter,
                laid.size(), smaller);
  }
}

namespace {

struct FormCase {
  const char* name;
  QString text;
  int at;
  char32_t printed;
};

class PresentationFormTable : public testing::TestWithParam<FormCase> {};

}  // namespace

TEST_P(PresentationFormTable, GivesEachFormOfALetterItsOwnCharacter) {
  const FormCase& c = GetParam();
  EXPECT_EQ(platform::PresentationForm(c.text, c.at, c.text[c.at].unicode()), c.printed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentationFormTable,
    testing::Values(FormCase{"Initial", QStringLiteral("بيت"), 0, 0xFE91},
                    FormCase{"Medial", QStringLiteral("بيت"), 1, 0xFEF4},
                    FormCase{"Final", QStringLiteral("بيت"), 2, 0xFE96},
                    FormCase{"Isolated", QStringLiteral("ب"), 0, 0xFE8F},
                    // Dal joins only the letter before it, so the alef after it stands alone.
                    FormCase{"AfterARightJoiner", QStringLiteral("دار"), 1, 0xFE8D},
                    FormCase{"RightJoinerAlone", QStringLiteral("دار"), 0, 0xFEA9},
                    // A mark between two letters leaves them joined.
                    FormCase{"AcrossAMark", QStringLiteral("بَت"), 0, 0xFE91},
                    FormCase{"LatinLetterStays", QStringLiteral("ab"), 0, U'a'},
                    FormCase{"DigitStays", QStringLiteral("1٢"), 1, 0x0662}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });
