#include "platform/richview/EmbeddedFont.h"

#include "platform/core/Font.h"

// The face is taken from the installed fonts-hosny-amiri package when the program is built and
// carried in the executable, so that the book looks the same wherever it runs.
#if !__has_include("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf") || \
                   !__has_include("/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf")
#error "The Debian package fonts-hosny-amiri is needed to build the program"
#endif

asm(R"(
  .pushsection .rodata.quillmere_fonts, "a", @progbits
  .balign 16
  .hidden quillmere_font_regular, quillmere_font_regular_end
  .hidden quillmere_font_bold, quillmere_font_bold_end
quillmere_font_regular:
  .incbin "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"
quillmere_font_regular_end:
  .balign 16
quillmere_font_bold:
  .incbin "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Bold.ttf"
quillmere_font_bold_end:
  .popsection
)");

extern "C" {
extern const char quillmere_font_regular[] __attribute__((visibility("hidden")));
extern const char quillmere_font_regular_end[] __attribute__((visibility("hidden")));
extern const char quillmere_font_bold[] __attribute__((visibility("hidden")));
extern const char quillmere_font_bold_end[] __attribute__((visibility("hidden")));
}

namespace platform {

namespace {

QString Register(const char* begin, const char* end) {
  return RegisterFace(begin, static_cast<std::size_t>(end - begin));
}

}  // namespace

QString RegisterEmbeddedFont() {
  static const QString family = [] {
    const QString regular = Register(quillmere_font_regular, quillmere_font_regular_end);
    Register(quillmere_font_bold, quillmere_font_bold_end);
    return regular;
  }();
  return family;
}

}  // namespace platform
