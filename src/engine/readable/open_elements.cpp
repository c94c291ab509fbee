/*
 * Keeps the stack of open elements and turns its changes into a properly nested stream of Open,
 * Text and Close calls to the sink. Push decides from the parent whether an element is shown, and
 * Pop closes what was opened. A held element's Open is put off until content arrives in it or it
 * is popped, so fostered content can come out ahead of it. Elements removed from the middle stay
 * as marked nodes, which the searches skip and Pop clears away later. Per-tag counts of live HTML
 * elements let searches end early, so each change to the stack must keep them right.
 */
#include "engine/readable/open_elements.h"

#include <algorithm>

namespace velmorin::readable {

// The attributes must not be views from this object's own View, since their bytes are cleared
// before they are read.
void KeptAttributes::Keep(std::span<const Attribute> attributes) {
  Clear();
  for (const Attribute& attribute : attributes) {
    if (count_ == kKeptAttributeCount ||
        bytes_.size() + attribute.name.size() + attribute.value.size() > kKeptAttributeBytes) {
      // Goes on instead of stopping, so a small attribute after one that is too large is still
      // kept.
      continue;
    }
    Cut& cut = cuts_[count_++];
    cut.name_begin = static_cast<std::uint16_t>(bytes_.size());
    cut.name_size = static_cast<std::uint16_t>(attribute.name.size());
    bytes_.append(attribute.name);
    cut.value_begin = static_cast<std::uint16_t>(bytes_.size());
    cut.value_size = static_cast<std::uint16_t>(attribute.value.size());
    bytes_.append(attribute.value);
  }
}

void KeptAttributes::Clear() {
  bytes_.clear();
  count_ = 0;
}

std::span<const Attribute> KeptAttributes::View(Views& views) const {
  const std::string_view bytes = bytes_;
  for (std::size_t i = 0; i < count_; ++i) {
    const Cut& cut = cuts_[i];
    views[i] = {bytes.substr(cut.name_begin, cut.name_size),
                bytes.substr(cut.value_begin, cut.value_size)};
  }
  return {views.data(), count_};
}

// Equal bytes are not enough: "ab" with "c" and "a" with "bc" store the same text, so the cuts are
// compared too. Sizes need no check, because the pieces lie end to end and each begins where the
// last one ended. The order of the attributes counts.
bool KeptAttributes::operator==(const KeptAttributes& other) const {
  if (count_ != other.count_ || bytes_ != other.bytes_) {
    return false;
  }
  return std::equal(cuts_.begin(), cuts_.begin() + static_cast<std::ptrdiff_t>(count_),
                    other.cuts_.begin(), [](const Cut& a, const Cut& b) {
                      return a.name_begin == b.name_begin && a.value_begin == b.value_begin;
                    });
}

OpenElements::OpenElements(ShownContentSink& sink) : sink_(sink) {
  nodes_.reserve(kMaxNesting);
  names_.reserve(kMaxNameLength * 8);
}

// Reads the current node as the parent, so Push must ask before it adds the new node. Fostered
// content takes its answer from the node below the table, because that is where it will appear.
bool OpenElements::ShowsInto(bool fostered) const {
  if (nodes_.empty()) {
    return true;
  }
  const OpenNode& current = nodes_.back();
  if (!fostered) {
    return current.shows_content;  // the common case, asked at every element and text
  }
  // Content is fostered only where it would go into a table's own parts.
  const bool into_table =
      current.ns == Namespace::kHtml &&
      (current.tag == Tag::kTable || current.tag == Tag::kTbody || current.tag == Tag::kTfoot ||
       current.tag == Tag::kThead || current.tag == Tag::kTr);
  if (into_table) {
    const std::size_t table = Find(Tag::kTable);
    if (table != kNone && table > 0) {
      return nodes_[table - 1].shows_content;
    }
  }
  return nodes_.back().shows_content;
}

void OpenElements::OpenHeld(std::size_t index) {
  OpenNode& node = nodes_[index];
  node.held = false;
  node.emitted = true;
  const bool attributes_kept = node.id == held_id_;
  sink_.Open({.element = node.element,
              .name = NameOf(node),
              .attributes = attributes_kept ? held_attributes_.View(held_views_)
                                            : std::span<const Attribute>{},
              .foreign = node.ns != Namespace::kHtml});
  if (attributes_kept) {
    // Frees the one place for held attributes, so that a later table can be held.
    held_id_ = 0;
  }
}

// Foreign elements are left out, so an SVG element cannot make a search for an HTML tag walk the
// stack.
void OpenElements::Count(const OpenNode& node, int change) {
  if (node.ns == Namespace::kHtml) {
    std::uint32_t& count = counts_[static_cast<std::size_t>(node.tag)];
    count = change > 0 ? count + 1 : count - 1;
  }
}

// Returns false with stack and sink untouched. A non-leaf is refused once kMaxNesting - 1 nodes
// are open, a leaf once kMaxNesting are.
bool OpenElements::Push(const NewNode& node, bool fostered) {
  // Leaves may take the last place, so that a void element or a title still shows at the bound.
  if (nodes_.size() + (node.leaf ? 0 : 1) >= kMaxNesting) {
    return false;
  }
  // The parent's delayed Open has to reach the sink before anything of the child does. This
  // happens even for a child that is not shown.
  if (!fostered && !nodes_.empty() && nodes_.back().held) {
    OpenHeld(nodes_.size() - 1);
  }
  // The page's title is handed over wherever it is (in the head, which is not shown).
  const bool title = node.tag == Tag::kTitle && node.ns == Namespace::kHtml;
  const bool shown = node.shown && (title || node.shown_in_hidden || ShowsInto(fostered));
  OpenNode& added = nodes_.emplace_back();
  added.tag = node.tag;
  added.ns = node.ns;
  added.element = node.ns == Namespace::kHtml ? ElementOf(node.tag) : Element::kOther;
  added.shows_content = shown;
  // Kept apart from shows_content so that Reparent can tell an element hidden by its parent from
  // one hidden in its own right.
  added.shown = node.shown;
  added.id = next_id_++;
  Count(added, 1);
  // Other elements get their name from their tag. Names are appended in stack order, which lets
  // Pop cut them off the end again.
  if (node.tag == Tag::kUnknown || node.ns != Namespace::kHtml) {
    const std::string_view name = node.name.substr(0, kMaxNameLength);
    added.name_begin = static_cast<std::uint32_t>(names_.size());
    added.name_size = static_cast<std::uint32_t>(name.size());
    names_.append(name);
  }
  if (!shown) {
    return true;
  }
  // There is room for one set of held attributes, so while one element is held, a further one that
  // asks to be held opens at once.
  if (node.hold && held_id_ == 0) {
    added.held = true;
    held_id_ = added.id;
    held_attributes_.Keep(node.attributes);
    return true;
  }
  added.emitted = true;
  sink_.Open({.element = added.element,
              .name = node.name,
              .attributes = node.attributes,
              .foreign = node.ns != Namespace::kHtml});
  return true;
}

// The stack must not be empty. The loop goes on through removed nodes that come to the top:
// nothing above keeps them open any more, so their Close is due now.
void OpenElements::Pop() {
  do {
    OpenNode& node = nodes_.back();
    // An element still held got no content; opening it here lets the Close below have its Open, so
    // an empty table still shows in the output.
    if (node.held) {
      OpenHeld(nodes_.size() - 1);
    }
    if (node.emitted) {
      sink_.Close(node.element);
    }
    // Nodes without a stored name have name_begin 0, and cutting back to that would wipe the names
    // of the elements below.
    if (node.name_size != 0) {
      names_.resize(node.name_begin);
    }
    // Remove already took a removed node off the count; a second time would make it wrong or wrap
    // it below zero.
    if (!node.removed) {
      Count(node, -1);
    }
    nodes_.pop_back();
  } while (!nodes_.empty() && nodes_.back().removed);
}

// A node in the middle is marked and not erased, so the indexes of the others stay valid. At the
// top it can be popped outright, as nothing above needs it open.
void OpenElements::Remove(std::size_t index) {
  if (index + 1 == nodes_.size()) {
    Pop();
    return;
  }
  Count(nodes_[index], -1);
  nodes_[index].removed = true;
}

// The node is not marked emitted, so popping it sends no Close. Everything from `index` up moves
// one place, so a caller's indexes there go stale while ids still find their elements.
bool OpenElements::InsertQuiet(std::size_t index, Tag tag, bool shown) {
  if (nodes_.size() + 1 >= kMaxNesting) {
    return false;
  }
  OpenNode quiet;
  quiet.tag = tag;
  quiet.shown = shown;
  quiet.shows_content = shown && (index == 0 || nodes_[index - 1].shows_content);
  quiet.id = next_id_++;
  Count(quiet, 1);
  nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(index), quiet);
  return true;
}

