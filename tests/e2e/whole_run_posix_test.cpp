// Whole runs of the built program with standard output a pipe: the text file, the transcript
// and the exit status, including the failure paths with real faults.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "engine/readable/readable_converter.h"
#include "engine_harness.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using testing::ChildProcess;
using testing::ReadFile;
using testing::WriteFile;
using namespace std::chrono_literals;

// The two string literals are joined when the code is compiled, so the macro has to expand to a
// quoted string, without a trailing slash.
const std::string kSample = VELMORIN_SOURCE_DIR "/examples/sample.htm";

// Runs the program to its end with `input` as all it can read. With the default empty input a
// question meets the end of input at once, which the tests below see as status 3 instead of a
// hang.
ChildProcess::Result RunVelmorin(const std::vector<std::string>& arguments,
                                 const std::string& input = "") {
  ChildProcess child(VELMORIN_BINARY, arguments, input);
  return child.Finish();
}

// The file names used by the tests are relative to this temporary directory. GoogleTest builds a
// new fixture for each test, so nothing passes from one test to the next, but files do stay
// between the rows of a loop: hence the removals of OUT.TXT there.
class WholeRunTest : public ::testing::Test {
 protected:
  testing::TempWorkingDirectory directory_;
};

TEST_F(WholeRunTest, ConvertsTheSamplePageAsTheEngineDoes) {
  std::filesystem::copy_file(kSample, "sample.htm");
  const ChildProcess::Result result = RunVelmorin({"sample.htm", "out.txt", "70", "/c"});
  EXPECT_EQ(result.status, 0) << result.output;
  const std::string page = ReadFile("sample.htm");
  // The name is given as out.txt but the file is looked for as OUT.TXT, the form in which the
  // program creates and reports it.
  EXPECT_EQ(ReadFile("OUT.TXT"), testing::ConvertWithEngine(page, 70, true));
  const std::string summary = "HTML File: SAMPLE.HTM (" + std::to_string(page.size()) +
                              " bytes)\nText File: OUT.TXT\n"
                              "Maximal number of characters for each line: 70\n"
                              "Centred text enabled.\nFinished!\n";
  // Guards the subtraction in the next statement: with output shorter than the summary the
  // unsigned difference would wrap around and substr would throw instead of showing a plain
  // failure.
  ASSERT_GE(result.output.size(), summary.size());
  EXPECT_EQ(result.output.substr(result.output.size() - summary.size()), summary);
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << "no control sequences in a pipe";
}

// Long enough that the lines are built on their own thread and handed over many times.
TEST_F(WholeRunTest, TheUnicodeSwitchWritesUtf8) {
  std::string page = "<meta charset=\"utf-8\"><title>Ελλάδα</title><body>";
  // Mixes characters stored as several bytes, named and numeric references, a no-break space and a
  // tab, so that each has to come through as UTF-8.
  for (int i = 0; i < 20000; ++i) page += "<p>don’t &eacute; 中文 x&nbsp;y &#x1F600; a\tb</p>\n";
  WriteFile("greek.htm", page);
  const ChildProcess::Result result = RunVelmorin({"greek.htm", "out.txt", "40", "/U", "/NC"});
  EXPECT_EQ(result.status, 0) << result.output;
  const std::string text = ReadFile("OUT.TXT");
  // Sixteen bytes: six Greek letters of two bytes each, then two line ends of two bytes each.
  EXPECT_EQ(text.substr(0, 16), "Ελλάδα\r\n\r\n");
  EXPECT_EQ(text, testing::ConvertUnicodeWithEngine(page, 40, false));
}

// The readable reading of `page` as the engine gives it.
std::string ReadableWithEngine(std::string_view page, float width, bool centring,
                               readable::ReadableText text) {
  // The encoding is probed from a source of its own because the converter needs it in its
  // constructor, before any of the page is fed.
  testing::StringSource probe(page);
  testing::RecordingSink sink;
  readable::ReadableConverter converter(engine::ProbePageEncoding(probe), {width, centring}, text,
                                        sink);
  converter.Feed(page);
  converter.Finish();
  return sink.Raw();
}

