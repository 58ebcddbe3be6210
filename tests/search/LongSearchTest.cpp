// A search long enough for its window to breathe: over a book of thousands of chapters made
// here, the window repaints and shows how far the search has got, a second Enter starts no other
// search, and Escape or the close hot spot stops it with the hits so far listed and the chapter
// file holding the last chapter whose turn came.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "content/Extraction.h"
#include "content/TempDir.h"
#include "forms/search.h"
#include "forms/work.h"
#include "tests/support/FixtureBook.h"

using namespace platform;
using testing_support::RecordingSink;
using testing_support::ScopedResources;
using testing_support::ScopedTempDir;
using testing_support::ToCp1256;

namespace {

const QString kWord = QStringLiteral("مفتاح");
const QString kGap(21, u' ');

// RTF of about a megabyte: the odd chapters hold the word once, the even ones twice, and each
// kind opens with its own line, so that the file tells them apart.
QByteArray ChapterRtf(bool odd) {
  const auto escaped = [](const QString& text) {
    QByteArray out;
    for (const char c : ToCp1256(text)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        out += c;
      } else {
        out += "\\'" + QByteArray::number(byte, 16);
      }
    }
    return out;
  };
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1256\\deff0{\\fonttbl{\\f0\\fnil\\fcharset178 Arial;}}\r\n";
  rtf +=
      "\\pard\\qr\\rtlpar\\f0\\fs28 " +
      escaped(odd ? QStringLiteral("فصل من الوجه الأول") : QStringLiteral("فصل من الوجه الثاني")) +
      "\\par\r\n";
  const QByteArray plain = "\\pard\\qr\\rtlpar\\f0\\fs28 " +
                           escaped(QStringLiteral("سطر يملأ الصفحة بكلام لا شيء فيه")) +
                           "\\par\r\n";
  const QByteArray hit =
      "\\pard\\qr\\rtlpar\\f0\\fs28 " + escaped(QStringLiteral("وهنا ") + kWord) + "\\par\r\n";
  constexpr int kLines = 12000;
  for (int i = 0; i < kLines; ++i) rtf += (i == 10 || (!odd && i == kLines / 2)) ? hit : plain;
  return rtf + "}";
}

int HitsIn(int n) { return n % 2 == 1 ? 1 : 2; }
int HitsUpTo(int m) { return m / 2 * 3 + (m % 2); }

// A book of many chapters, all made of two compressed streams.
class LargeBook {
 public:
  explicit LargeBook(int chapters) : chapters_(chapters) {
    const int sizes[][2] = {{550, 315}, {640, 480}, {640, 250}, {800, 600}, {800, 600}};
    for (int i = 0; i < 5; ++i)
      resources_.Add("JPG", "IMAGE" + QString::number(i + 1),
                     testing_support::PlainJpeg(sizes[i][0], sizes[i][1]));
    QStringList titles;
    for (int n = 1; n <= chapters; ++n) titles << QStringLiteral("الفصل %1").arg(n);
    resources_.Add("TXT", "TEXT1", ToCp1256(titles.join("\r\n")));
    for (int n = 1; n <= chapters; ++n)
      resources_.Add("RTF", "TRIAL" + QString::number(n), n % 2 == 1 ? odd_ : even_);
  }
  int Chapters() const { return chapters_; }
  static QByteArray Rtf(int n) { return ChapterRtf(n % 2 == 1); }

 private:
  int chapters_;
  QByteArray odd_ = testing_support::Deflate(ChapterRtf(true));
  QByteArray even_ = testing_support::Deflate(ChapterRtf(false));
  ScopedResources resources_;
};

// Paints of a widget, counted from when it is watched.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

class LongSearch : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new ScopedTempDir;
    // Made once at this size; a machine that searches it too fast for the window to breathe
    // gets a larger one (see Run).
    book_ = new LargeBook(4000);
    testing_support::CreateWindowSet();
    Load();
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }
  static void Load() {
    content::ExtractPlain("txt", "text1", content::TempFile("x.txt"));
    Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
  }
  void SetUp() override {
    searchf->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
  }
  void TearDown() override {
    if (searchf->Visible()) searchf->Close();
    QTest::qWait(150);
  }

  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < searchf->ListBox1->Items()->Count(); ++i)
      lines << (*searchf->ListBox1->Items())[i];
    return lines;
  }

  // Searches for the word; during the search, once it has run a while, during runs in the
  // window's breath. Grows the book until the search lasts long enough for that, so that a
  // faster machine still sees a search that breathes.
  void Run(const std::function<void()>& during) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      bool ran = false;
      QTimer::singleShot(250, [&] {
        if (!searchf->Panel1->Visible()) return;  // the search ended first
        ran = true;
        during();
      });
      searchf->Edit1->SetText(kWord);
      searchf->Edit1->SetFocus();
      QElapsedTimer searching;
      searching.start();
      QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
      const qint64 lasted = searching.elapsed();
      QTest::qWait(300);  // the timer, when the search ended before it
      if (ran) return;
      // Long enough for the timer, yet nothing ran during it: the window never breathed.
      ASSERT_LT(lasted, 400) << "a search of " << lasted << " ms let nothing run";
      const int chapters = book_->Chapters() * 4;
      delete book_;
      book_ = new LargeBook(chapters);
      Load();
      boxes_.boxes.clear();
    }
    FAIL() << "no search lasted 250 ms";
  }

  // What a stopped search must have left: the hits of the chapters up to the last whose turn
  // came, and that chapter in the file.
  void ExpectStoppedAfterItsLastChapter() {
    const QStringList lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    const int last = ser_hits[static_cast<int>(lines.size())].chapter;
    EXPECT_LT(last, book_->Chapters()) << "stopped before the end";
    EXPECT_EQ(lines.size(), HitsUpTo(last));
    EXPECT_EQ(lines.back(), kWord + kGap + QStringLiteral("الفصل %1").arg(last));
    EXPECT_EQ(ser_hits[1].chapter, 1);
    EXPECT_EQ(testing_support::ReadFile(content::ChapterFile()), LargeBook::Rtf(last));
    EXPECT_FALSE(searchf->Panel1->Visible());
    EXPECT_TRUE(boxes_.boxes.empty()) << "a stopped search says nothing";
  }

  static ScopedTempDir* temp_;
  static LargeBook* book_;
  RecordingSink boxes_;
};

