#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "console/key_decoder.h"
#include "console/key_source.h"
#include "console/keyboard.h"
#include "text/cp437.h"

namespace velmorin::console {

// How long a poll waits for a key, and how long an ESC waits for the rest of a sequence.
inline constexpr std::chrono::milliseconds kKeyWait{50};

// The poll-key operation over a source of raw bytes: keys as Console::PollKey returns them.
class KeyReader final : public Keyboard {
 public:
  KeyReader(std::unique_ptr<KeySource> source, text::TextEncoding encoding);

  // A key already decoded comes at once; otherwise waits up to kKeyWait for input. Empty when
  // no key is ready or a signal interrupted the wait; Esc on every call once the input has
  // ended and the keys before its end have been taken.
  std::string PollKey() override;

 private:
  std::unique_ptr<KeySource> source_;
  KeyDecoder decoder_;
  bool ended_ = false;
};

}  // namespace velmorin::console
