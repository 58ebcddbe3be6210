// Feeds any bytes to the RTF reader (and to the plain-text reader) and checks the model it
// builds against ModelInvariants.h: paragraphs tile the text with CR LF between them, runs lie
// inside paragraphs, pictures, table rows, links, bookmarks and notes lie where the text has
// them, and positions map to the Qt document and back. The same bytes are then read a slice at
// a time, as a view reads a long document, of a slice length the last byte chooses: each
// model on the way must hold the same rules, and the last must be the whole read's.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/ModelInvariants.h"
#include "platform/richtext/DocumentStream.h"
#include "platform/richtext/PlainTextReader.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/TextModel.h"

namespace {

void Fail(const char* what, const char* broken) {
  std::fprintf(stderr, "%s: %s\n", what, broken);
  std::abort();
}

void CheckModel(const platform::TextModel& m, const char* what) {
  if (const char* broken = platform::invariants::BrokenInvariant(m)) Fail(what, broken);
}

// Reads data a slice at a time and compares the end with whole.
void CheckStreamed(const char* data, std::size_t size, bool rtl, int slice,
                   const platform::TextModel& whole) {
  platform::TextModel model;
  platform::DocumentStream stream(data, size, rtl, model);
  // The models on the way are checked at steps 1, 2, 4, 8..., so a long read stays linear.
  for (int step = 1; !stream.ReadUntil(model.Length() + slice); ++step)
    if ((step & (step - 1)) == 0) CheckModel(model, "a model read in part");
  CheckModel(model, "a model read in slices");
  if (const char* differs = platform::invariants::Difference(whole, model))
    Fail("read in slices and read whole, the models differ in", differs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const int slice = size > 0 ? 1 + data[size - 1] % 128 : 1;
  platform::TextModel model;
  platform::RtfReader::Read(bytes, size, model);
  CheckModel(model, "the RTF reader's model");
  if (platform::RtfReader::LooksLikeRtf(bytes, size))
    CheckStreamed(bytes, size, false, slice, model);
  if (size > 0 && (data[0] & 1)) {
    platform::PlainTextReader::Read(bytes, size, true, model);
    CheckModel(model, "the plain-text reader's model");
    if (!platform::RtfReader::LooksLikeRtf(bytes, size))
      CheckStreamed(bytes, size, true, slice, model);
  }
  return 0;
}
