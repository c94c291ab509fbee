/*
 * Checks that polling hands back scripted keys in order, an empty string included, and that a
 * raised stop signal wins over a key that is already waiting.
 */
#include "frontend/key_poll.h"

#include <gtest/gtest.h>

#include <csignal>

#include "frontend/program_end.h"
#include "platform/keyboard_break.h"
#include "scripted_console.h"
#include "stop_signals.h"

namespace velmorin::frontend {
namespace {

using testing::ScriptedConsole;

TEST(KeyPollTest, ReturnsTheKeyWithoutABreak) {
  ScriptedConsole console;
  console.AddKeys({"a", "", testing::ExtendedKey(console::kScanLeft)});
  EXPECT_EQ(PollKeyOrBreak(console), "a");
  EXPECT_EQ(PollKeyOrBreak(console), "");
  EXPECT_EQ(PollKeyOrBreak(console), testing::ExtendedKey(console::kScanLeft));
}

TEST(KeyPollTest, ABreakOrATerminationSignalThrowsAndLeavesTheKeyWaiting) {
  platform::InstallStopSignals();
  for (const int signal : testing::kStopSignals) {
    SCOPED_TRACE(signal);
    ScriptedConsole console;
    console.Type("a");
    std::raise(signal);
    EXPECT_THROW(PollKeyOrBreak(console), BreakRequest);
    // The loop raises several signals in one process, so a break left pending here could satisfy
    // the next round's EXPECT_THROW by itself.
    platform::ClearBreak();
    EXPECT_EQ(console.KeysLeft(), 1u);
  }
}

}  // namespace
}  // namespace velmorin::frontend
