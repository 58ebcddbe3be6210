// The picture control: JPEG decoding with libjpeg (baseline and progressive), the decoder chosen
// by the file name's extension, the picture held in memory, drawn at its own size from the
// control's top-left corner.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdio>

#include "platform/base/Exception.h"
#include "platform/controls/Image.h"
#include "platform/system/JpegDecoder.h"
#include "tests/support/TestForms.h"

using namespace platform;
using testforms::NewForm;
using testforms::PlainForm;
using testforms::WaitMapped;

namespace {

// Any two of these differ by at least 160 in some channel, far more than Near allows, so a quarter
// painted in the wrong place cannot pass for the right one.
const QColor kRed(220, 30, 30), kGreen(30, 200, 40), kBlue(30, 40, 210), kWhite(250, 250, 250);

// Four quarters of plain colour, so that decoding and placement can both be read back.
QImage Quarters(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(0, 0, width / 2, height / 2, kRed);
  // The right and bottom quarters take what the halving leaves over, so an odd size is covered
  // too: a width of 121 splits into 60 and 61, with no unpainted column.
  painter.fillRect(width / 2, 0, width - width / 2, height / 2, kGreen);
  painter.fillRect(0, height / 2, width / 2, height - height / 2, kBlue);
  painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, kWhite);
  return image;
}

// Encodes with libjpeg itself: JFIF, 8-bit, three components.
QByteArray EncodeJpeg(const QImage& source, bool progressive) {
  // Three bytes a pixel in the order R, G, B, which is what input_components and JCS_RGB promise
  // libjpeg below; the four-byte source rows would be misread.
  const QImage image = source.convertToFormat(QImage::Format_RGB888);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error manager goes in before jpeg_create_compress, because that call can already report
  // errors through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  // A null buffer of size 0 makes libjpeg allocate and grow the output itself; the final block
  // belongs to this function, which frees it after copying.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(image.width());
  info.image_height = static_cast<JDIMENSION>(image.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also overwrite the other
  // settings, so quality and progression have to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which ends the loop. Rows go in one at a time
  // because QImage pads each to a multiple of four bytes: 10 pixels take 30 bytes but the next row
  // starts at 32. The const_cast is needed because libjpeg's row type is not const, though it only
  // reads the row.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(image.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing flushes the last data and sets buffer and size to their final values, so both may be
  // read only after it.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copies the bytes, so the libjpeg block can be freed before returning.
  QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
  std::free(buffer);
  return bytes;
}

// JPEG is lossy, so colours are compared with a tolerance in each channel: a difference of 39
// passes, 40 does not.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
         std::abs(a.blue() - b.blue()) < 40;
}

