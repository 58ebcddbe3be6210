#include "forms/face.h"

#include "platform/core/MessageBox.h"
#include "platform/system/EmbeddedBytes.h"

// Noto Sans Arabic UI, drawn for interface text: its letters are larger for their size than a
// book face's and its lines shorter, so at 12 pixels it fills the lists' 13-pixel rows and stays
// legible. Taken from the installed package when the program is built and carried in the
// executable, like the book face (the file is named in forms/CMakeLists.txt).
QUILLMERE_EMBEDDED(quillmere_interface_face);

using namespace platform;

TFont InterfaceFont() {
  const auto face = QUILLMERE_EMBEDDED_BYTES(quillmere_interface_face);
  return {QStringLiteral("Noto Sans Arabic UI"), -12, reinterpret_cast<const char*>(face.data()),
          face.size()};
}

void ApplyMessageStyle() {
  TMessageStyle style;
  style.font = InterfaceFont();
  style.ok_caption = QStringLiteral("موافق");
  style.right_to_left = true;
  SetMessageStyle(style);
}
