#pragma once

#include <QStringView>
#include <string_view>

namespace platform {

// The model's UTF-16 text seen as the toolkit's and the toolkit's as the model's: the same
// characters in place, no copy. A view lasts as long as the text it looks at.
inline QStringView AsQt(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string_view AsModelText(QStringView text) {
  return std::u16string_view(text.utf16(), static_cast<std::size_t>(text.size()));
}

}  // namespace platform
