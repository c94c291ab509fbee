#include "engine/markup_pass.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/ascii_case.h"
#include "engine/byte_copy.h"
#include "engine/byte_search.h"
#include "engine/entity_decoding.h"
#include "engine/line_steps.h"
#include "engine/tag_filter.h"
#include "engine/tag_interpretation.h"
#include "engine/translation_table.h"

namespace velmorin::engine {
namespace {

constexpr unsigned char kLineFeedByte = 10;

using TagText = decltype(MarkupState::tag_text);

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

const unsigned char* FindEntityStop(const unsigned char* p, const unsigned char* end) {
  return FindFirstOf<kLineFeedByte, '<', '>', '&', ';'>(p, end);
}

}  // namespace

MarkupPass::MarkupPass(LineStepWriter& steps, const MarkupState& start)
    : state_(start), steps_(steps) {}

void MarkupPass::Feed(Iterator p, Iterator end) {
  marks_.Mark(p, end);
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

std::optional<LineStep> MarkupPass::CarryTag() {
  const std::optional<LineStep> step = InterpretTag(state_);
  if (step) steps_.Carry(*step);
  return step;
}

void MarkupPass::OpenTag() {
  state_.in_tag = true;
  state_.tag_text.Clear();
}

// A ">" closes the tag, or, with none open, hands the kept text of the last tag over again.
void MarkupPass::CloseTag() {
  state_.in_tag = false;
  CarryTag();
}

// At a "<" whose tag is not one of those that FeedTextRuns skips, with `stop` the first line
// feed, "<" or ">" after it (or the end): a tag that ends at a ">" is carried out; otherwise
// it is opened with the bytes up to the stop, and FeedInTag goes on from the stop. Returns
// where to go on.
MarkupPass::Iterator MarkupPass::TakeTag(Iterator p, Iterator stop, Iterator end) {
  const auto length = static_cast<std::size_t>(stop - (p + 1));
  if (stop == end || *stop != '>') {
    last_tag_ = nullptr;
    OpenTag();
    state_.tag_text.AppendRun(p + 1, length, LowerAscii);
    return stop;
  }
  last_tag_ = p + 1;
  last_tag_length_ = length;
  KeepLastTag(end);
  const std::optional<LineStep> step = CarryTag();
  if (state_.text_on) Remember(p + 1, length, step);
  return stop + 1;
}

// Pages repeat the same few tags with a rule ("br", "p", "/p"), spelled alike: the last one
// carried out while text is on, with its "<" and ">" when they fit in a word, and its step are
// kept, and the same bytes again give the same step without a search or the rules being tried.
void MarkupPass::Remember(Iterator text, std::size_t length, std::optional<LineStep> step) {
  const std::size_t whole = length + 2;
  if (std::endian::native != std::endian::little || length == 0 || whole > 8) return;
  // Only the tag's own bytes may be read: it may end the piece.
  char bytes[8] = {};
  CopyBytes(bytes, reinterpret_cast<const char*>(text - 1), whole);
  std::memcpy(&remembered_tag_, bytes, 8);
  remembered_mask_ = whole == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * whole)) - 1;
  remembered_length_ = length;
  remembered_step_ = step;
}

namespace {

// Whether the bytes at p are those of the remembered tag (as held by the caller).
bool IsRecalled(const unsigned char* p, const unsigned char* end, std::uint64_t tag,
                std::uint64_t mask) {
  if (end - p < 8) return false;
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return (word & mask) == tag;
}

}  // namespace

// At a "<" where the remembered tag's bytes are: carried out again. Returns where to go on.
MarkupPass::Iterator MarkupPass::Recall(Iterator p) {
  // Seen whole and ended by ">": the kept tag text, when it is needed (see KeepLastTag).
  last_tag_ = p + 1;
  last_tag_length_ = remembered_length_;
  if (remembered_step_) steps_.Carry(*remembered_step_);
  return p + remembered_length_ + 2;
}

