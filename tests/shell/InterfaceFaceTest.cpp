// The program's own small text in its interface face: the reader's and the search's lists and
// find boxes, the text area's menu. The lists' rows keep the layout's 13 pixels and the letters
// fill them without reaching into the next row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "forms/book.h"
#include "forms/search.h"
#include "platform/controls/Edit.h"
#include "platform/controls/ListBox.h"
#include "platform/controls/RichEdit.h"
#include "tests/support/FixtureBook.h"

using namespace platform;

namespace {

const QString kFace = QStringLiteral("Noto Sans Arabic UI");

const QStringList kTitles = {QStringLiteral("مدخل"), QStringLiteral("في صحبة الكتاب"),
                             QStringLiteral("خاتمة وحاشيتان")};

void ShowForm(TForm* form) {
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
}

class InterfaceFace : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing_support::ScopedTempDir;
    book_ = new testing_support::FixtureBook(
        kTitles,
        {QStringLiteral("مدخل قصير"), QStringLiteral("نص الفصل"), QStringLiteral("خاتمة")});
    testing_support::CreateWindowSet();
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }
  void TearDown() override {
    for (TForm* form : {static_cast<TForm*>(bookf), static_cast<TForm*>(searchf)})
      if (form->Visible()) form->Hide();
    QTest::qWait(100);
  }

  static testing_support::ScopedTempDir* temp_;
  static testing_support::FixtureBook* book_;
};
testing_support::ScopedTempDir* InterfaceFace::temp_ = nullptr;
testing_support::FixtureBook* InterfaceFace::book_ = nullptr;

struct Place {
  const char* name;
  std::function<TForm*()> form;
  std::function<QWidget*()> widget;
};

class ControlFace : public InterfaceFace, public testing::WithParamInterface<Place> {};

// The ink of a picture of a row on its cream: the rows of pixels that hold any dark pixel.
QRect InkOf(const QImage& image, int lighter_than = 200) {
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < lighter_than) ink |= QRect(x, y, 1, 1);
  return ink;
}

}  // namespace

TEST_P(ControlFace, ShowsItsTextInTheInterfaceFaceAtTwelvePixels) {
  ShowForm(GetParam().form());
  const QFontInfo info(GetParam().widget()->font());
  EXPECT_EQ(info.family(), kFace);
  EXPECT_EQ(info.pixelSize(), 12);
}

INSTANTIATE_TEST_SUITE_P(
    ListsAndFindBoxes, ControlFace,
    testing::Values(Place{"ReaderChapterList", [] { return static_cast<TForm*>(bookf); },
                          [] { return static_cast<QWidget*>(bookf->ListBox1->List()); }},
                    Place{"ReaderFindBox", [] { return static_cast<TForm*>(bookf); },
                          [] { return static_cast<QWidget*>(bookf->Edit1->LineEdit()); }},
                    Place{"SearchHitList", [] { return static_cast<TForm*>(searchf); },
                          [] { return static_cast<QWidget*>(searchf->ListBox1->List()); }},
                    Place{"SearchFindBox", [] { return static_cast<TForm*>(searchf); },
                          [] { return static_cast<QWidget*>(searchf->Edit1->LineEdit()); }}),
    [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

class RowInk : public InterfaceFace, public testing::WithParamInterface<QString> {};

TEST_P(RowInk, FillsTheThirteenPixelRowAndStaysInsideIt) {
  ShowForm(bookf);
  QListWidget* list = bookf->ListBox1->List();
  list->clear();
  list->addItem(GetParam());
  list->addItem(QString());
  QTest::qWait(50);
  const QRect row = list->visualItemRect(list->item(0));
  EXPECT_EQ(row.height(), 13);
  // The row and the empty one below it: any ink below the row spilled out of it.
  const QImage picture = list->viewport()->grab(row.adjusted(0, 0, 0, 13)).toImage();
  const QRect ink = InkOf(picture);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GE(ink.top(), 0);
  EXPECT_LE(ink.bottom(), 12) << "the letters reach into the next row";
  EXPECT_GE(ink.height(), 11) << "the letters are smaller than the row";
  // Nothing of them is cut off by the row's edges.
  const QRectF whole = QFontMetricsF(list->font()).tightBoundingRect(GetParam());
  EXPECT_GE(ink.height(), static_cast<int>(whole.height()) - 1) << "the row cuts the letters";
  list->clear();
  for (const QString& title : kTitles) list->addItem(title);
}

// The book's chapter titles, a hit line and Latin letters with descenders.
INSTANTIATE_TEST_SUITE_P(
    Lines, RowInk,
    testing::Values(QStringLiteral("مدخل"), QStringLiteral("في صحبة الكتاب"),
                    QStringLiteral("خاتمة وحاشيتان"),
                    QStringLiteral("الكتاب                     في صحبة الكتاب"),
                    QStringLiteral("Quillmere, typography")));

TEST_F(InterfaceFace, TheTextAreasMenuReadsRightToLeftInTheInterfaceFace) {
  ShowForm(bookf);
  auto* text = bookf->RichEdit1->Widget()->findChild<QTextEdit*>();
  ASSERT_NE(text, nullptr);
  QString family;
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QStringList items;
  QStringList keys;
  QRect caption, key;
  int width = 0;
  QTimer::singleShot(300, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    family = QFontInfo(menu->font()).family();
    direction = menu->layoutDirection();
    for (QAction* action : menu->actions()) {
      items << action->text();
      keys << action->shortcut().toString();
    }
    // Inside the menu's frame, each half of the item's line; the caption and its key are black.
    width = menu->width();
    const QRect inside = menu->rect().adjusted(3, 3, -3, -3);
    const QRect right(width / 2, inside.top(), inside.right() - width / 2, inside.height());
    const QRect left(inside.left(), inside.top(), width / 2 - inside.left(), inside.height());
    caption = InkOf(menu->grab(right).toImage(), 100).translated(right.topLeft());
    key = InkOf(menu->grab(left).toImage(), 100).translated(left.topLeft());
    menu->close();
  });
  // What a right click on the text sends it.
  const QPoint at = text->viewport()->rect().center();
  QContextMenuEvent ask(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
  QApplication::sendEvent(text->viewport(), &ask);
  QTest::qWait(500);
  EXPECT_EQ(items, QStringList{QStringLiteral("نسخ")});
  EXPECT_EQ(family, kFace);
  EXPECT_EQ(direction, Qt::RightToLeft);
  EXPECT_EQ(keys, QStringList{QStringLiteral("Ctrl+C")});
  // The caption stands at the right, where a right-to-left menu begins, its key at the left.
  ASSERT_FALSE(caption.isEmpty()) << "no caption at the right of the menu";
  EXPECT_GT(caption.right(), width * 3 / 4) << "the caption is not set against the right edge";
  EXPECT_FALSE(key.isEmpty()) << "the item's key is not shown at the left";
}
