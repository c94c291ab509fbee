#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_sink.h"
#include "engine/readable/shown_content.h"

namespace velmorin::readable::testing {

// Collects lines as a LineSink gets them; Writes() counts the Write calls of the line begun.
class LineCollector : public engine::LineSink {
 public:
  void Write(std::string_view bytes) override {
    current_.append(bytes);
    ++writes_;
  }
  void EndLine() override {
    lines_.push_back(current_);
    current_.clear();
    writes_ = 0;
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Current() const { return current_; }
  std::size_t Writes() const { return writes_; }

 private:
  std::vector<std::string> lines_;
  std::string current_;
  std::size_t writes_ = 0;
};

// Plays an element stream written as tags to `sink`, as the tree rules would hand it over:
// "<name attr=value attr='two words' attr>" opens (the name through ElementNamed), "</name>"
// closes, br, wbr, img, input, hr and col close right after they open, an svg and what it
// holds are foreign, and everything else is text as it stands (no references). `piece` > 0
// hands each text over in pieces of that many characters; End() follows the last.
inline void PlayStream(std::string_view stream, ShownContentSink& sink, std::size_t piece = 0) {
  const auto text = [&](std::string_view run) {
    if (piece == 0) {
      if (!run.empty()) sink.Text(run);
      return;
    }
    while (!run.empty()) {
      std::size_t end = 0;
      for (std::size_t characters = 0; end < run.size() && characters < piece; ++characters) {
        ++end;
        while (end < run.size() && (static_cast<unsigned char>(run[end]) & 0xC0) == 0x80) ++end;
      }
      sink.Text(run.substr(0, end));
      run.remove_prefix(end);
    }
  };
  int foreign_depth = 0;
  while (!stream.empty()) {
    const std::size_t open = stream.find('<');
    text(stream.substr(0, open));
    if (open == std::string_view::npos) break;
    const std::size_t close = stream.find('>', open);
    std::string_view tag = stream.substr(open + 1, close - open - 1);
    stream.remove_prefix(close + 1);
    if (tag.front() == '/') {
      if (foreign_depth > 0) --foreign_depth;
      sink.Close(ElementNamed(tag.substr(1)));
      continue;
    }
    const std::string_view name = tag.substr(0, tag.find(' '));
    tag.remove_prefix(name.size());
    std::vector<std::string> names;
    std::vector<std::string> values;
    while (!tag.empty()) {
      tag.remove_prefix(std::min(tag.find_first_not_of(' '), tag.size()));
      if (tag.empty()) break;
      const std::size_t end = std::min(tag.find_first_of(" ="), tag.size());
      names.emplace_back(tag.substr(0, end));
      tag.remove_prefix(end);
      std::string value;
      if (!tag.empty() && tag.front() == '=') {
        tag.remove_prefix(1);
        const bool quoted = !tag.empty() && (tag.front() == '\'' || tag.front() == '"');
        const char quote = quoted ? tag.front() : ' ';
        if (quoted) tag.remove_prefix(1);
        const std::size_t value_end = std::min(tag.find(quote), tag.size());
        value = tag.substr(0, value_end);
        tag.remove_prefix(std::min(value_end + (quoted ? 1 : 0), tag.size()));
      }
      values.push_back(value);
    }
    std::vector<Attribute> attributes;
    for (std::size_t i = 0; i < names.size(); ++i) attributes.push_back({names[i], values[i]});
    const Element element = ElementNamed(name);
    const bool foreign = foreign_depth > 0 || name == "svg";
    sink.Open({element, name, attributes, foreign});
    if (foreign) ++foreign_depth;
    if (name == "br" || name == "wbr" || name == "img" || name == "input" || name == "hr" ||
        name == "col") {
      if (foreign) --foreign_depth;
      sink.Close(element);
    }
  }
  sink.End();
}

}  // namespace velmorin::readable::testing
