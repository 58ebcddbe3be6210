#pragma once

#include <string_view>
#include <vector>

namespace platform {

enum class Script { kNeutral, kLtr, kRtl };

// The direction a character's script gives it: right to left for Arabic, Hebrew and their
// presentation forms, left to right for letters of the other scripts, neutral for digits,
// spaces, punctuation and symbols.
Script ScriptOf(char16_t c);

struct ScriptRun {
  int from = 0;
  int to = 0;  // one past the last character
  bool rtl = false;
  bool operator==(const ScriptRun&) const = default;
};

// Splits text into runs of one script direction. Neutral characters stay with the run before
// them, so a run ends only where the script changes; neutral characters at the start go with
// the first run, and text that is neutral throughout is one run of the direction
// neutral_is_rtl gives. Replaces the runs in out; empty text gives none.
void SplitScriptRuns(std::u16string_view text, bool neutral_is_rtl, std::vector<ScriptRun>& out);

}  // namespace platform