ScopedTempDir* LongSearch::temp_ = nullptr;
LargeBook* LongSearch::book_ = nullptr;

}  // namespace

TEST_F(LongSearch, RepaintsShowsItsProgressAndStopsAtEscape) {
  std::unique_ptr<PaintCount> window_paints;
  std::unique_ptr<PaintCount> panel_paints;
  QString first_caption;
  QString later_caption;
  int window_paints_later = 0;
  Run([&] {
    // The progress lies over the hit list, in the window's own face.
    EXPECT_EQ(searchf->Panel1->BoundsRect(), searchf->ListBox1->BoundsRect());
    first_caption = searchf->Panel1->Caption();
    window_paints = std::make_unique<PaintCount>(searchf->Widget());
    panel_paints = std::make_unique<PaintCount>(searchf->Panel1->Widget());
    searchf->Widget()->update();
    // A second Enter while the search runs starts no other.
    QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
    QTimer::singleShot(150, [&] {
      later_caption = searchf->Panel1->Caption();
      window_paints_later = window_paints->paints;
      QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Escape);
    });
  });
  const QString all = QString::number(book_->Chapters());
  const auto arabic = [](QString digits) {
    for (QChar& c : digits) c = QChar(u'\u0660' + (c.unicode() - u'0'));
    return digits;
  };
  EXPECT_TRUE(first_caption.contains(QStringLiteral(" من ") + arabic(all)))
      << first_caption.toStdString();
  EXPECT_NE(later_caption, first_caption) << "the progress moves on";
  EXPECT_GT(window_paints_later, 0) << "the window repaints while it searches";
  EXPECT_GT(panel_paints->paints, 0) << "the progress is painted";
  ExpectStoppedAfterItsLastChapter();
}

TEST_F(LongSearch, TheCloseHotSpotStopsItAndClosesTheWindow) {
  Run([&] {
    const QRect close = searchf->Label1->BoundsRect();
    QTest::mouseClick(searchf->Widget(), Qt::LeftButton, {}, close.center());
  });
  EXPECT_FALSE(searchf->Visible());
  ExpectStoppedAfterItsLastChapter();
  // Shown again, the window lists the same hits.
  const QStringList lines = Lines();
  searchf->Show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(searchf->Widget()));
  EXPECT_EQ(Lines(), lines);
}

TEST_F(LongSearch, SearchedToTheEndItListsEveryHitAndKeepsTheLastChapter) {
  // The book's first few hundred chapters searched whole: the hits of every chapter, in order.
  constexpr int chapters = 301;
  QStringList titles;
  for (int n = 1; n <= chapters; ++n) titles << QStringLiteral("الفصل %1").arg(n);
  QFile list(content::TempFile("x.txt"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  list.write(ToCp1256(titles.join("\r\n")));
  list.close();
  Form1->RichEdit1->Lines()->LoadFromFile(content::TempFile("x.txt"));
  searchf->Edit1->SetText(kWord);
  searchf->Edit1->SetFocus();
  QTest::keyClick(searchf->Edit1->LineEdit(), Qt::Key_Return);
  Load();
  ASSERT_EQ(searchf->ListBox1->Items()->Count(), HitsUpTo(chapters));
  int k = 0;
  for (int n = 1; n <= chapters; ++n)
    for (int h = 0; h < HitsIn(n); ++h) {
      ++k;
      ASSERT_EQ(ser_hits[k].chapter, n) << "hit " << k;
    }
  EXPECT_EQ(ser_hits[k].title, QStringLiteral("الفصل %1").arg(chapters));
  EXPECT_EQ(testing_support::ReadFile(content::ChapterFile()), LargeBook::Rtf(chapters));
  EXPECT_FALSE(searchf->Panel1->Visible());
  EXPECT_TRUE(boxes_.boxes.empty());
}
