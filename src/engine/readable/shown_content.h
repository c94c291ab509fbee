#pragma once

#include <span>
#include <string_view>

#include "engine/readable/html_token.h"

namespace velmorin::readable {

// What the tree rules hand to the layout: the elements of the page that are shown, well nested
// (each Open has its Close, innermost first), with the text inside them. Everything a browser
// does not show is left out already: head, script, style, template, the titles after the
// first, elements with a `hidden` attribute, `input type=hidden`, the content of a closed
// `details` but its `summary`, comments. The first title comes as kTitle at the place the page
// has it. Every view lives only until the call returns.
//
// Content that a page puts in a table outside its cells (browsers show it before the table)
// comes before the table while the table has no caption, column or row yet; after that it
// comes where it stands: inside the table, its body or its row, between their parts.

// The elements the layout styles; any other element is kOther (inline, no style of its own).
enum class Element : unsigned char {
  kOther,
  kTitle,
  // Blocks.
  kAddress,
  kArticle,
  kAside,
  kBlockquote,
  kBody,
  kCenter,
  kDetails,
  kDialog,
  kDiv,
  kFieldset,
  kFigcaption,
  kFigure,
  kFooter,
  kForm,
  kHeader,
  kHgroup,
  kHtml,
  kLegend,
  kMain,
  kMenu,
  kNav,
  kParagraph,
  kSearch,
  kSection,
  kSummary,
  kH1,
  kH2,
  kH3,
  kH4,
  kH5,
  kH6,
  kHorizontalRule,
  // Lists.
  kUnorderedList,
  kOrderedList,
  kListItem,
  kDefinitionList,
  kDefinitionTerm,
  kDefinitionDescription,
  // Text kept as written.
  kPre,
  kListing,
  kPlaintext,
  kTextarea,
  kXmp,
  // Tables.
  kTable,
  kCaption,
  kTableHead,
  kTableBody,
  kTableFoot,
  kTableRow,
  kTableHeaderCell,
  kTableDataCell,
  kColumnGroup,
  kColumn,
  // Inline elements with something to show or a line end of their own.
  kAnchor,
  kBreak,
  kWordBreak,
  kImage,
  kInput,
  kButton,
  kSelect,
  kOption,
  kOptgroup,
  kRuby,
  kRubyText,
  kRubyParenthesis,
};

// The element of a tag name in ASCII lower case (kOther for any name not listed above).
Element ElementNamed(std::string_view name);

// An element as it opens. `name` is the tag name in lower case (for kOther too); `attributes`
// are the start tag's (the layout reads align, start, reversed, type, value, alt, border,
// colspan, rowspan, href, ...). `foreign` is true inside SVG and MathML.
struct OpenElement {
  Element element = Element::kOther;
  std::string_view name;
  std::span<const Attribute> attributes;
  bool foreign = false;
};

class ShownContentSink {
 public:
  virtual ~ShownContentSink() = default;
  virtual void Open(const OpenElement& element) = 0;
  virtual void Close(Element element) = 0;
  // Shown text, in UTF-8, its white space as the page has it (the layout collapses it where
  // the element's style does). A run may come in any number of pieces, cut between characters.
  virtual void Text(std::string_view utf8) = 0;
  // The end of the page: every element still open has been closed before.
  virtual void End() = 0;
  // The href of the page's first base element, which stands in its head, where nothing else
  // reaches the layout: at most once, before the content that follows it.
  virtual void BaseAddress(std::string_view href) { static_cast<void>(href); }
};

// How deep elements nest before the tree rules stop opening more (as browsers cap it): deeper
// elements' text goes to the deepest one kept, so that memory stays bounded.
inline constexpr std::size_t kMaxNesting = 512;

}  // namespace velmorin::readable
