#pragma once

#include "platform/controls/RichEdit.h"

// Chapter inflation of chapter n into the chapter file, then the chapter loaded into view,
// replacing its content. The view reads the bytes just written instead of reading the file
// back: the same bytes, without the second pass over them. The chapter is inflated whole first,
// so a damaged one fails before anything of it shows; a shown view then paints its start and
// takes in the rest from the event loop. Throws what content::InflateChapter and
// TRichEditLines::LoadFromFile throw; on a failure the view keeps what it held.
void LoadChapter(platform::TRichEdit* view, int n);
