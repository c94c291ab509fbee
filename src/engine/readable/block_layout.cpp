#include "engine/readable/block_layout.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "engine/readable/form_controls.h"
#include "engine/readable/table_layout.h"

namespace velmorin::readable {
namespace {

constexpr std::string_view kDoubleRule = "\u2550";  // ═, code page 437 0xCD
constexpr std::string_view kSingleRule = "\u2500";  // ─, code page 437 0xC4

bool IsAsciiWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool HasVisibleText(std::string_view utf8) {
  return std::ranges::any_of(utf8, [](char c) { return !IsAsciiWhitespace(c); });
}

std::string_view TrimmedAsciiWhitespace(std::string_view text) {
  while (!text.empty() && IsAsciiWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiWhitespace(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsLowerCase(std::string_view value, std::string_view lower) {
  return std::ranges::equal(value, lower, [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

// The columns of a marker the layout makes: ASCII and the bullet, one column a character.
int MarkerColumns(std::string_view marker) {
  return static_cast<int>(std::ranges::count_if(
      marker, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool IsList(Element element) {
  return element == Element::kUnorderedList || element == Element::kOrderedList ||
         element == Element::kMenu;
}

bool IsRowOrCell(Element element) {
  return element == Element::kTableRow || element == Element::kTableDataCell ||
         element == Element::kTableHeaderCell;
}

bool IsHeading(Element element) {
  return element == Element::kH1 || element == Element::kH2 || element == Element::kH3 ||
         element == Element::kH4 || element == Element::kH5 || element == Element::kH6;
}

}  // namespace

BlockLayout::BlockLayout(const LayoutSettings& settings, engine::LineSink& lines,
                         LinkReferences* links)
    : settings_{std::clamp(settings.width, 1, kMaxWidth), settings.centring_enabled,
                std::min(settings.table_bytes, TableContent::kMaxBytes), settings.lists_targets},
      links_(links),
      lines_(settings_.width, lines),
      breaker_(lines_, settings_.width),
      preformatted_(lines_) {
  frames_.reserve(64);
  frames_.emplace_back();  // the root: what stands outside every element
}

BlockLayout::~BlockLayout() = default;

void BlockLayout::Open(const OpenElement& element) {
  if (recording_) return RecordOpen(element);
  if (table_held_ && HoldTableOpen(element)) return;
  if (skipped_depth_ != 0 || frames_.size() > kMaxNesting) {
    ++skipped_depth_;
    return;
  }
  drop_line_feed_ = false;
  if (OpensNothing(element)) {
    // The most common elements take the frame around them as it is, in place.
    Frame& frame = frames_.emplace_back(Top());
    ResetForElement(frame, element.element);
    return;
  }
  if (IsRowOrCell(element.element)) return OpenRowOrCell(element);
  Frame frame = Top();
  ResetForElement(frame, element.element);
  if (!frame.hidden) OpenByElement(frame, element);
  frames_.push_back(frame);
  if (frame.pre) ++pre_depth_;
  if (frame.cell) ++cell_depth_;
  if (frame.margin == Margin::kLine || frame.margin == Margin::kBlank) ApplyTop();
  if (frame.pre && breaker_.MarkerPending()) {  // an item whose text begins with a pre
    preformatted_.SetMarker(breaker_.Marker(), breaker_.MarkerColumns());
    breaker_.ClearMarker();
  }
  if (start_recording_) {
    start_recording_ = false;
    recording_ = true;
    recorded_depth_ = 0;
    recorded_lists_ = 0;
    recorded_items_ = 0;
    recorded_list_ = frames_.size() - 1;
    // A list inside one being played back holds what the outer ones leave: all of them
    // together hold no more than one.
    recording_content_.SetBudget(ShownContentRecording::kMaxBytes -
                                 std::min(replaying_bytes_, ShownContentRecording::kMaxBytes));
  }
  if (start_table_) StartTable();
}

void BlockLayout::Close(Element element) {
  if (recording_) {
    if (recorded_depth_ != 0) return RecordClose(element);
    StopRecording(true);  // the list's own end: its items are counted
  }
  if (table_held_ && HoldTableClose(element)) return;
  if (skipped_depth_ != 0) {
    --skipped_depth_;
    return;
  }
  if (frames_.size() <= 1) return;  // a close without its open: nothing to end
  drop_line_feed_ = false;
  if (ClosesNothing(Top())) {
    frames_.pop_back();
    return;
  }
  if (IsRowOrCell(Top().element)) return CloseRowOrCell();
  const Frame frame = Top();
  if (!frame.hidden) CloseByElement(frame);
  if (frame.pre && preformatted_.MarkerPending()) {  // an empty pre: the marker goes on
    breaker_.SetMarker(preformatted_.Marker(), preformatted_.MarkerColumns());
  }
  frames_.pop_back();
  if (frame.pre) --pre_depth_;
  if (frame.cell) --cell_depth_;
  if (frame.margin == Margin::kLine || frame.margin == Margin::kBlank) ApplyTop();
}

// A row or a cell opens in a frame made in place and closes by a pop: of the general steps only
// those that can apply to them (never pre, never a list or a table to start), so that a table of
// many short rows does not copy a frame twice at each.
void BlockLayout::OpenRowOrCell(const OpenElement& element) {
  Frame& frame = frames_.emplace_back(Top());
  ResetForElement(frame, element.element);
  if (!frame.hidden) OpenByElement(frame, element);
  if (frame.cell) ++cell_depth_;
  if (frame.margin == Margin::kLine || frame.margin == Margin::kBlank) ApplyTop();
}

void BlockLayout::CloseRowOrCell() {
  const Frame& frame = Top();
  if (!frame.hidden) CloseByElement(frame);
  const bool cell = frame.cell;
  const bool apply = frame.margin == Margin::kLine || frame.margin == Margin::kBlank;
  frames_.pop_back();
  if (cell) --cell_depth_;
  if (apply) ApplyTop();
}

void BlockLayout::Text(std::string_view utf8) {
  if (recording_) {
    if (!recording_content_.RecordText(utf8)) {
      StopRecording(false);
      Text(utf8);
    }
    return;
  }
  if (table_held_ && HoldTableText(utf8)) return;
  if (Top().hidden) return;
  if (select_depth_ != 0) {
    if (option_captured_ && option_label_.size() < kMaxOptionLabel) {
      std::size_t take = std::min(utf8.size(), kMaxOptionLabel - option_label_.size());
      // Cut between characters.
      while (take < utf8.size() && take > 0 &&
             (static_cast<unsigned char>(utf8[take]) & 0xC0) == 0x80) {
        --take;
      }
      option_label_.append(utf8.substr(0, take));
    }
    return;
  }
  if (drop_line_feed_ && !utf8.empty()) {
    drop_line_feed_ = false;
    if (utf8.front() == '\n') utf8.remove_prefix(1);
  }
  if (cell_content_pending_ && HasVisibleText(utf8)) BeforeInlineContent();
  Put(utf8);
}

void BlockLayout::End() {
  if (recording_) StopRecording(true);
  if (table_held_) FinishTable();
  while (frames_.size() > 1) Close(Top().element);
  EndParagraph();
  if (settings_.lists_targets) WriteReferences();
}

void BlockLayout::BaseAddress(std::string_view href) {
  if (links_ != nullptr) links_->SetBase(href);
}

// An anchor whose target is not numbered, or an element the layout does not style but a
// drawing's text: OpenByElement would change nothing of its frame.
bool BlockLayout::OpensNothing(const OpenElement& element) const {
  return (element.element == Element::kAnchor && links_ == nullptr) ||
         (element.element == Element::kOther && !(element.foreign && element.name == "text"));
}

// A frame such an element opened: CloseByElement has nothing to end, nothing to apply.
bool BlockLayout::ClosesNothing(const Frame& frame) {
  return (frame.element == Element::kAnchor || frame.element == Element::kOther) &&
         frame.margin == Margin::kInline && !frame.pre && !frame.cell && frame.link_number == 0;
}

void BlockLayout::ResetForElement(Frame& frame, Element element) {
  frame.element = element;
  frame.margin = Margin::kInline;
  frame.heading = frame.cell = frame.pre = false;
  frame.cells_lifted = 0;
  frame.cell_lifted = false;
  frame.as_blocks = frame.as_blocks && element != Element::kTable;
  frame.link_number = 0;
}

void BlockLayout::OpenByElement(Frame& frame, const OpenElement& element) {
  switch (element.element) {
    case Element::kOther:
      // A drawing's text stands where the drawing places it, apart from the rest: a line.
      if (element.foreign && element.name == "text") OpenBlock(frame, element, Margin::kLine);
      return;
    case Element::kAnchor:
      return OpenLink(frame, element);
    case Element::kRuby:
    case Element::kTableHead:
    case Element::kTableBody:
    case Element::kTableFoot:
      return;
    case Element::kTitle:
      return OpenTitle(frame, element);
    case Element::kAddress:
    case Element::kArticle:
    case Element::kAside:
    case Element::kBody:
    case Element::kCenter:
    case Element::kDetails:
    case Element::kDialog:
    case Element::kDiv:
    case Element::kFieldset:
    case Element::kFigcaption:
    case Element::kFooter:
    case Element::kForm:
    case Element::kHeader:
    case Element::kHgroup:
    case Element::kHtml:
    case Element::kLegend:
    case Element::kMain:
    case Element::kNav:
    case Element::kSearch:
    case Element::kSection:
    case Element::kSummary:
    case Element::kCaption:
    case Element::kDefinitionTerm:
      OpenBlock(frame, element, Margin::kLine);
      return;
    case Element::kDefinitionList:
      // Lists inside lists (dl among them) sit close, as browsers set them.
      if (OpenBlock(frame, element, frame.in_list ? Margin::kLine : Margin::kBlank)) {
        frame.in_list = true;
      }
      return;
    case Element::kParagraph:
      OpenBlock(frame, element, Margin::kBlank);
      return;
    case Element::kTable:
      return OpenTable(frame, element);
    case Element::kBlockquote:
    case Element::kFigure:
      if (OpenBlock(frame, element, Margin::kBlank)) frame.indent += kIndentStep;
      return;
    case Element::kDefinitionDescription:
      if (OpenBlock(frame, element, Margin::kLine)) frame.indent += kIndentStep;
      return;
    case Element::kH1:
    case Element::kH2:
    case Element::kH3:
    case Element::kH4:
    case Element::kH5:
    case Element::kH6:
      return OpenHeading(frame, element);
    case Element::kHorizontalRule:
      if (OpenBlock(frame, element, Margin::kBlank)) {
        const int indent = EffectiveIndent(frame.indent);
        WriteRule(kSingleRule, settings_.width - indent);
      }
      return;
    case Element::kMenu:
    case Element::kUnorderedList:
    case Element::kOrderedList:
      return OpenList(frame, element);
    case Element::kListItem:
      return OpenListItem(frame, element);
    case Element::kPre:
    case Element::kListing:
    case Element::kPlaintext:
    case Element::kXmp:
      return OpenPreformatted(frame, element, Margin::kBlank);
    case Element::kTextarea:
      return OpenPreformatted(frame, element, Margin::kLine);
    case Element::kTableRow:
      if (frame.as_blocks) {
        OpenBlock(frame, element, Margin::kLine);
        return;
      }
      return OpenRow(frame);
    case Element::kTableHeaderCell:
    case Element::kTableDataCell:
      if (frame.as_blocks) {
        OpenBlock(frame, element, Margin::kLine);
        return;
      }
      return OpenCell(frame);
    case Element::kColumnGroup:
    case Element::kColumn:
    case Element::kRubyParenthesis:
      frame.hidden = true;
      return;
    case Element::kBreak:
      return LineBreak();
    case Element::kWordBreak:
      if (pre_depth_ == 0) breaker_.BreakOpportunity();
      return;
    case Element::kImage: {
      std::string_view alt;
      if (FindAttribute(element.attributes, "alt", alt) && HasVisibleText(alt)) {
        BeforeInlineContent();
        Put(alt);
      }
      return;
    }
    case Element::kInput: {
      const ControlText control = InputText(element.attributes, scratch_);
      BeforeInlineContent();
      PutGlued(control.before,
               control.value.empty() ? LineBreaker::Glue::kWord : LineBreaker::Glue::kOpening);
      if (!control.value.empty()) {
        Put(TrimmedAsciiWhitespace(control.value));
        PutGlued(control.after, LineBreaker::Glue::kClosing);
      }
      return;
    }
    case Element::kButton:
      BeforeInlineContent();
      return PutGlued("[", LineBreaker::Glue::kOpening);
    case Element::kSelect:
      ++select_depth_;
      select_state_ = SelectState::kNoOption;
      option_captured_ = false;
      option_label_.clear();
      return;
    case Element::kOption:
    case Element::kOptgroup:
      if (select_depth_ != 0) return OpenOption(element);
      OpenBlock(frame, element, Margin::kLine);
      return;
    case Element::kRubyText:
      return PutGlued("(", LineBreaker::Glue::kOpening);
  }
}

void BlockLayout::CloseByElement(const Frame& frame) {
  switch (frame.element) {
    case Element::kTitle:
      if (frame.margin == Margin::kBlank) CloseTitle();
      return;
    case Element::kButton:
      return PutGlued("]", LineBreaker::Glue::kClosing);
    case Element::kRubyText:
      return PutGlued(")", LineBreaker::Glue::kClosing);
    case Element::kAnchor:
      if (frame.link_number != 0) {
        // Through the text's own path, so that the number lands wherever the text does.
        char number[24];
        char* at = std::end(number);
        *--at = ']';
        for (std::uint64_t n = frame.link_number; n != 0; n /= 10) {
          *--at = static_cast<char>('0' + n % 10);
        }
        *--at = '[';
        PutGlued(std::string_view(at, static_cast<std::size_t>(std::end(number) - at)),
                 LineBreaker::Glue::kSuffix);
      }
      return;
    case Element::kSelect:
      return CloseSelect();
    case Element::kOption:
    case Element::kOptgroup:
      option_captured_ = false;
      break;
    case Element::kListItem:
      breaker_.ClearMarker();  // an item that showed nothing: no marker alone
      break;
    case Element::kMenu:
    case Element::kUnorderedList:
    case Element::kOrderedList:
      if (frame.cells_lifted != 0) {
        // The row goes on on a line after the list, with no rule before it.
        CloseBlock(frame);
        cell_depth_ = frame.cells_lifted;
        cell_content_pending_ = true;
        row_has_content_ = false;
        return;
      }
      break;
    case Element::kTableHeaderCell:
    case Element::kTableDataCell:
      if (frame.cell) cell_content_pending_ = false;
      if (frame.cell_lifted) {
        // The row goes on on a line after the cell's blocks, with no rule before it.
        EndParagraph();
        cell_depth_ = 1;  // as it was when the cell opened: Close counts it out
        row_has_content_ = false;
      }
      break;
    case Element::kPre:
    case Element::kListing:
    case Element::kPlaintext:
    case Element::kXmp:
    case Element::kTextarea:
      // After a pre in a cell, the row's text begins a line again, with no rule before it.
      if (frame.pre && InCell()) {
        cell_content_pending_ = true;
        row_has_content_ = false;
      }
      break;
    default:
      break;
  }
  if (IsHeading(frame.element)) return CloseHeading(frame);
  CloseBlock(frame);
}

void BlockLayout::RecordOpen(const OpenElement& element) {
  if (!recording_content_.RecordOpen(element)) {
    StopRecording(false);
    return Open(element);
  }
  ++recorded_depth_;
  if (IsList(element.element)) ++recorded_lists_;
  if (element.element == Element::kListItem && recorded_lists_ == 0) ++recorded_items_;
}

void BlockLayout::RecordClose(Element element) {
  if (!recording_content_.RecordClose(element)) {
    StopRecording(false);
    return Close(element);
  }
  --recorded_depth_;
  if (IsList(element)) --recorded_lists_;
}

void BlockLayout::StopRecording(bool counted) {
  recording_ = false;
  Frame& list = frames_[recorded_list_];
  // Held back past the bound, the list is numbered up from 1: where it would end is unknown.
  list.next_number = counted ? recorded_items_ : 1;
  list.step = counted ? -1 : 1;
  const std::size_t held = recording_content_.Bytes();
  replaying_bytes_ += held;
  recording_content_.Replay(*this);
  replaying_bytes_ -= held;
}

void BlockLayout::OpenTable(Frame& frame, const OpenElement& element) {
  // A table in a cell of a table read a row a line runs on in its cell.
  if (!OpenBlock(frame, element, Margin::kBlank)) return;
  std::string_view border;
  long long width = 1;
  table_border_ = FindAttribute(element.attributes, "border", border) &&
                  (!ParseInteger(border, width) || width != 0);
  start_table_ = true;
}

void BlockLayout::StartTable() {
  start_table_ = false;
  table_held_ = true;
  // A table inside one being played back holds what the outer ones leave.
  table_.Start(settings_.table_bytes - std::min(replaying_bytes_, settings_.table_bytes),
               settings_.width - EffectiveIndent(Top().indent));
}

bool BlockLayout::HoldTableOpen(const OpenElement& element) {
  // A link's target is numbered as the link comes, as outside a table: its cell is laid out
  // later, perhaps more than once, and finds the number given.
  std::string_view href;
  if (links_ != nullptr && element.element == Element::kAnchor && select_depth_ == 0 &&
      FindAttribute(element.attributes, "href", href)) {
    links_->Number(href);
  }
  return Held(table_.Open(element));
}

bool BlockLayout::HoldTableClose(Element element) {
  return Held(table_.Close(element));
}

bool BlockLayout::HoldTableText(std::string_view utf8) {
  return Held(table_.Text(utf8));
}

bool BlockLayout::Held(TableContent::Taken taken) {
  switch (taken) {
    case TableContent::Taken::kHeld:
      return true;
    case TableContent::Taken::kEnded:
      FinishTable();
      return false;
    case TableContent::Taken::kFull:
      // Past the bound the table is read on as it streams: what it held first, then the rest.
      ReadTableOn(false);
      return false;
    case TableContent::Taken::kTooWide:
      // No line holds its columns: read a row a line from here, nothing held any more.
      ReadTableOn(false);
      return true;
  }
  return false;
}

void BlockLayout::FinishTable() {
  table_held_ = false;
  const Frame& table = Top();
  TableStyle style{settings_.width,
                   EffectiveIndent(table.indent),
                   table_border_,
                   settings_.centring_enabled && table.centred,
                   settings_.centring_enabled,
                   links_};
  TableReading reading = LayOutTable(table_, style, lines_);
  // A table too wide for its indent gives the indent up, as it would give up its columns.
  if (reading == TableReading::kAsRows && style.indent != 0) {
    style.indent = 0;
    reading = LayOutTable(table_, style, lines_);
  }
  switch (reading) {
    case TableReading::kLaidOut:
      return;
    case TableReading::kAsBlocks:
      return ReadTableOn(true);
    case TableReading::kAsRows:
      return ReadTableOn(false);
  }
}

void BlockLayout::ReadTableOn(bool as_blocks) {
  table_held_ = false;
  Top().as_blocks = as_blocks;
  // Moved out first: a table inside it is held anew while this one plays.
  const TableContent held = std::move(table_);
  table_ = TableContent{};
  replaying_bytes_ += held.Bytes();
  held.Recording().ReplayEvents(0, held.Recording().Events(), *this);
  replaying_bytes_ -= held.Bytes();
}

bool BlockLayout::OpenBlock(Frame& frame, const OpenElement& element, Margin margin) {
  if (InCell()) {
    // A cell's blocks run together on its row.
    frame.margin = Margin::kRunIn;
    breaker_.Space();
    return false;
  }
  EndParagraph();
  frame.margin = margin;
  if (margin == Margin::kBlank) lines_.RequestBlank();
  std::string_view align;
  if (element.element == Element::kCenter) {
    frame.centred = true;
  } else if (FindAttribute(element.attributes, "align", align)) {
    if (EqualsLowerCase(align, "center") || EqualsLowerCase(align, "middle")) {
      frame.centred = true;
    } else if (EqualsLowerCase(align, "left") || EqualsLowerCase(align, "right") ||
               EqualsLowerCase(align, "justify")) {
      frame.centred = false;
    }
  }
  return true;
}

void BlockLayout::CloseBlock(const Frame& frame) {
  switch (frame.margin) {
    case Margin::kInline:
      return;
    case Margin::kRunIn:
      if (InCell()) breaker_.Space();
      return;
    case Margin::kLine:
      return EndParagraph();
    case Margin::kBlank:
      EndParagraph();
      lines_.RequestBlank();
      return;
  }
}

void BlockLayout::OpenHeading(Frame& frame, const OpenElement& element) {
  if (InCell()) LiftCell();
  if (!OpenBlock(frame, element, Margin::kBlank)) return;
  if (!heading_open_) {
    heading_open_ = frame.heading = true;
    lines_.ResetWidest();
  }
}

void BlockLayout::CloseHeading(const Frame& frame) {
  if (frame.heading) heading_open_ = false;
  if (frame.margin != Margin::kBlank) return CloseBlock(frame);
  EndParagraph();
  // The underline goes right under the heading, before the empty line after it.
  const int widest = lines_.Widest() - EffectiveIndent(frame.indent);
  if (frame.heading && widest > 0) {
    lines_.CancelBlank();  // after a heading inside this one: the underline still goes right under
    if (frame.element == Element::kH1) WriteRule(kDoubleRule, widest);
    if (frame.element == Element::kH2) WriteRule(kSingleRule, widest);
  }
  lines_.RequestBlank();
}

void BlockLayout::OpenTitle(Frame& frame, const OpenElement& element) {
  if (title_seen_) {
    frame.hidden = true;
    return;
  }
  title_seen_ = true;
  if (!OpenBlock(frame, element, Margin::kBlank)) return;
  frame.indent = 0;
  frame.centred = false;
  lines_before_title_ = lines_.LinesWritten();
}

void BlockLayout::CloseTitle() {
  EndParagraph();
  // As the title heads the text: its empty line is written at once, whatever follows.
  if (lines_.LinesWritten() != lines_before_title_) lines_.WriteEmpty();
}

void BlockLayout::OpenList(Frame& frame, const OpenElement& element) {
  const Margin margin = frame.in_list ? Margin::kLine : Margin::kBlank;
  if (InCell()) {
    // A list in a cell keeps its items on lines of their own, between the row's lines: the
    // cells around it are left until it ends.
    EndParagraph();
    frame.cells_lifted = cell_depth_;
    cell_depth_ = 0;
    cell_content_pending_ = false;
    frame.margin = Margin::kLine;
  } else if (!OpenBlock(frame, element, margin)) {
    return;
  }
  frame.in_list = true;
  // A list that is an item's first content starts on the line after the item's marker, so
  // that its own items' lines begin with their own markers and text.
  if (pre_depth_ == 0 && breaker_.MarkerPending()) breaker_.EndLine();
  frame.list_level += 1;
  frame.list_index = static_cast<int>(frames_.size());  // where this frame will stand
  frame.indent += kIndentStep;
  frame.ordered = element.element == Element::kOrderedList;
  std::string_view value;
  frame.numbering = FindAttribute(element.attributes, "type", value)
                        ? NumberingNamed(value, Numbering::kDecimal)
                        : Numbering::kDecimal;
  long long start = 1;
  const bool has_start =
      FindAttribute(element.attributes, "start", value) && ParseInteger(value, start);
  const bool reversed = FindAttribute(element.attributes, "reversed", value);
  frame.next_number = start;
  frame.step = reversed ? -1 : 1;
  // Without start, a reversed list counts down from its number of items: its content is held
  // back until its end shows how many there are.
  start_recording_ = reversed && !has_start;
}

void BlockLayout::OpenListItem(Frame& frame, const OpenElement& element) {
  if (!OpenBlock(frame, element, Margin::kLine)) return;
  Frame* list =
      frame.list_index >= 0 ? &frames_[static_cast<std::size_t>(frame.list_index)] : nullptr;
  marker_.clear();
  if (list != nullptr && list->ordered) {
    long long number = list->next_number;
    std::string_view value;
    if (FindAttribute(element.attributes, "value", value)) ParseInteger(value, number);
    const Numbering numbering = FindAttribute(element.attributes, "type", value)
                                    ? NumberingNamed(value, list->numbering)
                                    : list->numbering;
    AppendNumberMarker(marker_, number, numbering);
    list->next_number = number + list->step;
  } else {
    marker_ = BulletOfLevel(list != nullptr ? list->list_level : 1);
  }
  // An item outside any list is indented as one inside a list.
  const int base = list != nullptr ? frame.indent : frame.indent + kIndentStep;
  const int columns = MarkerColumns(marker_);
  frame.indent = std::max(base, base - kIndentStep + columns + 1);
  frame.list_index = -1;  // a list inside the item numbers its own items
  breaker_.SetIndent(EffectiveIndent(frame.indent));
  breaker_.SetMarker(marker_, columns);
}

void BlockLayout::OpenPreformatted(Frame& frame, const OpenElement& element, Margin margin) {
  if (InCell()) {
    // Code in a cell keeps its lines too: they stand between the row's lines, and the row
    // goes on on a line after them.
    EndParagraph();
    frame.margin = Margin::kLine;
    cell_content_pending_ = false;
  } else if (!OpenBlock(frame, element, margin)) {
    return;
  }
  frame.pre = true;
  drop_line_feed_ = element.element == Element::kXmp || element.element == Element::kPlaintext;
}

void BlockLayout::LiftCell() {
  // The innermost cell counted: an outer one may have been lifted already.
  const auto cell =
      std::ranges::find_if(frames_.rbegin(), frames_.rend(), [](const Frame& f) { return f.cell; });
  if (cell == frames_.rend()) return;
  EndParagraph();
  cell->cell_lifted = true;
  cell_depth_ = 0;
  cell_content_pending_ = false;
}

void BlockLayout::OpenRow(Frame& frame) {
  if (InCell()) {
    frame.margin = Margin::kRunIn;
    breaker_.Space();
    return;
  }
  EndParagraph();
  frame.margin = Margin::kLine;
  row_has_content_ = false;
  cell_content_pending_ = false;
}

void BlockLayout::OpenCell(Frame& frame) {
  if (InCell()) {
    breaker_.Space();
    return;
  }
  frame.cell = true;
  cell_content_pending_ = true;
}

void BlockLayout::OpenOption(const OpenElement& element) {
  std::string_view ignored;
  if (element.element != Element::kOption) return;
  if (FindAttribute(element.attributes, "selected", ignored) &&
      select_state_ != SelectState::kSelectedOption) {
    select_state_ = SelectState::kSelectedOption;
    option_label_.clear();
    option_captured_ = true;
  } else if (select_state_ == SelectState::kNoOption) {
    select_state_ = SelectState::kFirstOption;
    option_captured_ = true;
  }
}

void BlockLayout::CloseSelect() {
  if (select_depth_ == 0) return;
  --select_depth_;
  option_captured_ = false;
  BeforeInlineContent();
  PutGlued("[", LineBreaker::Glue::kOpening);
  Put(TrimmedAsciiWhitespace(option_label_));
  PutGlued("]", LineBreaker::Glue::kClosing);
  option_label_.clear();
}

void BlockLayout::WriteRule(std::string_view rule, int columns) {
  const int indent = EffectiveIndent(Top().indent);
  std::string line(static_cast<std::size_t>(indent), ' ');
  for (int i = 0; i < columns; ++i) line += rule;
  lines_.Write(line, indent + columns, settings_.centring_enabled && Top().centred);
}

void BlockLayout::LineBreak() {
  if (pre_depth_ != 0) return preformatted_.EndLine();
  if (InCell()) return breaker_.Space();
  breaker_.EndLine();
}

void BlockLayout::EndParagraph() {
  if (pre_depth_ != 0) {
    preformatted_.Finish();
  } else {
    breaker_.Finish();
  }
}

void BlockLayout::ApplyTop() {
  const Frame& top = Top();
  const int indent = EffectiveIndent(top.indent);
  const bool centred = settings_.centring_enabled && top.centred;
  breaker_.SetIndent(indent);
  breaker_.SetCentred(centred);
  if (pre_depth_ != 0) preformatted_.Start(indent, centred);
}

int BlockLayout::EffectiveIndent(int indent) const {
  return std::min(indent, std::max(0, settings_.width - kMinimumTextColumns));
}

void BlockLayout::Put(std::string_view utf8) {
  if (pre_depth_ != 0) {
    preformatted_.Text(utf8);
  } else {
    breaker_.Text(utf8);
  }
}

void BlockLayout::PutGlued(std::string_view ascii, LineBreaker::Glue glue) {
  if (pre_depth_ != 0) {
    preformatted_.Text(ascii);
  } else {
    breaker_.Glued(ascii, glue);
  }
}

void BlockLayout::OpenLink(Frame& frame, const OpenElement& element) {
  std::string_view href;
  if (links_ == nullptr || select_depth_ != 0) return;
  if (FindAttribute(element.attributes, "href", href)) frame.link_number = links_->Number(href);
}

void BlockLayout::WriteReferences() {
  if (links_ == nullptr || links_->Count() == 0) return;
  constexpr std::string_view kHeading = "References";
  constexpr int kHeadingColumns = static_cast<int>(kHeading.size());
  lines_.RequestBlank();
  lines_.Write(kHeading, kHeadingColumns, false);
  WriteRule(kSingleRule, kHeadingColumns);
  lines_.RequestBlank();
  const std::size_t digits = std::to_string(links_->Count()).size();
  links_->ForEach([&](std::uint64_t number, std::string_view target) {
    const std::string shown = std::to_string(number);
    scratch_.assign(1 + digits - shown.size(), ' ');
    scratch_ += shown;
    scratch_ += ". ";
    scratch_ += target;
    lines_.Write(scratch_, static_cast<int>(scratch_.size()), false);
  });
}

void BlockLayout::BeforeInlineContent() {
  if (!cell_content_pending_) return;
  cell_content_pending_ = false;
  if (row_has_content_) {
    breaker_.Space();
    breaker_.Glued("|");
    breaker_.Space();
  }
  row_has_content_ = true;
}

}  // namespace velmorin::readable