TEST_F(WholeRunTest, TheReadableSwitchLaysThePageOut) {
  // A \x escape takes in as many hex digits as follow it, so the character after each sequence
  // must not be 0-9 or a-f; here they are letters such as l and n, spaces or a tag.
  const std::string page =
      "<html lang=\"en\"><meta charset=\"utf-8\"><title>K\xC3\xB6ln</title>"
      "<script>var hidden = 1;</script><h1>Caf\xC3\xA9 \xE2\x80\x93 menu</h1>"
      "<p>A \xEF\xAC\x81ne page \xE2\x80\xA6</p><ul><li>one</li><li>two</li></ul>"
      "<center>in the middle</center><pre>a\tb  c</pre>";
  WriteFile("page.htm", page);
  // The rows vary the order, case and spelling of the switches as well as their meaning. Each
  // needs at least two switches, since the trace message joins the first two.
  const struct {
    std::vector<std::string> switches;
    float width;
    bool centring;
    readable::ReadableText text;
  } rows[] = {
      {{"/R", "/NC"}, 70, false, readable::ReadableText::kCp437},
      {{"/nc", "/readable", "/U"}, 70, false, readable::ReadableText::kUtf8},
      {{"/C", "/R"}, 45.5f, true, readable::ReadableText::kCp437},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.switches[0] + row.switches[1]);
    // Only the widths 70 and 45.5 have a text form here. A row with another width would send 45.5
    // to the program and its own number to the engine, so a new width needs a change here too.
    // Both values are exact in a float, which makes the comparison reliable.
    std::vector<std::string> arguments = {"page.htm", "out.txt", row.width == 70 ? "70" : "45.5"};
    arguments.insert(arguments.end(), row.switches.begin(), row.switches.end());
    const ChildProcess::Result result = RunVelmorin(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(result.output.ends_with("Finished!\n")) << result.output;
    const std::string text = ReadFile("OUT.TXT");
    EXPECT_EQ(text, ReadableWithEngine(page, row.width, row.centring, row.text));
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    // The o with umlaut is the single byte 94 hex in code page 437 and the two bytes C3 B6 in
    // UTF-8, so this tells the two outputs apart without relying on the engine.
    EXPECT_NE(text.find(row.text == readable::ReadableText::kCp437 ? "K\x94ln" : "K\xC3\xB6ln"),
              std::string::npos);
    std::filesystem::remove("OUT.TXT");
  }
}

TEST_F(WholeRunTest, ExitStatusTellsHowTheRunEnded) {
  WriteFile("page.htm", "<html>x");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    // Left empty, the last line is not checked and only the status counts.
    std::string last_line;
  };
  const Row rows[] = {
      {"help", {"/?"}, 0, ""},
      {"invalid switch", {"page.htm", "/x"}, 2, "Invalid command switch - /X"},
      {"missing HTML file",
       {"none.htm", "out.txt", "70", "/c"},
       1,
       "Check that you entered the correct file name."},
      {"input ends at the first question", {}, 3, "Program stopped by user!"},
      {"input ends at the width question", {"page.htm", "out.txt"}, 3, "Program stopped by user!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChildProcess::Result result = RunVelmorin(row.arguments);
    EXPECT_EQ(result.status, row.status) << result.output;
    std::string output = result.output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    // With the trailing newlines gone, the last line starts after the last newline left: "a\nb\n"
    // becomes "a\nb" and gives "b". Output of a single line has no newline left and is taken
    // whole.
    const std::size_t last = output.rfind('\n');
    const std::string last_line = last == std::string::npos ? output : output.substr(last + 1);
    if (!row.last_line.empty()) {
      EXPECT_EQ(last_line, row.last_line);
    }
  }
}

