#include "engine/markup_pass.h"

#include "engine/ascii_case.h"
#include "engine/byte_search.h"
#include "engine/entity_decoding.h"
#include "engine/line_steps.h"
#include "engine/tag_filter.h"
#include "engine/tag_interpretation.h"
#include "engine/translation_table.h"

namespace velmorin::engine {
namespace {

constexpr unsigned char kLineFeed = 10;

using TagText = decltype(MarkupState::tag_text);

}  // namespace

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

struct ByteTables {
  TextByte text_class[256];
  // The byte each kUnchanged or kTranslated byte becomes.
  unsigned char translated[256];

  ByteTables() : text_class{}, translated{} {
    const TranslationTable& translation = Translation();
    for (int b = 0; b < 256; ++b) {
      const std::uint8_t to = translation[static_cast<std::uint8_t>(b)];
      translated[b] = to;
      text_class[b] = to == TranslationTable::kDropped ? TextByte::kDropped
                      : to == b                        ? TextByte::kUnchanged
                                                       : TextByte::kTranslated;
    }
    text_class[kLineFeed] = TextByte::kLineFeed;
    text_class[static_cast<unsigned char>('<')] = TextByte::kTagOpen;
    text_class[static_cast<unsigned char>('>')] = TextByte::kTagClose;
    text_class[static_cast<unsigned char>('&')] = TextByte::kEntityOpen;
  }
};

namespace {

const ByteTables& Tables() {
  static const ByteTables tables;
  return tables;
}

const unsigned char* FindEntityStop(const unsigned char* p, const unsigned char* end) {
  return FindFirstOf<kLineFeed, '<', '>', '&', ';'>(p, end);
}

}  // namespace

MarkupPass::MarkupPass(LineStepWriter& steps, const MarkupState& start)
    : state_(start), steps_(steps), tables_(Tables()) {}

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

void MarkupPass::CarryTag() {
  if (const std::optional<LineStep> step = InterpretTag(state_)) steps_.Carry(*step);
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
MarkupPass::Iterator MarkupPass::TakeTag(Iterator p, Iterator stop,
                                                                Iterator end) {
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
  CarryTag();
  return stop + 1;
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

// Each Feed step handles bytes until one changes which step applies, and returns after it.
// Runs of bytes that are handled alike go in one piece; that changes nothing in the result.

MarkupPass::Iterator MarkupPass::FeedInTag(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = marks_.NextTagStop(p);
    state_.tag_text.AppendRun(p, static_cast<std::size_t>(stop - p), LowerAscii);
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeed:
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
      case kLineFeed:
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
      case kLineFeed:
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

MarkupPass::Iterator MarkupPass::FeedTextRuns(Iterator p, Iterator end) {
  const ByteTables& tables = tables_;
  while (p < end) {
    // A run of unchanged text is only looked for when one begins here: right after a tag or
    // a line feed there is often none, and the byte's class says so at less cost.
    if (tables.text_class[*p] == TextByte::kUnchanged) {
      // The end of a run of text bytes that the translation leaves as they are: all printable
      // ASCII but the bytes with a meaning in text and the two it drops ("`", "|").
      const Iterator run_end = marks_.NextTextStop(p);
      steps_.AppendUnchangedRun(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(run_end - p),
                                static_cast<std::size_t>(end - p));
      p = run_end;
      if (p == end) break;
    }
    // Most runs end at a tag: taken before the general dispatch, whose jump is dearer.
    if (*p == '<') [[likely]] {
      const Iterator stop = marks_.NextTagStop(p + 1);
      const auto length = static_cast<std::size_t>(stop - (p + 1));
      if (stop != end && *stop == '>' && !TagMayHaveRule(p + 1, length)) [[likely]] {
        // Nothing to carry out: the text becomes the kept tag text only when it is needed.
        last_tag_ = p + 1;
        last_tag_length_ = length;
        p = stop + 1;
        continue;
      }
      p = TakeTag(p, stop, end);
      if (state_.in_tag || !state_.text_on) return p;
      continue;
    }
    if (*p == kLineFeed) {
      steps_.LineFeed();
      ++p;
      continue;
    }
    switch (tables.text_class[*p]) {
      case TextByte::kUnchanged:  // byte 0x9C, the one unchanged byte outside printable ASCII
      case TextByte::kTranslated:
        steps_.AppendTranslated(static_cast<char>(tables.translated[*p]));
        ++p;
        break;
      case TextByte::kDropped:
        ++p;
        break;
      // Taken by the tests above; handled here too, as the dispatch must not make the step
      // to the next byte wait for the class of this one.
      case TextByte::kLineFeed:
        steps_.LineFeed();
        ++p;
        break;
      case TextByte::kTagOpen:
        p = TakeTag(p, marks_.NextTagStop(p + 1), end);
        if (state_.in_tag || !state_.text_on) return p;
        break;
      case TextByte::kTagClose:
        KeepLastTag(end);
        CloseTag();
        return p + 1;
      case TextByte::kEntityOpen:
        OpenEntity();
        return p + 1;
    }
  }
  return p;
}

}  // namespace velmorin::engine
