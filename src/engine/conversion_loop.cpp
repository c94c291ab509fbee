#include "engine/conversion_loop.h"

#include <algorithm>
#include <vector>

#include "engine/byte_search.h"
#include "engine/entity_decoding.h"
#include "engine/tag_interpretation.h"

namespace velmorin::engine {
namespace {

constexpr unsigned char kLineFeed = 10;

unsigned char LowerAscii(unsigned char b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 32) : b;
}

// What ordinary text does with each byte: 0 drops it, 1 marks a byte with a meaning of its own
// in text (line feed, "<", ">", "&"), anything else is the translated byte itself (a space or
// a character from 0x21 up).
constexpr unsigned char kDrop = 0;
constexpr unsigned char kSpecial = 1;

}  // namespace

struct ByteTables {
  // What ordinary text does with each byte.
  unsigned char text[256];
  // Text bytes that the translation leaves as they are (letters, digits, signs, the space):
  // runs of them join the pending text in one piece.
  bool unchanged[256];
  ByteTables() : text{}, unchanged{} {
    const TranslationTable& translation = Translation();
    for (int b = 0; b < 256; ++b) {
      text[b] = translation[static_cast<std::uint8_t>(b)];
      unchanged[b] = text[b] == b && text[b] != kDrop;
    }
    for (unsigned char b : {kLineFeed, static_cast<unsigned char>('<'), static_cast<unsigned char>('>')}) {
      text[b] = kSpecial;
    }
    text[static_cast<unsigned char>('&')] = kSpecial;
    unchanged[static_cast<unsigned char>('&')] = false;
  }
};

namespace {

const ByteTables& Tables() {
  static const ByteTables tables;
  return tables;
}

const unsigned char* FindTagStop(const unsigned char* p, const unsigned char* end) {
  return FindFirstOf<kLineFeed, '<', '>'>(p, end);
}

// The end of a run of text bytes that the translation leaves as they are: all printable ASCII
// but the bytes with a meaning in text and the two it drops ("`", "|"). Byte 0x9C, unchanged
// too, ends the run and is handled on its own.
const unsigned char* FindUnchangedRunEnd(const unsigned char* p, const unsigned char* end) {
  return FindFirstNotPrintableOr<'<', '>', '&', '`', '|'>(p, end);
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
    const Iterator stop = FindTagStop(p, end);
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
    const Iterator stop = FindTagStop(p, end);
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
    state_.entity_text.AppendRun(p, static_cast<std::size_t>(stop - p), [](unsigned char b) { return b; });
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
    if (tables.unchanged[*p]) {
      const Iterator run_end = FindUnchangedRunEnd(p + 1, end);
      lines_.AppendUnchangedRun(reinterpret_cast<const char*>(p), static_cast<std::size_t>(run_end - p));
      p = run_end;
      continue;
    }
    const unsigned char action = tables.text[*p];
    if (action > kSpecial) {
      lines_.AppendTranslated(static_cast<char>(action));
      ++p;
    } else if (action == kDrop) {
      ++p;
    } else {
      switch (*p) {
        case kLineFeed:
          lines_.LineFeed();
          ++p;
          break;
        case '<':
          OpenTag();
          return p + 1;
        case '>':
          CloseTag();
          return p + 1;
        default:  // "&"
          OpenEntity();
          return p + 1;
      }
    }
  }
  return p;
}

void RunConversionLoop(ConversionState& state, Converter& converter, ByteSource& source,
                       ProgressListener& progress) {
  std::vector<char> buffer(std::size_t{1} << 18);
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
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(rest.size(), remaining - tell_at));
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
