#pragma once

#include <string>
#include <string_view>

#include "engine/line_sink.h"

namespace velmorin::readable {

// Writes the layout's lines, in UTF-8, to `file` as code page 437 bytes: each character as
// text::Cp437FormOf writes it (the layout's text holds only characters the code page has,
// brought there by Cp437ShownContent, so this is one byte each). ASCII goes on as it came,
// without a copy. A character cut between two Write calls is put together again.
class Cp437Lines final : public engine::LineSink {
 public:
  explicit Cp437Lines(engine::LineSink& file);

  void Write(std::string_view utf8) override;
  void EndLine() override;
  void WriteLines(std::string_view lines) override;

 private:
  // `utf8` with the bytes held back before it; holds back a character it cuts off at its end.
  std::string_view Bring(std::string_view utf8);

  engine::LineSink& file_;
  std::string bytes_;
  std::string held_;  // the first bytes of a character whose rest is still to come
};

}  // namespace velmorin::readable
