#pragma once

#include "platform/core/Rect.h"

namespace platform {

class TPrinter;
class TextModel;

// Lays the model out for the printer's running job at the printer's resolution and prints it
// page by page into rect (device pixels from the corner of the printable area, cut to that
// area), each page beginning with the line after the last one printed and carrying its number
// at its foot.
void PrintDocument(TPrinter& printer, const TextModel& model, const TRect& rect);

}  // namespace platform
