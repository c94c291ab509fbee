#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_loop.h"
#include "engine/line_pass.h"
#include "engine/line_sink.h"
#include "engine/page_encoding_probe.h"
#include "engine/progress_listener.h"
#include "engine/unicode_converter.h"

namespace velmorin::testing {

// Collects what the engine writes: the raw bytes and the lines without their CR LF.
class RecordingSink : public engine::LineSink {
 public:
  void Write(std::string_view bytes) override { raw_.append(bytes); }
  void EndLine() override { raw_.append("\r\n"); }
  void WriteLines(std::string_view lines) override { raw_.append(lines); }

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

// Remembers every count of bytes left that it is told, asking to be told again `step` bytes
// on (1: after every byte).
class RecordingProgress : public engine::ProgressListener {
 public:
  explicit RecordingProgress(std::uint64_t step) : step_(step) {}
  std::uint64_t OnProgress(std::uint64_t remaining) override {
    seen.push_back(remaining);
    return remaining >= step_ ? remaining - step_ : 0;
  }
  std::vector<std::uint64_t> seen;

 private:
  std::uint64_t step_;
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

// Hands out a string, in pieces of `piece` bytes (0: all at once).
class StringSource : public engine::ByteSource {
 public:
  explicit StringSource(std::string_view bytes, std::size_t piece = 0)
      : rest_(bytes), piece_(piece) {}
  std::size_t Read(std::span<char> buffer) override {
    const std::size_t n =
        std::min({piece_ == 0 ? rest_.size() : piece_, buffer.size(), rest_.size()});
    rest_.copy(buffer.data(), n);
    rest_.remove_prefix(n);
    return n;
  }

 private:
  std::string_view rest_;
  std::size_t piece_;
};

// The /Unicode conversion of `html` (its encoding probed first), fed in pieces of `piece`
// bytes (0: whole); the bytes of the text file.
inline std::string ConvertUnicodeWithEngine(std::string_view html, float width, bool centring,
                                            std::size_t piece = 0) {
  StringSource probe(html, piece);
  const text::ByteOrderMark encoding = engine::ProbePageEncoding(probe);
  RecordingSink sink;
  engine::UnicodeLinePass lines({width, centring}, sink);
  engine::UnicodeConverter converter(encoding, lines, engine::LinePass::kInlineHandoverInput);
  if (piece == 0) piece = html.size() + 1;
  for (std::size_t at = 0; at < html.size(); at += piece) converter.Feed(html.substr(at, piece));
  converter.Finish();
  return sink.Raw();
}

// The lines of the /Unicode text file (without CR LF).
inline std::vector<std::string> ConvertUnicodeToLines(std::string_view html, float width = 30,
                                                      bool centring = true) {
  const std::string raw = ConvertUnicodeWithEngine(html, width, centring);
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end; (end = raw.find("\r\n", begin)) != std::string::npos; begin = end + 2) {
    lines.push_back(raw.substr(begin, end - begin));
  }
  return lines;
}

}  // namespace velmorin::testing