TEST_F(WholeRunTest, RealFaultsAreReported) {
  WriteFile("page.htm", "<html><p>one</p><p>two</p>");
  std::filesystem::create_directory("folder.htm");
  // /dev/full can be opened for writing, but writes to it fail as on a full disk, so this row gets
  // past the creation of the text file and fails later, with another message.
  std::filesystem::create_symlink("/dev/full", "full.txt");
  // A kernel entry without write permission refuses even root, so the row also holds where the
  // tests run as root, which an ordinary read-only file would not ensure.
  std::filesystem::create_symlink("/proc/sys/kernel/ostype", "readonly.txt");
  // Both names lead to the same file on disk, so comparing names cannot reveal it. Opening the
  // text file for writing regardless would empty the page, which the check of page.htm after each
  // run would show.
  std::filesystem::create_hard_link("page.htm", "same.htm");
  struct Row {
    const char* name;
    std::vector<std::string> arguments;
    std::string first_line;
  };
  const Row rows[] = {
      {"directory as HTML file", {"folder", "out.txt", "70", "/c"}, "Couldn't load HTML file!"},
      {"text file in a missing directory",
       {"page.htm", "missing\\out.txt", "70", "/c"},
       "Couldn't create text file!"},
      {"text file that may only be read",
       {"page.htm", "readonly.txt", "70", "/c"},
       "Couldn't create text file!"},
      {"text file is the HTML file by another name",
       {"page.htm", "same.htm", "70", "/c"},
       "Couldn't create text file!"},
      {"disk full", {"page.htm", "full.txt", "70", "/c"}, "Unknown error!!!!!!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ChildProcess::Result result = RunVelmorin(row.arguments);
    EXPECT_EQ(result.status, 1) << result.output;
    // The newlines on both sides demand a whole line, and one that is not the first of the output.
    EXPECT_NE(result.output.find("\n" + row.first_line + "\n"), std::string::npos) << result.output;
    EXPECT_EQ(ReadFile("page.htm"), "<html><p>one</p><p>two</p>");
  }
  // Only the directory row names out.txt in this directory, so this shows that a page that fails
  // to load leaves no text file behind.
  EXPECT_FALSE(std::filesystem::exists("OUT.TXT"));
}

// A short line centred in a width of 3.7E19 or more needs about 2^64 spaces or more, which no
// file holds: reported as a full disk is, with the lines before it kept.
TEST_F(WholeRunTest, ACentredLineTooLongForAnyFileIsReported) {
  WriteFile("c.htm", "<html><title>T</title>a<br><center>x</center>");
  // Centring takes about half the width in spaces: half of 3.7e19 is 1.85e19, just above 2^64
  // (about 1.845e19). 3e38 is close to the largest float.
  for (const char* width : {"3.7e19", "1e20", "3e38"}) {
    for (const bool unicode : {false, true}) {
      SCOPED_TRACE(std::string(width) + (unicode ? " /U" : ""));
      std::vector<std::string> arguments{"c.htm", "c.txt", width, "/C"};
      if (unicode) arguments.emplace_back("/U");
      // A failed run keeps its text file, so without this the next row could pass on the text of
      // the one before.
      std::filesystem::remove("C.TXT");
      const ChildProcess::Result result = RunVelmorin(arguments);
      EXPECT_TRUE(result.exited);
      EXPECT_EQ(result.status, 1) << result.output;
      EXPECT_NE(result.output.find("\nUnknown error!!!!!!\n"), std::string::npos) << result.output;
      EXPECT_EQ(ReadFile("C.TXT"), "T\r\n\r\na\r\n");
    }
  }
}

// The environment of the programs started while it lives, with pthread_create failing in
// them after `allowed` thread starts (failing_thread_start.cpp).
class ThreadStartsLimited {
 public:
  // Changes this process's environment, which the programs started later inherit; the test itself,
  // already loaded, is not affected by LD_PRELOAD. The address sanitizer refuses to start when
  // another library is loaded ahead of its runtime, so that check is turned off, after any options
  // already set.
  explicit ThreadStartsLimited(int allowed) {
    Set("LD_PRELOAD", VELMORIN_FAILING_THREAD_START);
    Set("VELMORIN_TEST_THREAD_STARTS", std::to_string(allowed));
    Set("ASAN_OPTIONS", Saved("ASAN_OPTIONS") + ":verify_asan_link_order=0");
  }
  // Puts the variables back in the order they were saved. That is right only while each name is
  // set once: after a second Set of the same name, the value saved last would be the first
  // replacement, not the original.
  ~ThreadStartsLimited() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  // A copy would restore the environment a second time, at the end of its own life.
  ThreadStartsLimited(const ThreadStartsLimited&) = delete;
  ThreadStartsLimited& operator=(const ThreadStartsLimited&) = delete;

 private:
  // A std::string must not be built from a null pointer, so an unset variable reads as empty.
  static std::string Saved(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? "" : value;
  }
  // The old value is copied before setenv, which may invalidate the pointer that getenv gave.
  void Set(const std::string& name, const std::string& value) {
    const char* before = std::getenv(name.c_str());
    saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }
  // Name and earlier value; nullopt stands for a variable that was not set, which is removed again
  // instead of being left empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The program needs no thread: with none, or fewer than it would start (the text writer, the
// line pass, the slices), it writes the same text and ends as usual.
TEST_F(WholeRunTest, ConvertsWithFewerThreadsDownToNone) {
  const std::string small = "<html><title>T</title><p>one<center>two</center>";
  // Doubled until it has at least 6 MiB. The sample must not be empty, as doubling nothing would
  // not end.
  std::string large = ReadFile(kSample);
  while (large.size() < (std::size_t{6} << 20)) large += large;
  WriteFile("small.htm", small);
  WriteFile("large.htm", large);
  const std::string small_text = testing::ConvertWithEngine(small, 70, true);
  const std::string large_text = testing::ConvertWithEngine(large, 70, true);
  for (const int allowed : {0, 1, 2, 3, 6}) {
    for (const bool unicode : {false, true}) {
      for (const bool is_large : {false, true}) {
        SCOPED_TRACE(std::to_string(allowed) + " threads" + (unicode ? " /U" : "") +
                     (is_large ? " large" : " small"));
        std::vector<std::string> arguments{is_large ? "large.htm" : "small.htm", "out.txt", "70",
                                           "/C"};
        if (unicode) arguments.emplace_back("/U");
        std::filesystem::remove("OUT.TXT");
        // Has to exist before the program is started, and is undone at the end of each pass, so
        // the limits do not pile up.
        const ThreadStartsLimited limit(allowed);
        const ChildProcess::Result result = RunVelmorin(arguments);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_TRUE(result.output.ends_with("Finished!\n")) << result.output;
        const std::string text = ReadFile("OUT.TXT");
        if (!unicode) {
          // A plain comparison, as EXPECT_EQ would print megabytes on a mismatch. For the large
          // page with /U only the status and the closing message are checked.
          EXPECT_TRUE(text == (is_large ? large_text : small_text));
        } else if (!is_large) {
          EXPECT_EQ(text, testing::ConvertUnicodeWithEngine(small, 70, true));
        }
      }
    }
  }
}

// Under an address-space limit the slices take what the system gives, and a worker that can
// have no more is no failure: the text of a run on one core. (A sanitizer's shadow memory
// needs far more address space than any of these limits.)
TEST_F(WholeRunTest, ConvertsInSlicesUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit in the limits";
#endif
  if (!std::filesystem::exists("/usr/bin/prlimit")) GTEST_SKIP() << "needs prlimit";
  std::string large = ReadFile(kSample);
  while (large.size() < (std::size_t{6} << 20)) large += large;
  WriteFile("large.htm", large);
  const std::string expected = testing::ConvertWithEngine(large, 70, true);
  for (const int megabytes : {24, 128, 350, 600}) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    std::filesystem::remove("OUT.TXT");
    // prlimit sets the limit, in bytes, on itself and then becomes the program, so the test is not
    // limited and the status is the program's own. The shift is done in int: 600 MB gives
    // 629,145,600, but 2048 would overflow.
    ChildProcess child("/usr/bin/prlimit", {"--as=" + std::to_string(megabytes << 20),
                                            VELMORIN_BINARY, "large.htm", "out.txt", "70", "/C"});
    const ChildProcess::Result result = child.Finish(60s);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(ReadFile("OUT.TXT") == expected);
  }
}

// With sound asked for and no thread for it, the tune is silent; nothing else changes.
TEST_F(WholeRunTest, NoThreadForTheSoundIsASilentRun) {
  const ThreadStartsLimited limit(0);
  // env sets the variable for the program alone. There is no input, so the run ends at its first
  // question, with status 3.
  ChildProcess child("/usr/bin/env", {"VELMORIN_SOUND=on", VELMORIN_BINARY});
  const ChildProcess::Result result = child.Finish(10s);
  EXPECT_EQ(result.status, 3) << result.output;
  EXPECT_TRUE(result.output.ends_with("Program stopped by user!\n")) << result.output;
}

TEST_F(WholeRunTest, KeyboardBreakDuringAQuestion) {
  // The input stays open because its end would stop the program with status 3 before the signal
  // arrives.
  ChildProcess child(VELMORIN_BINARY, {}, "", /*keep_input_open=*/true);
  // Time for the program to install its handler: a SIGINT before that would kill it, and `exited`
  // would be false.
  std::this_thread::sleep_for(300ms);
  child.Signal(SIGINT);
  const ChildProcess::Result result = child.Finish(10s);
  EXPECT_TRUE(result.exited) << result.output;
  // 128 plus 2, the number of SIGINT.
  EXPECT_EQ(result.status, 130) << result.output;
  EXPECT_NE(result.output.find("*Break*\n"), std::string::npos) << result.output;
}

TEST_F(WholeRunTest, KeyboardBreakDuringALongConversion) {
  {
    // Sparse: a long file that takes no room, of bytes the conversion drops one by one.
    WriteFile("big.htm", "<html>");
    // The type matters: 64 shifted by 30 is 2^36, too large for an int.
    std::filesystem::resize_file("big.htm", std::uintmax_t{64} << 30);
  }
  ChildProcess child(VELMORIN_BINARY, {"big.htm", "out.txt", "70", "/c"});
  std::this_thread::sleep_for(500ms);
  child.Signal(SIGINT);
  const ChildProcess::Result result = child.Finish(20s);
  EXPECT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.status, 130) << result.output;
  EXPECT_NE(result.output.find("*Break*\n"), std::string::npos) << result.output;
  EXPECT_TRUE(std::filesystem::exists("OUT.TXT"));
}

