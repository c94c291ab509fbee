#include "engine/conversion_loop.h"

#include <algorithm>
#include <vector>

#include "engine/ascii_case.h"
#include "engine/byte_search.h"
#include "engine/entity_decoding.h"
#include "engine/tag_interpretation.h"

namespace velmorin::engine {
namespace {

constexpr unsigned char kLineFeed = 10;

using TagText = decltype(ConversionState::tag_text);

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

Converter::Converter(ConversionState& state, const EngineSettings& settings, LineSink& sink)
    : state_(state),
      lines_(state, LineWidth(settings.width), settings.centring_enabled, sink),
      tables_(Tables()) {}

void Converter::Feed(std::string_view bytes) {
  stops_.Forget();
  auto p = reinterpret_cast<Iterator>(bytes.data());
  const Iterator end = p + bytes.size();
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

void Converter::Finish() {
  state_.centre_region = false;
  lines_.Flush();
}

void Converter::OpenTag() {
  state_.in_tag = true;
  state_.tag_text.Clear();
}

// A ">" closes the tag, or, with none open, hands the kept text of the last tag over again.
void Converter::CloseTag() {
  state_.in_tag = false;
  InterpretTag(state_, lines_);
}

// At a "<": a tag that ends within [p, end), with no line feed or "<" inside, is taken whole;
// otherwise the tag is opened with the bytes up to the stop found, and FeedInTag goes on from
// that stop (or the end). Returns where to go on.
Converter::Iterator Converter::TakeTag(Iterator p, Iterator end) {
  const Iterator stop = stops_.NextTagStop(p + 1, end);
  const auto length = static_cast<std::size_t>(stop - (p + 1));
  if (stop == end || *stop != '>') {
    OpenTag();
    state_.tag_text.AppendRun(p + 1, length, LowerAscii);
    return stop;
  }
  if (static_cast<std::size_t>(end - (p + 1)) >= TagText::kWordsRead) {
    state_.tag_text.AssignWords(p + 1, length, LowerAsciiWord);
  } else {
    state_.tag_text.Clear();
    state_.tag_text.AppendRun(p + 1, length, LowerAscii);
  }
  InterpretTag(state_, lines_);
  return stop + 1;
}

void Converter::OpenEntity() {
  state_.in_entity = true;
  state_.entity_text.Clear();
}

void Converter::CloseEntity() {
  state_.in_entity = false;
  if (const auto letter = DecodeEntity(state_.entity_text.Kept());
      letter && state_.entity_text.Length() <= kLongestEntityName) {
    lines_.AppendDecoded(*letter);
  }
}

// Each Feed step handles bytes until one changes which step applies, and returns after it.
// Runs of bytes that are handled alike go in one piece; that changes nothing in the result.

Converter::Iterator Converter::FeedInTag(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = stops_.NextTagStop(p, end);
    state_.tag_text.AppendRun(p, static_cast<std::size_t>(stop - p), LowerAscii);
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeed:
        lines_.LineFeed();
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

Converter::Iterator Converter::FeedTextOff(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = stops_.NextTagStop(p, end);
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeed:
        lines_.LineFeed();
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

Converter::Iterator Converter::FeedInEntity(Iterator p, Iterator end) {
  while (p < end) {
    const Iterator stop = FindEntityStop(p, end);
    state_.entity_text.AppendRun(p, static_cast<std::size_t>(stop - p),
                                 [](unsigned char b) { return b; });
    if (stop == end) return end;
    switch (*stop) {
      case kLineFeed:
        lines_.LineFeed();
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

Converter::Iterator Converter::FeedText(Iterator p, Iterator end) {
  const ByteTables& tables = tables_;
  while (p < end) {
    // A run of unchanged text is only looked for when one begins here: right after a tag or
    // a line feed there is often none, and the byte's class says so at less cost.
    if (tables.text_class[*p] == TextByte::kUnchanged) {
      // The end of a run of text bytes that the translation leaves as they are: all printable
      // ASCII but the bytes with a meaning in text and the two it drops ("`", "|").
      if (const Iterator run_end = stops_.NextTextStop(p, end); run_end != p) {
        if (run_end - p == 1) {
          lines_.AppendTranslated(static_cast<char>(*p));  // a step of its own costs less
        } else {
          lines_.AppendUnchangedRun(reinterpret_cast<const char*>(p),
                                    static_cast<std::size_t>(run_end - p));
        }
        p = run_end;
        if (p == end) break;
      }
    }
    // Most runs end at a tag: taken before the general dispatch, whose jump is dearer.
    if (*p == '<') [[likely]] {
      p = TakeTag(p, end);
      if (state_.in_tag || !state_.text_on) return p;
      continue;
    }
    if (*p == kLineFeed) {
      lines_.LineFeed();
      ++p;
      continue;
    }
    switch (tables.text_class[*p]) {
      case TextByte::kUnchanged:  // byte 0x9C, the one unchanged byte outside printable ASCII
      case TextByte::kTranslated:
        lines_.AppendTranslated(static_cast<char>(tables.translated[*p]));
        ++p;
        break;
      case TextByte::kDropped:
        ++p;
        break;
      case TextByte::kLineFeed:
        lines_.LineFeed();
        ++p;
        break;
      case TextByte::kTagOpen:
        p = TakeTag(p, end);
        if (state_.in_tag || !state_.text_on) return p;
        break;
      case TextByte::kTagClose:
        CloseTag();
        return p + 1;
      case TextByte::kEntityOpen:
        OpenEntity();
        return p + 1;
    }
  }
  return p;
}

void RunConversionLoop(ConversionState& state, Converter& converter, ByteSource& source,
                       ProgressListener& progress) {
  // 64 KiB: large enough that reading costs little, small enough to stay in the cache while
  // the engine goes through it (measured faster than 256 KiB and 1 MiB).
  std::vector<char> buffer(std::size_t{1} << 16);
  std::uint64_t& remaining = state.remaining_bytes;
  // The listener hears of the first byte, then of the bytes it asks for.
  std::uint64_t tell_at = remaining > 0 ? remaining - 1 : 0;
  bool telling = remaining > 0;
  for (std::size_t size; (size = source.Read(buffer)) > 0;) {
    std::string_view rest(buffer.data(), size);
    while (!rest.empty()) {
      if (!telling) {
        // Bytes beyond the size the file had when it was opened: no more progress to show.
        converter.Feed(rest);
        remaining -= std::min<std::uint64_t>(remaining, rest.size());
        break;
      }
      const std::size_t take =
          static_cast<std::size_t>(std::min<std::uint64_t>(rest.size(), remaining - tell_at));
      converter.Feed(rest.substr(0, take));
      rest.remove_prefix(take);
      remaining -= take;
      if (remaining == tell_at) {
        const std::uint64_t asked = progress.OnProgress(remaining);
        telling = remaining > 0;
        tell_at = asked < remaining ? asked : (remaining > 0 ? remaining - 1 : 0);
      }
    }
  }
  converter.Finish();
}

}  // namespace velmorin::engine
