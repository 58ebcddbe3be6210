#pragma once

#include <QString>

namespace platform {

// Which installed face shows a document's font. Documents name Windows faces ("Traditional
// Arabic", "Simplified Arabic") that are missing here, and fontconfig's fallback for Arabic
// can be a Latin face; such runs are shown in the book face instead.
class FontMap {
 public:
  // The face missing fonts are mapped onto; by default the Arabic face embedded in the program.
  static void SetBookFace(const QString& family);
  static QString BookFace();
  // The family to show a run in: the named one when it is installed (and, for right-to-left
  // runs, covers Arabic), else the book face.
  static QString Resolve(const QString& family, bool rtl);
};

}  // namespace platform
