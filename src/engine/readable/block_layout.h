#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/line_sink.h"
#include "engine/readable/layout_lines.h"
#include "engine/readable/line_breaker.h"
#include "engine/readable/link_references.h"
#include "engine/readable/list_markers.h"
#include "engine/readable/preformatted_lines.h"
#include "engine/readable/shown_content.h"
#include "engine/readable/shown_content_recording.h"
#include "engine/readable/table_content.h"

namespace velmorin::readable {

struct LayoutSettings {
  int width = 70;                 // columns per line
  bool centring_enabled = false;  // /C: the lines of centred blocks are centred
  // The most a table's content may take while it is held to be laid out in columns.
  std::size_t table_bytes = TableContent::kMaxBytes;
  // The numbered targets of links listed after the text: not after a table cell's content.
  bool lists_targets = true;
};

// Whether the layout reads the value of the attribute `name` (align, alt, start, type, value);
// of any other it reads at most whether the element has it, or its ASCII digits (a table's
// border, a cell's colspan and rowspan), which the code page keeps as they are.
// Inline, and with no call of memcmp: it is asked of every attribute of every element.
inline bool LayoutReadsValueOf(std::string_view name) {
  if (name.size() < 3 || name.size() > 5) return false;
  const auto key = [](std::string_view bytes) {
    std::uint64_t k = bytes.size();
    for (const char b : bytes) k = (k << 8) | static_cast<unsigned char>(b);
    return k;
  };
  const std::uint64_t k = key(name);
  return k == key("alt") || k == key("type") || k == key("align") || k == key("start") ||
         k == key("value");
}

// The shown elements laid out as blocks in lines of the width, as the HTML Standard's
// rendering styles them: headings, paragraphs, lists, pre, quotations, rules, table rows.
// Each line goes to `lines` in UTF-8 (Write pieces, then EndLine). Every character it is given
// counts the columns text::PropertiesOf gives it; the characters it adds of its own (bullets,
// rules, underlines) are ones code page 437 has.
//
// How it lays them out:
// - p, headings, lists, pre, blockquote, dl, figure, hr, table: an empty line before and after
//   (collapsing: never two in a row, none at the start), but for lists inside lists; other
//   blocks (div, li, dt, dd, tr, ...) a line end; br a line end, wbr a break opportunity.
// - The first title: its own paragraph, then an empty line.
// - h1 underlined with "═", h2 with "─", as wide as the heading's widest line.
// - Lists indented 4 columns a level, the marker (BulletOfLevel, or the number) ending one
//   space before the item's text; a wrapped item hangs under its first word. An item whose
//   first content is a list has its marker on a line of its own. dd, blockquote and figure
//   indented 4. Indents stop where 20 columns would be left. A reversed ol without a start
//   counts down from its number of items: its content is held back until it ends (up to
//   ShownContentRecording::kMaxBytes; a longer one counts up from 1).
// - pre, listing, plaintext, textarea, xmp line for line (PreformattedLines). The tree rules
//   drop the line feed right after a pre, listing or textarea start tag, as the Standard's tree
//   construction does; the layout drops it after xmp and plaintext, where that does not.
// - hr a rule of "─" across the width; img its alt text; form controls as InputText shows them,
//   a button's label and a select's chosen option in brackets.
// - A table is held until its end (TableContent) and laid out in columns (LayOutTable); one
//   that lays out the page is read as blocks, a row and a cell each a block. A table that does
//   not fit the width, or whose content passes TableContent's bound (read on as it streams
//   from there), is read a row a line: its cells with something to show separated by " | ", the
//   blocks inside a cell run together with spaces, but a pre's and a list's, which keep their lines
//   between the row's; from a heading in a cell on, the cell lays out the page: its blocks are laid
//   out as outside any table; a caption a line of its own.
// - /C: the lines of center and of blocks with align=center or align=middle centred.
// - ruby text in parentheses after its base; rp left out.
// - An SVG text element a line of its own.
// - With `links`: after the text of each a with an href whose target is listed, its number in
//   brackets glued to the link's last word ("word[1]"); after the text an empty line, the
//   heading "References" underlined as an h2, an empty line, and a line for each target in
//   the order of the numbers (" 1. target", the numbers aligned on the right), each line as
//   long as its target: a target must stay usable.
class BlockLayout final : public ShownContentSink {
 public:
  BlockLayout(const LayoutSettings& settings, engine::LineSink& lines,
              LinkReferences* links = nullptr);
  ~BlockLayout() override;
  BlockLayout(const BlockLayout&) = delete;
  BlockLayout& operator=(const BlockLayout&) = delete;

  void Open(const OpenElement& element) override;
  void Close(Element element) override;
  void Text(std::string_view utf8) override;
  void End() override;
  void BaseAddress(std::string_view href) override;

  // The bytes of shown content held back now: a table's until its end, a reversed list's until
  // its items are counted.
  std::size_t HeldBytes() const {
    return table_.Bytes() + recording_content_.Bytes() + replaying_bytes_;
  }

  // Widths are held within 1..kMaxWidth: a line is held whole until it is written, and a rule
  // is as wide as the width, so a width from the command line of any size must not decide how
  // much memory they take.
  static constexpr int kMaxWidth = 65536;
  // Indents stop growing where fewer columns than this would be left for the text.
  static constexpr int kMinimumTextColumns = 20;
  // The indent a level of list, dd, blockquote or figure adds.
  static constexpr int kIndentStep = 4;
  // A select shows at most this many bytes of its option.
  static constexpr std::size_t kMaxOptionLabel = 256;

