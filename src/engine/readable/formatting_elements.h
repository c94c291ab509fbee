#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/readable/html_tags.h"
#include "engine/readable/open_elements.h"

namespace velmorin::readable {

// The list of active formatting elements: the formatting elements open where the text is, so
// that those closed by misnested tags are reopened, and markers where a cell, a caption or an
// object begins. Bounded: past kMaxFormattingElements the earliest entry is dropped, as the
// rule for three alike drops it.
class FormattingElements {
 public:
  struct Entry {
    bool marker = false;
    Tag tag = Tag::kUnknown;
    std::uint32_t node_id = 0;
    KeptAttributes attributes;
  };

  // All entries made at once and reused, so that a page of formatting elements allocates
  // nothing once their attribute buffers have grown.
  FormattingElements() : entries_(kMaxFormattingElements) {}

  // A formatting element just pushed (`node_id`), with its start tag's attributes.
  void Add(Tag tag, std::uint32_t node_id, std::span<const Attribute> attributes);
  void AddMarker();
  void ClearToMarker();
  // The last entry of the tag after the last marker, or kNone.
  std::size_t FindAfterMarker(Tag tag) const;
  std::size_t FindNode(std::uint32_t node_id) const;
  void Erase(std::size_t index);
  // Reopens the entries whose elements are no longer open, as the text or an element is about
  // to be inserted; `fostered` as for OpenElements::Push.
  void Reconstruct(OpenElements& open, bool fostered) {
    // Most text and elements come where nothing is to be reopened: no entry, or the last one
    // is the current node (text inside a formatting element just opened).
    if (size_ == 0) return;
    const Entry& last = entries_[size_ - 1];
    if (!last.marker && !open.Empty() && open.Current().id == last.node_id &&
        !open.Current().removed) {
      return;
    }
    ReconstructFrom(open, fostered);
  }

  std::size_t Size() const { return size_; }
  Entry& At(std::size_t index) { return entries_[index]; }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  static constexpr std::size_t kMaxFormattingElements = 48;

 private:
  void ReconstructFrom(OpenElements& open, bool fostered);

  std::vector<Entry> entries_;
  std::size_t size_ = 0;  // the entries in use, from the first
  KeptAttributes::Views views_{};
};

}  // namespace velmorin::readable
