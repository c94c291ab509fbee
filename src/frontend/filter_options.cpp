/*
 * Parses the option style of command line and names the text files it leads to.
 * IsFilterCommandLine tells whether the arguments use this style; ParseFilterOptions then walks
 * them once, and both long and short spellings go through the table kOptions into Apply, which
 * fills the FilterOptions. The first mistake ends the walk and comes back as a UsageError in place
 * of the options. Whether the options make sense together is not judged here.
 */
#include "frontend/filter_options.h"

#include <charconv>
#include <cmath>
#include <span>

#include "frontend/ascii_case.h"

namespace velmorin::frontend {

namespace {

// Links a table row to its case in Apply. A new option needs an enumerator, a row in kOptions, a
// case there and a line in the help text, which is written by hand.
enum class Option {
  kOutput,
  kWidth,
  kCentre,
  kUnicode,
  kReadable,
  kLinks,
  kDirectory,
  kFilesFrom,
  kForce,
  kQuiet,
  kHelp,
  kVersion
};

struct OptionName {
  std::string_view name;  // long
  char letter;            // short, 0 for none
  bool takes_value;
  Option option;
};

// The order matters only for messages: an ambiguous name lists its candidates in table order.
constexpr OptionName kOptions[] = {
    {"output", 'o', true, Option::kOutput},       {"width", 'w', true, Option::kWidth},
    {"center", 'c', false, Option::kCentre},      {"unicode", 'u', false, Option::kUnicode},
    {"directory", 'd', true, Option::kDirectory}, {"files-from", 0, true, Option::kFilesFrom},
    {"force", 'f', false, Option::kForce},        {"quiet", 'q', false, Option::kQuiet},
    {"help", 'h', false, Option::kHelp},          {"version", 'V', false, Option::kVersion},
    {"readable", 'r', false, Option::kReadable},  {"links", 'l', false, Option::kLinks},
};

// Exactly 30 is accepted. The message in SetWidth and the help text spell the number out, so they
// must change with it.
constexpr float kMinWidth = 30.0f;

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Letters are matched in their exact case: "V" is the version, "v" is unknown.
const OptionName* ByLetter(char letter) {
  for (const OptionName& entry : kOptions) {
    if (entry.letter == letter) return &entry;
  }
  return nullptr;
}

// The exact name, else the only one that begins with `typed`.
std::variant<const OptionName*, UsageError> ByName(std::string_view typed) {
  std::vector<const OptionName*> candidates;
  for (const OptionName& entry : kOptions) {
    if (entry.name == typed) return &entry;
    // "--wid" finds width alone, while "--f" fits both files-from and force and is refused; "--fo"
    // is enough for force. A new name can make a short form ambiguous that worked before.
    if (entry.name.starts_with(typed)) candidates.push_back(&entry);
  }
  if (candidates.size() == 1) return candidates.front();
  if (candidates.empty()) return UsageError{"unrecognized option '--" + std::string(typed) + "'"};
  std::string message = "option '--" + std::string(typed) + "' is ambiguous; possibilities:";
  for (const OptionName* entry : candidates) message += " '--" + std::string(entry->name) + "'";
  return UsageError{message};
}

// The whole value must be a number: "70abc" is a mistake here, not 70.
std::optional<UsageError> SetWidth(std::string_view value, float& width) {
  float number = 0.0f;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, number);
  // from_chars also reads "inf" and "nan", which isfinite turns away. It takes no leading "+" or
  // space, so "+70" is invalid, and "1e99" fails as out of range.
  if (value.empty() || error != std::errc{} || stop != end || !std::isfinite(number)) {
    return UsageError{"invalid width '" + std::string(value) + "'"};
  }
  if (number < kMinWidth) return UsageError{"width " + std::string(value) + " is below 30"};
  // Stored only after both checks, so a refused value leaves the width as it was.
  width = number;
  return std::nullopt;
}

// Flags are only ever set, never cleared, and a repeated option with a value overwrites the
// earlier one. `value` is empty for flags; an empty name given for a file or directory is stored
// as it stands.
std::optional<UsageError> Apply(Option option, std::string_view value, FilterOptions& options) {
  switch (option) {
    case Option::kOutput:
      options.output = std::string(value);
      break;
    case Option::kWidth:
      return SetWidth(value, options.width);
    case Option::kCentre:
      options.centre = true;
      break;
    case Option::kUnicode:
      options.unicode = true;
      break;
    case Option::kReadable:
      options.readable = true;
      break;
    case Option::kLinks:
      options.links = true;
      // Numbered links belong to the readable layout, so "-l" alone gives the same settings as
      // "-rl".
      options.readable = true;
      break;
    case Option::kDirectory:
      options.directory = std::string(value);
      break;
    case Option::kFilesFrom:
      options.files_from = std::string(value);
      break;
    case Option::kForce:
      options.force = true;
      break;
    case Option::kQuiet:
      options.quiet = true;
      break;
    case Option::kHelp:
      options.help = true;
      break;
    case Option::kVersion:
      options.version = true;
      break;
  }
  return std::nullopt;
}

// Reads the arguments one by one; `next` is the index of the one after the current.
class Parser {
 public:
  explicit Parser(std::span<const std::string> arguments) : arguments_(arguments) {}