void OpenElements::Reparent(std::size_t index, std::size_t parent) {
  OpenNode& node = nodes_[index];
  // Leaves alone an element already open or waiting to open, one hidden in its own right, and one
  // whose new parent is hidden as well.
  if (node.emitted || node.held || !node.shown || !nodes_[parent].shows_content) {
    return;
  }
  // Nothing above it was opened: it was hidden, and so was all inside it.
  node.emitted = true;
  node.shows_content = !node.closed_details;
  sink_.Open({.element = node.element,
              .name = NameOf(node),
              .attributes = {},
              .foreign = node.ns != Namespace::kHtml});
}

void OpenElements::Text(std::string_view utf8, bool fostered) {
  // Empty text returns before the held check, so it cannot force a waiting table open.
  if (utf8.empty() || !ShowsInto(fostered)) {
    return;
  }
  if (!fostered && !nodes_.empty() && nodes_.back().held) {
    OpenHeld(nodes_.size() - 1);
  }
  sink_.Text(utf8);
}

// A stored name is a view into names_, good until a push or pop changes that string.
std::string_view OpenElements::NameOf(const OpenNode& node) const {
  if (node.name_size != 0) {
    return std::string_view(names_).substr(node.name_begin, node.name_size);
  }
  return TagName(node.tag);
}

