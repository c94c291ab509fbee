#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/readable/html_tags.h"
#include "engine/readable/html_token.h"
#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// Attributes kept past their token (a formatting element reopened, a table whose start is held
// back), bounded: those that do not fit in kKeptAttributeBytes are dropped.
class KeptAttributes {
 public:
  static constexpr std::size_t kKeptAttributeBytes = 2048;
  static constexpr std::size_t kKeptAttributeCount = 16;
  using Views = std::array<Attribute, kKeptAttributeCount>;

  void Keep(std::span<const Attribute> attributes);
  void Clear();
  // The attributes, as views into this object in `views`, valid until it changes.
  std::span<const Attribute> View(Views& views) const;
  bool operator==(const KeptAttributes& other) const;

 private:
  // Offsets into bytes_, which holds at most kKeptAttributeBytes.
  struct Cut {
    std::uint16_t name_begin, name_size, value_begin, value_size;
  };
  std::string bytes_;
  std::array<Cut, kKeptAttributeCount> cuts_{};
  std::size_t count_ = 0;
};

// An element of the stack of open elements.
struct OpenNode {
  Tag tag = Tag::kUnknown;
  Namespace ns = Namespace::kHtml;
  Element element = Element::kOther;
  bool emitted = false;         // its Open went to the sink
  bool held = false;            // shown, but its Open waits for its first content (a table)
  bool removed = false;         // off the stack for the rules, still open in the output
  bool shows_content = false;   // its text and children are shown
  bool shown = false;           // shown itself, were its parent shown
  bool closed_details = false;  // a details without `open`: only its first summary is shown
  bool summary_seen = false;
  bool integration_point = false;  // HTML content inside SVG or MathML
  std::uint32_t id = 0;
  std::uint32_t name_begin = 0;  // a kUnknown tag's name, in the stack's names
  std::uint32_t name_size = 0;
};

// What a new element is: its tag, and whether it is shown at all.
struct NewNode {
  Tag tag = Tag::kUnknown;
  Namespace ns = Namespace::kHtml;
  std::string_view name{};
  std::span<const Attribute> attributes{};
  bool shown = true;  // false: neither it nor its content is shown
  bool leaf = false;  // popped at once (void elements) or holding only text
  bool hold = false;  // its Open may wait for content (a table: fostered content comes first)
  // Shown though its parent's content is not: the first summary of a closed details.
  bool shown_in_hidden = false;
};

// The stack of open elements, and the output it makes: each element pushed that is shown opens
// in the sink, and closes when it is popped, so that the output nests as the stack does. An
// element that the rules take out of the middle of the stack stays open in the output (marked
// removed) until everything above it is closed: a stream cannot move it, and only inline
// elements are taken out so.
class OpenElements {
 public:
  explicit OpenElements(ShownContentSink& sink);

  // Pushes an element, opened in the sink if it is shown; `fostered`: it goes before the table
  // that is open, so a held table stays held. False (nothing pushed) when the stack is as deep
  // as it may be: leaves may always be pushed.
  bool Push(const NewNode& node, bool fostered = false);
  // Pops the current node, and the removed ones under it.
  void Pop();
  // Takes the element at `index` out of the stack for the rules.
  void Remove(std::size_t index);
  // An element the rules put into the stack under the current node without content of its own
  // in the output (a formatting element's copy). False when the stack is full.
  bool InsertQuiet(std::size_t index, Tag tag, bool shown);
  // The element at `index` now has the element at `parent` for its parent (a block that
  // formatting elements were adopted around): if it was hidden only by those it left, it opens
  // now, without its attributes, and what comes into it from here on is shown.
  void Reparent(std::size_t index, std::size_t parent);
  void Text(std::string_view utf8, bool fostered = false);

  bool Empty() const { return nodes_.empty(); }
  std::size_t Size() const { return nodes_.size(); }
  // Elements by index from the bottom; removed ones are skipped by the searches below.
  OpenNode& At(std::size_t index) { return nodes_[index]; }
  const OpenNode& At(std::size_t index) const { return nodes_[index]; }
  OpenNode& Current() { return nodes_.back(); }
  const OpenNode& Current() const { return nodes_.back(); }
  std::string_view NameOf(const OpenNode& node) const;
  bool IsHtml(std::size_t index, Tag tag) const {
    return nodes_[index].ns == Namespace::kHtml && nodes_[index].tag == tag &&
           !nodes_[index].removed;
  }
  bool CurrentIs(Tag tag) const { return !nodes_.empty() && IsHtml(nodes_.size() - 1, tag); }
  // The index of the live element below `index`, or kNone.
  std::size_t Below(std::size_t index) const;
  std::size_t FindById(std::uint32_t id) const;
  // The topmost live HTML element of the tag, or kNone.
  std::size_t Find(Tag tag) const;
  bool InScope(Tag tag, Scope scope) const;
  // How many live HTML elements of the tag are open: the searches are skipped when none is,
  // so that a page of a million unclosed elements costs no walk of the stack per tag.
  std::size_t CountOf(Tag tag) const { return counts_[static_cast<std::size_t>(tag)]; }
  // Pops until an HTML element of the tag has been popped (the caller knows there is one).
  void PopUntil(Tag tag);
  std::uint32_t LastId() const { return next_id_ - 1; }

  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

 private:
  void OpenHeld(std::size_t index);
  void Count(const OpenNode& node, int change);
  bool ShowsInto(bool fostered) const;

  ShownContentSink& sink_;
  std::vector<OpenNode> nodes_;
  std::string names_;
  std::uint32_t next_id_ = 1;
  std::array<std::uint32_t, static_cast<std::size_t>(Tag::kXmp) + 1> counts_{};
  // The attributes of the one held table, given when it opens.
  KeptAttributes held_attributes_;
  KeptAttributes::Views held_views_{};
  std::uint32_t held_id_ = 0;
};

}  // namespace velmorin::readable
