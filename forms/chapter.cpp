/*
 * Loads a chapter from memory, or from its file when it was too large to copy.
 */
#include "forms/chapter.h"

#include "content/Extraction.h"

void LoadChapter(platform::TRichEdit* view, int n) {
  QByteArray bytes;
  if (content::InflateChapter(n, &bytes))
    view->Lines()->LoadFromBytes(bytes);
  else
    view->Lines()->LoadFromFile(content::ChapterFile());
}
