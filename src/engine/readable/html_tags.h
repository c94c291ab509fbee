#pragma once

#include <cstdint>
#include <string_view>

#include "engine/readable/shown_content.h"

namespace velmorin::readable {

// The tag names that the tree rules treat by name, and the categories they fall in. Any other
// name is kUnknown (the rules then compare the name itself).
enum class Tag : unsigned char {
  kUnknown,
  kA,
  kAddress,
  kAnnotationXml,
  kApplet,
  kArea,
  kArticle,
  kAside,
  kAudio,
  kB,
  kBase,
  kBasefont,
  kBgsound,
  kBig,
  kBlockquote,
  kBody,
  kBr,
  kButton,
  kCanvas,
  kCaption,
  kCenter,
  kCode,
  kCol,
  kColgroup,
  kDatalist,
  kDd,
  kDesc,
  kDetails,
  kDialog,
  kDir,
  kDiv,
  kDl,
  kDt,
  kEm,
  kEmbed,
  kFieldset,
  kFigcaption,
  kFigure,
  kFont,
  kFooter,
  kForeignObject,
  kForm,
  kFrame,
  kFrameset,
  kH1,
  kH2,
  kH3,
  kH4,
  kH5,
  kH6,
  kHead,
  kHeader,
  kHgroup,
  kHr,
  kHtml,
  kI,
  kIframe,
  kImage,
  kImg,
  kInput,
  kKeygen,
  kLegend,
  kLi,
  kLink,
  kListing,
  kMain,
  kMalignmark,
  kMarquee,
  kMath,
  kMenu,
  kMeta,
  kMetadata,
  kMglyph,
  kMi,
  kMn,
  kMo,
  kMs,
  kMtext,
  kNav,
  kNobr,
  kNoembed,
  kNoframes,
  kNoscript,
  kObject,
  kOl,
  kOptgroup,
  kOption,
  kP,
  kParam,
  kPlaintext,
  kPre,
  kRb,
  kRp,
  kRt,
  kRtc,
  kRuby,
  kS,
  kScript,
  kSearch,
  kSection,
  kSelect,
  kSmall,
  kSource,
  kSpan,
  kStrike,
  kStrong,
  kStyle,
  kSub,
  kSummary,
  kSup,
  kSvg,
  kTable,
  kTbody,
  kTd,
  kTemplate,
  kTextarea,
  kTfoot,
  kTh,
  kThead,
  kTitle,
  kTr,
  kTrack,
  kTt,
  kU,
  kUl,
  kVar,
  kVideo,
  kWbr,
  kXmp,
};

// The tag of a name in ASCII lower case.
Tag TagNamed(std::string_view name);
// The name of a tag other than kUnknown.
std::string_view TagName(Tag tag);
// The element the layout knows an HTML element of the tag as (kOther for kUnknown).
Element ElementOf(Tag tag);

enum class Namespace : unsigned char { kHtml, kSvg, kMathMl };

// The elements that end the walk of the "any other end tag" rule and of the formatting
// elements' adoption (the Standard's special category).
bool IsSpecial(Tag tag, Namespace ns);
// b, big, code, em, font, i, s, small, strike, strong, tt, u, and a and nobr.
bool IsFormatting(Tag tag);
// Start tags that leave SVG or MathML content for HTML.
bool IsForeignBreakout(Tag tag);
bool IsHeading(Tag tag);

// The elements that bound a search for an element in scope, by the kind of scope.
enum class Scope : unsigned char { kDefault, kListItem, kButton, kTable, kSelect };
bool BoundsScope(Tag tag, Namespace ns, Scope scope);

}  // namespace velmorin::readable
