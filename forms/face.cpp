#include "forms/face.h"

#include "platform/core/MessageBox.h"

// Noto Sans Arabic UI, drawn for interface text: its letters are larger for their size than a
// book face's and its lines shorter, so at 12 pixels it fills the lists' 13-pixel rows and stays
// legible. Taken from the installed package when the program is built and carried in the
// executable, like the book face.
asm(".pushsection .rodata.quillmere_interface_face, \"a\", @progbits\n"
    ".balign 16\n"
    ".hidden quillmere_interface_face, quillmere_interface_face_end\n"
    "quillmere_interface_face:\n"
    ".incbin \"" QUILLMERE_INTERFACE_FACE_FILE
    "\"\n"
    "quillmere_interface_face_end:\n"
    ".popsection\n");

extern "C" {
extern const char quillmere_interface_face[] __attribute__((visibility("hidden")));
extern const char quillmere_interface_face_end[] __attribute__((visibility("hidden")));
}

using namespace platform;

TFont InterfaceFont() {
  return {QStringLiteral("Noto Sans Arabic UI"), -12, quillmere_interface_face,
          static_cast<std::size_t>(quillmere_interface_face_end - quillmere_interface_face)};
}

void ApplyMessageStyle() {
  TMessageStyle style;
  style.font = InterfaceFont();
  style.ok_caption = QStringLiteral("موافق");
  style.right_to_left = true;
  SetMessageStyle(style);
}