::testing::AssertionResult ColourAt(const QImage& image, QPoint p, QColor expected) {
  // Returns a result instead of asserting here, so a failure is reported at the caller's own line
  // with the point and both colours.
  const QColor got = image.pixelColor(p);
  if (Near(got, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at (" << p.x() << ", " << p.y() << ") " << got.name().toStdString() << " instead of "
         << expected.name().toStdString();
}

// The form as it is on the screen, read back in logical pixels.
QImage Grab(const TForm* form) {
  // grab() yields device pixels, so at a scale factor of 2 a 300 x 200 form gives 600 x 400.
  // Scaling back lets the tests use layout coordinates at any factor.
  const QPixmap shot = form->Widget()->grab();
  return shot.toImage().scaled(form->Width(), form->Height());
}

// Each test gets a fresh fixture, and so its own temporary directory, which is removed with it;
// file names may repeat between tests.
class ImageTest : public ::testing::Test {
 protected:
  void TearDown() override { testforms::HideAll(); }
  // Replaces a file of the same name. The QFile closes as the function returns, so the bytes are
  // on disk before the caller loads the path.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QTemporaryDir dir_;
};

struct DecodeCase {
  const char* name;
  bool progressive;
  const char* file_name;
};

// Adds the parameter to the fixture, so the parameterised test keeps Write and the hiding of
// forms.
class Decoding : public ImageTest, public ::testing::WithParamInterface<DecodeCase> {};

}  // namespace

TEST_P(Decoding, LoadFromFileDecodesThePictureByItsExtension) {
  const DecodeCase c = GetParam();
  const QString path = Write(c.file_name, EncodeJpeg(Quarters(120, 80), c.progressive));
  TPicture picture;
  int changes = 0;
  picture.OnChange = [&] { ++changes; };
  picture.LoadFromFile(path);
  // Fatal, since the points sampled below only make sense in a picture of this size.
  ASSERT_EQ(QSize(picture.Width(), picture.Height()), QSize(120, 80));
  EXPECT_EQ(changes, 1);
  // The points lie about 10 pixels in from the edges, well away from the borders at x = 60 and y =
  // 40, where compression blends neighbouring colours.
  EXPECT_TRUE(ColourAt(picture.Image(), {10, 10}, kRed));
  EXPECT_TRUE(ColourAt(picture.Image(), {110, 10}, kGreen));
  EXPECT_TRUE(ColourAt(picture.Image(), {10, 70}, kBlue));
  EXPECT_TRUE(ColourAt(picture.Image(), {110, 70}, kWhite));
}

// The cases pair both encodings with different spellings of the extension. The names become part
// of the test names, so they must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Jpeg, Decoding,
                         ::testing::Values(DecodeCase{"Baseline", false, "2.jpg"},
                                           DecodeCase{"Progressive", true, "2.jpg"},
                                           DecodeCase{"LongExtension", false, "2.jpeg"},
                                           DecodeCase{"UpperCaseExtension", true, "2.JPG"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageTest, AFailedLoadKeepsThePreviousPicture) {
  TPicture picture;
  picture.LoadFromFile(Write("1.jpg", EncodeJpeg(Quarters(60, 40), false)));
  const QImage before = picture.Image();

  // Each entry fails for a different reason: a valid JPEG under a refused extension, a right
  // extension over bytes that are no JPEG, a file cut to its two-byte start marker, and a path
  // never written.
  const struct {
    QString path;
    QString message;
  } failures[] = {
      {Write("1.png", EncodeJpeg(Quarters(10, 10), false)),
       "Unknown picture file extension (.png)"},
      {Write("3.jpg", "not a picture at all"), "JPEG error"},
      {Write("4.jpg", EncodeJpeg(Quarters(60, 40), false).left(2)), "JPEG error"},
      {dir_.filePath("missing.jpg"), "Cannot open file " + dir_.filePath("missing.jpg")},
  };
  for (const auto& failure : failures) {
    try {
      picture.LoadFromFile(failure.path);
      ADD_FAILURE() << failure.path.toStdString() << " loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(QString::fromStdString(e.Message()), failure.message);
    }
    // The same picture goes through all the failures, so each one must leave it intact for the
    // next.
    EXPECT_EQ(picture.Image(), before) << failure.path.toStdString();
  }
}

TEST_F(ImageTest, APictureDecodedAheadIsTakenOnlyByALoadOfTheSameBytes) {
  // The two differ in size as well as encoding, so taking one for the other cannot compare equal.
  const QByteArray wide = EncodeJpeg(Quarters(120, 80), false);
  const QByteArray tall = EncodeJpeg(Quarters(40, 90), true);
  const auto plain = [](const QByteArray& bytes) {
    return DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                      static_cast<std::size_t>(bytes.size()));
  };
  // The reference images are decoded before anything is decoded ahead.
  const QImage wide_image = plain(wide);
  const QImage tall_image = plain(tall);
  const auto ahead = [](const QByteArray& bytes) {
    DecodeJpegAhead(reinterpret_cast<const unsigned char*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()));
  };
  TPicture picture;

  // Other bytes than the ones decoded ahead are decoded from their own file; the picture ahead
  // waits for its own.
  ahead(wide);
  picture.LoadFromFile(Write("1.jpg", tall));
  EXPECT_EQ(picture.Image(), tall_image);
  picture.LoadFromFile(Write("2.jpg", wide));
  EXPECT_EQ(picture.Image(), wide_image);
  // Taken once: the same bytes again are decoded anew, and so is another picture ahead.
  picture.LoadFromFile(Write("3.jpg", wide));
  EXPECT_EQ(picture.Image(), wide_image);
  ahead(tall);
  picture.LoadFromFile(Write("4.jpg", tall));
  EXPECT_EQ(picture.Image(), tall_image);

  // A damaged picture decoded ahead fails its load as it would have failed anyway.
  const QByteArray damaged = wide.left(wide.size() / 3);
  // This call stands outside the try: the damage must surface from LoadFromFile, not here.
  ahead(damaged);
  try {
    picture.LoadFromFile(Write("5.jpg", damaged));
    ADD_FAILURE() << "a damaged picture loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "JPEG error");
  }
  EXPECT_EQ(picture.Image(), tall_image);
}

