/*
 * Sorts UTF-16 characters into right-to-left, left-to-right or neutral and cuts text into runs of
 * one direction. SplitScriptRuns first scans for text made only of Arabic-block characters and
 * ASCII non-letters, which is a single run. Anything else goes on from where the scan stopped, one
 * ScriptOf call per character. Both scans must class characters as ScriptOf does, or the run
 * boundaries would shift.
 */
#include "platform/richtext/ScriptRuns.h"

#include "platform/richtext/CharProperties.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

Script ScriptOf(char16_t c) {
  // The whole block counts as right to left, its digits and punctuation included.
  if (c >= 0x0600 && c < 0x0700) return Script::kRtl;  // Arabic: most of the text
  if (c < 0x80)
    return static_cast<unsigned>((c | 0x20) - 'a') < 26u ? Script::kLtr : Script::kNeutral;
  if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
      (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200F)
    return Script::kRtl;
  switch (StrongDirectionOf(c)) {
    case StrongDirection::kLtr:
      return Script::kLtr;
    case StrongDirection::kRtl:
      return Script::kRtl;
    case StrongDirection::kNone:
      break;
  }
  return Script::kNeutral;
}

void SplitScriptRuns(std::u16string_view text, bool neutral_is_rtl, std::vector<ScriptRun>& out) {
  out.clear();
  const char16_t* s = text.data();
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  // Most stretches are Arabic with spaces and punctuation: one run, found at a glance.
  int i = 0;
  bool arabic = false;
#if defined(__SSE2__)
  {
    const __m128i arabic_block = _mm_set1_epi16(0x06);
    const __m128i ascii_limit = _mm_set1_epi16(0x80);
    // SSE2 compares 16-bit lanes as signed; flipping the top bit keeps characters from 0x8000 up
    // from passing as ASCII.
    const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i case_bit = _mm_set1_epi16(0x20);
    const __m128i before_a = _mm_set1_epi16('a' - 1);
    const __m128i after_z = _mm_set1_epi16('z' + 1);
    __m128i seen_arabic = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      const __m128i in_arabic = _mm_cmpeq_epi16(_mm_srli_epi16(c, 8), arabic_block);
      const __m128i ascii =
          _mm_cmplt_epi16(_mm_xor_si128(c, sign), _mm_xor_si128(ascii_limit, sign));
      const __m128i folded = _mm_or_si128(c, case_bit);
      const __m128i letter =
          _mm_and_si128(_mm_cmpgt_epi16(folded, before_a), _mm_cmplt_epi16(folded, after_z));
      const __m128i neutral = _mm_andnot_si128(letter, ascii);
      // The block that fails is not consumed: i stays at its start and the loop below rescans it.
      if (_mm_movemask_epi8(_mm_or_si128(in_arabic, neutral)) != 0xFFFF) break;
      seen_arabic = _mm_or_si128(seen_arabic, in_arabic);
    }
    arabic = _mm_movemask_epi8(seen_arabic) != 0;
  }
#endif
  for (; i < n; ++i) {
    const char16_t c = s[i];
    if (c >= 0x0600 && c < 0x0700) {
      arabic = true;
    } else if (c >= 0x80 || static_cast<unsigned>((c | 0x20) - 'a') < 26u) {
      break;
    }
  }
  if (i == n) {
    out.push_back({0, n, arabic || neutral_is_rtl});
    return;
  }
  // Everything before i is Arabic or neutral, so it needs no second look and from can stay 0.
  Script current = arabic ? Script::kRtl : Script::kNeutral;
  int from = 0;
  for (; i < n; ++i) {
    const Script script = ScriptOf(s[i]);
    if (script == Script::kNeutral || script == current) continue;
    // The first strong character only sets the direction, so leading neutrals join its run. For
    // "ab 12 " followed by Arabic, the runs are 0 to 6 and 6 to n.
    if (current != Script::kNeutral) {
      out.push_back({from, i, current == Script::kRtl});
      from = i;
    }
    current = script;
  }
  // Reached when the scan stopped at a non-ASCII character that ScriptOf finds neutral and no
  // strong one followed.
  if (current == Script::kNeutral) current = neutral_is_rtl ? Script::kRtl : Script::kLtr;
  out.push_back({from, n, current == Script::kRtl});
}

}  // namespace platform
