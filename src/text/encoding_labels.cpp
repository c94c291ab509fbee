/*
 * Turns the label a page gives for its encoding into the PageEncoding that selects a decoder.
 * EncodingForLabel trims and lower-cases the label and finds the encoding's name by binary search
 * in a sorted table; EncodingNamed then maps that name to a kind. The fixed list of names is tried
 * first, and what is not in it is looked up among the single-byte indexes.
 */
#include "text/encoding_labels.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "text/encoding_indexes.h"

namespace velmorin::text {
namespace {

struct Label {
  std::string_view label;  // lower case
  std::string_view name;   // of the encoding, as the Standard writes it
};

// Must stay sorted by label in byte order, in lower case: the binary search in EncodingForLabel
// can miss an entry that is out of place.
constexpr Label kLabels[] = {
#include "text/encoding_label_table.inc"
};

struct Named {
  std::string_view name;
  PageEncoding::Kind kind;
};

// The encodings that are not single-byte ones. Browsers read GBK with the gb18030 decoder.
constexpr Named kOthers[] = {
    {"UTF-8", PageEncoding::Kind::kUtf8},
    {"UTF-16LE", PageEncoding::Kind::kUtf16Le},
    {"UTF-16BE", PageEncoding::Kind::kUtf16Be},
    {"windows-1252", PageEncoding::Kind::kWindows1252},
    {"GBK", PageEncoding::Kind::kGb18030},
    {"gb18030", PageEncoding::Kind::kGb18030},
    {"Big5", PageEncoding::Kind::kBig5},
    {"EUC-JP", PageEncoding::Kind::kEucJp},
    {"ISO-2022-JP", PageEncoding::Kind::kIso2022Jp},
    {"Shift_JIS", PageEncoding::Kind::kShiftJis},
    {"EUC-KR", PageEncoding::Kind::kEucKr},
    {"x-user-defined", PageEncoding::Kind::kXUserDefined},
    {"replacement", PageEncoding::Kind::kReplacement},
};

bool IsAsciiWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

std::optional<PageEncoding> EncodingNamed(std::string_view name) {
  for (const Named& other : kOthers) {
    // windows-1252 and x-user-defined end here too, with a kind of their own and a null index, so
    // single_byte is set for kSingleByte only.
    if (other.name == name) return PageEncoding{other.kind, nullptr};
  }
  // ISO-8859-8-I is ISO-8859-8 (the order of the text is not the decoder's business).
  if (name == "ISO-8859-8-I") name = "ISO-8859-8";
  if (const SingleByteIndex* index = SingleByteIndexNamed(name))
    return PageEncoding{PageEncoding::Kind::kSingleByte, index};
  return std::nullopt;
}

}  // namespace

std::optional<PageEncoding> EncodingForLabel(std::string_view label) {
  while (!label.empty() && IsAsciiWhiteSpace(label.front())) label.remove_prefix(1);
  while (!label.empty() && IsAsciiWhiteSpace(label.back())) label.remove_suffix(1);
  // A label of nothing but white space is empty by now. The limit keeps the copy below small
  // whatever the page holds, and a table entry longer than 32 bytes could not be matched.
  if (label.empty() || label.size() > 32) return std::nullopt;
  std::string lower(label);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  const Label* const found =
      std::lower_bound(std::begin(kLabels), std::end(kLabels), std::string_view(lower),
                       [](const Label& entry, std::string_view key) { return entry.label < key; });
  // lower_bound gives the first entry not less than the key, which may be another label, so
  // equality still has to be checked.
  if (found == std::end(kLabels) || found->label != lower) return std::nullopt;
  return EncodingNamed(found->name);
}

}  // namespace velmorin::text
