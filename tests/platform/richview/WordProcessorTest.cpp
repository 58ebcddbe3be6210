// Chapters written in a word processor: the fixtures are made by LibreOffice Writer when the
// test runs, from the small sources in tests/data/wordprocessor, and shown in a view at the
// reader's place and settings.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>
#include <QToolTip>
#include <QUrl>
#include <memory>

#include "platform/controls/RichEdit.h"
#include "platform/core/Form.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richview/DocumentBuilder.h"
#include "platform/richview/FontMap.h"
#include "platform/richview/PictureObject.h"
#include "platform/richview/SelectionExport.h"
#include "tests/support/ReaderView.h"
#include "tests/support/TestData.h"

using namespace platform;

namespace {

// Converts every source once for the whole suite.
class Converted {
 public:
  static Converted& Get() {
    static Converted converted;
    return converted;
  }
  // The RTF LibreOffice wrote for tests/data/wordprocessor/<name>.source.*; empty on failure.
  QString Rtf(const QString& name) const {
    const QString path = dir_.filePath(name + QStringLiteral(".source.rtf"));
    return QFile::exists(path) ? path : QString();
  }
  QString Log() const { return log_; }

 private:
  Converted() {
    const QDir sources(testing_support::DataPath(QStringLiteral("wordprocessor")));
    for (const QString& file : sources.entryList({QStringLiteral("*.source.*")}, QDir::Files)) {
      QStringList args = {QStringLiteral("--headless")};
      if (file.endsWith(QLatin1String(".html")))
        args << QStringLiteral("--infilter=HTML (StarWriter)");
      // A profile of its own, so that a LibreOffice the user has open is left alone.
      args << QStringLiteral("-env:UserInstallation=file://") +
                  dir_.filePath(QStringLiteral("profile"))
           << QStringLiteral("--convert-to") << QStringLiteral("rtf:Rich Text Format")
           << QStringLiteral("--outdir") << dir_.path() << sources.filePath(file);
      QProcess soffice;
      soffice.start(QStringLiteral("soffice"), args);
      soffice.waitForFinished(120000);
      log_ += QString::fromLocal8Bit(soffice.readAllStandardError());
    }
  }
  QTemporaryDir dir_;
  QString log_;
};

class WordProcessor : public testing::Test {
 protected:
  WordProcessor() : form_(QStringLiteral("WordProcessor")) {
    view_ = testing_support::AddReaderView(form_);
  }
  ~WordProcessor() override { form_.Hide(); }

  void Show(const QString& name) {
    const QString path = Converted::Get().Rtf(name);
    ASSERT_FALSE(path.isEmpty()) << "LibreOffice wrote no " << name.toStdString() << ": "
                                 << Converted::Get().Log().toStdString();
    view_->Lines()->LoadFromFile(path);
    form_.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.Widget()));
    edit_ = view_->Widget()->findChild<QTextEdit*>();
    ASSERT_NE(edit_, nullptr);
    edit_->clearFocus();
    edit_->setCursorWidth(0);
    // The whole chapter in the document, laid out.
    view_->SetSelStart(view_->Text().size());
    view_->SetSelStart(0);
    QCoreApplication::processEvents();
  }
  QString Text() const { return view_->Text().toString(); }
  int DocumentPosition(int position) const { return view_->Model().ToDocumentPosition(position); }
  QTextCharFormat FormatAt(int position) const {
    QTextCursor c(edit_->document());
    c.setPosition(DocumentPosition(position) + 1);  // the character before the cursor
    return c.charFormat();
  }
  QTextBlock BlockAt(int position) const {
    return edit_->document()->findBlock(DocumentPosition(position));
  }
  // The rectangle the character at position takes in the viewport's coordinates.
  QRect CharacterRect(int position) const {
    QTextCursor c(edit_->document());
    c.setPosition(DocumentPosition(position));
    const QRect before = edit_->cursorRect(c);
    c.setPosition(DocumentPosition(position) + 1);
    const QRect after = edit_->cursorRect(c);
    return QRect(QPoint(std::min(before.left(), after.left()), before.top()),
                 QPoint(std::max(before.left(), after.left()), before.bottom()));
  }
  void ScrollTo(int position) {
    view_->SetSelStart(position);
    view_->Perform(EM_SCROLLCARET, 0, 0);
    QCoreApplication::processEvents();
  }
  QString CopyAll() {
    view_->SetSelStart(0);
    view_->SetSelLength(static_cast<int>(Text().size()));
    view_->CopyToClipboard();
    return QApplication::clipboard()->mimeData()->html();
  }

  TForm form_;
  TRichEdit* view_;
  QTextEdit* edit_ = nullptr;
};

