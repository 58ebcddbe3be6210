// Test entry for tests that need the program's application object and a display.
#include <gtest/gtest.h>

#include "platform/core/Application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  platform::Application->Initialize();
  platform::Application->SetTitle(QStringLiteral("Quillmere"));
  const int rc = RUN_ALL_TESTS();
  platform::Application->Shutdown();
  return rc;
}
