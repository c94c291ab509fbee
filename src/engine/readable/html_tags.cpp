/*
 * Gives each known tag name a Tag and answers the tree builder's questions about tags. The sorted
 * list kTags is the single source: the hash table, the names by tag, the packed names and the
 * elements by tag are all derived from it, the last on first use and the others at compile time.
 * TagNamed hashes a name, walks the buckets and compares packed words instead of strings. The
 * predicates after it are plain sets taken from the HTML parsing rules, and BoundsScope relies on
 * IsSpecial for SVG and MathML.
 */
#include "engine/readable/html_tags.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace velmorin::readable {
namespace {

using NamedTag = std::pair<std::string_view, Tag>;

// Sorted by name, for a binary search.
constexpr auto kTags = std::to_array<NamedTag>({
    {"a", Tag::kA},
    {"address", Tag::kAddress},
    {"annotation-xml", Tag::kAnnotationXml},
    {"applet", Tag::kApplet},
    {"area", Tag::kArea},
    {"article", Tag::kArticle},
    {"aside", Tag::kAside},
    {"audio", Tag::kAudio},
    {"b", Tag::kB},
    {"base", Tag::kBase},
    {"basefont", Tag::kBasefont},
    {"bgsound", Tag::kBgsound},
    {"big", Tag::kBig},
    {"blockquote", Tag::kBlockquote},
    {"body", Tag::kBody},
    {"br", Tag::kBr},
    {"button", Tag::kButton},
    {"canvas", Tag::kCanvas},
    {"caption", Tag::kCaption},
    {"center", Tag::kCenter},
    {"code", Tag::kCode},
    {"col", Tag::kCol},
    {"colgroup", Tag::kColgroup},
    {"datalist", Tag::kDatalist},
    {"dd", Tag::kDd},
    {"desc", Tag::kDesc},
    {"details", Tag::kDetails},
    {"dialog", Tag::kDialog},
    {"dir", Tag::kDir},
    {"div", Tag::kDiv},
    {"dl", Tag::kDl},
    {"dt", Tag::kDt},
    {"em", Tag::kEm},
    {"embed", Tag::kEmbed},
    {"fieldset", Tag::kFieldset},
    {"figcaption", Tag::kFigcaption},
    {"figure", Tag::kFigure},
    {"font", Tag::kFont},
    {"footer", Tag::kFooter},
    {"foreignobject", Tag::kForeignObject},
    {"form", Tag::kForm},
    {"frame", Tag::kFrame},
    {"frameset", Tag::kFrameset},
    {"h1", Tag::kH1},
    {"h2", Tag::kH2},
    {"h3", Tag::kH3},
    {"h4", Tag::kH4},
    {"h5", Tag::kH5},
    {"h6", Tag::kH6},
    {"head", Tag::kHead},
    {"header", Tag::kHeader},
    {"hgroup", Tag::kHgroup},
    {"hr", Tag::kHr},
    {"html", Tag::kHtml},
    {"i", Tag::kI},
    {"iframe", Tag::kIframe},
    {"image", Tag::kImage},
    {"img", Tag::kImg},
    {"input", Tag::kInput},
    {"keygen", Tag::kKeygen},
    {"legend", Tag::kLegend},
    {"li", Tag::kLi},
    {"link", Tag::kLink},
    {"listing", Tag::kListing},
    {"main", Tag::kMain},
    {"malignmark", Tag::kMalignmark},
    {"marquee", Tag::kMarquee},
    {"math", Tag::kMath},
    {"menu", Tag::kMenu},
    {"meta", Tag::kMeta},
    {"metadata", Tag::kMetadata},
    {"mglyph", Tag::kMglyph},
    {"mi", Tag::kMi},
    {"mn", Tag::kMn},
    {"mo", Tag::kMo},
    {"ms", Tag::kMs},
    {"mtext", Tag::kMtext},
    {"nav", Tag::kNav},
    {"nobr", Tag::kNobr},
    {"noembed", Tag::kNoembed},
    {"noframes", Tag::kNoframes},
    {"noscript", Tag::kNoscript},
    {"object", Tag::kObject},
    {"ol", Tag::kOl},
    {"optgroup", Tag::kOptgroup},
    {"option", Tag::kOption},
    {"p", Tag::kP},
    {"param", Tag::kParam},
    {"plaintext", Tag::kPlaintext},
    {"pre", Tag::kPre},
    {"rb", Tag::kRb},
    {"rp", Tag::kRp},
    {"rt", Tag::kRt},
    {"rtc", Tag::kRtc},
    {"ruby", Tag::kRuby},
    {"s", Tag::kS},
    {"script", Tag::kScript},
    {"search", Tag::kSearch},
    {"section", Tag::kSection},
    {"select", Tag::kSelect},
    {"small", Tag::kSmall},
    {"source", Tag::kSource},
    {"span", Tag::kSpan},
    {"strike", Tag::kStrike},
    {"strong", Tag::kStrong},
    {"style", Tag::kStyle},
    {"sub", Tag::kSub},
    {"summary", Tag::kSummary},
    {"sup", Tag::kSup},
    {"svg", Tag::kSvg},
    {"table", Tag::kTable},
    {"tbody", Tag::kTbody},
    {"td", Tag::kTd},
    {"template", Tag::kTemplate},
    {"textarea", Tag::kTextarea},
    {"tfoot", Tag::kTfoot},
    {"th", Tag::kTh},
    {"thead", Tag::kThead},
    {"title", Tag::kTitle},
    {"tr", Tag::kTr},
    {"track", Tag::kTrack},
    {"tt", Tag::kTt},
    {"u", Tag::kU},
    {"ul", Tag::kUl},
    {"var", Tag::kVar},
    {"video", Tag::kVideo},
    {"wbr", Tag::kWbr},
    {"xmp", Tag::kXmp},
});

// The tables below would work in any order; the check keeps the list as its comment promises.
static_assert(std::ranges::is_sorted(kTags, {}, &NamedTag::first));

// A table of the names by a hash of their length and three of their bytes, open addressing:
// one or two short compares for a tag, where a binary search makes seven.
constexpr std::size_t kBuckets = 512;
// A longer name added to kTags needs a higher limit here, or TagNamed turns it away before
// looking.
constexpr std::size_t kLongestName = 14;  // annotation-xml

// The name must not be empty, as its first and last bytes are read. For "td" the sum is 262 + 3596
// + 700 + 100 = 4658, which starts the search at bucket 50.
constexpr std::size_t Bucket(std::string_view name) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(name[i]));
  };
  return (name.size() * 131 + byte(0) * 31 + byte(name.size() - 1) * 7 + byte(name.size() / 2)) %
         kBuckets;
}

