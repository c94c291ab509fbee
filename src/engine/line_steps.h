#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace velmorin::engine {

// What the mark-up pass asks of the line builder, as a stream of bytes: every byte from the
// space up is a translated byte of text (the translation never yields a control byte), and
// the bytes below the space are the other steps. Runs of text between tags that do nothing
// arrive as one run, and the stream can be handed to another thread in large pieces.
enum class LineStep : unsigned char {
  kDecoded = 1,      // the next byte is a letter from entity decoding
  kLineFeed = 2,     // a line feed of the input
  kLineBreak = 3,    // one paragraph break
  kParagraph = 4,    // two paragraph breaks
  kEndTitle = 5,     // output has begun, then two paragraph breaks
  kOpenCentre = 6,   // flush, then the centre region begins
  kCloseCentre = 7,  // flush, then the centre region ends
  kEnd = 8,          // after the last byte: the last paragraph is flushed, never centred
};

// The first byte value that is text, not a step.
inline constexpr unsigned char kFirstTextByte = 0x20;

// Appends steps to a buffer whose room the caller has made sure of (Reserve): at most one byte
// of steps per byte of input, whatever the input, so a piece of input needs as much room.
class StepWriter {
 public:
  // The longest run that AppendUnchangedRun copies by a fixed size.
  static constexpr std::size_t kShortRun = 32;

  // Room for `more` bytes of steps after those written (and for a short run's overshoot).
  void Reserve(std::size_t more) {
    more += kShortRun;
    if (buffer_.size() - size_ < more) buffer_.resize(size_ + more);
  }

  // The calls of the line builder, as steps.
  void AppendTranslated(char b) { buffer_[size_++] = b; }
  // `n` bytes of text from `bytes`, where at least `readable` bytes may be read.
  void AppendUnchangedRun(const char* bytes, std::size_t n, std::size_t readable) {
    char* const to = buffer_.data() + size_;
    if (n <= kShortRun && readable >= kShortRun) {
      // Most runs between tags are short: copying a fixed size beyond the run costs less than
      // a call of memcpy; the bytes past the run are written over by the next steps.
      std::memcpy(to, bytes, kShortRun / 2);
      std::memcpy(to + kShortRun / 2, bytes + kShortRun / 2, kShortRun / 2);
    } else {
      std::memcpy(to, bytes, n);
    }
    size_ += n;
  }
  void AppendDecoded(char letter) {
    Put(LineStep::kDecoded);
    buffer_[size_++] = letter;
  }
  // Line feeds with nothing between them do what one does: the second is not written. (No
  // other step ends in the byte of kLineFeed: text and decoded letters are above the space.)
  void LineFeed() {
    if (size_ != 0 && buffer_[size_ - 1] == static_cast<char>(LineStep::kLineFeed)) return;
    Put(LineStep::kLineFeed);
  }
  // A tag's step, or kEnd. Paragraph breaks with nothing between them do nothing after the
  // second (the text is flushed or a blank line written, and then the counter allows no
  // more), so a run of them is written as at most two.
  void Carry(LineStep step) {
    if (step != LineStep::kLineBreak && step != LineStep::kParagraph) {
      Put(step);
      return;
    }
    const int before = BreaksBefore();
    if (before >= 2) return;
    Put(step == LineStep::kParagraph && before == 0 ? LineStep::kParagraph : LineStep::kLineBreak);
  }

  // The steps written, as a buffer of their own size; then Start.
  std::string Take() {
    buffer_.resize(size_);
    size_ = 0;
    return std::move(buffer_);
  }
  // Goes on writing into `room`, whose contents do not matter.
  void Start(std::string room) {
    buffer_ = std::move(room);
    size_ = 0;
  }

 private:
  void Put(LineStep step) { buffer_[size_++] = static_cast<char>(step); }

  // How many paragraph breaks the steps written end with, up to 2. (A byte below the space is
  // always a step: text and decoded letters are above it.)
  int BreaksBefore() const {
    if (size_ == 0) return 0;
    switch (static_cast<LineStep>(buffer_[size_ - 1])) {
      case LineStep::kParagraph:
      case LineStep::kEndTitle:
        return 2;
      case LineStep::kLineBreak:
        return size_ >= 2 && buffer_[size_ - 2] == static_cast<char>(LineStep::kLineBreak) ? 2 : 1;
      case LineStep::kDecoded:
      case LineStep::kLineFeed:
      case LineStep::kOpenCentre:
      case LineStep::kCloseCentre:
      case LineStep::kEnd:
        return 0;
    }
    return 0;  // text
  }

  std::string buffer_;  // [0, size_) written; the rest is room
  std::size_t size_ = 0;
};

}  // namespace velmorin::engine
