#pragma once

#include <QString>
#include <QStringList>

namespace testing_support {

// Puts text into the reader's text area the way a chapter gets there: from a file. False when
// the file could not be written.
bool LoadReader(const QString& text);
// Clicks the reader's print hot spot.
void ClickPrint();
// For a test's SetUp: without the PDF queue the test fails when run as root (the test command
// starts a spooler then) and is skipped otherwise; the caller returns when either happened.
void RequirePdfQueue();

// Paragraphs of Arabic words, each long enough to wrap; words receives every word in order.
QString ArabicParagraphs(int paragraphs, int words_each, QStringList* words);
// Words as the PDF's text gives them back: joined letter forms folded to their letters, the
// direction marks the text extractor adds dropped.
QStringList Words(const QString& text);

// The words of a text as letters, marks and digits, folded as Words folds them; every other
// sign parts them. A PDF reader takes a line's punctuation into reading order by rules of its
// own (the Arabic comma counts as a separator of numbers, moved with the spaces beside it), so
// where a word's punctuation comes back is the reader's choice, not the PDF's.
QStringList LetterWords(const QString& text);

// n in Arabic-Indic digits, as the printed pages are numbered.
QString ArabicIndic(int n);

// How many words of expected appear in got in the same order: the length of their longest common
// subsequence.
int WordsInOrder(const QStringList& expected, const QStringList& got);

}  // namespace testing_support