// Built at compile time: a lookup pays no guard of a static built on first use.
constexpr auto kBucketTags = [] {
  // Value-initialised, so the table counts on Tag::kUnknown being zero: it marks an empty bucket.
  std::array<Tag, kBuckets> tags{};
  for (const auto& [name, tag] : kTags) {
    std::size_t bucket = Bucket(name);
    // A taken bucket sends the tag on to the next free one, round the end if need be. TagNamed
    // must take the same steps, or it would stop before reaching a tag that was moved on.
    while (tags[bucket] != Tag::kUnknown) {
      bucket = (bucket + 1) % kBuckets;
    }
    tags[bucket] = tag;
  }
  return tags;
}();

constexpr auto kNamesByTag = [] {
  // The size takes kXmp for the greatest tag in the list. A tag beyond it would index outside the
  // array, which fails to compile here. Slots without a name, such as that of kUnknown, stay
  // empty.
  std::array<std::string_view, static_cast<std::size_t>(Tag::kXmp) + 1> by_tag{};
  for (const auto& [name, tag] : kTags) {
    by_tag[static_cast<std::size_t>(tag)] = name;
  }
  return by_tag;
}();

// A name of at most kLongestName bytes as two words: its bytes in order from the lowest, then
// zeros, its length in the top byte. Two names are the same exactly when their words are.
struct PackedName {
  std::uint64_t low = 0;
  // Bytes 8 to 14 of the name, below the length.
  std::uint64_t high = 0;
  constexpr bool operator==(const PackedName&) const = default;
};
// Fifteen bytes are the most that leave the top byte of `high` free for the length.
static_assert(kLongestName < 16);

// The reference form that Pack must match bit for bit. "td" gives 0x6474 in `low` and 2 in the top
// byte of `high`.
constexpr PackedName PackBytes(std::string_view name) {
  PackedName packed;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(name[i]));
    (i < 8 ? packed.low : packed.high) |= byte << (8 * (i % 8));
  }
  // The length tells a name from the same name followed by zero bytes, which would otherwise pack
  // alike.
  packed.high |= static_cast<std::uint64_t>(name.size()) << 56;
  return packed;
}

constexpr auto kPackedByTag = [] {
  std::array<PackedName, static_cast<std::size_t>(Tag::kXmp) + 1> by_tag{};
  for (const auto& [name, tag] : kTags) {
    by_tag[static_cast<std::size_t>(tag)] = PackBytes(name);
  }
  return by_tag;
}();

// Copies at most 8 bytes, from any alignment; the bytes not copied stay zero.
std::uint64_t Load(const char* p, std::size_t bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, bytes);
  return word;
}

