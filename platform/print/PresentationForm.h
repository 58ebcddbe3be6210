#pragma once

#include <QString>

namespace platform {

// The character a glyph of letter, the character at `at` of text, stands for in print: the
// letter's presentation form for the form it takes beside its neighbours where its script joins
// letters, so that each form of a letter has a character of its own (a reader of the printed
// file folds them back into the letter); the letter itself elsewhere.
char32_t PresentationForm(const QString& text, int at, char32_t letter);

}  // namespace platform