// Near the most the system takes: 14 arguments of 131,069 bytes, each some 65,000 parameters.
// Read one parameter at a time from the whole tail, this took hours.
TEST_F(WholeRunTest, TheLongestCommandTailIsReadAtOnce) {
  WriteFile("page.htm", "<html><p>one</p>");
  // Linux takes at most 131,072 bytes for one argument, its closing zero included. The length
  // starts at 1 and grows by 2, so the loop stops at 131,069: 65,535 letters with a space between
  // them.
  std::string many = "a";
  while (many.size() + 2 < 131'070) many += " a";
  std::vector<std::string> arguments{"page.htm", "out.txt", "70", "/c"};
  // Fourteen of these come to about 1.8 MB, below the 2 MB that Linux allows in all with the usual
  // 8 MB stack limit.
  arguments.insert(arguments.end(), 14, many);
  ChildProcess child(VELMORIN_BINARY, arguments);
  const ChildProcess::Result result = child.Finish(30s);
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.output.ends_with("Finished!\n")) << result.output.substr(0, 200);
  EXPECT_EQ(ReadFile("OUT.TXT"), "one\r\n");
}

TEST_F(WholeRunTest, TheReadmeCommandWorksTwice) {
  std::filesystem::create_directory("examples");
  std::filesystem::create_directory("build");
  std::filesystem::copy_file(kSample, "examples/sample.htm");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    std::filesystem::remove("build/SAMPLE.TXT");
    // The command separates directories with backslashes, while the checks look for the same file
    // with slashes.
    const ChildProcess::Result result =
        RunVelmorin({"examples\\sample.htm", "build\\SAMPLE.TXT", "70", "/C"});
    EXPECT_EQ(result.status, 0) << result.output;
    // file_size throws when the file is missing, which GoogleTest also counts as a failure.
    EXPECT_GT(std::filesystem::file_size("build/SAMPLE.TXT"), 100u);
  }
}

}  // namespace
}  // namespace velmorin
