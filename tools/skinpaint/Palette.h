#pragma once

#include <QColor>

// The book's colours: night ink blue grounds, gilt ornament, cream paper, a carmine accent.
namespace skinpaint::palette {

inline const QColor kInkDeep{9, 19, 40};
inline const QColor kInk{18, 36, 72};
inline const QColor kInkLight{36, 64, 116};
inline const QColor kGilt{201, 161, 74};
inline const QColor kGiltLight{240, 214, 140};
inline const QColor kGiltDark{124, 92, 34};
inline const QColor kCream{246, 236, 210};
inline const QColor kParchment{226, 208, 164};
// What the windowed controls paint themselves with (15532031).
inline const QColor kControl{255, 255, 236};
inline const QColor kCarmine{128, 28, 40};
inline const QColor kCarmineLight{176, 52, 60};

}  // namespace skinpaint::palette
