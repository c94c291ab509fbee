#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// Shown content held back to be handed over later, as it came: for a layout that must see a
// part of the page before it can lay out its start (a reversed list counts down from its
// number of items). Bounded: Record is false once the content would pass its budget
// (kMaxBytes unless set otherwise).
class ShownContentRecording {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{256} * 1024;

  bool Empty() const { return events_.empty(); }
  // The bytes the content held takes, and the most it may take.
  std::size_t Bytes() const;
  void SetBudget(std::size_t bytes) { budget_ = bytes; }
  bool RecordOpen(const OpenElement& element);
  bool RecordClose(Element element);
  bool RecordText(std::string_view utf8);

  // Hands the content over to `sink` (which may record anew into this recording) and forgets
  // it.
  void Replay(ShownContentSink& sink);
  // How many events (opens, closes, texts) are held; hands events [begin, end) over to `sink`,
  // which must not record into this recording, and keeps them.
  std::size_t Events() const { return events_.size(); }
  void ReplayEvents(std::size_t begin, std::size_t end, ShownContentSink& sink) const;
  // Forgets the content, keeping the room it took for the next.
  void Clear();

 private:
  enum class Kind : unsigned char { kOpen, kClose, kText };
  struct Event {
    Kind kind;
    Element element;
    bool foreign;
    std::size_t text_begin;  // in bytes_: the name, or the text
    std::size_t text_size;
    std::size_t attributes_begin;  // in attributes_
    std::size_t attributes_size;
  };
  struct StoredAttribute {
    std::size_t name_begin;
    std::size_t name_size;
    std::size_t value_begin;
    std::size_t value_size;
  };

  bool Fits(std::size_t more) const;
  std::size_t Store(std::string_view text);

  std::vector<Event> events_;
  std::vector<StoredAttribute> attributes_;
  std::string bytes_;
  std::size_t budget_ = kMaxBytes;
};

}  // namespace velmorin::readable
