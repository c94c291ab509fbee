// A whole run in an 80 x 25 terminal, recorded screen by screen as a person sees it: the
// questions, the summary, the progress and the end. The README's picture is this recording:
// with VELMORIN_SCREEN_PICTURE naming a file, the test writes it there as SVG
// (scripts/make-screen-picture).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/screen_svg.h"
#include "engine_harness.h"
#include "pty_run.h"
#include "temp_directory.h"

namespace velmorin {
namespace {

using std::chrono::milliseconds;
using testing::PtyRun;
using testing::ScreenShot;
using testing::ScreenSvg;
using testing::VtermScreen;

const std::string kSample = VELMORIN_SOURCE_DIR "/examples/sample.htm";

// The sample page repeated to about `size` bytes: long enough a conversion for the progress
// to be seen between its first and last percentage.
std::string LargeSample(std::size_t size) {
  const std::string page = testing::ReadFile(kSample);
  std::string large;
  while (large.size() < size) large += page;
  return large;
}

// The row that shows a percentage the run has not finished at (from 40 to 90), if any.
std::optional<int> ProgressRow(const VtermScreen& screen) {
  static const std::regex kProgress(R"(^ (\d+)% completed\.$)");
  for (int row = 1; row <= screen.Rows(); ++row) {
    std::smatch match;
    const std::string text = screen.Text(row);
    if (std::regex_match(text, match, kProgress)) {
      const int percent = std::stoi(match[1]);
      if (percent >= 40 && percent <= 90) return row;
    }
  }
  return std::nullopt;
}

// A percentage under way shown whole, the cursor back where each update leaves it (the start
// of the row), not caught halfway through an update.
bool ProgressAtRest(const VtermScreen& screen) {
  const std::optional<int> row = ProgressRow(screen);
  return row.has_value() && screen.Cursor() == VtermScreen::Position{*row, 1};
}

class ScreenPictureTest : public ::testing::Test {
 protected:
  void Record(const PtyRun& run, milliseconds shown) {
    frames_.push_back({ScreenShot::Of(run.Screen()), shown});
  }
  // The run from the first key to the end; false when the conversion went by too fast to be
  // seen under way (the page is too short for this machine).
  bool RecordRun() {
    frames_.clear();
    std::filesystem::remove("SAMPLE.TXT");
    PtyRun run({});
    const std::string fill = "\u00a0";
    auto field = [&](std::string text, std::size_t width) {
      for (std::size_t i = text.size(); i < width; ++i) text += fill;
      return text;
    };
    EXPECT_TRUE(run.WaitForText(3, "Enter name of HTML file: ["));
    run.Type("sample");
    EXPECT_TRUE(
        run.WaitForRow(3, "Enter name of HTML file: [" + field("sample", 52) + "]", {3, 33}));
    Record(run, milliseconds(2000));
    run.Type("\r");
    EXPECT_TRUE(run.WaitForRow(
        3, "Enter name of text file to be created: [" + field("SAMPLE.TXT", 38) + "]", {3, 51}));
    Record(run, milliseconds(2000));
    run.Type("\r");
    EXPECT_TRUE(run.WaitForRow(3, "Maximal number of characters for each line (Use arrow keys)? 70",
                               {3, 65}));
    Record(run, milliseconds(2000));
    run.Type("\r");
    EXPECT_TRUE(run.WaitForRow(3, "Enable centred text (Y/N)?", {3, 28}));
    Record(run, milliseconds(2000));
    run.Type("y");
    const bool seen = run.WaitFor([](const VtermScreen& screen) {
      return ProgressAtRest(screen) || screen.Text(7) == "Finished!";
    });
    EXPECT_TRUE(seen) << "neither progress nor the end";
    const bool under_way = ProgressAtRest(run.Screen());
    if (under_way) Record(run, milliseconds(3000));
    EXPECT_TRUE(run.WaitForRow(7, "Finished!", {8, 1}));
    Record(run, milliseconds(4000));
    EXPECT_EQ(run.Finish(), 0);
    return under_way;
  }

  testing::TempWorkingDirectory directory_;
  std::vector<ScreenSvg::Frame> frames_;
};

TEST_F(ScreenPictureTest, RecordsTheQuestionsTheSummaryTheProgressAndTheEnd) {
  // A slow machine converts the page slowly: seen under way at the first size. A fast one may
  // need a longer page.
  bool under_way = false;
  for (std::size_t size = 8 << 20; !under_way && size <= (128 << 20); size *= 4) {
    testing::WriteFile("sample.htm", LargeSample(size));
    under_way = RecordRun();
    if (HasFailure()) return;
  }
  ASSERT_TRUE(under_way) << "the conversion was never seen under way";
  ASSERT_EQ(frames_.size(), 6u);

  const ScreenShot& progress = frames_[4].shot;
  const std::string summary[] = {
      "HTML File: SAMPLE.HTM (",
      "Text File: SAMPLE.TXT",
      "Maximal number of characters for each line: 70",
      "Centred text enabled.",
  };
  for (int row = 3; row <= 6; ++row) {
    std::string text;
    for (int column = 1; column <= progress.columns; ++column) {
      text += VtermScreen::Utf8(std::u32string(1, progress.At(row, column).character));
    }
    EXPECT_EQ(text.rfind(summary[row - 3], 0), 0u) << "row " << row << ": " << text;
  }

  if (const char* picture = std::getenv("VELMORIN_SCREEN_PICTURE")) {
    std::ofstream out(picture, std::ios::binary);
    out << ScreenSvg::Render(frames_, 4);
    ASSERT_TRUE(out.good()) << "cannot write " << picture;
  }
}

}  // namespace
}  // namespace velmorin