// PackBytes at run time, without a loop: loads that overlap inside the name, never past it.
PackedName Pack(std::string_view name) {
  // The loads below put the first byte of the name lowest only on a little-endian machine.
  if constexpr (std::endian::native != std::endian::little) {
    return PackBytes(name);
  } else {
    const char* p = name.data();
    const std::size_t n = name.size();
    PackedName packed;
    if (n >= 8) {
      packed.low = Load(p, 8);
      // The last 8 bytes overlap `low`, and the shift drops those already there: for "blockquote"
      // it is 48 bits, which leaves "te". A length of 8 needs its own case, since a shift by 64 is
      // undefined.
      packed.high = n == 8 ? 0 : Load(p + n - 8, 8) >> (8 * (16 - n));
    } else if (n >= 4) {
      // For "table" this joins "tabl" with "able" moved up one byte. The shared bytes land on
      // themselves, so the OR leaves them as they are.
      packed.low = Load(p, 4) | Load(p + n - 4, 4) << (8 * (n - 4));
    } else {
      const auto byte = [&](std::size_t i) {
        return static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
      };
      // Covers lengths 1 to 3 without a loop: for 2 the middle and last bytes are the same one,
      // and for 3 they are bytes 1 and 2. A length of 0 would read before the name, so TagNamed
      // must keep it out.
      packed.low = n == 1 ? byte(0) : byte(0) | byte(n / 2) | byte(n - 1);
    }
    packed.high |= static_cast<std::uint64_t>(n) << 56;
    return packed;
  }
}

}  // namespace

// The bytes must match exactly, so the name has to be in lower case already.
Tag TagNamed(std::string_view name) {
  // Needed before Bucket and Pack: the first reads name[0], and the second has room for short
  // names only.
  if (name.empty() || name.size() > kLongestName) {
    return Tag::kUnknown;
  }
  const PackedName packed = Pack(name);
  // Ends because the list has fewer tags than there are buckets, so an empty one is always met.
  for (std::size_t bucket = Bucket(name);; bucket = (bucket + 1) % kBuckets) {
    const Tag tag = kBucketTags[bucket];
    // An empty bucket proves the name absent, since building the table would have put the tag
    // there. Other tags on the way are passed over by comparing two words.
    if (tag == Tag::kUnknown || kPackedByTag[static_cast<std::size_t>(tag)] == packed) {
      return tag;
    }
  }
}

Element ElementOf(Tag tag) {
  // Built on the first call, as ElementNamed is not constexpr. Tags whose names it does not know,
  // such as "span", become Element::kOther.
  static const auto elements = [] {
    std::array<Element, static_cast<std::size_t>(Tag::kXmp) + 1> by_tag{};
    for (const auto& [name, t] : kTags) {
      by_tag[static_cast<std::size_t>(t)] = ElementNamed(name);
    }
    return by_tag;
  }();
  return elements[static_cast<std::size_t>(tag)];
}

// Empty for Tag::kUnknown, so the name of an unknown element cannot be had back from its tag.
std::string_view TagName(Tag tag) {
  return kNamesByTag[static_cast<std::size_t>(tag)];
}

// The same tag can differ by namespace: a `p` is special in HTML but not in SVG. The two foreign
// sets are answered in full here and never reach the HTML list.
bool IsSpecial(Tag tag, Namespace ns) {
  switch (ns) {
    case Namespace::kSvg:
      // BoundsScope uses this set and the MathML one as scope limits, so a change here also
      // changes where its searches stop.
      return tag == Tag::kForeignObject || tag == Tag::kDesc || tag == Tag::kTitle;
    case Namespace::kMathMl:
      return tag == Tag::kMi || tag == Tag::kMo || tag == Tag::kMn || tag == Tag::kMs ||
             tag == Tag::kMtext || tag == Tag::kAnnotationXml;
    case Namespace::kHtml:
      break;
  }
  switch (tag) {
    case Tag::kAddress:
    case Tag::kApplet:
    case Tag::kArea:
    case Tag::kArticle:
    case Tag::kAside:
    case Tag::kBase:
    case Tag::kBasefont:
    case Tag::kBgsound:
    case Tag::kBlockquote:
    case Tag::kBody:
    case Tag::kBr:
    case Tag::kButton:
    case Tag::kCaption:
    case Tag::kCenter:
    case Tag::kCol:
    case Tag::kColgroup:
    case Tag::kDd:
    case Tag::kDetails:
    case Tag::kDir:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kDt:
    case Tag::kEmbed:
    case Tag::kFieldset:
    case Tag::kFigcaption:
    case Tag::kFigure:
    case Tag::kFooter:
    case Tag::kForm:
    case Tag::kFrame:
    case Tag::kFrameset:
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
    case Tag::kHead:
    case Tag::kHeader:
    case Tag::kHgroup:
    case Tag::kHr:
    case Tag::kHtml:
    case Tag::kIframe:
    case Tag::kImg:
    case Tag::kInput:
    case Tag::kKeygen:
    case Tag::kLi:
    case Tag::kLink:
    case Tag::kListing:
    case Tag::kMain:
    case Tag::kMarquee:
    case Tag::kMenu:
    case Tag::kMeta:
    case Tag::kNav:
    case Tag::kNoembed:
    case Tag::kNoframes:
    case Tag::kNoscript:
    case Tag::kObject:
    case Tag::kOl:
    case Tag::kP:
    case Tag::kParam:
    case Tag::kPlaintext:
    case Tag::kPre:
    case Tag::kScript:
    case Tag::kSearch:
    case Tag::kSection:
    case Tag::kSelect:
    case Tag::kSource:
    case Tag::kStyle:
    case Tag::kSummary:
    case Tag::kTable:
    case Tag::kTbody:
    case Tag::kTd:
    case Tag::kTemplate:
    case Tag::kTextarea:
    case Tag::kTfoot:
    case Tag::kTh:
    case Tag::kThead:
    case Tag::kTitle:
    case Tag::kTr:
    case Tag::kTrack:
    case Tag::kUl:
    case Tag::kWbr:
    case Tag::kXmp:
      return true;
    default:
      return false;
  }
}

