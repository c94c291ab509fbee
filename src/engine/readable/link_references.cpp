#include "engine/readable/link_references.h"

#include <span>

#include "engine/readable/link_target.h"

namespace velmorin::readable {
namespace {

constexpr std::size_t kFirstSlots = 1024;
// Once spilled, the targets go to the store in pieces of about this size.
constexpr std::size_t kSpillPiece = std::size_t{64} * 1024;

std::uint64_t HashOf(std::string_view target) {
  return std::hash<std::string_view>{}(target);
}

}  // namespace

LinkReferences::LinkReferences(engine::SpillStores* spill, std::size_t held_bytes)
    : spill_(spill), held_bytes_(held_bytes) {}

LinkReferences::~LinkReferences() = default;

void LinkReferences::SetBase(std::string_view href) {
  if (has_base_) return;
  has_base_ = true;
  AppendCleanTarget(href, base_);
}

std::uint64_t LinkReferences::Number(std::string_view href) {
  std::string_view cleaned = TrimmedTarget(href);
  if (FirstToClean(cleaned, 0) != cleaned.size()) {
    cleaned_.clear();
    AppendCleanTarget(cleaned, cleaned_);
    cleaned = cleaned_;
  }
  if (!IsListedTarget(cleaned)) return 0;
  std::string_view target = cleaned;
  if (has_base_) {
    target_.clear();
    AppendResolvedTarget(cleaned, base_, target_);
    target = target_;
    // ".." against a base of no path is nothing: the page itself, as an empty href is.
    if (target.empty()) return 0;
  }
  const std::uint64_t hash = HashOf(target);
  std::size_t slot = 0;
  if (!table_.empty()) {
    if (const std::uint64_t found = Find(hash, target, slot); found != 0) return found;
  }
  const std::uint64_t number = ++count_;
  Hold(target);
  if (remembered_ < kMaxRemembered) {
    if (table_.empty() || (remembered_ + 1) * 2 > table_.size()) {
      Grow();
      Find(hash, target, slot);
    }
    Remember(hash, number, slot);
  }
  return number;
}

// The number of `target`, or 0 with `slot` the free slot where it would go.
std::uint64_t LinkReferences::Find(std::uint64_t hash, std::string_view target,
                                   std::size_t& slot) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
    const Entry& entry = table_[i];
    if (entry.number == 0) {
      slot = i;
      return 0;
    }
    // Held, a target is compared whole; spilled, its hash is all that is left of it.
    if (entry.hash == hash && (store_ != nullptr || HeldTarget(entry.number) == target)) {
      return entry.number;
    }
  }
}

void LinkReferences::Remember(std::uint64_t hash, std::uint64_t number, std::size_t slot) {
  table_[slot] = {hash, number};
  ++remembered_;
}

void LinkReferences::Grow() {
  std::vector<Entry> old(table_.empty() ? kFirstSlots : table_.size() * 2);
  old.swap(table_);
  const std::size_t mask = table_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.number == 0) continue;
    std::size_t i = static_cast<std::size_t>(entry.hash) & mask;
    while (table_[i].number != 0) i = (i + 1) & mask;
    table_[i] = entry;
  }
}

std::string_view LinkReferences::HeldTarget(std::uint64_t number) const {
  // Each target ends a byte before the next begins (its line feed), the last one before the end.
  const auto index = static_cast<std::size_t>(number - 1);
  const std::size_t start = starts_[index];
  const std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : held_.size();
  return std::string_view(held_).substr(start, end - 1 - start);
}

void LinkReferences::Hold(std::string_view target) {
  if (store_ == nullptr) starts_.push_back(static_cast<std::uint32_t>(held_.size()));
  held_ += target;
  held_ += '\n';
  if (store_ == nullptr) {
    if (held_.size() <= held_bytes_ || spill_ == nullptr) return;
    // Past the bound: what is held goes to the store, and from now on every target.
    store_ = spill_->Create();
    starts_.clear();
    starts_.shrink_to_fit();
  } else if (held_.size() < kSpillPiece) {
    return;
  }
  store_->Append(held_);
  held_.clear();
}

void LinkReferences::ForEach(const std::function<void(std::uint64_t, std::string_view)>& each) {
  std::uint64_t number = 0;
  const auto each_line = [&](std::string_view lines) {
    for (std::size_t end; (end = lines.find('\n')) != std::string_view::npos;) {
      each(++number, lines.substr(0, end));
      lines.remove_prefix(end + 1);
    }
    return lines;
  };
  if (store_ != nullptr) {
    store_->Append(held_);
    held_.clear();
    std::string piece(kSpillPiece, '\0');
    std::string carried;  // a target cut between two pieces
    for (std::uint64_t offset = 0;;) {
      const std::size_t got = store_->ReadAt(offset, std::span<char>(piece));
      if (got == 0) break;
      offset += got;
      std::string_view bytes(piece.data(), got);
      if (!carried.empty()) {
        const std::size_t end = bytes.find('\n');
        carried.append(bytes.substr(0, end));
        if (end == std::string_view::npos) continue;
        each(++number, carried);
        carried.clear();
        bytes.remove_prefix(end + 1);
      }
      carried = each_line(bytes);
    }
    return;
  }
  each_line(held_);
}

}  // namespace velmorin::readable
