#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-8 to and from the model's UTF-16. A byte that does not start a whole, shortest, valid
// sequence decodes as one U+FFFD; a surrogate without its other half encodes as '?'.
std::u16string FromUtf8(std::string_view bytes);
void AppendUtf8(std::u16string_view text, std::string& out);
std::string ToUtf8(std::u16string_view text);

}  // namespace platform
