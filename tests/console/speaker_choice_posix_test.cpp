/*
 * Checks which speaker is opened for a given sound setting in the environment, with -1 passed in
 * place of a terminal. Each test sets the variable through a guard declared before the speaker, so
 * the speaker is destroyed first and the old value comes back last. The kind of speaker is told by
 * its dynamic type.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <optional>
#include <string>

#include "console/sound_card_speaker.h"
#include "console/speaker_choice.h"

namespace velmorin::console {
namespace {

// Sets an environment variable for the life of the guard, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied, because changing the variable may invalidate the pointer from getenv. A variable set
    // to an empty string still counts as set and is put back as such.
    if (const char* before = getenv(name)) before_ = before;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the guard.
  const char* name_;
  std::optional<std::string> before_;
};

bool IsSoundCard(const Speaker& speaker) {
  return dynamic_cast<const SoundCardSpeaker*>(&speaker) != nullptr;
}

TEST(OpenSpeakerTest, OnChoosesTheSoundCardWithoutATerminal) {
  const ScopedVariable sound(kSoundVariable, "on");
  const std::unique_ptr<Speaker> speaker = OpenSpeaker(-1);
  ASSERT_NE(speaker, nullptr);
  EXPECT_TRUE(IsSoundCard(*speaker));
  EXPECT_TRUE(speaker->Audible()) << "heard until the sound card turns out to be missing";
}

TEST(OpenSpeakerTest, OffSilencesEverySpeaker) {
  const ScopedVariable sound(kSoundVariable, "OFF");
  const std::unique_ptr<Speaker> speaker = OpenSpeaker(-1);
  ASSERT_NE(speaker, nullptr);
  EXPECT_FALSE(IsSoundCard(*speaker));
  EXPECT_FALSE(speaker->Audible());
}

}  // namespace
}  // namespace velmorin::console
