/*
 * Checks which elements and text TreeRules passes on as shown when it is fed the tokens of a page.
 * Control runs in a loop: TokenScript cuts a page into tokens and hands them to the rules, and the
 * rules call back into the same TokenScript to say how the text after a tag is to be read. What
 * comes out goes to a ShownRecorder, whose written form the rows compare, or to a CountingSink for
 * the largest inputs. The control and the sink are made before the rules that use them, and the
 * end-of-file token has to come last, since it is what ends the output.
 */
#include "engine/readable/tree_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "shown_recorder.h"

namespace velmorin::readable {
namespace {

// The tokens of a page written in a small notation (tags, attributes name=value or bare,
// "<name/>", "<!doctype>", "<!--x-->", text), cut as a tokenizer would cut them: after a start
// tag the rules switch to a text state, its content is text up to the matching end tag. Text
// runs may be handed over a character at a time. No references: the rules never see them.
class TokenScript final : public TokenizerControl {
 public:
  // Called by the rules from inside sink.Take, while Run is still handling the start tag; the new
  // state takes effect on Run's next turn. The name is copied because RawText searches for it
  // after this call has returned.
  void SwitchTo(ContentState state, std::string_view end_tag_name) override {
    state_ = state;
    end_tag_ = std::string(end_tag_name);
    // A log in call order, each name followed by a space, which is why the expected lists end in
    // one.
    switches_ += end_tag_ + ' ';
  }
  void AllowCdata(bool allowed) override { cdata_ = allowed; }

  void Run(std::string_view page, TokenSink& sink, bool one_character_at_a_time) {
    std::size_t at = 0;
    while (at < page.size()) {
      // Looked at before searching for "<", since the tag just taken may have switched the state
      // and a "<" in a script or title is then plain text.
      if (state_ != ContentState::kData) {
        at = RawText(page, at, sink, one_character_at_a_time);
        continue;
      }
      const std::size_t lt = page.find('<', at);
      if (lt != at) {
        Characters(page.substr(at, lt - at), sink, one_character_at_a_time);
        // With no further "<", lt is npos: substr cuts the overlong count at the end of the page,
        // but the position has to be set to the end by hand.
        at = lt == std::string_view::npos ? page.size() : lt;
        continue;
      }
      at = Tag(page, at, sink);
    }
    Token end;
    end.kind = TokenKind::kEndOfFile;
    sink.Take(end);
  }

  const std::string& Switches() const { return switches_; }
  bool Cdata() const { return cdata_; }

 private:
  // Callers pass text that is not empty. When split, a token is one whole UTF-8 character, not one
  // byte: bytes of the form 10xxxxxx are kept with the byte that leads them, so the two bytes C3
  // A9 go over together and the rules are not handed half a character.
  static void Characters(std::string_view text, TokenSink& sink, bool split) {
    Token token;
    token.kind = TokenKind::kCharacters;
    if (!split) {
      token.text = text;
      sink.Take(token);
      return;
    }
    for (std::size_t i = 0; i < text.size();) {
      std::size_t n = 1;
      while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
        ++n;
      }
      token.text = text.substr(i, n);
      sink.Take(token);
      i += n;
    }
  }

  // Returns the position of the end tag itself, not the one after it, so that Run, back in the
  // data state, reads it as an ordinary tag. For "<title>One</title>" it is called at 7, passes on
  // "One" and returns 10. The search compares bytes exactly, so a page has to spell such an end
  // tag in the case the rules gave.
  std::size_t RawText(std::string_view page, std::size_t at, TokenSink& sink, bool split) {
    std::size_t end = page.size();
    // Plaintext has no end tag, so it takes the rest of the page; so does an element whose end tag
    // does not come.
    if (state_ != ContentState::kPlaintext) {
      end = page.find("</" + end_tag_, at);
      if (end == std::string_view::npos) {
        end = page.size();
      }
    }
    // Empty content, as in "<style></style>", sends no characters token at all.
    if (end > at) {
      Characters(page.substr(at, end - at), sink, split);
    }
    state_ = ContentState::kData;
    return end;
  }

