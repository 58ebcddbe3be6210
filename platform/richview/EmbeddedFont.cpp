#include "platform/richview/EmbeddedFont.h"

#include "platform/core/Font.h"
#include "platform/system/EmbeddedBytes.h"

// The book face (regular, bold and their slanted styles), taken from the installed package when the
// program is built and carried in the executable, so that the book looks the same wherever it runs;
// the files are named in platform/CMakeLists.txt.
QUILLMERE_EMBEDDED(quillmere_font_regular);
QUILLMERE_EMBEDDED(quillmere_font_bold);
QUILLMERE_EMBEDDED(quillmere_font_slanted);
QUILLMERE_EMBEDDED(quillmere_font_bold_slanted);

namespace platform {

namespace {

QString Register(std::span<const unsigned char> face) {
  return RegisterFace(reinterpret_cast<const char*>(face.data()), face.size());
}

}  // namespace

QString RegisterEmbeddedFont() {
  static const QString family = [] {
    const QString regular = Register(QUILLMERE_EMBEDDED_BYTES(quillmere_font_regular));
    Register(QUILLMERE_EMBEDDED_BYTES(quillmere_font_bold));
    // The family's italic styles: italic runs take them instead of an upright face the toolkit
    // would merely shear.
    Register(QUILLMERE_EMBEDDED_BYTES(quillmere_font_slanted));
    Register(QUILLMERE_EMBEDDED_BYTES(quillmere_font_bold_slanted));
    return regular;
  }();
  return family;
}

}  // namespace platform
