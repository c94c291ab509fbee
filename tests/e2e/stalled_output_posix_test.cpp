// The built program blocked on a write that nobody takes (standard output a full pipe, the
// text file a FIFO whose reader stopped reading): one stop request ends it by itself, with the
// status of the signal, and what reached the text file is the start of the conversion.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "child_process.h"
#include "engine_harness.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::ChildProcess;
using testing::WriteFile;
using namespace std::chrono_literals;

struct StopSignal {
  const char* name;
  int number;
  int status;
};
constexpr StopSignal kStopSignals[] = {
    {"SIGINT", SIGINT, 130}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};

// Well within the 100 ms a stop may take, with room for a loaded machine.
constexpr auto kEndWithin = 2s;

std::string LongPage() {
  std::string page = "<html><body>";
  for (int paragraph = 0; paragraph < 20000; ++paragraph) {
    page += "<p>Paragraph " + std::to_string(paragraph) + " of a page that fills any pipe.";
  }
  return page;
}

class StalledOutputTest : public ::testing::Test {
 protected:
  testing::TempWorkingDirectory directory_;
};

TEST_F(StalledOutputTest, AFullStandardOutputPipe) {
  // The report of this switch is far more than a pipe holds.
  const std::string long_switch = "/" + std::string(100'000, 'X');
  for (const StopSignal& signal : kStopSignals) {
    SCOPED_TRACE(signal.name);
    ChildProcess child(VELMORIN_BINARY, {long_switch});
    ASSERT_FALSE(child.EndsWithoutReading(300ms)) << "the program did not block";
    child.Signal(signal.number);
    EXPECT_TRUE(child.EndsWithoutReading(kEndWithin));
    const ChildProcess::Result result = child.Finish(10s);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, signal.status);
  }
}

TEST_F(StalledOutputTest, ATextFileFifoThatIsNoLongerRead) {
  const std::string page = LongPage();
  WriteFile("page.htm", page);
  const std::string expected = testing::ConvertWithEngine(page, 70, false);
  ASSERT_EQ(mkfifo("OUT.TXT", 0600), 0);
  for (const StopSignal& signal : kStopSignals) {
    SCOPED_TRACE(signal.name);
    const int reader = open("OUT.TXT", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ChildProcess child(VELMORIN_BINARY, {"page.htm", "out.txt", "70", "/nc"});
    ASSERT_FALSE(child.EndsWithoutReading(500ms)) << "the program did not block";
    child.Signal(signal.number);
    EXPECT_TRUE(child.EndsWithoutReading(kEndWithin));
    const ChildProcess::Result result = child.Finish(10s);
    EXPECT_TRUE(result.exited) << result.output;
    EXPECT_EQ(result.status, signal.status) << result.output;
    std::string received(1 << 20, '\0');
    const ssize_t got = read(reader, received.data(), received.size());
    ASSERT_GT(got, 0);
    received.resize(static_cast<std::size_t>(got));
    EXPECT_TRUE(expected.starts_with(received)) << "the FIFO holds other bytes";
    close(reader);
  }
}

}  // namespace
}  // namespace velmorin