  // Reads one tag, comment or doctype and returns the position after its ">", so Run moves forward
  // on every turn. The first ">" ends it, and words are parted by spaces without regard to quotes;
  // a page in this notation can have neither a ">" in a comment nor a space in an attribute value.
  std::size_t Tag(std::string_view page, std::size_t at, TokenSink& sink) {
    // Without a ">" the last character of the page stands for it, which keeps gt a valid position.
    const std::size_t gt = std::min(page.find('>', at), page.size() - 1);
    std::string_view inner = page.substr(at + 1, gt - at - 1);
    Token token;
    // Has to be tested before the lone "!", which a comment also starts with and which would make
    // it a doctype.
    if (inner.starts_with("!--")) {
      token.kind = TokenKind::kComment;
    } else if (inner.starts_with('!')) {
      token.kind = TokenKind::kDoctype;
    } else {
      token.kind = TokenKind::kStartTag;
      if (inner.starts_with('/')) {
        token.kind = TokenKind::kEndTag;
        inner.remove_prefix(1);
      }
      // The slash is cut off before the words are split; otherwise "<mi/>" would give an element
      // named "mi/".
      if (inner.ends_with('/')) {
        token.self_closing = true;
        inner.remove_suffix(1);
      }
      std::vector<std::string_view> words;
      for (std::size_t i = 0; i < inner.size();) {
        const std::size_t space = std::min(inner.find(' ', i), inner.size());
        // Two spaces in a row, or one after the name, leave an empty stretch, which is not a word.
        if (space > i) {
          words.push_back(inner.substr(i, space - i));
        }
        i = space + 1;
      }
      name_.assign(words.empty() ? std::string_view{} : words[0]);
      // Only the tag name is put in lower case, and only its ASCII letters, so "foreignObject"
      // arrives as "foreignobject". Attributes stay as written, which leaves type=HIDDEN for the
      // rules to compare.
      std::ranges::transform(name_, name_.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
      });
      token.name = name_;
      attributes_.clear();
      for (std::size_t i = 1; i < words.size(); ++i) {
        // The first "=" parts name from value. A bare word has none, so eq is its length and the
        // value is empty: "hidden" gives "hidden" and "", and "href=" likewise gives "href" and
        // "". Both limits keep substr from starting past the end.
        const std::size_t eq = std::min(words[i].find('='), words[i].size());
        attributes_.push_back(
            {words[i].substr(0, eq), words[i].substr(std::min(eq + 1, words[i].size()))});
      }
      token.attributes = attributes_;
    }
    // The token's name points into name_, which the next tag overwrites, so it holds good for the
    // length of this call.
    sink.Take(token);
    return gt + 1;
  }

  ContentState state_ = ContentState::kData;
  std::string end_tag_;
  std::string name_;
  std::vector<Attribute> attributes_;
  std::string switches_;
  bool cdata_ = false;
};

// The outcome of one run: what was shown, what the recorder found wrong, and the log of switches.
struct Shown {
  std::string out;
  std::string faults;
  std::string switches;
};

// Runs a page through fresh objects. The script is handed to the rules as their control and then
// drives them, so both directions work on the same state. An output that never got its end is
// reported as a fault, so comparing faults with "" checks that too.
Shown ShownOf(std::string_view page, bool split = false) {
  TokenScript script;
  ShownRecorder recorder;
  TreeRules rules(script, recorder);
  script.Run(page, rules, split);
  std::string faults = recorder.Faults();
  if (!recorder.Ended()) {
    faults += "not ended";
  }
  return {recorder.Out(), faults, script.Switches()};
}

struct Row {
  const char* name;
  const char* page;
  const char* shown;
};

// Faults are compared for the uncut run; the cut run has to give the same output, which shows that
// the rules do not depend on where a text run begins or ends.
void ExpectRows(std::span<const Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Shown whole = ShownOf(row.page);
    EXPECT_EQ(whole.out, row.shown) << row.page;
    EXPECT_EQ(whole.faults, "");
    // The same whatever the cuts in the text.
    EXPECT_EQ(ShownOf(row.page, true).out, whole.out);
  }
}

