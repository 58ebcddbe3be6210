#pragma once

#include "platform/controls/RichEdit.h"

// Chapter inflation of chapter n into the chapter file, then the chapter loaded into view,
// replacing its content. The view reads the bytes just written instead of reading the file
// back: the same bytes, without the second pass over them. Throws what content::InflateChapter
// and TRichEditLines::LoadFromFile throw; on a failure the view keeps what it held.
void LoadChapter(platform::TRichEdit* view, int n);
