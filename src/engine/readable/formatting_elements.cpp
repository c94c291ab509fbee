#include "engine/readable/formatting_elements.h"

#include <algorithm>

namespace velmorin::readable {

void FormattingElements::Add(Tag tag, std::uint32_t node_id,
                             std::span<const Attribute> attributes) {
  if (size_ == kMaxFormattingElements) {
    Erase(0);
  }
  Entry& added = entries_[size_++];
  added.marker = false;
  added.tag = tag;
  added.node_id = node_id;
  added.attributes.Keep(attributes);
  // No more than three alike (same tag and attributes) after the last marker: the earliest goes.
  std::size_t alike = 0;
  std::size_t earliest = kNone;
  for (std::size_t i = size_ - 1; i-- > 0 && !entries_[i].marker;) {
    if (entries_[i].tag == tag && entries_[i].attributes == added.attributes) {
      ++alike;
      earliest = i;
    }
  }
  if (alike >= 3) {
    Erase(earliest);
  }
}

void FormattingElements::AddMarker() {
  if (size_ == kMaxFormattingElements) {
    Erase(0);
  }
  Entry& added = entries_[size_++];
  added.marker = true;
  added.tag = Tag::kUnknown;
  added.node_id = 0;
}

void FormattingElements::ClearToMarker() {
  while (size_ > 0) {
    const bool marker = entries_[--size_].marker;
    if (marker) {
      return;
    }
  }
}

std::size_t FormattingElements::FindAfterMarker(Tag tag) const {
  for (std::size_t i = size_; i-- > 0 && !entries_[i].marker;) {
    if (entries_[i].tag == tag) {
      return i;
    }
  }
  return kNone;
}

std::size_t FormattingElements::FindNode(std::uint32_t node_id) const {
  for (std::size_t i = size_; i-- > 0;) {
    if (!entries_[i].marker && entries_[i].node_id == node_id) {
      return i;
    }
  }
  return kNone;
}

void FormattingElements::Erase(std::size_t index) {
  if (index + 1 == size_) {
    --size_;  // the last entry, as a formatting element closed in order leaves it
    return;
  }
  // The erased entry goes to the end of those in use, its buffer kept for the next one.
  std::rotate(entries_.begin() + static_cast<std::ptrdiff_t>(index),
              entries_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
              entries_.begin() + static_cast<std::ptrdiff_t>(size_));
  --size_;
}

void FormattingElements::ReconstructFrom(OpenElements& open, bool fostered) {
  const auto is_open = [&](const Entry& entry) {
    return entry.marker || open.FindById(entry.node_id) != OpenElements::kNone;
  };
  if (is_open(entries_[size_ - 1])) {
    return;
  }
  std::size_t first = size_ - 1;
  while (first > 0 && !is_open(entries_[first - 1])) {
    --first;
  }
  for (std::size_t i = first; i < size_; ++i) {
    Entry& entry = entries_[i];
    const std::span<const Attribute> attributes = entry.attributes.View(views_);
    const bool hidden = std::ranges::any_of(
        attributes, [](const Attribute& attribute) { return attribute.name == "hidden"; });
    const NewNode node{
        .tag = entry.tag, .name = TagName(entry.tag), .attributes = attributes, .shown = !hidden};
    if (!open.Push(node, fostered)) {
      // The stack is full: the rest stays closed; their text goes to the deepest element.
      size_ = i;
      return;
    }
    entry.node_id = open.LastId();
  }
}

}  // namespace velmorin::readable
