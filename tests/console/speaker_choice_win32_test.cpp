#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "console/background_speaker.h"
#include "console/speaker_choice.h"

namespace velmorin::console {
namespace {

// Sets an environment variable for the life of the guard, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* before = getenv(name)) before_ = before;
    _putenv_s(name, value);
  }
  ~ScopedVariable() { _putenv_s(name_, before_ ? before_->c_str() : ""); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

bool IsBeep(const Speaker& speaker) {
  return dynamic_cast<const BackgroundSpeaker*>(&speaker) != nullptr;
}

// Windows has no sound card speaker here: Beep plays the tones, and off silences it.
TEST(OpenSpeakerTest, OnChoosesBeepAndOffSilencesIt) {
  struct Row {
    const char* value;
    bool beep;
  } const rows[] = {{"on", true}, {"ON", true}, {"off", false}, {"Off", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    const ScopedVariable sound(kSoundVariable, row.value);
    const std::unique_ptr<Speaker> speaker = OpenSpeaker(-1);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(IsBeep(*speaker), row.beep);
    EXPECT_EQ(speaker->Audible(), row.beep);
  }
}

}  // namespace
}  // namespace velmorin::console
