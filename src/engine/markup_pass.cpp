#include "engine/markup_pass.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/byte_search.h"
#include "engine/entity_decoding.h"
#include "engine/line_steps.h"
#include "engine/translation_table.h"

namespace velmorin::engine {
namespace {

// What a byte of ordinary text is (text on, outside tags and entities).
enum class TextByte : unsigned char {
  kUnchanged,   // the translation leaves it as it is: letters, digits, signs, the space
  kTranslated,  // a Latin-1 letter that becomes another byte
  kDropped,     // not in the translation: control bytes, "`", "|", most bytes from 0x80 up
  kLineFeed,
  kTagOpen,
  kTagClose,
  kEntityOpen,
};

// What each byte means in ordinary text; built at compile time from the translation.
struct ByteTables {
  TextByte text_class[256];
  // The byte each kUnchanged or kTranslated byte becomes.
  unsigned char translated[256];

  constexpr ByteTables() : text_class{}, translated{} {
    for (int b = 0; b < 256; ++b) {
      const std::uint8_t to = kTranslation[static_cast<std::uint8_t>(b)];
      translated[b] = to;
      text_class[b] = to == TranslationTable::kDropped ? TextByte::kDropped
                      : to == b                        ? TextByte::kUnchanged
                                                       : TextByte::kTranslated;
    }
    text_class[kLineFeedByte] = TextByte::kLineFeed;
    text_class[static_cast<unsigned char>('<')] = TextByte::kTagOpen;
    text_class[static_cast<unsigned char>('>')] = TextByte::kTagClose;
    text_class[static_cast<unsigned char>('&')] = TextByte::kEntityOpen;
  }
};

constexpr ByteTables kByteTables;

// Whether the four bytes from p are all dropped.
bool IsDroppedWord(const ByteTables& tables, const unsigned char* p) {
  return tables.text_class[p[0]] == TextByte::kDropped &&
         tables.text_class[p[1]] == TextByte::kDropped &&
         tables.text_class[p[2]] == TextByte::kDropped &&
         tables.text_class[p[3]] == TextByte::kDropped;
}

const unsigned char* FindEntityStop(const unsigned char* p, const unsigned char* end) {
  return FindFirstOf<kLineFeedByte, '<', '>', '&', ';'>(p, end);
}

}  // namespace

MarkupPass::MarkupPass(StepWriter& steps, const MarkupState& start)
    : MarkupPassBase(steps, start) {}

void MarkupPass::Feed(Iterator p, Iterator end) {
  Mark(p, end);
  while (p < end) {
    if (state_.in_tag) {
      p = FeedInTag(p, end);
    } else if (!state_.text_on) {
      p = FeedTextOff(p, end);
    } else if (state_.in_entity) {
      p = FeedInEntity(p, end);
    } else {
      p = FeedText(p, end);
    }
  }
}

void MarkupPass::Finish() {
  steps_.Carry(LineStep::kEnd);
}

void MarkupPass::OpenEntity() {
  state_.in_entity = true;
  state_.entity_text.Clear();
}

void MarkupPass::CloseEntity() {
  state_.in_entity = false;
  if (const auto letter = DecodeEntity(state_.entity_text.Kept());
      letter && state_.entity_text.Length() <= kLongestEntityName) {
    steps_.AppendDecoded(*letter);
  }
}

MarkupPass::Iterator MarkupPass::FeedInEntity(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = FindEntityStop(p, end);
    state_.entity_text.AppendRun(p, static_cast<std::size_t>(stop - p),
                                 [](unsigned char b) { return b; });
    if (stop == end) return end;
    switch (*stop) {
      case ';':
        CloseEntity();
        return stop + 1;
      case '&':
        state_.entity_text.Clear();
        break;
      default:  // a line feed, "<" or ">"
        if (TakeTagStop(*stop)) return stop + 1;
        break;
    }
    p = stop + 1;
  }
  return p;
}

MarkupPass::Iterator MarkupPass::FeedText(Iterator p, Iterator end) {
  p = FeedTextRuns(p, end);
  KeepLastTag(end);
  return p;
}

