#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "console/byte_writer.h"
#include "console/key_decoder.h"
#include "console/key_source.h"
#include "console/keyboard.h"
#include "text/cp437.h"

namespace velmorin::console {

struct CursorPosition;

// How long a poll waits for a key.
inline constexpr std::chrono::milliseconds kKeyWait{50};
// How long an unfinished sequence (a lone ESC) waits for its next byte before it is decided:
// over a slow link (ssh across the world) the rest of an arrow key comes tens of milliseconds
// after its ESC. A multiple of kKeyWait, so that the polls add up to it.
inline constexpr std::chrono::milliseconds kEscapeWait{200};
static_assert(kEscapeWait % kKeyWait == std::chrono::milliseconds::zero());

// The poll-key operation over a source of raw bytes: keys as Console::PollKey returns them.
class KeyReader final : public Keyboard {
 public:
  KeyReader(std::unique_ptr<KeySource> source, text::TextEncoding encoding);

  // A key already decoded comes at once; otherwise waits up to kKeyWait for input. Empty when
  // no key is ready or a signal interrupted the wait; Esc on every call once the input has
  // ended and the keys before its end have been taken. Held bytes of a sequence are decided
  // once the input has been quiet for kEscapeWait over the polls.
  std::string PollKey() override;

  // Asks the terminal where its cursor is (CSI 6n to `output`) and waits kCursorReportWait for
  // the answer; keys typed meanwhile are kept for the polls. An answer that comes later is
  // taken out of the keys whenever it arrives.
  std::optional<CursorPosition> AskCursorPosition(ByteWriter& output);
  // Asked, and no answer seen yet.
  bool CursorReportPending() const { return decoder_.CursorReportExpected(); }

 private:
  std::unique_ptr<KeySource> source_;
  KeyDecoder decoder_;
  // How long the input has been quiet while bytes are held.
  std::chrono::milliseconds quiet_{0};
  bool ended_ = false;
};

}  // namespace velmorin::console
