/*
 * Builds the note about an unanswered question and writes it to standard error, but only once
 * standard input has ended.
 */
#include "frontend/unanswered_question.h"

#include <array>
#include <charconv>

#include "platform/standard_error.h"

namespace velmorin::frontend {

std::string UnansweredNote(std::string_view missing, std::string_view asking) {
  return "velmorin: " + std::string(missing) + "; no keyboard to " + std::string(asking) + "\n";
}

void NoteIfUnanswerable(std::string_view missing, std::string_view asking) {
  if (platform::StandardInputHasEnded()) {
    platform::WriteStandardError(UnansweredNote(missing, asking));
  }
}

// Gives the shortest digits that read back as the same float, so 45.5 becomes "45.5"; 32
// characters hold any float.
std::string WidthAsGiven(float width) {
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), width);
  return std::string(digits.data(), result.ptr);
}

}  // namespace velmorin::frontend