// The last tag taken whole becomes the kept tag text, before the text is looked at or the
// bytes of the buffer are gone.
void MarkupPass::KeepLastTag(Iterator end) {
  if (last_tag_ == nullptr) return;
  if (static_cast<std::size_t>(end - last_tag_) >= TagText::kWordsRead) {
    state_.tag_text.AssignWords(last_tag_, last_tag_length_, LowerAsciiWord);
  } else {
    state_.tag_text.Clear();
    state_.tag_text.AppendRun(last_tag_, last_tag_length_, LowerAscii);
  }
  last_tag_ = nullptr;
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

// Each FeedIn... handles the bytes of one mark-up state until one changes the state, and
// returns after it. Runs of bytes that are handled alike go in one piece; that changes nothing
// in the result.

MarkupPass::Iterator MarkupPass::FeedInTag(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = marks_.NextTagStop(p);
    state_.tag_text.AppendRun(p, static_cast<std::size_t>(stop - p), LowerAscii);
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeedByte:
        steps_.LineFeed();
        break;
      case '<':
        state_.tag_text.Clear();
        break;
      default:  // ">"
        CloseTag();
        return stop + 1;
    }
    p = stop + 1;
  }
  return p;
}

MarkupPass::Iterator MarkupPass::FeedTextOff(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = marks_.NextTagStop(p);
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeedByte:
        steps_.LineFeed();
        break;
      case '<':
        OpenTag();
        return stop + 1;
      default:  // ">"
        CloseTag();
        return stop + 1;
    }
    p = stop + 1;
  }
  return p;
}

MarkupPass::Iterator MarkupPass::FeedInEntity(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = FindEntityStop(p, end);
    state_.entity_text.AppendRun(p, static_cast<std::size_t>(stop - p),
                                 [](unsigned char b) { return b; });
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeedByte:
        steps_.LineFeed();
        break;
      case '<':
        OpenTag();
        return stop + 1;
      case '>':
        CloseTag();
        return stop + 1;
      case '&':
        state_.entity_text.Clear();
        break;
      default:  // ";"
        CloseEntity();
        return stop + 1;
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

// A run of line feeds does what one does (the trailing spaces become one): one step.
inline MarkupPass::Iterator MarkupPass::TakeLineFeeds(Iterator p, Iterator end) {
  steps_.LineFeed();
  return FindFirstNot<kLineFeedByte>(p + 1, end);
}

MarkupPass::Iterator MarkupPass::FeedTextRuns(Iterator p, Iterator end) {
  const ByteTables& tables = kByteTables;
  // Held here: a byte stored into the steps could be the reference itself as far as the
  // compiler knows, which would have it read again after every store.
  LineStepWriter& steps = steps_;
  // The remembered tag, held here for the same reason; it changes only in TakeTag.
  std::uint64_t recall_tag = remembered_tag_;
  std::uint64_t recall_mask = remembered_mask_;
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
      const Iterator stop = marks_.NextTagStop(p + 1);
      const auto length = static_cast<std::size_t>(stop - (p + 1));
      if (stop != end && *stop == '>') [[likely]] {
        if (!TagMayHaveRule(p + 1, length)) [[likely]] {
          // Nothing to carry out: the text becomes the kept tag text only when it is needed.
          last_tag_ = p + 1;
          last_tag_length_ = length;
          p = stop + 1;
          continue;
        }
        if (IsRecalled(p, end, recall_tag, recall_mask)) {
          // And so is the same tag right after it ("<br><br>"), found without a search.
          do {
            p = Recall(p);
          } while (IsRecalled(p, end, recall_tag, recall_mask));
          continue;
        }
      }
      p = TakeTag(p, stop, end);
      if (state_.in_tag || !state_.text_on) return p;
      recall_tag = remembered_tag_;
      recall_mask = remembered_mask_;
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
        // Dropped bytes tend to come in runs (a page in another encoding): a loop of its own.
        do {
          ++p;
        } while (p < end && tables.text_class[*p] == TextByte::kDropped);
        break;
      // Taken by the tests above; handled here too, as the dispatch must not make going on to
      // the next byte wait for the class of this one.
      case TextByte::kLineFeed:
        p = TakeLineFeeds(p, end);
        break;
      case TextByte::kTagOpen:
        p = TakeTag(p, marks_.NextTagStop(p + 1), end);
        if (state_.in_tag || !state_.text_on) return p;
        recall_tag = remembered_tag_;
        recall_mask = remembered_mask_;
        break;
      case TextByte::kTagClose:
        KeepLastTag(end);
        CloseTag();
        return p + 1;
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