// The elements that the HTML parsing rules reopen when misnested tags have closed them. `span` is
// not one of them.
bool IsFormatting(Tag tag) {
  switch (tag) {
    case Tag::kA:
    case Tag::kB:
    case Tag::kBig:
    case Tag::kCode:
    case Tag::kEm:
    case Tag::kFont:
    case Tag::kI:
    case Tag::kNobr:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kStrike:
    case Tag::kStrong:
    case Tag::kTt:
    case Tag::kU:
      return true;
    default:
      return false;
  }
}

// Start tags that end SVG or MathML content and go back to HTML. `font` is not listed because in
// the HTML rules it depends on the attributes, which a tag alone does not show.
bool IsForeignBreakout(Tag tag) {
  switch (tag) {
    case Tag::kB:
    case Tag::kBig:
    case Tag::kBlockquote:
    case Tag::kBody:
    case Tag::kBr:
    case Tag::kCenter:
    case Tag::kCode:
    case Tag::kDd:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kDt:
    case Tag::kEm:
    case Tag::kEmbed:
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
    case Tag::kHead:
    case Tag::kHr:
    case Tag::kI:
    case Tag::kImg:
    case Tag::kLi:
    case Tag::kListing:
    case Tag::kMenu:
    case Tag::kMeta:
    case Tag::kNobr:
    case Tag::kOl:
    case Tag::kP:
    case Tag::kPre:
    case Tag::kRuby:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kSpan:
    case Tag::kStrike:
    case Tag::kStrong:
    case Tag::kSub:
    case Tag::kSup:
    case Tag::kTable:
    case Tag::kTt:
    case Tag::kU:
    case Tag::kUl:
    case Tag::kVar:
      return true;
    default:
      return false;
  }
}

bool IsHeading(Tag tag) {
  return tag == Tag::kH1 || tag == Tag::kH2 || tag == Tag::kH3 || tag == Tag::kH4 ||
         tag == Tag::kH5 || tag == Tag::kH6;
}

// Tells whether a search up the open elements for one "in scope" must stop at this element.
bool BoundsScope(Tag tag, Namespace ns, Scope scope) {
  // The select scope is the reverse of the others: everything stops it except an HTML optgroup or
  // option.
  if (scope == Scope::kSelect) {
    return !(ns == Namespace::kHtml && (tag == Tag::kOptgroup || tag == Tag::kOption));
  }
  if (ns != Namespace::kHtml) {
    // Foreign elements never stop a table scope; the other scopes stop at the special ones.
    return scope != Scope::kTable && IsSpecial(tag, ns);
  }
  // These three stop every scope that is left, and they are the only ones that stop a table scope.
  if (tag == Tag::kHtml || tag == Tag::kTable || tag == Tag::kTemplate) {
    return true;
  }
  switch (scope) {
    case Scope::kTable:
      return false;
    case Scope::kListItem:
      // Keeps an `li` in an inner list from reaching the item that holds that list.
      if (tag == Tag::kOl || tag == Tag::kUl) {
        return true;
      }
      break;
    case Scope::kButton:
      if (tag == Tag::kButton) {
        return true;
      }
      break;
    case Scope::kDefault:
    // Answered at the top, so it does not get this far.
    case Scope::kSelect:
      break;
  }
  // Shared by the default, list item and button scopes. A `td` therefore stops a default search,
  // while a table search goes on past it to the table.
  return tag == Tag::kApplet || tag == Tag::kCaption || tag == Tag::kTd || tag == Tag::kTh ||
         tag == Tag::kMarquee || tag == Tag::kObject;
}

}  // namespace velmorin::readable