TEST_F(ImageTest, ThePictureIsDrawnAtItsOwnSizeFromTheControlsTopLeftAndHeldInMemory) {
  PlainForm* form = NewForm();  // 300 x 200
  TImage* image = new TImage(form, "Image1");
  // The 100 x 60 picture should cover x 20 to 119 and y 30 to 89, while the control reaches x 269
  // and y 179. So (125, 50) and (50, 95) are inside the control but off the picture, and (10, 10)
  // is outside both.
  image->SetBounds(20, 30, 250, 150);
  const QString path = Write("5.jpg", EncodeJpeg(Quarters(100, 60), false));
  image->Picture()->LoadFromFile(path);
  ASSERT_TRUE(QFile::remove(path));  // the picture needs no file once loaded
  form->Show();
  ASSERT_TRUE(WaitMapped(form));

  const QImage shot = Grab(form);
  const QColor background = ToQColor(form->Color());
  EXPECT_TRUE(ColourAt(shot, {22, 32}, kRed));
  EXPECT_TRUE(ColourAt(shot, {117, 32}, kGreen));
  EXPECT_TRUE(ColourAt(shot, {22, 87}, kBlue));
  EXPECT_TRUE(ColourAt(shot, {117, 87}, kWhite));
  // Neither stretched nor centred: beyond the picture the form's colour shows.
  EXPECT_TRUE(ColourAt(shot, {125, 50}, background));
  EXPECT_TRUE(ColourAt(shot, {50, 95}, background));
  EXPECT_TRUE(ColourAt(shot, {10, 10}, background));
}

TEST_F(ImageTest, AutoSizeTakesThePicturesSizeAndClientAlignmentFollowsTheForm) {
  PlainForm* form = NewForm();
  TImage* sized = new TImage(form, "Image1");
  sized->SetBounds(0, 0, 10, 10);
  // Set before the load, so it is the arriving picture that has to resize the control from 10 x
  // 10.
  sized->SetAutoSize(true);
  sized->Picture()->LoadFromFile(Write("6.jpg", EncodeJpeg(Quarters(90, 70), true)));
  EXPECT_EQ(sized->BoundsRect(), QRect(0, 0, 90, 70));
  EXPECT_EQ(sized->Widget()->geometry(), QRect(0, 0, 90, 70));

  PlainForm* other = NewForm();
  TImage* client = new TImage(other, "Image1");
  client->SetAlign(TAlign::alClient);
  client->Picture()->LoadFromFile(Write("7.jpg", EncodeJpeg(Quarters(90, 70), false)));
  // The size changes after alignment and loading, so the control has to follow the form rather
  // than keep the 90 x 70 of its picture.
  other->SetClientSize(320, 240);
  other->Show();
  ASSERT_TRUE(WaitMapped(other));
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 0, 320, 240));
  const QImage shot = Grab(other);
  EXPECT_TRUE(ColourAt(shot, {5, 5}, kRed));
  EXPECT_TRUE(ColourAt(shot, {200, 150}, ToQColor(other->Color())));
}

TEST_F(ImageTest, AClickAnywhereOnTheControlRaisesOnClickAndNowhereElse) {
  PlainForm* form = NewForm();
  TImage* image = new TImage(form, "Image1");
  image->SetBounds(0, 0, 200, 150);
  image->Picture()->LoadFromFile(Write("8.jpg", EncodeJpeg(Quarters(100, 60), false)));
  int clicks = 0;
  image->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, image);
    ++clicks;
  };
  form->Show();
  ASSERT_TRUE(WaitMapped(form));
  desktop::ClickAt(desktop::DevicePoint(form->Widget(), QPoint(50, 30)));  // on the picture
  // The click is delivered through the event loop, so the count is awaited, and settled before the
  // next click.
  ASSERT_TRUE(desktop::WaitUntil([&] { return clicks == 1; }));
  desktop::ClickAt(desktop::DevicePoint(form->Widget(), QPoint(150, 100)));  // control, no picture
  ASSERT_TRUE(desktop::WaitUntil([&] { return clicks == 2; }));
  desktop::ClickAt(desktop::DevicePoint(form->Widget(), QPoint(250, 180)));  // the bare form
  // A click that must not count gives nothing to wait for, so a fixed pause lets a wrong one
  // arrive before the check.
  QTest::qWait(300);
  EXPECT_EQ(clicks, 2);
}
