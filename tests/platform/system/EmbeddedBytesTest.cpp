#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/EmbeddedBytes.h"

QUILLMERE_EMBEDDED(embed_odd);
QUILLMERE_EMBEDDED(embed_empty);
QUILLMERE_EMBEDDED(embed_sample);

namespace {

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string AsString(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(EmbeddedBytes, EveryFileIsCarriedByteForByte) {
  // The sample holds a NUL byte: nothing on the way may treat the bytes as text.
  const std::string sample = ReadFile(QUILLMERE_EMBED_SAMPLE);
  ASSERT_NE(sample.find('\0'), std::string::npos);
  EXPECT_EQ(AsString(QUILLMERE_EMBEDDED_BYTES(embed_sample)), sample);
  EXPECT_EQ(AsString(QUILLMERE_EMBEDDED_BYTES(embed_odd)), "odd");
  EXPECT_TRUE(QUILLMERE_EMBEDDED_BYTES(embed_empty).empty());
}

TEST(EmbeddedBytes, EveryFileStartsOnA16ByteBoundary) {
  for (const auto bytes :
       {QUILLMERE_EMBEDDED_BYTES(embed_odd), QUILLMERE_EMBEDDED_BYTES(embed_empty),
        QUILLMERE_EMBEDDED_BYTES(embed_sample)}) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.data()) % 16, 0u);
  }
}

}  // namespace
