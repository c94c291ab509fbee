#include "engine/readable/formatting_elements.h"

namespace velmorin::readable {

void FormattingElements::Add(Tag tag, std::uint32_t node_id,
                             std::span<const Attribute> attributes) {
  scratch_.Keep(attributes);
  // No more than three alike (same tag and attributes) after the last marker: the earliest goes.
  std::size_t alike = 0;
  std::size_t earliest = kNone;
  for (std::size_t i = entries_.size(); i-- > 0 && !entries_[i].marker;) {
    if (entries_[i].tag == tag && entries_[i].attributes == scratch_) {
      ++alike;
      earliest = i;
    }
  }
  if (alike >= 3) {
    Erase(earliest);
  }
  if (entries_.size() >= kMaxFormattingElements) {
    Erase(0);
  }
  Entry& entry = entries_.emplace_back();
  entry.tag = tag;
  entry.node_id = node_id;
  std::swap(entry.attributes, scratch_);
}

void FormattingElements::AddMarker() {
  if (entries_.size() >= kMaxFormattingElements) {
    Erase(0);
  }
  entries_.emplace_back().marker = true;
}

void FormattingElements::ClearToMarker() {
  while (!entries_.empty()) {
    const bool marker = entries_.back().marker;
    entries_.pop_back();
    if (marker) {
      return;
    }
  }
}

std::size_t FormattingElements::FindAfterMarker(Tag tag) const {
  for (std::size_t i = entries_.size(); i-- > 0 && !entries_[i].marker;) {
    if (entries_[i].tag == tag) {
      return i;
    }
  }
  return kNone;
}

std::size_t FormattingElements::FindNode(std::uint32_t node_id) const {
  for (std::size_t i = entries_.size(); i-- > 0;) {
    if (!entries_[i].marker && entries_[i].node_id == node_id) {
      return i;
    }
  }
  return kNone;
}

void FormattingElements::Erase(std::size_t index) {
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

void FormattingElements::Reconstruct(OpenElements& open, bool fostered) {
  if (entries_.empty()) {
    return;
  }
  const auto is_open = [&](const Entry& entry) {
    return entry.marker || open.FindById(entry.node_id) != OpenElements::kNone;
  };
  if (is_open(entries_.back())) {
    return;
  }
  std::size_t first = entries_.size() - 1;
  while (first > 0 && !is_open(entries_[first - 1])) {
    --first;
  }
  for (std::size_t i = first; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    const NewNode node{
        .tag = entry.tag, .name = TagName(entry.tag), .attributes = entry.attributes.View()};
    if (!open.Push(node, fostered)) {
      // The stack is full: the rest stays closed; their text goes to the deepest element.
      entries_.resize(i);
      return;
    }
    entry.node_id = open.LastId();
  }
}

}  // namespace velmorin::readable