// The test looks at the index before it is lowered, so 0 gives kNone without reading a node.
std::size_t OpenElements::Below(std::size_t index) const {
  while (index-- > 0) {
    if (!nodes_[index].removed) {
      return index;
    }
  }
  return kNone;
}

std::size_t OpenElements::FindById(std::uint32_t id) const {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (nodes_[i].id == id && !nodes_[i].removed) {
      return i;
    }
  }
  return kNone;
}

std::size_t OpenElements::Find(Tag tag) const {
  if (CountOf(tag) == 0) {
    return kNone;
  }
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    if (IsHtml(i, tag)) {
      return i;
    }
  }
  return kNone;
}

// Walks down from the top and stops at the first live element that is either the one sought or a
// bound of the scope.
bool OpenElements::InScope(Tag tag, Scope scope) const {
  if (CountOf(tag) == 0) {
    return false;
  }
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const OpenNode& node = nodes_[i];
    if (node.removed) {
      continue;
    }
    // Tested before the bound, so an element whose own tag bounds the scope is still found.
    if (node.ns == Namespace::kHtml && node.tag == tag) {
      return true;
    }
    if (BoundsScope(node.tag, node.ns, scope)) {
      return false;
    }
  }
  return false;
}

void OpenElements::PopUntil(Tag tag) {
  while (!nodes_.empty()) {
    // Asked before Pop, which destroys the node and may take removed ones below along. With no
    // such element open, the loop would empty the stack.
    const bool last = CurrentIs(tag);
    Pop();
    if (last) {
      return;
    }
  }
}

}  // namespace velmorin::readable
