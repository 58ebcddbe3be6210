/*
 * Holds the fixed table that drives the painting: for each window its picture size, JPEG encoding
 * and the rectangles that get a face. The program walks the table once, painting and encoding a
 * picture per entry. SkinPainter picks a window's ornament by the skin's number and derives the
 * title strip's height from the cross and dash rectangles in the menu, reader and page windows, so
 * changes here reach further than the faces.
 */
#include "tools/skinpaint/SkinTable.h"

namespace skinpaint {

// The table is built on the first call and lives until the program ends, so painters may keep
// references to its entries. Spot names repeat between windows and identify a spot only within its
// own skin.
const std::vector<Skin>& Skins() {
  // Order matters where rectangles overlap: in the search window the dash spans x 583 to 612 and
  // the cross starts at 610, so the dash, listed later, covers the cross's left two pixels.
  static const std::vector<Skin> skins = {
      {1, QStringLiteral("splashf"), {550, 315}, Encoding::kProgressive420, {}},
      {2,
       QStringLiteral("mainf"),
       {640, 480},
       Encoding::kProgressive420,
       {
           {QStringLiteral("Label4"),
            Face::kButton,
            {496, 56, 129, 49},
            QStringLiteral("قراءة الكتاب")},
           {QStringLiteral("Label5"),
            Face::kButton,
            {496, 136, 129, 49},
            QStringLiteral("البحث في الكتاب")},
           {QStringLiteral("Label6"),
            Face::kButton,
            {496, 216, 129, 49},
            QStringLiteral("عن المؤلف")},
           {QStringLiteral("Label7"),
            Face::kButton,
            {496, 296, 129, 49},
            QStringLiteral("عن المؤسسة")},
           {QStringLiteral("Label8"),
            Face::kButton,
            {496, 376, 129, 49},
            QStringLiteral("إصدارات المؤسسة")},
           {QStringLiteral("Label9"), Face::kClose, {604, 5, 33, 25}, {}},
           {QStringLiteral("Label10"), Face::kMinimise, {570, 6, 33, 25}, {}},
           {QStringLiteral("Label11"), Face::kButton, {553, 456, 73, 25}, QStringLiteral("خروج")},
       }},
      {3,
       QStringLiteral("searchf"),
       {640, 250},
       Encoding::kBaseline444,
       {
           {QStringLiteral("Edit1"), Face::kPanel, {220, 30, 127, 21}, {}},
           {QStringLiteral("ListBox1"), Face::kPanel, {20, 74, 601, 142}, {}},
           {QStringLiteral("Label4"), Face::kButton, {360, 24, 65, 33}, QStringLiteral("ابحث")},
           {QStringLiteral("Label1"), Face::kClose, {610, 7, 25, 20}, {}},
           {QStringLiteral("Label2"), Face::kMinimise, {583, 6, 29, 25}, {}},
       }},
      {4,
       QStringLiteral("bookf"),
       {800, 600},
       Encoding::kBaseline444,
       {
           {QStringLiteral("ListBox1"), Face::kPanel, {44, 57, 713, 112}, {}},
           {QStringLiteral("RichEdit1"), Face::kPanel, {45, 243, 711, 308}, {}},
           {QStringLiteral("Edit1"), Face::kPanel, {569, 194, 141, 25}, {}},
           {QStringLiteral("Label4"), Face::kButton, {720, 192, 73, 33}, QStringLiteral("بحث")},
           {QStringLiteral("Label1"), Face::kClose, {761, 4, 33, 28}, {}},
           {QStringLiteral("Label2"), Face::kMinimise, {727, 4, 33, 28}, {}},
           {QStringLiteral("Label3"), Face::kButton, {710, 565, 65, 28}, QStringLiteral("رجوع")},
           {QStringLiteral("Label5"), Face::kButton, {32, 555, 80, 28}, QStringLiteral("طباعة")},
       }},
      {5,
       QStringLiteral("htmlf"),
       {800, 600},
       Encoding::kBaseline444,
       {
           {QStringLiteral("WebBrowser1"), Face::kPanel, {47, 66, 706, 481}, {}},
           {QStringLiteral("Label1"), Face::kClose, {761, 4, 33, 29}, {}},
           {QStringLiteral("Label2"), Face::kMinimise, {727, 4, 33, 28}, {}},
           {QStringLiteral("Label3"), Face::kButton, {700, 565, 57, 28}, QStringLiteral("رجوع")},
       }},
  };
  return skins;
}

}  // namespace skinpaint