  std::variant<FilterOptions, UsageError> Run() {
    while (next_ < arguments_.size()) {
      // `next_` moves on before the argument is read, so an option that needs a value finds it at
      // `next_`, and taking it there keeps this loop from seeing it again.
      const std::string& argument = arguments_[next_++];
      std::optional<UsageError> error;
      // Names and options may be mixed: "a.htm -u b.htm" gives two files and one option. After
      // "--", even "-u" is a file name.
      if (only_names_ || argument == "-" || !argument.starts_with('-')) {
        options_.files.push_back(argument);
      } else if (argument == "--") {
        only_names_ = true;
      } else if (argument.starts_with("--")) {
        error = LongOption(std::string_view(argument).substr(2));
      } else {
        error = ShortOptions(std::string_view(argument).substr(1));
      }
      if (error) return *error;
    }
    return options_;
  }

 private:
  std::optional<UsageError> LongOption(std::string_view text) {
    // Only the first "=" splits, so "--output=a=b" has the value "a=b". Without one, `equals` is
    // npos and the whole text is the name.
    const std::size_t equals = text.find('=');
    const auto found = ByName(text.substr(0, equals));
    if (const auto* error = std::get_if<UsageError>(&found)) return *error;
    const OptionName& entry = *std::get<const OptionName*>(found);
    // Messages show the full name even when a shortened one was typed.
    const std::string shown = "'--" + std::string(entry.name) + "'";
    if (!entry.takes_value) {
      if (equals != std::string_view::npos) {
        return UsageError{"option " + shown + " doesn't allow an argument"};
      }
      return Apply(entry.option, {}, options_);
    }
    if (equals != std::string_view::npos)
      return Apply(entry.option, text.substr(equals + 1), options_);
    // The next argument is taken whatever it looks like: "--output -u" writes to a file named
    // "-u". "--output=" does not get here, since its value is present but empty.
    if (next_ == arguments_.size()) return UsageError{"option " + shown + " requires an argument"};
    return Apply(entry.option, arguments_[next_++], options_);
  }

  // A bundle such as "-cfw60": letters until one that takes a value, which takes the rest of
  // the argument or else the next one.
  std::optional<UsageError> ShortOptions(std::string_view letters) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const OptionName* entry = ByLetter(letters[i]);
      if (entry == nullptr) {
        return UsageError{"invalid option -- '" + std::string(1, letters[i]) + "'"};
      }
      if (!entry->takes_value) {
        if (auto error = Apply(entry->option, {}, options_)) return error;
        continue;
      }
      // In "-cfw60" the flags c and f are applied, then w takes "60". An "=" is not skipped here:
      // "-w=60" passes "=60", which is no valid width.
      if (i + 1 < letters.size()) return Apply(entry->option, letters.substr(i + 1), options_);
      if (next_ == arguments_.size()) {
        return UsageError{"option requires an argument -- '" + std::string(1, letters[i]) + "'"};
      }
      return Apply(entry->option, arguments_[next_++], options_);
    }
    return std::nullopt;
  }

  // A view of the caller's strings, which must outlive the parser.
  std::span<const std::string> arguments_;
  std::size_t next_ = 0;
  bool only_names_ = false;
  FilterOptions options_;
};

}  // namespace

