#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/shown_content.h"
#include "engine/step_sink.h"

namespace velmorin::readable {

// The shown content written as bytes and read back, so that the tree rules and the layout can
// run on two threads: ShownContentWriter puts each call in a buffer and hands the buffer on
// (as a mark-up pass hands its steps) once it holds about kHandoverBytes; ShownContentReplay,
// given those buffers in order, makes the same calls, with the same pieces of text, on its
// sink. The writer must carry every call of ShownContentSink, or the layout on the far side
// would miss it.
class ShownContentWriter final : public ShownContentSink {
 public:
  static constexpr std::size_t kHandoverBytes = std::size_t{1024} * 1024;
  // The room a buffer is given: a call seldom needs more than what is left after a hand-over.
  static constexpr std::size_t kBufferBytes = kHandoverBytes + 4096;

  // `next` takes the buffers; End hands the last one over and drains it.
  explicit ShownContentWriter(engine::StepSink& next);

  void Open(const OpenElement& element) override;
  void Close(Element element) override;
  void Text(std::string_view utf8) override;
  void End() override;

 private:
  // Where a call of `bytes` is written (buffer_ grown to hold it), and the end of what it wrote.
  char* Room(std::size_t bytes);
  void Written(const char* end);
  static char* PutSize(char* at, std::size_t size);
  static char* PutBytes(char* at, std::string_view bytes);
  void HandOver();

  engine::StepSink& next_;
  std::string buffer_;  // its first used_ bytes written, the rest room
  std::size_t used_ = 0;
};

class ShownContentReplay final : public engine::StepSink {
 public:
  // A buffer that held more than this is given back empty, so that one huge element does not
  // keep its room for the rest of the page.
  static constexpr std::size_t kKeptRoom = 4 * ShownContentWriter::kHandoverBytes;

  explicit ShownContentReplay(ShownContentSink& sink);

  // Makes the calls written in `content`, which holds whole calls only.
  std::string Take(std::string content) override;

 private:
  ShownContentSink& sink_;
  std::vector<Attribute> attributes_;
};

}  // namespace velmorin::readable
