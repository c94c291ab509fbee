/*
 * Runs a table of setting values through the parser: on and off count in any case but only as the
 * whole word, and null, empty or other text gives the default.
 */
#include "console/speaker_choice.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace velmorin::console
