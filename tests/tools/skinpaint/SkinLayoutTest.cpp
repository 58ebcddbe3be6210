// The skin painter paints each window's buttons and panels at the rectangles of its own table;
// the windows place their hot spots and controls by their stored layouts. Both must say the same,
// so a control moved in a layout fails here until its picture is painted again (and the other way
// round).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>

#include "platform/controls/Image.h"
#include "platform/controls/Label.h"
#include "platform/core/Application.h"
#include "platform/core/Form.h"
#include "tests/support/FixtureBook.h"
#include "tools/skinpaint/SkinTable.h"

using namespace platform;
using skinpaint::Face;
using skinpaint::Skin;
using skinpaint::Spot;

namespace skinpaint {
void PrintTo(const Skin& skin, std::ostream* out) { *out << skin.window.toStdString(); }
}  // namespace skinpaint

namespace {

TForm* FormNamed(const QString& name) {
  for (const auto& form : Application->Forms())
    if (form->Name() == name) return form.get();
  return nullptr;
}

std::string Describe(const QRect& r) {
  return QStringLiteral("(%1, %2, %3, %4)")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

class SkinLayout : public testing::TestWithParam<Skin> {
 protected:
  static void SetUpTestSuite() {
    temp_ = new testing_support::ScopedTempDir;
    book_ = new testing_support::FixtureBook({QStringLiteral("أ")}, {QStringLiteral("ب")});
    testing_support::CreateWindowSet();
  }
  static void TearDownTestSuite() {
    delete book_;
    delete temp_;
  }

  static testing_support::ScopedTempDir* temp_;
  static testing_support::FixtureBook* book_;
};

testing_support::ScopedTempDir* SkinLayout::temp_ = nullptr;
testing_support::FixtureBook* SkinLayout::book_ = nullptr;

std::string SkinName(const testing::TestParamInfo<Skin>& info) {
  return info.param.window.toStdString();
}

}  // namespace

TEST_P(SkinLayout, EveryPaintedFaceLiesWhereTheLayoutPutsItsControl) {
  const Skin& skin = GetParam();
  TForm* form = FormNamed(skin.window);
  ASSERT_NE(form, nullptr) << "no window " << skin.window.toStdString();
  std::map<QString, const TControl*> controls;
  for (const auto& control : form->Controls()) controls[control->Name()] = control.get();
  for (const Spot& spot : skin.spots) {
    SCOPED_TRACE(spot.name.toStdString());
    const auto found = controls.find(spot.name);
    ASSERT_NE(found, controls.end()) << "the picture paints a face for a control the window lacks";
    const TControl* control = found->second;
    EXPECT_EQ(control->BoundsRect(), spot.rect)
        << "layout " << Describe(control->BoundsRect()) << ", picture " << Describe(spot.rect);
    EXPECT_TRUE(control->Visible());
    // Panels lie under lists, edits, text views and the browser; the other faces under hot spots.
    EXPECT_EQ(spot.face == Face::kPanel, control->IsWindowed());
  }
}

TEST_P(SkinLayout, EveryShownControlOverThePictureHasItsPaintedFace) {
  const Skin& skin = GetParam();
  TForm* form = FormNamed(skin.window);
  ASSERT_NE(form, nullptr);
  for (const auto& control : form->Controls()) {
    if (!control->Visible() || dynamic_cast<const TImage*>(control.get())) continue;
    const auto spot = std::find_if(skin.spots.begin(), skin.spots.end(),
                                   [&](const Spot& s) { return s.name == control->Name(); });
    EXPECT_NE(spot, skin.spots.end())
        << control->Name().toStdString() << " at " << Describe(control->BoundsRect())
        << " has nothing painted beneath it";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, SkinLayout, testing::ValuesIn(skinpaint::Skins()), SkinName);
