// Feeds saved inputs to a fuzz target's LLVMFuzzerTestOneInput, one call per file, so that
// the seeds and the findings run as ordinary tests in every build, without libFuzzer.
//
//   <target>_replay [--prefix NAME] DIR...
//
// Each regular file of each DIR, in name order, is one input. --prefix keeps only the files
// whose names start with NAME in the directories after it (the findings of all targets share
// one directory). A directory read without a prefix must hold an input: a seed corpus that
// went missing is a failure, not a pass. A property that fails aborts, as under libFuzzer; the
// name of the input last started is on standard error.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files of `dir` whose names start with `prefix`, in name order; false when it cannot be
// read.
bool ListInputs(const fs::path& dir, std::string_view prefix, std::vector<fs::path>& inputs) {
  std::error_code error;
  fs::directory_iterator it(dir, error);
  if (error) {
    std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), error.message().c_str());
    return false;
  }
  for (const fs::directory_entry& entry : it) {
    if (!entry.is_regular_file(error)) continue;
    if (entry.path().filename().string().starts_with(prefix)) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return true;
}

// Reads `file` into a buffer of exactly its size, so that a read past the input's end is one
// that AddressSanitizer sees, as it would under libFuzzer.
bool Replay(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", file.string().c_str());
    return false;
  }
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "input %s (%zu bytes)\n", file.string().c_str(), bytes.size());
  const auto data = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), data.get());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prefix;
  bool any_directory = false;
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--prefix" && i + 1 < argc) {
      prefix = argv[++i];
      continue;
    }
    any_directory = true;
    std::vector<fs::path> inputs;
    if (!ListInputs(arg, prefix, inputs)) return 1;
    if (inputs.empty() && prefix.empty()) {
      std::fprintf(stderr, "%s: no input to replay\n", argv[i]);
      return 1;
    }
    for (const fs::path& input : inputs) {
      if (!Replay(input)) return 1;
      ++replayed;
    }
  }
  if (!any_directory) {
    std::fprintf(stderr, "usage: %s [--prefix NAME] DIR...\n", argv[0]);
    return 2;
  }
  std::fprintf(stderr, "%zu inputs replayed, no property failed\n", replayed);
  return 0;
}
