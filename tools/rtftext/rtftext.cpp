// rtftext: prints what the rich text view holds for a file, so that a publisher can check a
// chapter before building it into the book.
//   rtftext FILE              the text, UTF-8, each paragraph end CR LF
//   rtftext --find WORD FILE  one line per occurrence the whole-book search finds: its position
//   rtftext --lines FILE      the line count, then the lines
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "platform/base/Exception.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/TextModel.h"
#include "platform/richtext/Utf8.h"

namespace {

// Written a stretch at a time, so that a long text needs no second, UTF-8 copy of itself.
void Write(std::u16string_view text) {
  constexpr std::size_t kStretch = 1 << 16;
  std::string utf8;
  while (!text.empty()) {
    std::size_t n = std::min(text.size(), kStretch);
    // A surrogate pair stays whole.
    if (n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
    utf8.clear();
    platform::AppendUtf8(text.substr(0, n), utf8);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    text.remove_prefix(n);
  }
}

int Usage() {
  std::fputs("usage: rtftext FILE | rtftext --find WORD FILE | rtftext --lines FILE\n", stderr);
  return 2;
}

int Run(int argc, char** argv) {
  // No toolkit at all: the tool only reads a file, and loading one would be most of its run.
  // Arguments are UTF-8, as the file system's names are.
  const std::string_view first = argc > 1 ? argv[1] : "";
  enum class Mode { kText, kFind, kLines } mode = Mode::kText;
  std::u16string word;
  std::string path;
  if (argc == 2 && !first.starts_with("--")) {
    path = argv[1];
  } else if (argc == 4 && first == "--find") {
    mode = Mode::kFind;
    word = platform::FromUtf8(argv[2]);
    path = argv[3];
  } else if (argc == 3 && first == "--lines") {
    mode = Mode::kLines;
    path = argv[2];
  } else {
    return Usage();
  }

  platform::TextModel model;
  // The view a chapter is read in is right to left; plain text takes that direction.
  platform::DocumentLoader::LoadFile(path, true, model);

  switch (mode) {
    case Mode::kText:
      Write(model.Text());
      break;
    case Mode::kFind: {
      // As the search does: each find starts where the previous hit ends.
      platform::TextMatch match = model.FindMatch(word, 0, model.Length(), true);
      while (match.position != -1) {
        std::printf("%d\n", match.position);
        const int next = match.position + match.length;
        match = model.FindMatch(word, next, model.Length() - next, true);
      }
      break;
    }
    case Mode::kLines: {
      const int count = model.LineCount();
      std::printf("%d\n", count);
      for (int i = 0; i < count; ++i) {
        Write(model.Line(i));
        std::fputc('\n', stdout);
      }
      break;
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Every failure is a message and exit code 1, running out of memory included.
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "rtftext: %s\n", e.what());
  } catch (...) {
    std::fputs("rtftext: unexpected failure\n", stderr);
  }
  return 1;
}
