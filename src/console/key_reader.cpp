#include "console/key_reader.h"

#include <optional>
#include <utility>

#include "console/console.h"
#include "console/cursor_report.h"

namespace velmorin::console {

KeyReader::KeyReader(std::unique_ptr<KeySource> source, text::TextEncoding encoding)
    : source_(std::move(source)), decoder_(encoding) {}

std::string KeyReader::PollKey() {
  if (std::optional<std::string> key = decoder_.TakeKey()) return std::move(*key);
  if (ended_) return std::string(kEscKey);
  InputChunk chunk = source_->Read(kKeyWait);
  switch (chunk.status) {
    case InputStatus::kBytes:
      decoder_.Feed(chunk.bytes);
      quiet_ = std::chrono::milliseconds::zero();
      break;
    case InputStatus::kTimeout:
      // A timed-out read waited the whole kKeyWait: the quiet time is counted in those.
      quiet_ += kKeyWait;
      if (decoder_.HeldBytes() == 0 || quiet_ >= kEscapeWait) {
        decoder_.Expire();
        quiet_ = std::chrono::milliseconds::zero();
      }
      break;
    case InputStatus::kInterrupted:
      // The caller looks at the break flag before it polls again.
      return "";
    case InputStatus::kEnded:
      // Nothing more can finish a held sequence.
      decoder_.Expire();
      ended_ = true;
      break;
  }
  if (std::optional<std::string> key = decoder_.TakeKey()) return std::move(*key);
  return ended_ ? std::string(kEscKey) : "";
}

std::optional<CursorPosition> KeyReader::AskCursorPosition(ByteWriter& output) {
  std::string typed_ahead;
  const std::optional<CursorPosition> reported =
      console::AskCursorPosition(output, *source_, kCursorReportWait, typed_ahead);
  decoder_.Feed(typed_ahead);
  if (!reported) decoder_.ExpectCursorReport();
  return reported;
}

}  // namespace velmorin::console
