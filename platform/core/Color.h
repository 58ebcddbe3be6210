#pragma once

#include <QColor>

namespace platform {

// A colour as layouts store it: 0x00BBGGRR, or a negative system colour.
using TColor = int;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = -0x7FFFFFF1;
constexpr TColor clWindow = -0x7FFFFFFB;

QColor ToQColor(TColor color);

}  // namespace platform
