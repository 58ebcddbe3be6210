#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// Puts text into the reader's text area the way a chapter gets there: from a file. False when
// the file could not be written.
bool LoadReader(const QString& text);
// Clicks the reader's print hot spot.
void ClickPrint();

// Paragraphs of Arabic words, each long enough to wrap; words receives every word in order.
QString ArabicParagraphs(int paragraphs, int words_each, QStringList* words);
// Words as the PDF's text gives them back: joined letter forms folded to their letters, the
// direction marks the text extractor adds dropped.
QStringList Words(const QString& text);

// Prints in a face whose joined letters the PDF maps back to text while it lives. The book face
// maps its joined forms to no characters, so its Arabic cannot be read back from a PDF.
class ScopedReadableFace {
 public:
  ScopedReadableFace();
  ~ScopedReadableFace();
  ScopedReadableFace(const ScopedReadableFace&) = delete;
  ScopedReadableFace& operator=(const ScopedReadableFace&) = delete;

 private:
  QString previous_;
};

}  // namespace testing_support
