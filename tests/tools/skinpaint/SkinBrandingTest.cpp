// A publisher's cover and colours change what the pictures are painted in, never where a face
// lies: the cover is the ground of the splash and the menu and shows around the faces, never
// through them, and with the publisher's colours every face still lies under its hot spot.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "tools/skinpaint/Palette.h"
#include "tools/skinpaint/SkinPainter.h"
#include "tools/skinpaint/SkinTable.h"

using namespace skinpaint;

namespace {

const Skin& SkinNumber(int number) {
  for (const Skin& skin : Skins())
    if (skin.number == number) return skin;
  throw std::logic_error("no such skin");
}

// A cover of another shape than any window, in one colour no painted part has.
QImage GreenCover() {
  QImage cover(900, 300, QImage::Format_RGB32);
  cover.fill(QColor(0, 255, 0));
  return cover;
}

BookText WithCover() {
  BookText text = BookText::Quillmere();
  text.cover = GreenCover();
  return text;
}

bool Greenish(QRgb c) { return qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60; }

class PaletteGuard {
 public:
  explicit PaletteGuard(const palette::Colours& colours) { palette::Use(colours); }
  ~PaletteGuard() { palette::Use(palette::Quillmere()); }
};

}  // namespace

TEST(SkinBranding, TheCoverShowsAroundTheFacesOfTheSplashAndTheMenuAndNeverUnderThem) {
  for (int number : {1, 2}) {
    const Skin& skin = SkinNumber(number);
    const QImage plain = SkinPainter(skin, BookText::Quillmere()).Paint();
    const QImage covered = SkinPainter(skin, WithCover()).Paint();
    int green = 0;
    for (int y = 0; y < covered.height(); ++y)
      for (int x = 0; x < covered.width(); ++x) green += Greenish(covered.pixel(x, y));
    EXPECT_GT(green, covered.width() * covered.height() / 3)
        << skin.window.toStdString() << ": the cover does not show";
    EXPECT_EQ(plain.pixel(1, 1), covered.pixel(1, 1)) << "the frame is painted over the cover";
    for (const Spot& spot : skin.spots) {
      // The face's opaque body, its rounded corners aside: the same with a cover or without.
      const QRect body =
          SkinPainter(skin, BookText::Quillmere()).FaceRect(spot).adjusted(3, 3, -3, -3);
      int differ = 0;
      for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x)
          differ += plain.pixel(x, y) != covered.pixel(x, y);
      EXPECT_EQ(differ, 0) << skin.window.toStdString() << ' ' << spot.name.toStdString();
    }
  }
  // The other windows keep their ground.
  const Skin& reader = SkinNumber(4);
  EXPECT_EQ(SkinPainter(reader, BookText::Quillmere()).Paint(),
            SkinPainter(reader, WithCover()).Paint());
}

TEST(SkinBranding, ThePublishersColoursPaintTheFrameAndKeepEveryFaceUnderItsHotSpot) {
  const QColor ground(58, 26, 42), ornament(216, 216, 232);
  const QImage own = SkinPainter(SkinNumber(2), BookText::Quillmere()).Paint();
  PaletteGuard guard(palette::FromGroundAndOrnament(ground, ornament));
  const QImage menu = SkinPainter(SkinNumber(2), WithCover()).Paint();
  // The frame's inner gilt line is two pixels in from the edge.
  EXPECT_EQ(QColor(menu.pixel(100, menu.height() - 3)), ornament);
  EXPECT_EQ(QColor(own.pixel(100, own.height() - 3)), palette::Quillmere().gilt);
  for (const Skin& skin : Skins()) {
    for (const Spot& spot : skin.spots) {
      if (spot.face == Face::kPanel) continue;
      QImage canvas(skin.picture, QImage::Format_ARGB32_Premultiplied);
      canvas.fill(Qt::transparent);
      QPainter p(&canvas);
      p.setRenderHint(QPainter::Antialiasing);
      SkinPainter(skin, WithCover()).PaintFace(p, spot);
      p.end();
      QRect ink;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
          if (qAlpha(canvas.pixel(x, y)) >= 250) ink |= QRect(x, y, 1, 1);
      EXPECT_FALSE(ink.isEmpty()) << spot.name.toStdString();
      EXPECT_TRUE(spot.rect.contains(ink))
          << skin.window.toStdString() << ' ' << spot.name.toStdString();
    }
  }
}

int main(int argc, char** argv) {
  // Painting needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
