// Every face the skin painter paints for a window's layout stays inside its picture and clear of
// the gilt frame, and a hot spot's face lies under the hot spot and fills what of it the
// picture shows. Each face is painted alone on a transparent canvas wider than the picture on
// every side, so ink that would fall outside the picture is seen rather than cut off.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "tools/skinpaint/SkinPainter.h"
#include "tools/skinpaint/SkinTable.h"

using namespace skinpaint;

namespace {

constexpr int kMargin = 24;

struct Case {
  const Skin* skin;
  const Spot* spot;
};

std::vector<Case> Faces(bool panels) {
  std::vector<Case> cases;
  for (const Skin& skin : Skins())
    for (const Spot& spot : skin.spots)
      if (panels || spot.face != Face::kPanel) cases.push_back({&skin, &spot});
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.skin->window.toStdString() << ' ' << c.spot->name.toStdString();
}

std::string NameOf(const testing::TestParamInfo<Case>& info) {
  return (info.param.skin->window + u'_' + info.param.spot->name).toStdString();
}

// The face alone, in picture coordinates shifted by kMargin.
QImage PaintAlone(const Case& c) {
  QImage canvas(c.skin->picture + QSize(2 * kMargin, 2 * kMargin),
                QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(kMargin, kMargin);
  SkinPainter(*c.skin, BookText::Quillmere()).PaintFace(p, *c.spot);
  p.end();
  return canvas;
}

// The smallest rectangle, in picture coordinates, holding every pixel at least this opaque.
QRect InkBounds(const QImage& canvas, int alpha) {
  QRect ink;
  for (int y = 0; y < canvas.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
    for (int x = 0; x < canvas.width(); ++x)
      if (qAlpha(line[x]) >= alpha) ink |= QRect(x - kMargin, y - kMargin, 1, 1);
  }
  return ink;
}

class EveryFaceTest : public testing::TestWithParam<Case> {};
class HotSpotFaceTest : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(EveryFaceTest, InkStaysInsideThePictureAndClearOfTheFrame) {
  const Case& c = GetParam();
  const QRect ink = InkBounds(PaintAlone(c), 1);
  ASSERT_FALSE(ink.isEmpty()) << "the face paints nothing";
  const QRect inside = QRect(QPoint(0, 0), c.skin->picture).adjusted(3, 3, -3, -3);
  EXPECT_TRUE(inside.contains(ink))
      << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
}

TEST_P(HotSpotFaceTest, LiesUnderItsHotSpotAndFillsIt) {
  const Case& c = GetParam();
  const QImage canvas = PaintAlone(c);
  // The face itself is opaque; only its drop shadow is soft and may lie beside the hot spot.
  const QRect body = InkBounds(canvas, 250);
  const QRect hot = c.spot->rect;
  EXPECT_TRUE(hot.contains(body)) << "face " << body.x() << "," << body.y() << " " << body.width()
                                  << "x" << body.height();
  // Rounded corners aside, the face covers what of the hot spot the picture shows inside its
  // frame.
  const QRect shown = hot & QRect(QPoint(0, 0), c.skin->picture).adjusted(3, 3, -3, -3);
  EXPECT_GE(body.width(), shown.width() - 2);
  EXPECT_GE(body.height(), shown.height() - 2);
}

// Panels under the lists, edits, text view and browser, and the faces under hot spots.
INSTANTIATE_TEST_SUITE_P(EverySkin, EveryFaceTest, testing::ValuesIn(Faces(true)), NameOf);
// Buttons, crosses and dashes.
INSTANTIATE_TEST_SUITE_P(EverySkin, HotSpotFaceTest, testing::ValuesIn(Faces(false)), NameOf);

int main(int argc, char** argv) {
  // Painting needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
