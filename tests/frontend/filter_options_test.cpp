/*
 * Covers the dash-style command line from the first decision to the output name.
 * IsFilterCommandLine chooses between this form and the DOS form, ParseFilterOptions returns
 * either FilterOptions or a UsageError with a one-line message, and TextFileNameFor works out
 * where a page's text goes. Tests that expect success go through Parsed, which reports an
 * unexpected error and unwraps the options.
 */
#include "frontend/filter_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmorin::frontend {
namespace {

using Arguments = std::vector<std::string>;

// One argument is enough to choose the filter: a lone dash, or a dash followed by a letter or
// another dash. A dash followed by a digit does not count, because the DOS form may carry a
// negative width such as "-5".
TEST(FilterOptionsTest, TheCommandLineChoosesTheFilter) {
  const struct {
    const char* name;
    Arguments arguments;
    bool filter;
  } rows[] = {
      {"none", {}, false},
      {"a DOS command line", {"page.htm", "out.txt", "70", "/c"}, false},
      {"a negative width stays DOS", {"page.htm", "out.txt", "-5"}, false},
      {"a dash and a digit", {"-1e2"}, false},
      {"help the DOS way", {"/?"}, false},
      {"a lone dash", {"-"}, true},
      {"a long option", {"--help"}, true},
      {"the end of options", {"--"}, true},
      {"a short option", {"page.htm", "-w60"}, true},
      {"an upper-case letter", {"-V"}, true},
      {"a dash inside a name", {"my-page.htm"}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsFilterCommandLine(row.arguments), row.filter);
  }
}

FilterOptions Parsed(const Arguments& arguments) {
  auto parsed = ParseFilterOptions(arguments);
  // Reported and left early with default options, since std::get on the wrong alternative would
  // throw and hide the message.
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    ADD_FAILURE() << error->message;
    return {};
  }
  return std::get<FilterOptions>(parsed);
}

// In a bundle the last letter may take a value from the next argument: "-cuw" takes 45.5 and "-qd"
// takes "dir". A lone "-" is kept as a file name, and after "--" even "-x" and "--width=1" are
// names, so the width stays 45.5.
TEST(FilterOptionsTest, OptionsAndNamesInAnyOrder) {
  const FilterOptions options =
      Parsed({"a.htm", "-cuw", "45.5", "b.htm", "--out=o.txt", "--force", "-qd", "dir", "-",
              "--files-from", "list", "--", "-x", "--width=1"});
  EXPECT_EQ(options.files, (Arguments{"a.htm", "b.htm", "-", "-x", "--width=1"}));
  EXPECT_EQ(options.width, 45.5f);
  EXPECT_TRUE(options.centre && options.unicode && options.force && options.quiet);
  EXPECT_EQ(options.output, "o.txt");
  EXPECT_EQ(options.directory, "dir");
  EXPECT_EQ(options.files_from, "list");
  EXPECT_FALSE(options.help || options.version);
}

// In "-rcuw50" the w takes the rest of the bundle as its value, so the letters before it still
// count as options. "--read" works because no other long option starts that way.
TEST(FilterOptionsTest, ReadableBesideUnicodeAndCentre) {
  const struct {
    Arguments arguments;
    bool unicode;
    bool centre;
  } rows[] = {
      {{"-r", "a.htm"}, false, false},
      {{"a.htm", "--readable"}, false, false},
      {{"--read", "a.htm"}, false, false},
      {{"-ru", "a.htm"}, true, false},
      {{"--unicode", "-r", "a.htm"}, true, false},
      {{"-cr", "a.htm"}, false, true},
      {{"-rcuw50", "a.htm"}, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.arguments[0]);
    const FilterOptions options = Parsed(row.arguments);
    EXPECT_TRUE(options.readable);
    EXPECT_EQ(options.unicode, row.unicode);
    EXPECT_EQ(options.centre, row.centre);
    EXPECT_EQ(options.files, Arguments{"a.htm"});
  }
  EXPECT_FALSE(Parsed({"-cu", "a.htm"}).readable);
}

TEST(FilterOptionsTest, LinksTurnReadableOn) {
  for (const Arguments& arguments :
       {Arguments{"-l", "a.htm"}, Arguments{"a.htm", "--links"}, Arguments{"--li", "a.htm"},
        Arguments{"-rl", "a.htm"}, Arguments{"-lu", "a.htm"}}) {
    SCOPED_TRACE(arguments[0]);
    const FilterOptions options = Parsed(arguments);
    EXPECT_TRUE(options.links);
    EXPECT_TRUE(options.readable);
    EXPECT_EQ(options.files, Arguments{"a.htm"});
  }
  EXPECT_FALSE(Parsed({"-r", "a.htm"}).links);
}