class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened << url; }
};

// The bounding box of the viewport's pixels near colour, or an empty rectangle.
QRect InkOf(const QImage& shot, QColor colour) {
  QRect box;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <
          24)
        box |= QRect(x, y, 1, 1);
    }
  return box;
}

TEST_F(WordProcessor, PicturesAreOneCharacterEachShownAtTheirSizeWithinTheTextWidth) {
  Show(QStringLiteral("pictures"));
  const QString text = Text();
  const int first = static_cast<int>(text.indexOf(QChar::ObjectReplacementCharacter));
  const int second = static_cast<int>(text.indexOf(QChar::ObjectReplacementCharacter, first + 1));
  ASSERT_GE(first, 0);
  ASSERT_GT(second, first);
  EXPECT_EQ(text.count(QChar::ObjectReplacementCharacter), 2);
  // Finding goes on across the pictures, each counted as one character.
  EXPECT_EQ(view_->FindText(QStringLiteral("بعد"), 0, static_cast<int>(text.size()), stMatchCase),
            text.indexOf(QStringLiteral("بعد")));
  EXPECT_EQ(text.indexOf(QStringLiteral("بعد")), second + 3);

  const QTextCharFormat picture = FormatAt(first);
  EXPECT_EQ(picture.objectType(), PictureObject::kObjectType);
  EXPECT_FALSE(PictureObject::IsPlaceholder(picture));

  // 120 by 60 pixels of one colour, centred as its paragraph is.
  ScrollTo(first);
  const QImage shot = edit_->viewport()->grab().toImage();
  const double scale = edit_->devicePixelRatioF();
  const QRect red = InkOf(shot, QColor(200, 30, 30));
  ASSERT_FALSE(red.isEmpty()) << "the picture's colour is nowhere on the screen";
  EXPECT_NEAR(red.width(), 120 * scale, 2);
  EXPECT_NEAR(red.height(), 60 * scale, 2);
  EXPECT_NEAR(red.center().x(), shot.width() / 2.0, 12 * scale);

  // Wider than the text: scaled down to its width, keeping its shape.
  ScrollTo(second);
  const QImage wide_shot = edit_->viewport()->grab().toImage();
  const QRect green = InkOf(wide_shot, QColor(30, 140, 60));
  ASSERT_FALSE(green.isEmpty());
  EXPECT_LE(green.width(), edit_->viewport()->width() * scale);
  EXPECT_GT(green.width(), edit_->viewport()->width() * scale * 0.8);
  EXPECT_NEAR(green.height(), green.width() * 40.0 / 1600.0, 2);
  EXPECT_EQ(edit_->horizontalScrollBar()->maximum(), 0);

  // The rich copy carries both pictures, the plain copy their text only.
  const QString html = CopyAll();
  EXPECT_EQ(html.count(QStringLiteral("<img src=\"data:image/png;base64,")), 2);
  EXPECT_FALSE(QApplication::clipboard()->text().contains(QChar::ObjectReplacementCharacter));
}

