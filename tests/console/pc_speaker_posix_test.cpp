/*
 * Checks that OpenPcSpeaker returns null for descriptors that are no virtual console: a
 * pseudo-terminal, a pipe, /dev/null and an invalid number.
 */
#include "console/pc_speaker_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

#include "test_pipe.h"

namespace velmorin::console {
namespace {

// A descriptor that closes with its owner.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() {
    // A failed open leaves -1 here, which must not be closed.
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// A pseudo-terminal, as a terminal emulator gives: a terminal, but no virtual console.
TEST(PcSpeakerTest, TerminalEmulatorHasNone) {
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test program.
  OwnedFd master(posix_openpt(O_RDWR | O_NOCTTY));
  ASSERT_GE(master.Get(), 0);
  ASSERT_EQ(grantpt(master.Get()), 0);
  // The other side can be opened only after grantpt and unlockpt.
  ASSERT_EQ(unlockpt(master.Get()), 0);
  OwnedFd slave(open(ptsname(master.Get()), O_RDWR | O_NOCTTY));
  ASSERT_GE(slave.Get(), 0);
  // Makes sure it really is a terminal, so the null below is not simply the answer for any
  // non-terminal.
  ASSERT_EQ(isatty(slave.Get()), 1);
  EXPECT_EQ(OpenPcSpeaker(slave.Get()), nullptr);
}

TEST(PcSpeakerTest, PipesFilesAndClosedDescriptorsHaveNone) {
  testing::TestPipe pipe;
  OwnedFd null_device(open("/dev/null", O_RDWR));
  ASSERT_GE(null_device.Get(), 0);
  EXPECT_EQ(OpenPcSpeaker(pipe.WriteEnd()), nullptr);
  EXPECT_EQ(OpenPcSpeaker(null_device.Get()), nullptr);
  EXPECT_EQ(OpenPcSpeaker(-1), nullptr);
}

}  // namespace
}  // namespace velmorin::console