bool IsFilterCommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // One such argument anywhere is enough, and "--" counts by itself, so "-- a.htm" selects this
    // style without naming an option.
    if (argument == "-" || argument.starts_with("--")) return true;
    // The letter is not looked up, so an unknown "-x" still counts and gets its error from the
    // parser. "-5" does not count.
    if (argument.size() >= 2 && argument[0] == '-' && IsAsciiLetter(argument[1])) return true;
  }
  return false;
}

std::variant<FilterOptions, UsageError> ParseFilterOptions(
    const std::vector<std::string>& arguments) {
  return Parser(arguments).Run();
}

std::string FilterHelpText() {
  return "Usage: velmorin [OPTION]... [FILE]...\n"
         "Convert HTML pages to plain text: the text of one page to standard output, of\n"
         "several to a NAME.txt beside each page (or in -d).\n"
         "\n"
         "  FILE                an HTML page; none, or -, is standard input\n"
         "  -o, --output=F      the text file (default: standard output for one input;\n"
         "                      - is standard output)\n"
         "  -w, --width=N       characters per line, 30 or more, fractions allowed\n"
         "                      (default 70)\n"
         "  -c, --center        centre the last line of each paragraph in centred regions\n"
         "  -u, --unicode       read the page in its own encoding, write UTF-8\n"
         "  -r, --readable      lay the page out as a browser shows it\n"
         "  -l, --links         with -r (and turning it on): number each link, [1], and\n"
         "                      list the targets after the text\n"
         "  -d, --directory=D   with several FILEs: each text goes to D/NAME.txt\n"
         "                      (default: beside its page)\n"
         "      --files-from=F  read the FILE names from F, one a line (- for standard input)\n"
         "  -f, --force         overwrite existing text files (without it they are refused)\n"
         "  -q, --quiet         nothing on standard error but errors\n"
         "  -h, --help          this text\n"
         "  -V, --version       the version and what it was built with\n"
         "\n"
         "Without an option the command line is the DOS one: velmorin /? shows it.\n"
         "Exit status: 0 converted, 1 a page or text file failed, 2 a wrong command line,\n"
         "130 Ctrl+C, 141 the reader of the output went away.\n";
}

namespace {

std::string_view WithoutHtmlExtension(std::string_view name) {
  for (const std::string_view extension : {".htm", ".html"}) {
    // The strict comparison keeps a name that is nothing but ".htm" whole instead of leaving it
    // empty.
    if (name.size() > extension.size() &&
        AsciiLower(std::string(name.substr(name.size() - extension.size()))) == extension) {
      return name.substr(0, name.size() - extension.size());
    }
  }
  return name;
}

std::string_view LastComponent(std::string_view name, SeparatorTest is_separator) {
  for (std::size_t i = name.size(); i > 0; --i) {
    if (is_separator(name[i - 1])) return name.substr(i);
  }
  return name;
}

}  // namespace

// Only the two HTML extensions are replaced; "page.php" becomes "page.php.txt". With the directory
// "out", "web/a.b.html" gives "out/a.b.txt"; without one, "web/a.b.txt".
std::string TextFileNameFor(std::string_view page, const std::optional<std::string>& directory,
                            SeparatorTest is_separator) {
  std::string stem(WithoutHtmlExtension(page));
  if (!directory) return stem + ".txt";
  std::string name = *directory;
  // "out" gets a "/" and "out/" stays as it is. An empty directory gets none, as "/page.txt" would
  // point to the root.
  if (!name.empty() && !is_separator(name.back())) name += '/';
  return name + std::string(LastComponent(stem, is_separator)) + ".txt";
}

}  // namespace velmorin::frontend