TEST_F(WordProcessor, ItalicUnderlineStrikeAndLineSpacingAreDrawnAndCopied) {
  Show(QStringLiteral("formats"));
  const QString text = Text();
  const QTextCharFormat italic = FormatAt(static_cast<int>(text.indexOf(QStringLiteral("مائلة"))));
  // The word processor keeps underline and strike in its RTF for the Latin words only.
  const QTextCharFormat underlined =
      FormatAt(static_cast<int>(text.indexOf(QStringLiteral("underlined"))));
  const QTextCharFormat struck = FormatAt(static_cast<int>(text.indexOf(QStringLiteral("struck"))));
  const QTextCharFormat plain = FormatAt(0);
  EXPECT_TRUE(italic.fontItalic());
  EXPECT_FALSE(plain.fontItalic());
  EXPECT_TRUE(QFontInfo(italic.font()).italic());
  EXPECT_TRUE(underlined.fontUnderline());
  EXPECT_FALSE(underlined.fontStrikeOut());
  EXPECT_TRUE(struck.fontStrikeOut());
  EXPECT_FALSE(struck.fontUnderline());
  EXPECT_FALSE(plain.fontUnderline() || plain.fontStrikeOut());

  // Double spacing (\sl480\slmult1) against the 1.15 of the paragraphs around it.
  const QTextBlock spaced = BlockAt(static_cast<int>(text.indexOf(QStringLiteral("سطر بمسافة"))));
  EXPECT_EQ(spaced.blockFormat().lineHeightType(), QTextBlockFormat::ProportionalHeight);
  EXPECT_DOUBLE_EQ(spaced.blockFormat().lineHeight(), 200.0);
  ASSERT_GE(spaced.layout()->lineCount(), 2);
  const double pitch = spaced.layout()->lineAt(1).y() - spaced.layout()->lineAt(0).y();
  EXPECT_NEAR(pitch, 2 * spaced.layout()->lineAt(0).height(), 1.0);

  const QString html = CopyAll();
  EXPECT_TRUE(html.contains(QStringLiteral("font-style:italic")));
  EXPECT_TRUE(html.contains(QStringLiteral("text-decoration:underline")));
  EXPECT_TRUE(html.contains(QStringLiteral("text-decoration:line-through")));
}

TEST_F(WordProcessor, LinksShowTheirAddressAndOpenInTheBrowserOrAtTheirPlace) {
  Show(QStringLiteral("formats"));
  const QString text = Text();
  const int web = static_cast<int>(text.indexOf(QStringLiteral("موقع الكتاب")));
  const int inner = static_cast<int>(text.indexOf(QStringLiteral("الخاتمة.")));
  const int place = static_cast<int>(text.indexOf(QStringLiteral("الخاتمة بعد")));
  ASSERT_GE(web, 0);
  ASSERT_GE(inner, 0);
  ASSERT_GE(place, 0);
  EXPECT_EQ(FormatAt(web).anchorHref(), QStringLiteral("https://example.org/kitab"));
  EXPECT_TRUE(FormatAt(web).fontUnderline());
  EXPECT_EQ(FormatAt(inner).anchorHref(), QStringLiteral("#khatima"));
  EXPECT_FALSE(FormatAt(0).isAnchor());

  // A click opens the address through the desktop's handler of its scheme (here the test's
  // own, which only records it): the program fetches nothing itself.
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
  const QRect link = CharacterRect(web + 2);
  QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, link.center());
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0], QUrl(QStringLiteral("https://example.org/kitab")));
  EXPECT_EQ(view_->SelLength(), 0);

  // Resting on it shows the address.
  QHelpEvent rest(QEvent::ToolTip, link.center(), edit_->viewport()->mapToGlobal(link.center()));
  QApplication::sendEvent(edit_->viewport(), &rest);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("https://example.org/kitab"));
  QToolTip::hideText();

  // A place in the chapter: the caret goes there.
  QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, CharacterRect(inner + 2).center());
  EXPECT_EQ(view_->SelStart(), place);
  EXPECT_TRUE(catcher.opened.size() == 1) << "a place in the chapter goes to no browser";

  const QString html = CopyAll();
  EXPECT_TRUE(html.contains(QStringLiteral("<a href=\"https://example.org/kitab\">")));
}

