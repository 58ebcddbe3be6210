#include <gtest/gtest.h>

#include "platform/base/Exception.h"
#include "platform/system/Resources.h"
#include "tests/support/TestSupport.h"

using testing_support::ScopedResources;

TEST(Resources, LookupIgnoresCaseAndYieldsTheBytesInPlace) {
  ScopedResources resources;
  // The length is passed outright: two escaped bytes and the seven letters of "picture" make the 9
  // that Size must report below.
  resources.Add("JPG", "IMAGE4", QByteArray("\xFF\xD8picture", 9));
  const platform::ResourceEntry* stored = platform::FindResource("JPG", "IMAGE4");
  ASSERT_NE(stored, nullptr);
  for (const char* type : {"jpg", "Jpg", "JPG"}) {
    for (const char* name : {"image4", "Image4", "IMAGE4"}) {
      const platform::TResourceStream stream(name, type);
      EXPECT_EQ(stream.Memory(), stored->data) << type << " " << name;
      EXPECT_EQ(stream.Size(), 9u);
    }
  }
}

TEST(Resources, MissingResourceNamesTheAskedNameInItsMessage) {
  ScopedResources resources;
  resources.Add("RTF", "TRIAL1", "x");
  try {
    platform::TResourceStream stream("trial4", "rtf");
    FAIL() << "no exception";
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.Message(), "Resource trial4 not found");
  }
  // The type is part of the identity.
  EXPECT_THROW(platform::TResourceStream("trial1", "txt"), platform::Exception);
}

TEST(Resources, ALookupSeesTheTableInstalledNowAndTheFirstOfTwoSameNames) {
  ScopedResources outer;
  outer.Add("TXT", "TEXT1", "outer");
  ASSERT_NE(platform::FindResource("txt", "text1"), nullptr);
  EXPECT_EQ(platform::FindResource("txt", "text1")->size, 5u);
  {
    // A table installed over the first one hides it, and adding to it is seen at once.
    ScopedResources inner;
    inner.Add("TXT", "TEXT1", "inner table");
    inner.Add("TXT", "TEXT1", "a second entry of the same name");
    EXPECT_EQ(platform::FindResource("txt", "text1")->size, 11u);
    EXPECT_EQ(platform::FindResource("jpg", "image1"), nullptr);
    inner.Add("JPG", "IMAGE1", "x");
    EXPECT_NE(platform::FindResource("Jpg", "Image1"), nullptr);
  }
  EXPECT_EQ(platform::FindResource("txt", "text1")->size, 5u);
  EXPECT_EQ(platform::FindResource("jpg", "image1"), nullptr);
}
