#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Decodes bytes of a Windows code page (1256, 1252, 932, ...) through iconv. Bytes the code page
// does not define become U+FFFD; an unknown code page decodes as Latin-1.
std::u16string DecodeCodepage(int codepage, const char* data, std::size_t size);

// Appends the decoded bytes to out. Single-byte code pages go through a table that iconv fills
// once per code page; multi-byte ones through a converter kept open per code page, so that a
// lead byte and its trail byte are decoded together.
void AppendDecoded(int codepage, const char* data, std::size_t size, std::u16string& out);

// The table of a single-byte code page (byte to UTF-16), or nullptr for a multi-byte one. A
// byte from 0x20 up never decodes to a control character or a line or paragraph separator.
const char16_t* SingleByteTable(int codepage);

// The code page of an RTF or Windows font character set (178 -> 1256, 204 -> 1251, ...);
// 0 for the ANSI and default sets, whose bytes follow the document's code page.
int CodepageOfCharset(int charset);

}  // namespace platform
