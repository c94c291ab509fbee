#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace velmorin::readable {

// What the page's tokenizer hands to the tree rules, as the HTML Standard's tokenizer emits it.
// Every view lives only until Take returns: a token is never kept whole.

// An attribute of a tag: the name in ASCII lower case, the value with its character references
// decoded, in UTF-8. Bounded (see HtmlTokenizer): a name or a value longer than the bound is
// cut there, and attributes after the first kMaxAttributes are dropped.
struct Attribute {
  std::string_view name;
  std::string_view value;
};

enum class TokenKind : unsigned char {
  kStartTag,
  kEndTag,
  // Text, references decoded, CR LF and lone CR as LF. U+0000 comes as itself in the data
  // state only (the tree rules drop it there, or make it U+FFFD in foreign content); every
  // other state gives U+FFFD for it.
  kCharacters,
  kComment,  // its text is not given: nothing of a comment is shown
  kDoctype,  // likewise
  kEndOfFile,
};

struct Token {
  TokenKind kind = TokenKind::kCharacters;
  // A tag's name in ASCII lower case (cut at kMaxNameLength bytes); empty for other tokens.
  std::string_view name;
  // The characters of a kCharacters token, in UTF-8: a run of the text, cut anywhere between
  // two characters (one run of the page may come as many tokens).
  std::string_view text;
  // A start tag's attributes, the first of each name only, in the order written.
  std::span<const Attribute> attributes;
  bool self_closing = false;
  // A kCharacters token whose text the tokenizer knows to hold no U+0000: the tree rules need
  // not look for one. False says nothing.
  bool without_nul = false;
};

// The tokenizer's states that the tree rules choose after a start tag, as the Standard's tree
// construction switches them (title/textarea: RCDATA; style, xmp, iframe, noembed, noframes,
// noscript: RAWTEXT; script: script data; plaintext: PLAINTEXT).
enum class ContentState : unsigned char { kData, kRcdata, kRawtext, kScriptData, kPlaintext };

// The tree rules' side of the tokenizer.
class TokenSink {
 public:
  virtual ~TokenSink() = default;
  virtual void Take(const Token& token) = 0;
};

// What the tree rules tell the tokenizer while they take a token (from inside Take, so that
// it reads on accordingly): the state a start tag's content is read in, and whether
// "<![CDATA[" begins a CDATA section (true while the adjusted current node is an SVG or MathML
// element).
class TokenizerControl {
 public:
  virtual ~TokenizerControl() = default;
  // `end_tag_name` is the name whose end tag ends the content (the start tag's name).
  virtual void SwitchTo(ContentState state, std::string_view end_tag_name) = 0;
  virtual void AllowCdata(bool allowed) = 0;
};

inline constexpr std::size_t kMaxNameLength = 256;
inline constexpr std::size_t kMaxAttributeLength = std::size_t{64} * 1024;
inline constexpr std::size_t kMaxAttributes = 64;

}  // namespace velmorin::readable