 private:
  enum class Margin : unsigned char { kInline, kLine, kBlank, kRunIn };
  enum class SelectState : unsigned char { kNoOption, kFirstOption, kSelectedOption };

  struct Frame {
    Element element = Element::kOther;
    Margin margin = Margin::kInline;
    int indent = 0;
    bool centred = false;
    bool hidden = false;       // nothing inside is shown
    bool heading = false;      // the outermost heading open: it draws the underline
    bool cell = false;         // the outermost table cell open
    bool pre = false;          // laid out line for line
    int cells_lifted = 0;      // a list in a cell: the cells around it, left until it ends
    bool cell_lifted = false;  // a cell laying out the page: its blocks as outside a table
    bool as_blocks = false;    // in a table read as blocks: its rows and cells are blocks
    // Lists: the depth among lists, and the numbers of an ol.
    int list_level = 0;
    bool in_list = false;  // inside a ul, ol, menu or dl
    int list_index = -1;   // of the nearest list frame around, or -1
    bool ordered = false;
    Numbering numbering = Numbering::kDecimal;
    long long next_number = 1;
    long long step = 1;
    std::uint64_t link_number = 0;  // an a with a listed target: its number
  };

  Frame& Top() { return frames_.back(); }
  bool InCell() const { return cell_depth_ != 0; }
  bool OpenBlock(Frame& frame, const OpenElement& element, Margin margin);
  void CloseBlock(const Frame& frame);
  bool OpensNothing(const OpenElement& element) const;
  static bool ClosesNothing(const Frame& frame);
  static void ResetForElement(Frame& frame, Element element);
  void OpenByElement(Frame& frame, const OpenElement& element);
  void OpenRowOrCell(const OpenElement& element);
  void CloseRowOrCell();
  void CloseByElement(const Frame& frame);
  void OpenHeading(Frame& frame, const OpenElement& element);
  void CloseHeading(const Frame& frame);
  void OpenTitle(Frame& frame, const OpenElement& element);
  void CloseTitle();
  void OpenList(Frame& frame, const OpenElement& element);
  void OpenListItem(Frame& frame, const OpenElement& element);
  void OpenPreformatted(Frame& frame, const OpenElement& element, Margin margin);
  // A heading in a cell: the cell lays out the page rather than holding data, so its blocks
  // from there on are laid out as outside any table.
  void LiftCell();
  void OpenRow(Frame& frame);
  void OpenCell(Frame& frame);
  void OpenOption(const OpenElement& element);
  void CloseSelect();
  void RecordOpen(const OpenElement& element);
  void RecordClose(Element element);
  void StopRecording(bool counted);
  void OpenTable(Frame& frame, const OpenElement& element);
  void StartTable();
  // The content of the table being held; false when it is not held but handed on.
  bool HoldTableOpen(const OpenElement& element);
  bool HoldTableClose(Element element);
  bool HoldTableText(std::string_view utf8);
  bool Held(TableContent::Taken taken);
  void FinishTable();
  // Hands what the table held over to this layout again: as blocks, or its rows a line each.
  void ReadTableOn(bool as_blocks);
  void WriteRule(std::string_view rule, int columns);
  void LineBreak();
  void EndParagraph();
  void ApplyTop();
  int EffectiveIndent(int indent) const;
  // Inline text and the characters the layout adds, to the block's lines.
  void Put(std::string_view utf8);
  void PutGlued(std::string_view ascii, LineBreaker::Glue glue);
  void BeforeInlineContent();
  void OpenLink(Frame& frame, const OpenElement& element);
  void WriteReferences();

  LayoutSettings settings_;
  LinkReferences* links_;
  LayoutLines lines_;
  LineBreaker breaker_;
  PreformattedLines preformatted_;
  std::vector<Frame> frames_;
  std::size_t skipped_depth_ = 0;  // elements beyond kMaxNesting, not kept
  int pre_depth_ = 0;
  int cell_depth_ = 0;
  int select_depth_ = 0;
  bool heading_open_ = false;  // a heading that will be underlined is open
  bool title_seen_ = false;
  std::size_t lines_before_title_ = 0;
  bool drop_line_feed_ = false;  // right after an xmp or plaintext start tag
  // Table rows: whether a cell of the row has shown something (the next one is separated),
  // and whether the open cell has shown nothing yet.
  bool row_has_content_ = false;
  bool cell_content_pending_ = false;
  // The select open: the option it shows.
  SelectState select_state_ = SelectState::kNoOption;
  bool option_captured_ = false;
  std::string option_label_;
  std::string marker_;
  std::string scratch_;
  // A reversed list without start, its content held back until its end.
  bool start_recording_ = false;
  bool recording_ = false;
  ShownContentRecording recording_content_;
  std::size_t recorded_list_ = 0;   // its frame
  std::size_t recorded_depth_ = 0;  // elements open inside it
  int recorded_lists_ = 0;          // lists open inside it
  long long recorded_items_ = 0;
  std::size_t replaying_bytes_ = 0;  // held by the recordings being played back
  // A table held until its end to be laid out in columns.
  bool start_table_ = false;
  bool table_held_ = false;
  bool table_border_ = false;
  TableContent table_;
};

}  // namespace velmorin::readable
