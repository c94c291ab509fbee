// Reads pages from standard input, each as a 4-byte little-endian length and that many bytes
// of UTF-8, and writes for each the stream of what the tree rules show ("<p>text</p>", as
// ShownRecorder writes it), a NUL, the recorder's faults (none: empty), and a NUL. The
// differential against html5lib (shown_differential.py) drives it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/readable/html_tokenizer.h"
#include "engine/readable/tree_rules.h"
#include "shown_recorder.h"

namespace {

bool ReadPage(std::string& page) {
  unsigned char size_bytes[4];
  if (std::fread(size_bytes, 1, 4, stdin) != 4) {
    return false;
  }
  const std::uint32_t size = size_bytes[0] | (std::uint32_t{size_bytes[1]} << 8) |
                             (std::uint32_t{size_bytes[2]} << 16) |
                             (std::uint32_t{size_bytes[3]} << 24);
  page.resize(size);
  return std::fread(page.data(), 1, size, stdin) == size;
}

}  // namespace

int main() {
  using namespace velmorin::readable;
  std::string page;
  while (ReadPage(page)) {
    HtmlTokenizer tokenizer;
    ShownRecorder recorder;
    TreeRules rules(tokenizer, recorder);
    tokenizer.Feed(page, rules);
    tokenizer.Finish(rules);
    std::string faults = recorder.Faults();
    if (!recorder.Ended()) {
      faults += "not ended";
    }
    std::fwrite(recorder.Out().data(), 1, recorder.Out().size(), stdout);
    std::fputc(0, stdout);
    std::fwrite(faults.data(), 1, faults.size(), stdout);
    std::fputc(0, stdout);
  }
  return 0;
}
