/*
 * Chooses the presentation-form character for a letter from how it joins its neighbours in the
 * text. PresentationForm looks up the pair of letter and joining form in a table built once, on
 * first use, from Qt's decomposition data; JoiningForm works out the form from the Unicode joining
 * types. A letter that does not join, or has no entry in the table, comes back unchanged.
 */
#include "platform/print/PresentationForm.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace platform {

namespace {

// In the order of the decomposition tags below.
enum Form { kIsolated, kInitial, kMedial, kFinal };

// The form a letter of a cursive script takes beside its neighbours in text (marks between are
// passed over).
Form JoiningForm(const QString& text, int at) {
  const QChar::JoiningType type = text[at].joiningType();
  // The start and the end of the text count as a neighbour that does not join.
  const auto neighbour = [&](int step) {
    for (int i = at + step; i >= 0 && i < text.size(); i += step)
      if (text[i].joiningType() != QChar::Joining_Transparent) return text[i].joiningType();
    return QChar::Joining_None;
  };
  const auto joins_left_side = [](QChar::JoiningType t) {
    return t == QChar::Joining_Dual || t == QChar::Joining_Left || t == QChar::Joining_Causing;
  };
  const auto joins_right_side = [](QChar::JoiningType t) {
    return t == QChar::Joining_Dual || t == QChar::Joining_Right || t == QChar::Joining_Causing;
  };
  // A join needs both letters to agree. Text is in logical order, so the character before stands
  // to the right: in beh, alef, beh the alef is final, and the last beh is isolated because alef
  // does not join on its left.
  const bool before = joins_right_side(type) && joins_left_side(neighbour(-1));
  const bool after = joins_left_side(type) && joins_right_side(neighbour(1));
  return before ? (after ? kMedial : kFinal) : (after ? kInitial : kIsolated);
}

}  // namespace

char32_t PresentationForm(const QString& text, int at, char32_t letter) {
  static const std::map<std::pair<char32_t, int>, char32_t> forms = [] {
    std::map<std::pair<char32_t, int>, char32_t> table;
    const auto add = [&](char32_t from, char32_t to) {
      for (char32_t code = from; code <= to; ++code) {
        const QString base = QChar::decomposition(code);
        // Ligatures decompose into several characters and cannot stand for one letter.
        if (base.size() != 1) continue;
        const QChar::Decomposition tag = QChar::decompositionTag(code);
        // The position of a tag here is the Form value used in the key, so both orders must stay
        // the same.
        const QChar::Decomposition tags[] = {QChar::Isolated, QChar::Initial, QChar::Medial,
                                             QChar::Final};
        const auto form = std::find(std::begin(tags), std::end(tags), tag);
        if (form == std::end(tags)) continue;
        table.emplace(
            std::make_pair(char32_t{base[0].unicode()}, static_cast<int>(form - std::begin(tags))),
            code);
      }
    };
    add(0xFB50, 0xFDFF);
    add(0xFE70, 0xFEFF);
    return table;
  }();
  // A QChar holds one UTF-16 unit, so a letter beyond the first plane must be turned away before
  // the cast.
  if (letter > 0xFFFF || QChar(static_cast<char16_t>(letter)).joiningType() == QChar::Joining_None)
    return letter;
  const auto found = forms.find({letter, JoiningForm(text, at)});
  return found == forms.end() ? letter : found->second;
}

}  // namespace platform
