#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace skinpaint {

enum class Face {
  kClose,     // the cross at the top right
  kMinimise,  // the dash left of the cross
  kButton,    // a labelled push button
  kPanel,     // a framed panel under a windowed control (list, edit, text view, browser)
};

// One rectangle of a window's layout (left, top, width, height in picture pixels) and what
// the picture paints under it.
struct Spot {
  QString name;
  Face face;
  QRect rect;
  QString label;
};

enum class Encoding {
  kProgressive420,  // several scans, chroma halved both ways
  kBaseline444,     // one scan, full chroma, restart markers
};

struct Skin {
  int number;  // n of IMAGEn
  QString window;
  QSize picture;
  Encoding encoding;
  std::vector<Spot> spots;  // painted in this order, so a later face lies over an earlier one
};

// The five skins with the rectangles of the windows' layouts. The forms' constructors are the
// layouts; tests/tools/skinpaint/SkinLayoutTest holds every rectangle here against them.
const std::vector<Skin>& Skins();

}  // namespace skinpaint