// The html and body in the expected output are there even when the page has no tags for them. The
// body opens with the first content that belongs in it, and until then white space is dropped. The
// head is not passed on as an element, so a title from it stands directly in html.
TEST(TreeRulesTest, BeforeTheBody) {
  const Row rows[] = {
      {"a fragment", "hello <b>world</b>", "<html><body>hello <b>world</b></body></html>"},
      {"white space before the body is not shown", "  <!doctype html>\n <html> <head> </head>\n x",
       "<html><body>x</body></html>"},
      {"the head's content is not shown",
       "<head><meta charset=utf-8><link rel=x><style>p{}</style><script>a<b</script>"
       "<base href=x></head><body>t",
       "<html><body>t</body></html>"},
      {"the first title comes where it is, the others are not shown",
       "<title>One</title><title>Two</title><body>x<title>Three</title>",
       "<html><title>One</title><body>x</body></html>"},
      {"html lang and no body tag", "<html lang=en><p>text",
       "<html><body><p>text</p></body></html>"},
      {"text in the head opens the body", "<head><title>T</title>words",
       "<html><title>T</title><body>words</body></html>"},
      {"noscript in the head, scripting on", "<head><noscript><p>no</p></noscript></head>x",
       "<html><body>x</body></html>"},
      {"a template is never shown", "<head><template><p>in</p></template></head><p>out",
       "<html><body><p>out</p></body></html>"},
      {"a head element in the body is not shown", "<p>a<style>b</style><link>c",
       "<html><body><p>ac</p></body></html>"},
  };
  ExpectRows(rows);
}