TEST_F(WordProcessor, APageBreakStartsANewPageAndShowsAnOrnamentOnTheScreen) {
  Show(QStringLiteral("formats"));
  const QString text = Text();
  const int after = static_cast<int>(text.indexOf(QStringLiteral("الخاتمة بعد")));
  const QTextBlock block = BlockAt(after);
  EXPECT_TRUE(block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_FALSE(block.previous().blockFormat().pageBreakPolicy() &
               QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_FALSE(block.next().isValid() &&
               (block.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
      << "one break, one ornament";
  // The ornament: ink in the space between the two paragraphs, across the middle of the view.
  ScrollTo(after);
  const QImage shot = edit_->viewport()->grab().toImage();
  const int offset = edit_->verticalScrollBar()->value();
  const QRectF previous = edit_->document()
                              ->documentLayout()
                              ->blockBoundingRect(block.previous())
                              .translated(0, -offset);
  const int top = static_cast<int>(previous.bottom()) + 1;
  const int bottom = static_cast<int>(block.layout()->position().y()) - offset - 1;
  ASSERT_GT(bottom, top);
  int ink = 0, left = shot.width(), right = 0;
  const QRgb paper = shot.pixel(0, top);
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (std::abs(qGray(shot.pixel(x, y)) - qGray(paper)) > 40) {
        ++ink;
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(ink, 40);
  EXPECT_NEAR((left + right) / 2.0, shot.width() / 2.0, 16);
  EXPECT_LT(right - left, shot.width() / 2);
  // Nothing in the text for it: positions are as they were.
  EXPECT_EQ(text.count(QChar::ObjectReplacementCharacter), 0);
}

TEST_F(WordProcessor, SymbolBulletsAreBulletsAndListItemsHangTheirBullet) {
  Show(QStringLiteral("lists"));
  const QString text = Text();
  EXPECT_FALSE(text.contains(QChar(0xF0B7)));
  const int item = static_cast<int>(text.indexOf(QStringLiteral("كليلة")));
  ASSERT_GE(item, 0);
  const int bullet = static_cast<int>(text.lastIndexOf(QChar(0x2022), item));
  ASSERT_GE(bullet, 0);
  EXPECT_EQ(BlockAt(bullet), BlockAt(item));
  // The list's indent is on the item's starting side: the right of a right-to-left item.
  const QTextBlockFormat format = BlockAt(item).blockFormat();
  ASSERT_EQ(format.layoutDirection(), Qt::RightToLeft);
  EXPECT_GT(format.rightMargin(), 0);
  EXPECT_EQ(format.leftMargin(), 0);
  EXPECT_LT(format.textIndent(), 0);
  // The bullet hanging out makes the toolkit count the document wider than its lines; the view
  // still shows every line whole, from the left edge of its text.
  const QScrollBar* sideways = edit_->horizontalScrollBar();
  EXPECT_EQ(edit_->isRightToLeft() ? sideways->maximum() - sideways->value() : sideways->value(),
            0);
  // The bullet stands before the item's text, on the right.
  EXPECT_GT(CharacterRect(bullet).left(), CharacterRect(item).right());
  ASSERT_EQ(format.tabPositions().size(), 1);
  EXPECT_DOUBLE_EQ(format.tabPositions()[0].position, -format.textIndent())
      << "the tab after the bullet reaches the start of the lines below";
}

TEST_F(WordProcessor, TablesAreLaidOutInTheRowsReadingOrderAndKeepTheTextsPositions) {
  Show(QStringLiteral("tables"));
  const QString text = Text();
  // The text is as before: each cell ends a paragraph, and find and the view agree on it.
  const QStringList cells = {
      QStringLiteral("السنة"), QStringLiteral("الحدث"),      QStringLiteral("المكان"),
      QStringLiteral("٦٢٢"),   QStringLiteral("الهجرة"),     QStringLiteral("المدينة"),
      QStringLiteral("٧٦٢"),   QStringLiteral("بناء بغداد"), QStringLiteral("العراق")};
  int from = 0;
  QList<int> starts;
  for (const QString& cell : cells) {
    const int at = view_->FindText(cell, from, static_cast<int>(text.size()) - from, stMatchCase);
    ASSERT_GE(at, from) << cell.toStdString();
    EXPECT_EQ(text.mid(at + cell.size(), 2), QStringLiteral("\r\n")) << cell.toStdString();
    starts << at;
    from = at + static_cast<int>(cell.size());
  }
  QTextCursor first(edit_->document());
  first.setPosition(DocumentPosition(starts[0]));
  QTextTable* chronology = first.currentTable();
  ASSERT_NE(chronology, nullptr) << "the cells are not laid out as a table";
  EXPECT_EQ(chronology->rows(), 3);
  EXPECT_EQ(chronology->columns(), 3);
  for (int i = 0; i < cells.size(); ++i) {
    QTextCursor at(edit_->document());
    at.setPosition(DocumentPosition(starts[i]));
    const QTextTableCell cell = chronology->cellAt(at);
    // Columns count from the left: a right-to-left row's first cell is its last column.
    EXPECT_EQ(cell.row(), i / 3) << cells[i].toStdString();
    EXPECT_EQ(cell.column(), 2 - i % 3) << cells[i].toStdString();
    // The view selects what find found.
    view_->SetSelStart(starts[i]);
    view_->SetSelLength(static_cast<int>(cells[i].size()));
    EXPECT_EQ(edit_->textCursor().selectedText(), cells[i]);
  }
  // Right to left: the row's first cell on the right, with a border drawn.
  EXPECT_GT(CharacterRect(starts[0]).left(), CharacterRect(starts[1]).right());
  EXPECT_GT(CharacterRect(starts[1]).left(), CharacterRect(starts[2]).right());
  // The sides the document draws: every cell of the first row has its top.
  for (int column = 0; column < 3; ++column) {
    const QTextTableCellFormat top = chronology->cellAt(0, column).format().toTableCellFormat();
    EXPECT_GT(top.topBorder(), 0) << column;
    EXPECT_GT(top.rightBorder(), 0) << column;
  }
  // \trql: on the left, as the word processor places the row, right to left as it reads.
  EXPECT_LT(CharacterRect(starts[0]).right(), edit_->viewport()->width() / 2);

  // Each hemistich beside its pair, the first on the right, at the same height.
  const int first_half = static_cast<int>(text.indexOf(QStringLiteral("قفا نبك")));
  const int second_half = static_cast<int>(text.indexOf(QStringLiteral("بسقط اللوى")));
  const int next_line = static_cast<int>(text.indexOf(QStringLiteral("فتوضح")));
  ASSERT_GE(first_half, 0);
  ScrollTo(first_half);
  const QRect a = CharacterRect(first_half);
  const QRect b = CharacterRect(second_half);
  const QRect c = CharacterRect(next_line);
  EXPECT_EQ(a.top(), b.top());
  EXPECT_GT(a.left(), b.right());
  EXPECT_GT(c.top(), a.bottom());
  QTextCursor verse_cursor(edit_->document());
  verse_cursor.setPosition(DocumentPosition(first_half));
  ASSERT_NE(verse_cursor.currentTable(), nullptr);
  const QTextTableCellFormat verse =
      verse_cursor.currentTable()->cellAt(0, 0).format().toTableCellFormat();
  EXPECT_EQ(verse.topBorder() + verse.bottomBorder() + verse.leftBorder() + verse.rightBorder(), 0)
      << "verse is set without rules";
  // The paragraph after the tables is outside them.
  QTextCursor after(edit_->document());
  after.setPosition(
      DocumentPosition(static_cast<int>(text.indexOf(QStringLiteral("بعد الجداول")))));
  EXPECT_EQ(after.currentTable(), nullptr);
  EXPECT_EQ(view_->Model().FromDocumentPosition(after.position()),
            text.indexOf(QStringLiteral("بعد الجداول")));
}

// A chapter loaded into a view already shown arrives a slice at a time; a table whose rows
// come in over several slices is laid out once all of them are read.
TEST_F(WordProcessor, AStreamedChapterLaysOutATableFarDownAsAWholeLoadDoes) {
  Show(QStringLiteral("tables"));
  QByteArray rtf = "{\\rtf1\\ansi ";
  for (int i = 0; i < 400; ++i)
    rtf += "\\pard\\rtlpar paragraph " + QByteArray::number(i) + "\\par ";
  for (int r = 0; r < 60; ++r) {
    rtf += "\\trowd\\rtlrow\\cellx2000\\cellx4000";
    for (int c = 0; c < 2; ++c)
      rtf += "\\pard\\intbl cell" + QByteArray::number(r) + "_" + QByteArray::number(c) + "\\cell";
    rtf += "\\row ";
  }
  rtf += "\\pard after the table\\par}";
  view_->Lines()->LoadFromBytes(rtf);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QTextCursor end(edit_->document());
        end.movePosition(QTextCursor::End);
        return view_->Model().FromDocumentPosition(end.position()) == view_->Text().size();
      },
      10000));
  const QString whole = Text();
  for (const QString& cell :
       {QStringLiteral("cell0_0"), QStringLiteral("cell31_1"), QStringLiteral("cell59_1")}) {
    const int at = static_cast<int>(whole.indexOf(cell));
    ASSERT_GE(at, 0);
    QTextCursor c(edit_->document());
    c.setPosition(DocumentPosition(at));
    ASSERT_NE(c.currentTable(), nullptr) << cell.toStdString();
    EXPECT_EQ(c.currentTable()->rows(), 60);
    view_->SetSelStart(at);
    view_->SetSelLength(static_cast<int>(cell.size()));
    EXPECT_EQ(edit_->textCursor().selectedText(), cell);
  }
  const int after = static_cast<int>(whole.indexOf(QStringLiteral("after the table")));
  view_->SetSelStart(after);
  view_->SetSelLength(5);
  EXPECT_EQ(edit_->textCursor().selectedText(), QStringLiteral("after"));
}

QByteArray PngChunk(const QByteArray& type_and_data) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : type_and_data) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  QByteArray chunk;
  const auto put = [&chunk](quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk.append(static_cast<char>(v >> shift));
  };
  put(static_cast<quint32>(type_and_data.size() - 4));
  chunk += type_and_data;
  put(crc);
  return chunk;
}

