#include "console/speaker_choice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "speaker_choice_system.h"

namespace velmorin::console {
namespace {

TEST(ParseSoundSettingTest, OnAndOffInAnyCaseElseTheDefault) {
  struct Row {
    const char* value;
    SoundSetting expected;
  };
  const std::vector<Row> rows = {
      {nullptr, SoundSetting::kDefault}, {"", SoundSetting::kDefault},
      {"on", SoundSetting::kOn},         {"ON", SoundSetting::kOn},
      {"On", SoundSetting::kOn},         {"off", SoundSetting::kOff},
      {"OFF", SoundSetting::kOff},       {"of", SoundSetting::kDefault},
      {"on ", SoundSetting::kDefault},   {"1", SoundSetting::kDefault},
      {"offf", SoundSetting::kDefault},  {"yes", SoundSetting::kDefault},
  };
  for (const Row& row : rows) {
    // A null pointer cannot serve as trace text, so the unset row gets a label.
    SCOPED_TRACE(row.value == nullptr ? "(unset)" : row.value);
    EXPECT_EQ(ParseSoundSetting(row.value), row.expected);
  }
}

// Sets an environment variable for the life of the guard, then puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    SetVariable(name, value);
  }
  ~ScopedVariable() { SetVariable(name_, before_ ? before_->c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> before_;
};

// Without a terminal, "on" still plays on the system's speaker, and "off" silences every one.
TEST(OpenSpeakerTest, OnChoosesTheSystemsSpeakerAndOffSilencesEveryOne) {
  struct Row {
    const char* value;
    bool on;
  } const rows[] = {{"on", true},   {"ON", true},   {"On", true},
                    {"off", false}, {"OFF", false}, {"Off", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    const ScopedVariable sound(kSoundVariable, row.value);
    const std::unique_ptr<Speaker> speaker = OpenSpeaker(-1);
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(IsTheSystemsSpeaker(*speaker), row.on);
    // Heard until the speaker turns out to be missing.
    EXPECT_EQ(speaker->Audible(), row.on);
  }
}

}  // namespace
}  // namespace velmorin::console
