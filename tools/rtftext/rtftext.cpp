// rtftext: prints what the rich text view holds for a file, so that a publisher can check a
// chapter before building it into the book.
//   rtftext FILE              the text, UTF-8, each paragraph end CR LF
//   rtftext --find WORD FILE  one line per occurrence the whole-book search finds: its position
//   rtftext --lines FILE      the line count, then the lines
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/base/Exception.h"
#include "platform/richtext/DocumentLoader.h"
#include "platform/richtext/TextModel.h"

namespace {

// Written a stretch at a time, so that a long text needs no second, UTF-8 copy of itself.
void Write(QStringView text) {
  constexpr qsizetype kStretch = 1 << 16;
  while (!text.isEmpty()) {
    qsizetype n = std::min(text.size(), kStretch);
    // A surrogate pair stays whole.
    if (n < text.size() && text[n - 1].isHighSurrogate()) --n;
    const QByteArray utf8 = text.first(n).toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stdout);
    text = text.sliced(n);
  }
}

int Usage() {
  std::fputs("usage: rtftext FILE | rtftext --find WORD FILE | rtftext --lines FILE\n", stderr);
  return 2;
}

int Run(int argc, char** argv) {
  // No application object: the tool only reads a file, and making one would be most of its
  // run (plugin and locale set-up).
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  enum class Mode { kText, kFind, kLines } mode = Mode::kText;
  QString word, path;
  if (args.size() == 1 && !args[0].startsWith(QLatin1String("--"))) {
    path = args[0];
  } else if (args.size() == 3 && args[0] == QLatin1String("--find")) {
    mode = Mode::kFind;
    word = args[1];
    path = args[2];
  } else if (args.size() == 2 && args[0] == QLatin1String("--lines")) {
    mode = Mode::kLines;
    path = args[1];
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
