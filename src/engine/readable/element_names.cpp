/*
 * Maps the name of an HTML element to the Element value the layout knows it by, through a binary
 * search of a sorted table fixed at compile time. A name the table lacks becomes Element::kOther,
 * so an unknown element is an ordinary result and no error.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "engine/readable/shown_content.h"

namespace velmorin::readable {
namespace {

using NamedElement = std::pair<std::string_view, Element>;

// Sorted by name, for a binary search.
constexpr auto kNames = std::to_array<NamedElement>({
    {"a", Element::kAnchor},
    {"address", Element::kAddress},
    {"article", Element::kArticle},
    {"aside", Element::kAside},
    {"blockquote", Element::kBlockquote},
    {"body", Element::kBody},
    {"br", Element::kBreak},
    {"button", Element::kButton},
    {"caption", Element::kCaption},
    {"center", Element::kCenter},
    {"col", Element::kColumn},
    {"colgroup", Element::kColumnGroup},
    {"dd", Element::kDefinitionDescription},
    {"details", Element::kDetails},
    {"dialog", Element::kDialog},
    {"div", Element::kDiv},
    {"dl", Element::kDefinitionList},
    {"dt", Element::kDefinitionTerm},
    {"fieldset", Element::kFieldset},
    {"figcaption", Element::kFigcaption},
    {"figure", Element::kFigure},
    {"footer", Element::kFooter},
    {"form", Element::kForm},
    {"h1", Element::kH1},
    {"h2", Element::kH2},
    {"h3", Element::kH3},
    {"h4", Element::kH4},
    {"h5", Element::kH5},
    {"h6", Element::kH6},
    {"header", Element::kHeader},
    {"hgroup", Element::kHgroup},
    {"hr", Element::kHorizontalRule},
    {"html", Element::kHtml},
    {"img", Element::kImage},
    {"input", Element::kInput},
    {"legend", Element::kLegend},
    {"li", Element::kListItem},
    {"listing", Element::kListing},
    {"main", Element::kMain},
    {"menu", Element::kMenu},
    {"nav", Element::kNav},
    {"ol", Element::kOrderedList},
    {"optgroup", Element::kOptgroup},
    {"option", Element::kOption},
    {"p", Element::kParagraph},
    {"plaintext", Element::kPlaintext},
    {"pre", Element::kPre},
    {"rp", Element::kRubyParenthesis},
    {"rt", Element::kRubyText},
    {"ruby", Element::kRuby},
    {"search", Element::kSearch},
    {"section", Element::kSection},
    {"select", Element::kSelect},
    {"summary", Element::kSummary},
    {"table", Element::kTable},
    {"tbody", Element::kTableBody},
    {"td", Element::kTableDataCell},
    {"textarea", Element::kTextarea},
    {"tfoot", Element::kTableFoot},
    {"th", Element::kTableHeaderCell},
    {"thead", Element::kTableHead},
    {"title", Element::kTitle},
    {"tr", Element::kTableRow},
    {"ul", Element::kUnorderedList},
    {"wbr", Element::kWordBreak},
    {"xmp", Element::kXmp},
});

// An entry put in the wrong place would make the search miss names that are there, so the build
// stops instead. Equal neighbours pass this check; the search would then find the first of them.
static_assert(std::ranges::is_sorted(kNames, {}, &NamedElement::first));

}  // namespace

// Names are compared byte by byte, so they must come in lower case: "DIV" gives kOther.
Element ElementNamed(std::string_view name) {
  // The first entry not less than `name`, which need not be equal to it: for "foo" this is
  // "footer".
  const auto* found = std::ranges::lower_bound(kNames, name, {}, &NamedElement::first);
  // A name after "xmp" gives end(), which must be ruled out before the entry is read. The
  // comparison then turns the near miss of "foo" into kOther.
  return found != kNames.end() && found->first == name ? found->second : Element::kOther;
}

}  // namespace velmorin::readable
