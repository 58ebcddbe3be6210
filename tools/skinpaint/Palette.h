#pragma once

#include <QColor>

// The book's colours: night ink blue grounds, gilt ornament, cream paper, a carmine accent. A
// publisher may give the ground and the ornament colour of their own (Use); the painters read
// the colours through the functions below.
namespace skinpaint::palette {

struct Colours {
  QColor ink_deep, ink, ink_light;
  QColor gilt, gilt_light, gilt_dark;
  QColor cream, parchment;
  QColor carmine, carmine_light;
};

// The reader's own book's colours.
inline Colours Quillmere() {
  return {{9, 19, 40},   {18, 36, 72},    {36, 64, 116},   {201, 161, 74}, {240, 214, 140},
          {124, 92, 34}, {246, 236, 210}, {226, 208, 164}, {128, 28, 40},  {176, 52, 60}};
}

// A publisher's colours: the ground (the ink blue's place) and the ornament (the gilt's), each
// with a deeper and a lighter shade made from it in the proportions of the book's own; paper
// and accent stay.
inline Colours FromGroundAndOrnament(const QColor& ground, const QColor& ornament) {
  Colours c = Quillmere();
  c.ink = ground;
  c.ink_deep = ground.darker(190);
  c.ink_light = ground.lighter(180);
  c.gilt = ornament;
  c.gilt_light = ornament.lighter(130);
  c.gilt_dark = ornament.darker(165);
  return c;
}

inline Colours& Current() {
  static Colours colours = Quillmere();
  return colours;
}

// Paints everything that follows in these colours.
inline void Use(const Colours& colours) { Current() = colours; }

inline const QColor& InkDeep() { return Current().ink_deep; }
inline const QColor& Ink() { return Current().ink; }
inline const QColor& InkLight() { return Current().ink_light; }
inline const QColor& Gilt() { return Current().gilt; }
inline const QColor& GiltLight() { return Current().gilt_light; }
inline const QColor& GiltDark() { return Current().gilt_dark; }
inline const QColor& Cream() { return Current().cream; }
inline const QColor& Parchment() { return Current().parchment; }
inline const QColor& Carmine() { return Current().carmine; }
inline const QColor& CarmineLight() { return Current().carmine_light; }

// What the windowed controls paint themselves with (15532031): the program's, not the book's.
inline const QColor kControl{255, 255, 236};

}  // namespace skinpaint::palette
