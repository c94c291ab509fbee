// Prints the tokens of a UTF-8 file in the lines of token_lines.h, the content states switched
// as content_switching_sink.h says: the tokenizer's side of the differential test.
// Usage: html_token_dump FILE [PIECE]   (PIECE: feed the file in pieces of that many bytes,
// moved on to the next character boundary; whole by default)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content_switching_sink.h"
#include "engine/readable/html_tokenizer.h"
#include "pieces_of_text.h"
#include "token_lines.h"

namespace {

class LinesSink final : public velmorin::readable::TokenSink {
 public:
  void Take(const velmorin::readable::Token& token) override { lines.Add(token); }
  velmorin::testing::TokenLines lines;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: html_token_dump FILE [PIECE]\n");
    return 2;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::string page;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) page.append(buffer, n);
  std::fclose(in);
  const std::size_t piece = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : page.size();

  velmorin::readable::HtmlTokenizer tokenizer;
  LinesSink lines;
  velmorin::testing::ContentSwitchingSink sink(tokenizer, lines);
  velmorin::testing::FeedInPieces(page, piece,
                                  [&](std::string_view text) { tokenizer.Feed(text, sink); });
  tokenizer.Finish(sink);
  const std::string text = lines.lines.Lines();
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