// An option that needs a value takes the next argument whatever it looks like, so "--output"
// followed by "-q" names a file "-q" and does not set quiet. "--output=" is a value too, an empty
// one, and not a missing argument.
TEST(FilterOptionsTest, ValuesAttachedOrFollowing) {
  const struct {
    const char* name;
    Arguments arguments;
    std::string output;
  } rows[] = {
      {"short attached", {"-oa.txt"}, "a.txt"},
      {"short following", {"-o", "a.txt"}, "a.txt"},
      {"short after a bundle", {"-cfo", "a.txt"}, "a.txt"},
      {"long with =", {"--output=a.txt"}, "a.txt"},
      {"long following", {"--output", "a.txt"}, "a.txt"},
      {"a value that looks like an option", {"--output", "-q"}, "-q"},
      {"an empty value", {"--output="}, ""},
      {"a prefix of the name", {"--ou", "a.txt"}, "a.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Parsed(row.arguments).output, row.output);
  }
  EXPECT_TRUE(Parsed({"-h"}).help);
  EXPECT_TRUE(Parsed({"--vers"}).version);
  EXPECT_EQ(Parsed({"-w", "1e2"}).width, 100.0f);
}

// A shortened name is an error only when several options fit: "--f" fits both files-from and
// force, while "--wid" is resolved and the message gives the full name. Widths are stricter than
// in the DOS form: "70abc" is refused as a whole instead of being read as 70, and a width below 30
// is an error quoted as the user typed it.
TEST(FilterOptionsTest, MistakesAreOneLineInTheGnuForm) {
  const struct {
    Arguments arguments;
    std::string message;
  } rows[] = {
      {{"-x"}, "invalid option -- 'x'"},
      {{"-cx"}, "invalid option -- 'x'"},
      {{"-e"}, "invalid option -- 'e'"},
      {{"--colour"}, "unrecognized option '--colour'"},
      {{"--f"}, "option '--f' is ambiguous; possibilities: '--files-from' '--force'"},
      {{"-w"}, "option requires an argument -- 'w'"},
      {{"--width"}, "option '--width' requires an argument"},
      {{"--wid"}, "option '--width' requires an argument"},
      {{"--quiet=1"}, "option '--quiet' doesn't allow an argument"},
      {{"-w", "20"}, "width 20 is below 30"},
      {{"-w29.99"}, "width 29.99 is below 30"},
      {{"--width=-5"}, "width -5 is below 30"},
      {{"-w", "70abc"}, "invalid width '70abc'"},
      {{"-w", ""}, "invalid width ''"},
      {{"-w", "inf"}, "invalid width 'inf'"},
      {{"-w", "nan"}, "invalid width 'nan'"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const auto parsed = ParseFilterOptions(row.arguments);
    // Has to be an ASSERT, because std::get in the next line throws when parsing succeeded.
    ASSERT_TRUE(std::holds_alternative<UsageError>(parsed));
    EXPECT_EQ(std::get<UsageError>(parsed).message, row.message);
  }
}

TEST(FilterOptionsTest, TheHelpTextNamesEveryOption) {
  const std::string help = FilterHelpText();
  for (const char* option : {"-o, --output=F", "-w, --width=N", "-c, --center", "-u, --unicode",
                             "-r, --readable", "-l, --links", "-d, --directory=D", "--files-from=F",
                             "-f, --force", "-q, --quiet", "-h, --help", "-V, --version"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

// TextFileNameFor is told by a function which characters separate directories, so the rules of
// both kinds of system can be tested on either.
bool Slash(char c) {
  return c == '/';
}

bool EitherSlash(char c) {
  return c == '/' || c == '\\';
}

// Only .htm and .html are replaced, in upper or lower case; another ending stays, as in
// "page.xhtml.txt". A name that is nothing but ".htm" keeps it, since nothing would be left before
// the ".txt". Without a directory the text goes beside the page; with "out" it replaces the page's
// own directory, so "pages/a.htm" becomes "out/a.txt".
TEST(FilterTextNamesTest, TheExtensionReplacedOrTxtAdded) {
  const struct {
    std::string page;
    std::optional<std::string> directory;
    std::string text;
  } rows[] = {
      {"page.htm", std::nullopt, "page.txt"},
      {"page.html", std::nullopt, "page.txt"},
      {"Page.HTML", std::nullopt, "Page.txt"},
      {"page.xhtml", std::nullopt, "page.xhtml.txt"},
      {"feat", std::nullopt, "feat.txt"},
      {"a.b.htm", std::nullopt, "a.b.txt"},
      {".htm", std::nullopt, ".htm.txt"},
      {"dir.html/page", std::nullopt, "dir.html/page.txt"},
      {"pages/a.htm", std::nullopt, "pages/a.txt"},
      {"pages/a.htm", "out", "out/a.txt"},
      {"pages/a.htm", "out/", "out/a.txt"},
      {"a.htm", "/", "/a.txt"},
      {"a.htm", "", "a.txt"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.page);
    EXPECT_EQ(TextFileNameFor(row.page, row.directory, &Slash), row.text);
  }
}

TEST(FilterTextNamesTest, TheSystemsSeparatorsCount) {
  // Where only the slash separates, the backslash is an ordinary character of the name and
  // "pages\a" stays whole.
  EXPECT_EQ(TextFileNameFor("pages\\a.htm", "out", &Slash), "out/pages\\a.txt");
  EXPECT_EQ(TextFileNameFor("pages\\a.htm", "out", &EitherSlash), "out/a.txt");
  // The directory already ends in a separator, so no second one is added.
  EXPECT_EQ(TextFileNameFor("a.htm", "C:\\out\\", &EitherSlash), "C:\\out\\a.txt");
}

}  // namespace
}  // namespace velmorin::frontend