// The start of a PNG file: its signature, a header naming its size and where its pixels would
// begin; the size is all a reader needs before it decodes.
std::string PngHeader(quint32 width, quint32 height) {
  QByteArray header("IHDR");
  for (const quint32 v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.append(static_cast<char>(v >> shift));
  header.append("\x08\x02\x00\x00\x00", 5);
  return (QByteArray("\x89PNG\r\n\x1A\n", 8) + PngChunk(header) + PngChunk("IDAT")).toStdString();
}

TEST(PictureObjectFormat, APictureOverFiftyMegapixelsIsAFrameAndIsNeverDecoded) {
  struct Case {
    quint32 width, height;
    bool frame;
  };
  for (const Case& c : {Case{7000, 7000, false}, Case{8000, 6250, false}, Case{8000, 6251, true},
                        Case{100000, 100000, true}}) {
    Picture picture;
    picture.kind = PictureKind::kPng;
    picture.data = PngHeader(c.width, c.height);
    const QTextCharFormat format = PictureObject::Format(picture, QTextCharFormat(), 1.0);
    EXPECT_EQ(PictureObject::IsPlaceholder(format), c.frame) << c.width << " x " << c.height;
  }
  Picture metafile;
  metafile.kind = PictureKind::kMetafile;
  metafile.width_twips = 1440;
  metafile.height_twips = 720;
  EXPECT_TRUE(PictureObject::IsPlaceholder(PictureObject::Format(metafile, {}, 1.0)));
}

TEST(TableCells, MergedCellsShowAsOneWithNoSideBetweenThem) {
  TextModel model;
  // Left to right: a and b merged across, a over c merged down; every side ruled.
  const QByteArray rtf =
      "{\\rtf1 x\\par"
      "\\trowd\\ltrrow\\clbrdrt\\clbrdrl\\clbrdrb\\clbrdrr\\cellx1000"
      "\\clmrg\\clbrdrt\\clbrdrl\\clbrdrb\\clbrdrr\\cellx2000"
      "\\pard\\intbl a\\cell\\cell\\row"
      "\\trowd\\ltrrow\\clvmrg\\clbrdrt\\clbrdrl\\clbrdrb\\clbrdrr\\cellx1000"
      "\\clbrdrt\\clbrdrl\\clbrdrb\\clbrdrr\\cellx2000"
      "\\pard\\intbl \\cell d\\cell\\row\\pard y}";
  RtfReader::Read(rtf.constData(), static_cast<std::size_t>(rtf.size()), model);
  const std::unique_ptr<QTextDocument> doc = BuildTextDocument(model);
  QTextCursor at(doc.get());
  at.setPosition(model.ToDocumentPosition(static_cast<int>(model.Text().find(u'a'))));
  QTextTable* table = at.currentTable();
  ASSERT_NE(table, nullptr);
  const auto cell = [table](int r, int c) {
    return table->cellAt(r, c).format().toTableCellFormat();
  };
  EXPECT_EQ(cell(0, 0).rightBorder(), 0) << "a joins b";
  EXPECT_EQ(cell(0, 1).leftBorder(), 0);
  EXPECT_GT(cell(0, 0).leftBorder(), 0);
  EXPECT_GT(cell(0, 1).rightBorder(), 0);
  EXPECT_EQ(cell(0, 0).bottomBorder(), 0) << "a joins the cell below";
  EXPECT_EQ(cell(1, 0).topBorder(), 0);
  EXPECT_GT(cell(0, 1).bottomBorder(), 0);
  EXPECT_GT(cell(1, 1).topBorder(), 0);
}

TEST(UnderlineKinds, AreDrawnAsTheToolkitCanAndCopiedByName) {
  TextModel model;
  const QByteArray rtf = "{\\rtf1 a{\\uld b}{\\uldash c}{\\ulwave d}{\\uldb e}}";
  RtfReader::Read(rtf.constData(), static_cast<std::size_t>(rtf.size()), model);
  const std::unique_ptr<QTextDocument> doc = BuildTextDocument(model);
  const auto style_at = [&doc](int position) {
    QTextCursor c(doc.get());
    c.setPosition(position + 1);
    return c.charFormat().underlineStyle();
  };
  EXPECT_EQ(style_at(0), QTextCharFormat::NoUnderline);
  EXPECT_EQ(style_at(1), QTextCharFormat::DotLine);
  EXPECT_EQ(style_at(2), QTextCharFormat::DashUnderline);
  EXPECT_EQ(style_at(3), QTextCharFormat::WaveUnderline);
  EXPECT_EQ(style_at(4), QTextCharFormat::SingleUnderline) << "no double line in the toolkit";
  const QString html = SelectionExport::Html(model, 0, model.Length());
  for (const char* style : {"dotted", "dashed", "wavy", "double"})
    EXPECT_TRUE(html.contains(QStringLiteral("text-decoration-style:") + QLatin1String(style)))
        << style;
}

}  // namespace

#include "WordProcessorTest.moc"