MarkupPass::Iterator MarkupPass::FeedTextRuns(Iterator p, Iterator end) {
  const ByteTables& tables = kByteTables;
  // Held here: a byte stored into the steps could be the reference itself as far as the
  // compiler knows, which would have it read again after every store.
  StepWriter& steps = steps_;
  // The remembered tag, held here for the same reason; it changes only when a tag is taken.
  Recalled recalled = Remembered();
  while (p < end) {
    // A run of unchanged text is only looked for when one begins here: right after a tag or
    // a line feed there is often none, and the byte's class says so at less cost.
    if (tables.text_class[*p] == TextByte::kUnchanged) {
      // The end of a run of text bytes that the translation leaves as they are: all printable
      // ASCII but the bytes with a meaning in text and the two it drops ("`", "|").
      const Iterator run_end = marks_.NextTextStop(p);
      steps.AppendUnchangedRun(reinterpret_cast<const char*>(p),
                               static_cast<std::size_t>(run_end - p),
                               static_cast<std::size_t>(end - p));
      p = run_end;
      if (p == end) break;
    }
    // Most runs end at a tag: taken before the general dispatch, whose jump is dearer.
    if (*p == '<') [[likely]] {
      if (TagInText(p, end, recalled)) return p;
      continue;
    }
    if (*p == kLineFeedByte) {
      p = TakeLineFeeds(p, end);
      continue;
    }
    switch (tables.text_class[*p]) {
      case TextByte::kUnchanged:  // byte 0x9C, the one unchanged byte outside printable ASCII
      case TextByte::kTranslated:
        steps.AppendTranslated(static_cast<char>(tables.translated[*p]));
        ++p;
        break;
      case TextByte::kDropped:
        // Dropped bytes tend to come in runs (a page in another encoding): a loop of its own,
        // four bytes a turn.
        ++p;
        while (end - p >= 4 && IsDroppedWord(tables, p)) p += 4;
        while (p < end && tables.text_class[*p] == TextByte::kDropped) ++p;
        break;
      // Taken by the tests above, which the loop goes back to.
      case TextByte::kLineFeed:
      case TextByte::kTagOpen:
        continue;
      case TextByte::kTagClose:
        return StrayTagClose(p, end);
      case TextByte::kEntityOpen:
        if (const Iterator after = TakeEntity(p, end)) {
          p = after;
          break;
        }
        OpenEntity();
        return p + 1;
    }
  }
  return p;
}

// At an "&" in text: an entity that ends within the piece, with nothing but its name before
// the ";", is decoded at once, with no state to keep (its text is never read once it is
// closed). Returns where to go on, or nullptr when the entity must be opened.
MarkupPass::Iterator MarkupPass::TakeEntity(Iterator p, Iterator end) {
  // The eight bytes after the "&" in one word: its first stop and the name before it, as a
  // key of the entity table, without a loop over the bytes.
  const Iterator name = p + 1;
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  if (end - name < 8) return nullptr;  // near the end of the piece: the entity is opened
  std::uint64_t word;
  std::memcpy(&word, name, 8);
  const std::uint64_t ends = StopsInWord<';'>(word);
  const auto length = static_cast<std::size_t>(std::countr_zero(ends) / 8);  // 8 for none
  if (length > kLongestEntityName) return nullptr;
  const std::uint64_t mask = length == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * length);
  if (const auto letter = DecodeEntityKey((word & mask) | std::uint64_t{length} << 56)) {
    // A name of the table is letters only: nothing in it ended the entity early.
    steps_.AppendDecoded(*letter);
    return name + length + 1;
  }
  // Another name vanishes, when no line feed, tag or "&" comes before its ";".
  const std::uint64_t stops = StopsInWord<kLineFeedByte, '<', '>', '&', ';'>(word);
  if (static_cast<std::size_t>(std::countr_zero(stops) / 8) != length) return nullptr;
  return name + length + 1;
}

}  // namespace velmorin::engine
