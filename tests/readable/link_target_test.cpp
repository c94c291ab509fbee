/*
 * Checks what becomes of a link's href on its way into a list of targets: it is cleaned, resolved
 * against a base, and either listed or left out. The functions under test append to a string, so
 * two small helpers wrap them and the tests are tables of rows run through those. Cleaning and
 * resolving are checked apart, while the listing test cleans each href first and asks about the
 * result.
 */
#include "engine/readable/link_target.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmorin::readable {
namespace {

// Starts from an empty string, so that what is compared is the appended target alone.
std::string Resolved(std::string_view reference, std::string_view base) {
  std::string out;
  AppendResolvedTarget(reference, base, out);
  return out;
}

std::string Cleaned(std::string_view href) {
  std::string out;
  AppendCleanTarget(href, out);
  return out;
}

// The examples of reference resolution in RFC 3986, the normal ones and the abnormal ones.
TEST(LinkTargetTest, ReferencesResolveAsTheRfcExamples) {
  constexpr std::string_view kBase = "http://a/b/c/d;p?q";
  const struct {
    std::string_view reference;
    std::string_view target;
  } rows[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      // Abnormal.
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      {"http:g", "http:g"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reference);
    EXPECT_EQ(Resolved(row.reference, kBase), row.target);
  }
}

// A base need not be a whole URL: "../g" against "docs/sub/" joins to "docs/sub/../g", where ".."
// takes "sub" away, and the result "docs/g" stays relative. A reference with its own scheme
// ignores the base, yet its dot segments still go and the case of its scheme stays, as the "HTTPS"
// row shows.
TEST(LinkTargetTest, OtherBases) {
  const struct {
    std::string_view reference;
    std::string_view base;
    std::string_view target;
  } rows[] = {
      {"g", "http://a", "http://a/g"},       // an authority with an empty path
      {"g", "/docs/index.html", "/docs/g"},  // a base without a scheme
      {"../g", "docs/sub/", "docs/g"},
      {"a/b:c", "http://x/y/", "http://x/y/a/b:c"},  // a ":" after a "/" makes no scheme
      {"1a:b", "http://x/", "http://x/1a:b"},        // nor one that begins with a digit
      {"HTTPS://h/../p", "http://x/", "HTTPS://h/p"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reference);
    EXPECT_EQ(Resolved(row.reference, row.base), row.target);
  }
}

// What the URL parser drops is dropped; what cannot stand in a URL is percent-encoded.
TEST(LinkTargetTest, TargetsAreCleanedAsTheUrlParserReadsThem) {
  // The rows carry names because hrefs with control characters would be hard to read in a trace.
  // Some literals are split after a hex escape, since "\x01b" written in one piece would be read
  // as a single escape that swallows the "b".
  const struct {
    std::string_view name;
    std::string_view href;
    std::string_view cleaned;
  } rows[] = {
      {"white space and controls at the ends", " \t\n\x01http://a/ \r\f\x1F", "http://a/"},
      {"tabs and line feeds inside", "http://a/b\t\nc\rd", "http://a/bcd"},
      {"a space inside", "a b", "a%20b"},
      {"controls and DEL inside",
       "a\x01"
       "b\x7F",
       "a%01b%7F"},
      {"UTF-8 byte for byte", "/caf\xC3\xA9", "/caf%C3%A9"},
      {"percent signs stay", "/100%25", "/100%25"},
      {"nothing but white space", " \t ", ""},
      // Long enough to be read eight bytes at a time: each byte to change found where it is,
      // the printable ones beside them (! and ~) left.
      {"past the first word",
       "http://example.com/!~ x\x1F"
       "y\x7F"
       "z\x80\xFF!~!~!~!~!~",
       "http://example.com/!~%20x%1Fy%7Fz%80%FF!~!~!~!~!~"},
      {"clean and long", "http://example.com/!\"#$%&'()*+,-./0189:;<=>?@AZ[\\]^_`az{|}~",
       "http://example.com/!\"#$%&'()*+,-./0189:;<=>?@AZ[\\]^_`az{|}~"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Cleaned(row.href), row.cleaned);
  }
}

// The scheme has to match whole and in either case: "javascripts:x" and a bare "javascript" are
// listed, " JavaScript:x" is not. Cleaning comes first because it joins "java\tscript:x" into
// "javascript:x", which the check then recognises.
TEST(LinkTargetTest, ScriptsAnchorsAndThePageItselfAreNotListed) {
  const struct {
    std::string_view href;
    bool listed;
  } rows[] = {
      {"http://a/", true},
      {"g", true},
      {"javascript:x()", false},
      {" JavaScript:x", false},
      {"java\tscript:x", false},
      {"javascript", true},
      {"javascripts:x", true},
      {"#top", false},
      {"", false},
      {"g#top", true},
      {"vbscript:x", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.href);
    EXPECT_EQ(IsListedTarget(Cleaned(row.href)), row.listed);
  }
}

}  // namespace
}  // namespace velmorin::readable
