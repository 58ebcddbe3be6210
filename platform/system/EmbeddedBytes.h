#pragma once

#include <cstddef>
#include <span>

// Declares the bytes of a file the build carries in the executable (quillmere_embed_files in
// cmake/Embed.cmake): the assembler places them between the hidden symbols <name> and
// <name>_end.
#define QUILLMERE_EMBEDDED(name)                                               \
  extern "C" const unsigned char name[] __attribute__((visibility("hidden"))); \
  extern "C" const unsigned char name##_end[] __attribute__((visibility("hidden")))

// The bytes of a file declared with QUILLMERE_EMBEDDED.
#define QUILLMERE_EMBEDDED_BYTES(name) ::platform::EmbeddedSpan(name, name##_end)

namespace platform {

inline std::span<const unsigned char> EmbeddedSpan(const unsigned char* begin,
                                                   const unsigned char* end) {
  return {begin, static_cast<std::size_t>(end - begin)};
}

}  // namespace platform
