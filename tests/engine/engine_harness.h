#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine/line_sink.h"

namespace velmorin::testing {

// Collects what the engine writes: the raw bytes and the lines without their CR LF.
class RecordingSink : public engine::LineSink {
 public:
  void Write(std::string_view bytes) override { raw_.append(bytes); }
  void EndLine() override { raw_.append("\r\n"); }

  const std::string& Raw() const { return raw_; }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = raw_.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
      lines.push_back(raw_.substr(begin, end - begin));
    }
    return lines;
  }

 private:
  std::string raw_;
};

// Converts `html` with the engine, fed in pieces of `piece` bytes (0: whole), and returns the
// bytes of the text file.
inline std::string ConvertWithEngine(std::string_view html, float width, bool centring,
                                     std::size_t piece = 0) {
  RecordingSink sink;
  engine::LinePass lines({width, centring}, sink);
  engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
  if (piece == 0) piece = html.size() + 1;
  for (std::size_t at = 0; at < html.size(); at += piece) converter.Feed(html.substr(at, piece));
  converter.Finish();
  return sink.Raw();
}

// The lines of the text file (without CR LF).
inline std::vector<std::string> ConvertToLines(std::string_view html, float width = 30,
                                               bool centring = true) {
  RecordingSink sink;
  engine::LinePass lines({width, centring}, sink);
  engine::Converter converter(lines, engine::LinePass::kInlineHandoverInput);
  converter.Feed(html);
  converter.Finish();
  return sink.Lines();
}

}  // namespace velmorin::testing
