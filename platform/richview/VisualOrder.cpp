#include "platform/richview/VisualOrder.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

enum class Kind { kLeft, kRight, kNumber, kNeutral };

Kind KindOf(QChar c) {
  switch (c.direction()) {
    case QChar::DirL:
      return Kind::kLeft;
    case QChar::DirR:
    case QChar::DirAL:
      return Kind::kRight;
    case QChar::DirEN:
    case QChar::DirAN:
      return Kind::kNumber;
    default:
      return Kind::kNeutral;
  }
}

}  // namespace

QString VisualOrder(const QString& word, bool rtl_line) {
  const qsizetype n = word.size();
  // Whether each character belongs to a run against the line's direction.
  std::vector<bool> against(static_cast<std::size_t>(n), false);
  std::vector<Kind> kinds(static_cast<std::size_t>(n));
  for (qsizetype i = 0; i < n; ++i) {
    Kind kind = KindOf(word[i]);
    if (word[i].category() == QChar::Mark_NonSpacing && i > 0)
      kind = kinds[static_cast<std::size_t>(i - 1)];
    kinds[static_cast<std::size_t>(i)] = kind;
  }
  const auto is_against = [rtl_line](Kind k) {
    return rtl_line ? (k == Kind::kLeft || k == Kind::kNumber) : k == Kind::kRight;
  };
  // A run against the line starts and ends with such a character; neutrals between join it.
  qsizetype i = 0;
  while (i < n) {
    if (!is_against(kinds[static_cast<std::size_t>(i)])) {
      ++i;
      continue;
    }
    qsizetype last = i;
    for (qsizetype j = i; j < n; ++j) {
      const Kind k = kinds[static_cast<std::size_t>(j)];
      if (is_against(k))
        last = j;
      else if (k != Kind::kNeutral)
        break;
    }
    for (qsizetype j = i; j <= last; ++j) against[static_cast<std::size_t>(j)] = true;
    i = last + 1;
  }
  // Runs in reading order, each as it reads.
  std::vector<QString> runs;
  std::vector<bool> run_against;
  for (qsizetype j = 0; j < n; ++j) {
    const bool a = against[static_cast<std::size_t>(j)];
    if (runs.empty() || run_against.back() != a) {
      runs.emplace_back();
      run_against.push_back(a);
    }
    runs.back() += word[j];
  }
  // Left to right: in a right-to-left line the runs come in reverse and the line's own runs read
  // backwards; in a left-to-right line only the right-to-left runs do.
  if (rtl_line) std::reverse(runs.begin(), runs.end());
  if (rtl_line) std::reverse(run_against.begin(), run_against.end());
  QString visual;
  visual.reserve(n);
  for (std::size_t r = 0; r < runs.size(); ++r) {
    QString run = runs[r];
    const bool reads_right_to_left = rtl_line ? !run_against[r] : run_against[r];
    if (reads_right_to_left) std::reverse(run.begin(), run.end());
    visual += run;
  }
  return visual;
}

}  // namespace platform
