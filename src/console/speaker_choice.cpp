/*
 * Compares the whole value with each word, ignoring case, so "on " with a trailing space gives the
 * default.
 */
#include "console/speaker_choice.h"

#include <string_view>

namespace velmorin::console {
namespace {

// `lower` must hold no capitals: only `text` is folded, A to Z.
bool SameLetters(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c =
        text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

SoundSetting ParseSoundSetting(const char* value) {
  // Comes first, as a string_view cannot be made from a null pointer.
  if (value == nullptr) return SoundSetting::kDefault;
  if (SameLetters(value, "on")) return SoundSetting::kOn;
  if (SameLetters(value, "off")) return SoundSetting::kOff;
  return SoundSetting::kDefault;
}

}  // namespace velmorin::console