// The layout gets the href of the first base that has one, wherever it stands (a base in the
// body is read as one in the head), once, and before the content after it.
TEST(TreeRulesTest, TheFirstBaseWithAnHrefIsTheBaseAddress) {
  // Addresses are recorded in brackets, which tells a base with an empty href, "[]", from no base
  // at all, "". An empty one still counts as the first, so the "q" after it is not taken.
  const struct {
    const char* name;
    const char* page;
    const char* bases;
  } rows[] = {
      {"in the head", "<head><base href=http://a/b><base href=http://c></head>t", "[http://a/b]"},
      {"one without an href first", "<head><base target=x><base href=y></head>t", "[y]"},
      {"in the body", "<p>t<base href=z><a href=w>u</a>", "[z]"},
      {"an empty href is one", "<base href=><base href=q>", "[]"},
      {"none", "<head><link href=x></head><a href=y>t</a>", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TokenScript script;
    ShownRecorder recorder;
    TreeRules rules(script, recorder);
    script.Run(row.page, rules, false);
    EXPECT_EQ(recorder.Bases(), row.bases);
    EXPECT_EQ(recorder.Faults(), "");
  }
}

// End tags the page leaves out still have to come out, in the right order. An inner li closes the
// li before it even through a div, but not one outside a nested list. An end tag for an ordinary
// element such as span closes what is open inside it, yet is ignored when a block stands between.
// In the span and u case the u comes back for "b" because it is a formatting element; x-b, which
// is not one, does not.
TEST(TreeRulesTest, ImpliedEndTags) {
  const Row rows[] = {
      {"p closed by a block", "<p>a<div>b</div>", "<html><body><p>a</p><div>b</div></body></html>"},
      {"p closed by a heading", "<p>a<h1>b</h1>", "<html><body><p>a</p><h1>b</h1></body></html>"},
      {"p not closed by an inline", "<p>a<span>b",
       "<html><body><p>a<span>b</span></p></body></html>"},
      {"li closes li", "<ul><li>a<li>b</ul>",
       "<html><body><ul><li>a</li><li>b</li></ul></body></html>"},
      {"li inside a nested list stays", "<ul><li>a<ul><li>b</ul><li>c",
       "<html><body><ul><li>a<ul><li>b</li></ul></li><li>c</li></ul></body></html>"},
      {"li through a div", "<li><div>a<li>b",
       "<html><body><li><div>a</div></li><li>b</li></body></html>"},
      {"dt and dd", "<dl><dt>a<dd>b<dt>c</dl>",
       "<html><body><dl><dt>a</dt><dd>b</dd><dt>c</dt></dl></body></html>"},
      {"a heading closes a heading", "<h1>a<h2>b",
       "<html><body><h1>a</h1><h2>b</h2></body></html>"},
      {"a heading's end closes another heading", "<h1>a</h2>b",
       "<html><body><h1>a</h1>b</body></html>"},
      {"a lone </p> is an empty paragraph", "a</p>b", "<html><body>a<p></p>b</body></html>"},
      {"</br> is a break", "a</br>b", "<html><body>a<br></br>b</body></html>"},
      {"any other end tag closes up to its element", "<div><span><u>a</span>b",
       "<html><body><div><span><u>a</u></span><u>b</u></div></body></html>"},
      {"an unknown end tag closes its element", "<x-a><x-b>a</x-a>b",
       "<html><body><x-a><x-b>a</x-b></x-a>b</body></html>"},
      {"any other end tag stops at a block", "<span><div>a</span>b",
       "<html><body><span><div>ab</div></span></body></html>"},
      {"options", "<select><option>a<option>b<optgroup><option>c</select>d",
       "<html><body><select><option>a</option><option>b</option><optgroup><option>c</option>"
       "</optgroup></select>d</body></html>"},
      {"ruby", "<ruby>a<rb>b<rt>c<rp>(</rp><rt>d</ruby>",
       "<html><body><ruby>a<rb>b</rb><rt>c</rt><rt>d</rt></ruby></body></html>"},
      {"a newline after pre is dropped", "<pre>\nab\n</pre>",
       "<html><body><pre>ab\n</pre></body></html>"},
      {"a button closes a button", "<button>a<button>b",
       "<html><body><button>a</button><button>b</button></body></html>"},
      {"a second form is ignored", "<form>a<form>b</form>c",
       "<html><body><form>ab</form>c</body></html>"},
  };
  ExpectRows(rows);
}

// Formatting left open when something else closes is opened again before the next content. The
// output is a stream of opens and closes, so an element already passed on cannot be moved: where
// </b> comes inside a div, the b around it stays open until the div closes, and "c" comes out
// inside both. If the b was hidden, nothing of it was passed on, so the div can open at that point
// with "c". Cells and marquee set a limit: formatting from outside is not reopened within them,
// nor closed from there. The recorder leaves attributes out, hence a plain <a>.
TEST(TreeRulesTest, FormattingElements) {
  const Row rows[] = {
      {"closed by a paragraph's end and reopened", "<p><b>a</p>b",
       "<html><body><p><b>a</b></p><b>b</b></body></html>"},
      {"misnested inline", "<b>a<i>b</b>c</i>",
       "<html><body><b>a<i>b</i></b><i>c</i></body></html>"},
      {"adopted by a block: the block's text stays in it", "<b>a<div>b</b>c</div>d",
       "<html><body><b>a<div>bc</div></b>d</body></html>"},
      {"a nested anchor closes the first", "<a href=1>a<a href=2>b",
       "<html><body><a>a</a><a>b</a></body></html>"},
      {"reopened in the next cell? no: cells are fresh", "<table><tr><td><b>a<td>b</table>",
       "<html><body><table><tbody><tr><td><b>a</b></td><td>b</td></tr></tbody></table></body></"
       "html>"},
      {"a block adopted out of a hidden element shows from there on",
       "<b hidden>a<div>b</b>c</div>d", "<html><body><div>c</div>d</body></html>"},
      {"a reopened element keeps hidden", "<p><b hidden>a</p>b</b>c",
       "<html><body><p></p>c</body></html>"},
      {"three alike at most are reopened", "<p><b><b><b><b>x</p>y",
       "<html><body><p><b><b><b><b>x</b></b></b></b></p><b><b><b>y</b></b></b></body></html>"},
      {"alike closed in order", "<b><b>a</b>b</b>c", "<html><body><b><b>a</b>b</b>c</body></html>"},
      {"the current element closed while a later entry waits to be reopened", "<b><p><i>x</p></b>y",
       "<html><body><b><p><i>x</i></p></b><i>y</i></body></html>"},
      {"a reopened element closed in order", "<i><b>a</i>b</b>c",
       "<html><body><i><b>a</b></i><b>b</b>c</body></html>"},
      {"an end tag past a marker is ignored", "<b>a<marquee>b</b>c</marquee>d</b>e",
       "<html><body><b>a<marquee>bc</marquee>d</b>e</body></html>"},
  };
  ExpectRows(rows);
}

// Misplaced content goes before the table only while nothing of the table has been passed on, so
// the table's opening has to wait for its first caption, column or row. "<table>x<tr>" therefore
// gives "x" first, while "x" between two rows, or after a column group, stays where it stands. The
// missing tbody and tr are supplied, and a new cell or row closes what the last cell left open.
// Whether a p ends before a table depends on the doctype: with one it is closed, without one the
// table goes inside it.
TEST(TreeRulesTest, Tables) {
  const Row rows[] = {
      {"implied body and row", "<table><td>a<td>b<tr><th>c</table>",
       "<html><body><table><tbody><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></tbody>"
       "</table></body></html>"},
      {"rows in every section, cells of both kinds",
       "<table><thead><tr><th>a<th>b<tr><td>c<tbody><tr><td>d<th>e<tr><td>f<tfoot><tr><td>g"
       "<tr><td>h</table>x",
       "<html><body><table><thead><tr><th>a</th><th>b</th></tr><tr><td>c</td></tr></thead>"
       "<tbody><tr><td>d</td><th>e</th></tr><tr><td>f</td></tr></tbody><tfoot><tr><td>g</td>"
       "</tr><tr><td>h</td></tr></tfoot></table>x</body></html>"},
      {"formatting closed inside a cell is not reopened past the table",
       "<table><tr><td><p><b>a</p><td>b<tr><td><p><i>c</p><td>d</table>e",
       "<html><body><table><tbody><tr><td><p><b>a</b></p></td><td>b</td></tr><tr><td><p><i>c"
       "</i></p></td><td>d</td></tr></tbody></table>e</body></html>"},
      {"the next cell or row closes what the cell left open",
       "<table><tr><td><b>a<p>b<td>c<ul><li>d<tr><td>e</table>",
       "<html><body><table><tbody><tr><td><b>a<p>b</p></b></td><td>c<ul><li>d</li></ul></td>"
       "</tr><tr><td>e</td></tr></tbody></table></body></html>"},
      {"text before the first row goes before the table", "<table>x<tr><td>a</table>",
       "<html><body>x<table><tbody><tr><td>a</td></tr></tbody></table></body></html>"},
      {"an element before the first row goes before the table", "<table><div>x</div><tr><td>a",
       "<html><body><div>x</div><table><tbody><tr><td>a</td></tr></tbody></table></body></html>"},
      {"white space in a table is not shown", "<table> <tr> <td>a</td> </tr> </table>",
       "<html><body><table><tbody><tr><td>a</td></tr></tbody></table></body></html>"},
      {"stray text between rows comes where it stands", "<table><tr><td>a</td></tr>x<tr><td>b",
       "<html><body><table><tbody><tr><td>a</td></tr>x<tr><td>b</td></tr></tbody></table>"
       "</body></html>"},
      {"a caption", "<table><caption>c<tr><td>a</table>",
       "<html><body><table><caption>c</caption><tbody><tr><td>a</td></tr></tbody></table>"
       "</body></html>"},
      {"columns", "<table><col><colgroup><col></colgroup><tr><td>a",
       "<html><body><table><colgroup><col></col></colgroup><colgroup><col></col></colgroup>"
       "<tbody><tr><td>a</td></tr></tbody></table></body></html>"},
      {"text in a column group leaves it, and comes where it stands",
       "<table><colgroup> <col>x<tr><td>a",
       "<html><body><table><colgroup><col></col></colgroup>x<tbody><tr><td>a</td></tr></tbody>"
       "</table></body></html>"},
      {"a row ends the caption", "<table><caption>c<p>d<tr><td>a",
       "<html><body><table><caption>c<p>d</p></caption><tbody><tr><td>a</td></tr></tbody>"
       "</table></body></html>"},
      {"a cell's end tag of another kind is ignored", "<table><td>a</th>b</td>c",
       "<html><body><table><tbody><tr><td>ab</td>c</tr></tbody></table></body></html>"},
      {"a table in a cell", "<table><td><table><td>a</table>b</table>c",
       "<html><body><table><tbody><tr><td><table><tbody><tr><td>a</td></tr></tbody></table>b"
       "</td></tr></tbody></table>c</body></html>"},
      {"a table's end closes the open cell", "<table><tr><td><p>a</table>b",
       "<html><body><table><tbody><tr><td><p>a</p></td></tr></tbody></table>b</body></html>"},
      {"a select in a table ends at a cell", "<table><tr><td><select><option>a<td>b",
       "<html><body><table><tbody><tr><td><select><option>a</option></select></td><td>b</td>"
       "</tr></tbody></table></body></html>"},
      {"an empty table", "<table></table>x", "<html><body><table></table>x</body></html>"},
      {"content inside a fostered element is not fostered again",
       "<table><object>a</object><span hidden>b<tr><td>c",
       "<html><body><table><tbody><tr><td>c</td></tr></tbody></table></body></html>"},
      {"a hidden input in a table", "<table><input type=HIDDEN><tr><td>a",
       "<html><body><table><tbody><tr><td>a</td></tr></tbody></table></body></html>"},
      {"a p before a table in standards mode", "<!doctype html><p>a<table><td>b",
       "<html><body><p>a</p><table><tbody><tr><td>b</td></tr></tbody></table></body></html>"},
      {"a p around a table without a doctype", "<p>a<table><td>b</table>c",
       "<html><body><p>a<table><tbody><tr><td>b</td></tr></tbody></table>c</p></body></html>"},
  };
  ExpectRows(rows);
}

// Hidden elements take their whole content with them, tags included. A closed details shows just
// the first summary that is its direct child, so one wrapped in a b or a div stays hidden, as does
// a second. The script row holds a "</p>" in its text, which would come out as an empty paragraph
// if the script's content were read as tags. The frameset page never opens a body, so html comes
// out empty.
TEST(TreeRulesTest, NotShown) {
  const Row rows[] = {
      {"hidden attribute", "a<div hidden>b<p>c</div>d", "<html><body>ad</body></html>"},
      {"hidden input", "<input type=hidden><input type=text>",
       "<html><body><input></input></body></html>"},
      {"closed details shows its first summary",
       "<details><summary>s</summary>t<summary>u</summary><p>v</details>w",
       "<html><body><details><summary>s</summary></details>w</body></html>"},
      {"nothing else of a closed details, however it comes",
       "<details><b>a<summary>s</summary><p>b</p>c</b><svg>d</svg><table>e<tr><td>f</table>"
       "<div><summary>g</summary></div></details>h",
       "<html><body><details></details>h</body></html>"},
      {"its first summary shown even after other content",
       "<details>a<p>b</p><summary>s<i>t</i></summary></details>",
       "<html><body><details><summary>s<i>t</i></summary></details></body></html>"},
      {"open details shows all", "<details open><summary>s</summary>t</details>",
       "<html><body><details><summary>s</summary>t</details></body></html>"},
      {"dialog without open", "a<dialog>b</dialog><dialog open>c</dialog>",
       "<html><body>a<dialog>c</dialog></body></html>"},
      {"noscript in the body", "a<noscript>b<p>c</noscript>d", "<html><body>ad</body></html>"},
      {"rp", "<ruby>a<rp>(</rp><rt>b</rt><rp>)</rp></ruby>",
       "<html><body><ruby>a<rt>b</rt></ruby></body></html>"},
      {"area, param, datalist, noembed, iframe, media",
       "a<area><param><datalist><option>b</datalist><noembed>c</noembed><iframe>d</iframe>"
       "<video>e</video><audio>f</audio><canvas>g</canvas><object>h</object>i",
       "<html><body>ai</body></html>"},
      {"hidden on html and body is not followed", "<html hidden><body hidden>a",
       "<html><body>a</body></html>"},
      {"template in the body", "a<template>b</template>c", "<html><body>ac</body></html>"},
      {"script text is not shown", "a<script>if (a<b) x='</p>'</script>b",
       "<html><body>ab</body></html>"},
      {"a frameset shows nothing", "<frameset><frame><noframes>n</noframes></frameset>",
       "<html></html>"},
  };
  ExpectRows(rows);
}

// </body> and </html> close nothing by themselves: in the first page the p is still open, so "b"
// joins "a" inside it.
TEST(TreeRulesTest, AfterTheBody) {
  const Row rows[] = {
      {"content after </body> is shown", "<p>a</body>b", "<html><body><p>ab</p></body></html>"},
      {"content after </html> is shown", "a</body></html><p>b",
       "<html><body>a<p>b</p></body></html>"},
  };
  ExpectRows(rows);
}

// Inside svg and math, tags keep their names and a self-closing slash closes the element. HTML is
// taken again in two ways. A tag such as p, or font with a color, closes the foreign elements and
// goes on after them; inside foreignObject or a math text element such as mi, HTML nests where it
// stands. </p> and </br> follow the same split: they leave svg, but stay within mi.
TEST(TreeRulesTest, ForeignContent) {
  const Row rows[] = {
      {"svg text shown, its title not", "<svg><title>t</title><text>a</text></svg>b",
       "<html><body><svg><text>a</text></svg>b</body></html>"},
      {"a breakout tag leaves svg", "<svg><g><p>a",
       "<html><body><svg><g></g></svg><p>a</p></body></html>"},
      {"foreignObject holds HTML", "<svg><foreignObject><p>a</p></foreignObject></svg>",
       "<html><body><svg><foreignobject><p>a</p></foreignobject></svg></body></html>"},
      {"a self-closing foreign element", "<math><mi/>x</math>",
       "<html><body><math><mi></mi>x</math></body></html>"},
      {"</p> and </br> leave svg", "<svg><g></p>a<svg></br>b",
       "<html><body><svg><g></g></svg><p></p>a<svg></svg><br></br>b</body></html>"},
      {"</p> in a MathML text element", "<math><mi></p>x</math>",
       "<html><body><math><mi><p></p>x</mi></math></body></html>"},
      {"font with color breaks out, without stays", "<svg><font>a</font><font color=red>b",
       "<html><body><svg><font>a</font></svg><font>b</font></body></html>"},
      {"math text points take HTML", "<math><mi><b>x</b></mi></math>",
       "<html><body><math><mi><b>x</b></mi></math></body></html>"},
      {"an end tag closes the foreign element of its name", "<svg><g><rect></g>a",
       "<html><body><svg><g><rect></rect></g>a</svg></body></html>"},
  };
  ExpectRows(rows);
}

// Plaintext has to stand last in its row, since everything after it would be read as text. In svg,
// style and title are ordinary elements, and switching there would swallow the markup that follows
// them.
TEST(TreeRulesTest, TellsTheTokenizerHowToReadOn) {
  const struct {
    const char* name;
    const char* page;
    const char* switches;
  } rows[] = {
      {"text elements",
       "<title></title><style></style><script></script><textarea></textarea>"
       "<xmp></xmp><iframe></iframe><noembed></noembed><noscript></noscript>"
       "<plaintext>",
       "title style script textarea xmp iframe noembed noscript plaintext "},
      {"no text state in svg", "<svg><style></style><title></title></svg>", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShownOf(row.page).switches, row.switches);
  }
}

TEST(TreeRulesTest, NulCharacters) {
  using namespace std::string_view_literals;
  // The tokenizer gives U+0000 as itself in the data state only.
  const struct {
    const char* name;
    // A view with its length, not a char pointer as in the other tables: a pointer would end the
    // page at its first NUL.
    std::string_view page;
    const char* shown;
  } rows[] = {
      {"dropped in the body", "a\0b"sv, "<html><body>ab</body></html>"},
      {"dropped before the body", "\0<p>a"sv, "<html><body><p>a</p></body></html>"},
      {"dropped in a table", "<table>\0<tr><td>a\0"sv,
       "<html><body><table><tbody><tr><td>a</td></tr></tbody></table></body></html>"},
      {"U+FFFD in svg", "<svg>a\0b</svg>"sv, "<html><body><svg>a\uFFFDb</svg></body></html>"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShownOf(row.page).out, row.shown);
    // Cut into characters, the NUL comes as a token of its own, where above it stands inside a
    // run; both have to be handled.
    EXPECT_EQ(ShownOf(row.page, true).out, row.shown);
  }
}

// Feeds start tags by hand to look at the setting between them. It is on once svg is open. The
// last look comes after the div, an HTML element inside foreignobject, where it has to be off
// again although svg is still open around it.
TEST(TreeRulesTest, CdataOnlyInForeignContent) {
  TokenScript script;
  ShownRecorder recorder;
  TreeRules rules(script, recorder);
  const auto start = [&](std::string_view name) {
    Token token;
    token.kind = TokenKind::kStartTag;
    token.name = name;
    rules.Take(token);
  };
  start("body");
  EXPECT_FALSE(script.Cdata());
  start("svg");
  EXPECT_TRUE(script.Cdata());
  start("foreignobject");
  start("div");
  EXPECT_FALSE(script.Cdata());
}

// Nothing is closed in these pages, so their nesting would go far past the limit: the third row
// alone opens five elements a round, as the tbody and tr are supplied. Elements past the limit may
// not add depth, but their text must not be lost.
TEST(TreeRulesTest, NestingIsBounded) {
  const struct {
    const char* name;
    std::string open;
  } rows[] = {{"divs", "<div>"}, {"bold", "<b>"}, {"spans and tables", "<span><table><td>"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string page;
    for (int i = 0; i < 5000; ++i) {
      page += row.open;
      page += "x";
    }
    TokenScript script;
    ShownRecorder recorder;
    TreeRules rules(script, recorder);
    script.Run(page, rules, false);
    EXPECT_EQ(recorder.Faults(), "");
    EXPECT_TRUE(recorder.Ended());
    EXPECT_LE(recorder.Deepest(), kMaxNesting);
    // Every x is still shown.
    EXPECT_EQ(std::ranges::count(recorder.Out(), 'x'), 5000);
  }
}

// Counts what it is given, for pages too large to record.
class CountingSink final : public ShownContentSink {
 public:
  void Open(const OpenElement&) override {
    ++opens;
    depth_ += 1;
    // The peak, kept apart from the current depth, which falls again as elements close.
    deepest = std::max(deepest, depth_);
  }
  void Close(Element) override {
    ++closes;
    depth_ -= 1;
  }
  void Text(std::string_view utf8) override { text_bytes += utf8.size(); }
  void End() override { ended = true; }

  std::size_t opens = 0, closes = 0, deepest = 0, text_bytes = 0;
  bool ended = false;

 private:
  std::size_t depth_ = 0;
};

// Tokens are made one by one here, so no page of that size has to be held; the script serves only
// as the rules' control. The last row gives 1600 * 65,536 = 104,857,600 bytes of text without a
// single tag in between.
TEST(TreeRulesTest, HugePagesStayWithinTheBounds) {
  const struct {
    const char* name;
    std::vector<std::string> repeated;  // start tags (a name) and text ("#" then the text)
    std::size_t times;
  } rows[] = {
      {"a million unclosed divs", {"div", "#x"}, 1'000'000},
      {"a million nested b", {"b", "#x"}, 1'000'000},
      {"a million list items in a table cell", {"li", "p", "#x"}, 1'000'000},
      {"a hundred megabytes in one cell", {"#" + std::string(64 * 1024, 'x')}, 1600},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TokenScript script;
    CountingSink sink;
    TreeRules rules(script, sink);
    Token token;
    token.kind = TokenKind::kStartTag;
    // Puts every row's content inside a table cell, which is where unclosed elements and text
    // would pile up if the rules waited for the cell's end.
    for (const std::string_view name : {"table", "td"}) {
      token.name = name;
      rules.Take(token);
    }
    std::size_t text = 0;
    for (std::size_t i = 0; i < row.times; ++i) {
      for (const std::string& part : row.repeated) {
        // One token is reused for all parts, and both name and text are set each time; the kind
        // decides which of them counts. For "#x" that is the text "x", for "div" the name.
        token.kind = part.starts_with('#') ? TokenKind::kCharacters : TokenKind::kStartTag;
        token.name = part;
        token.text = std::string_view(part).substr(1);
        // Adds up the text handed in, without the "#", to be compared with what the sink received.
        text += token.kind == TokenKind::kCharacters ? part.size() - 1 : 0;
        rules.Take(token);
      }
    }
    token.kind = TokenKind::kEndOfFile;
    rules.Take(token);
    EXPECT_TRUE(sink.ended);
    // The pages close nothing themselves, so equal counts mean that the end of file closed
    // whatever was still open.
    EXPECT_EQ(sink.opens, sink.closes);
    EXPECT_LE(sink.deepest, kMaxNesting);
    // Each byte is shown once, also in the elements past the nesting limit: nothing dropped and
    // nothing repeated.
    EXPECT_EQ(sink.text_bytes, text);
  }
}

}  // namespace
}  // namespace velmorin::readable
