/*
 * Reads tokens inside tables and select elements, with one method for each insertion mode. A mode
 * trims the open elements to its own context, inserts or pops, sets mode_, and passes what it does
 * not handle to a wider mode: rows and sections to InTable, and InTable to InBody with foster_
 * set. Parents left out of the markup are supplied by InsertImplied before the tag is read again.
 * Captions and cells add a marker to formatting_ that has to be cleared when they close. Where a
 * pop may lead back to several modes, ResetMode finds the right one from the stack.
 */
#include "engine/readable/tree_builder.h"

namespace velmorin::readable {
namespace {

bool IsTablePart(Tag tag) {
  return tag == Tag::kTable || tag == Tag::kTbody || tag == Tag::kTfoot || tag == Tag::kThead ||
         tag == Tag::kTr;
}

bool IsTableSection(Tag tag) {
  return tag == Tag::kTbody || tag == Tag::kTfoot || tag == Tag::kThead;
}

// Start tags that end an open caption or cell, so captions, columns and sections count too. A
// table start tag is not among them, which lets a table nest inside a cell or caption.
bool IsCellOrRowStart(Tag tag) {
  switch (tag) {
    case Tag::kCaption:
    case Tag::kCol:
    case Tag::kColgroup:
    case Tag::kTbody:
    case Tag::kTd:
    case Tag::kTfoot:
    case Tag::kTh:
    case Tag::kThead:
    case Tag::kTr:
      return true;
    default:
      return false;
  }
}

// The first type attribute decides. Setting bit 0x20 turns an ASCII capital into its small letter
// ('H' is 0x48, 'h' is 0x68), and the length is tested first so that all six indexes exist.
bool IsHiddenInput(const Token& token) {
  for (const Attribute& attribute : token.attributes) {
    if (attribute.name == "type") {
      const std::string_view v = attribute.value;
      return v.size() == 6 && (v[0] | 0x20) == 'h' && (v[1] | 0x20) == 'i' &&
             (v[2] | 0x20) == 'd' && (v[3] | 0x20) == 'd' && (v[4] | 0x20) == 'e' &&
             (v[5] | 0x20) == 'n';
    }
  }
  return false;
}

}  // namespace

// Pops down to the element that may hold sections, captions and column groups, and leaves that
// element open: with table, tbody, tr on top, table becomes current.
void TreeBuilder::ClearToTableContext() {
  while (!open_.Empty() && !open_.CurrentIs(Tag::kTable) && !open_.CurrentIs(Tag::kTemplate) &&
         !open_.CurrentIs(Tag::kHtml)) {
    open_.Pop();
  }
}

// A table is not a stopping point here, so callers need a section open above it, known from the
// mode or from a scope search.
void TreeBuilder::ClearToTableBodyContext() {
  while (!open_.Empty() && !open_.CurrentIs(Tag::kTbody) && !open_.CurrentIs(Tag::kTfoot) &&
         !open_.CurrentIs(Tag::kThead) && !open_.CurrentIs(Tag::kTemplate) &&
         !open_.CurrentIs(Tag::kHtml)) {
    open_.Pop();
  }
}

void TreeBuilder::ClearToRowContext() {
  while (!open_.Empty() && !open_.CurrentIs(Tag::kTr) && !open_.CurrentIs(Tag::kTemplate) &&
         !open_.CurrentIs(Tag::kHtml)) {
    open_.Pop();
  }
}

// The made-up tag has no attributes; its name and its Tag must agree, since both go to Insert.
void TreeBuilder::InsertImplied(Tag tag) {
  Token token;
  token.kind = TokenKind::kStartTag;
  token.name = TagName(tag);
  Insert({token, tag});
}

// Ends the nearest cell of either kind, with everything still open inside it: from td, b, i all
// three are popped. Clearing to the marker then drops the formatting that was opened in the cell,
// so it does not reach the next one.
void TreeBuilder::CloseCell() {
  GenerateImpliedEndTags();
  while (!open_.Empty()) {
    const bool cell = open_.CurrentIs(Tag::kTd) || open_.CurrentIs(Tag::kTh);
    open_.Pop();
    if (cell) {
      break;
    }
  }
  formatting_.ClearToMarker();
  mode_ = Mode::kInRow;
}

// Walks from the innermost element outwards, and the first HTML element that implies a mode
// settles it. Callers pop first and call this before reading a tag again, as the new mode depends
// on what is left open.
void TreeBuilder::ResetMode() {
  for (std::size_t i = open_.Size(); i-- > 0;) {
    const OpenNode& node = open_.At(i);
    if (node.removed || node.ns != Namespace::kHtml) {
      continue;
    }
    const bool last = i == 0;
    switch (node.tag) {
      case Tag::kSelect:
        // The search result is compared with kNone first, so that "not found" is not taken for an
        // index. A table at 2 under a select at 6 gives kInSelectInTable.
        mode_ = open_.Find(Tag::kTable) != OpenElements::kNone && open_.Find(Tag::kTable) < i
                    ? Mode::kInSelectInTable
                    : Mode::kInSelect;
        return;
      case Tag::kTd:
      case Tag::kTh:
        // A cell at the very bottom of the stack has no row to return to, so it falls through to
        // the kInBody at the end.
        if (!last) {
          mode_ = Mode::kInCell;
          return;
        }
        break;
      case Tag::kTr:
        mode_ = Mode::kInRow;
        return;
      case Tag::kTbody:
      case Tag::kThead:
      case Tag::kTfoot:
        mode_ = Mode::kInTableBody;
        return;
      case Tag::kCaption:
        mode_ = Mode::kInCaption;
        return;
      case Tag::kColgroup:
        mode_ = Mode::kInColumnGroup;
        return;
      case Tag::kTable:
        mode_ = Mode::kInTable;
        return;
      case Tag::kTemplate:
        mode_ = Mode::kInBody;
        return;
      case Tag::kHead:
        if (!last) {
          mode_ = Mode::kInHead;
          return;
        }
        break;
      case Tag::kBody:
        mode_ = Mode::kInBody;
        return;
      case Tag::kFrameset:
        mode_ = Mode::kInFrameset;
        return;
      case Tag::kHtml:
        mode_ = head_seen_ ? Mode::kAfterHead : Mode::kBeforeHead;
        return;
      default:
        break;
    }
  }
  // Reached when no open element named a mode, an empty stack included.
  mode_ = Mode::kInBody;
}

void TreeBuilder::InTable(const Tok& tok) {
  const Token& token = tok.token;
  switch (token.kind) {
    case TokenKind::kCharacters: {
      const OpenNode& current = open_.Current();
      // Only text directly in a table part is stray text. Inside another element, such as one
      // fostered out of the table, it follows the body's rules below.
      if (current.ns == Namespace::kHtml &&
          (IsTablePart(current.tag) || current.tag == Tag::kTemplate)) {
        // InTableBody and InRow pass their text here too, so the mode to return to may be
        // kInTableBody or kInRow and has to be saved before it is replaced.
        original_mode_ = mode_;
        mode_ = Mode::kInTableText;
        // Both flags describe a single run of text and start afresh with each run.
        table_text_fostered_ = false;
        table_space_pending_ = false;
        InTableText(tok);
        return;
      }
      break;
    }
    case TokenKind::kComment:
    case TokenKind::kDoctype:
    case TokenKind::kEndOfFile:
      return;
    case TokenKind::kStartTag:
      switch (tok.tag) {
        case Tag::kCaption:
          ClearToTableContext();
          // The marker separates formatting opened in the caption from that outside; InCaption
          // clears back to it.
          formatting_.AddMarker();
          Insert(tok);
          mode_ = Mode::kInCaption;
          return;
        case Tag::kColgroup:
          ClearToTableContext();
          Insert(tok);
          mode_ = Mode::kInColumnGroup;
          return;
        case Tag::kCol:
          ClearToTableContext();
          InsertImplied(Tag::kColgroup);
          Reprocess(Mode::kInColumnGroup, tok, {});
          return;
        case Tag::kTbody:
        case Tag::kTfoot:
        case Tag::kThead:
          ClearToTableContext();
          Insert(tok);
          mode_ = Mode::kInTableBody;
          return;
        case Tag::kTd:
        case Tag::kTh:
        case Tag::kTr:
          ClearToTableContext();
          // The missing parents are added one mode at a time: a td directly in a table gets a
          // tbody here, then a tr in InTableBody, and is inserted by InRow.
          InsertImplied(Tag::kTbody);
          Reprocess(Mode::kInTableBody, tok, {});
          return;
        case Tag::kTable:
          // A table directly inside a table does not nest: the open one is closed, and the tag is
          // read again in the mode that its surroundings call for.
          if (!open_.InScope(Tag::kTable, Scope::kTable)) {
            return;
          }
          open_.PopUntil(Tag::kTable);
          ResetMode();
          Dispatch(tok);
          return;
        case Tag::kStyle:
        case Tag::kScript:
        case Tag::kTemplate:
          InHead(tok);
          return;
        case Tag::kInput:
          // A hidden input is dropped; any other input goes on to be fostered as stray content.
          if (IsHiddenInput(token)) {
            return;
          }
          break;
        case Tag::kForm:
          if (form_open_ || templates_ != 0) {
            return;
          }
          // An empty form, as browsers make it here; its content goes on in the table.
          InsertLeaf(tok);
          form_open_ = true;
          return;
        default:
          break;
      }
      break;
    case TokenKind::kEndTag:
      switch (tok.tag) {
        case Tag::kTable:
          if (open_.InScope(Tag::kTable, Scope::kTable)) {
            open_.PopUntil(Tag::kTable);
            ResetMode();
          }
          return;
        case Tag::kBody:
        case Tag::kCaption:
        case Tag::kCol:
        case Tag::kColgroup:
        case Tag::kHtml:
        case Tag::kTbody:
        case Tag::kTd:
        case Tag::kTfoot:
        case Tag::kTh:
        case Tag::kThead:
        case Tag::kTr:
          return;
        case Tag::kTemplate:
          InHead(tok);
          return;
        default:
          break;
      }
      break;
  }
  // Stray content: the body's rules, with what they insert fostered before the table.
  foster_ = true;
  InBody(tok);
  // foster_ is a member that insertions consult, so it must not stay set past this call, or later
  // rows and cells would be fostered as well.
  foster_ = false;
}

// A table's stray text: white space stays in the table (not shown there); text with more goes
// before the table, as the elements do. It is not gathered: the white space before the first
// other character becomes one space, and the rest is handed over as it comes.
void TreeBuilder::InTableText(const Tok& tok) {
  const Token& token = tok.token;
  if (token.kind == TokenKind::kCharacters) {
    std::string_view text = token.text;
    if (!table_text_fostered_) {
      const std::string_view rest = AfterWhiteSpace(text);
      // The flag outlasts the token: if white space arrives first and " x y" follows, the first
      // call only records it, and the second writes one space and then "x y".
      table_space_pending_ = table_space_pending_ || rest.size() != text.size();
      if (rest.empty()) {
        return;
      }
      table_text_fostered_ = true;
      text = rest;
      foster_ = true;
      if (table_space_pending_) {
        BodyText(" ");
      }
      foster_ = false;
    }
    // Once a run has been fostered, its later pieces come straight here with their white space
    // whole.
    foster_ = true;
    BodyText(text);
    foster_ = false;
    return;
  }
  // The saved mode has to be back before the token is dispatched, or it would return to this
  // method.
  mode_ = original_mode_;
  if (token.kind != TokenKind::kEndOfFile) {
    Dispatch(tok);
  }
}

void TreeBuilder::InCaption(const Tok& tok) {
  const bool ends = tok.IsEnd(Tag::kCaption) ||
                    (tok.token.kind == TokenKind::kStartTag && IsCellOrRowStart(tok.tag)) ||
                    tok.IsEnd(Tag::kTable);
  if (ends) {
    // With no caption in table scope there is nothing to close, and the tag is dropped.
    if (!open_.InScope(Tag::kCaption, Scope::kTable)) {
      return;
    }
    GenerateImpliedEndTags();
    open_.PopUntil(Tag::kCaption);
    formatting_.ClearToMarker();
    mode_ = Mode::kInTable;
    // The caption's own end tag is used up here. The others still have work to do in the table: a
    // tr start tag, for instance, opens a row there.
    if (!tok.IsEnd(Tag::kCaption)) {
      Dispatch(tok);
    }
    return;
  }
  if (tok.token.kind == TokenKind::kEndTag &&
      (tok.tag == Tag::kBody || tok.tag == Tag::kCol || tok.tag == Tag::kColgroup ||
       tok.tag == Tag::kHtml || tok.tag == Tag::kTbody || tok.tag == Tag::kTd ||
       tok.tag == Tag::kTfoot || tok.tag == Tag::kTh || tok.tag == Tag::kThead ||
       tok.tag == Tag::kTr)) {
    return;
  }
  InBody(tok);
}

void TreeBuilder::InColumnGroup(const Tok& tok) {
  const Token& token = tok.token;
  switch (token.kind) {
    case TokenKind::kCharacters: {
      const std::string_view rest = AfterWhiteSpace(token.text);
      if (rest.empty()) {
        return;
      }
      break;
    }
    case TokenKind::kComment:
    case TokenKind::kDoctype:
    case TokenKind::kEndOfFile:
      return;
    case TokenKind::kStartTag:
      if (tok.tag == Tag::kCol) {
        // A col is inserted as a leaf, so the colgroup stays current for the next one.
        InsertLeaf(tok);
        return;
      }
      if (tok.tag == Tag::kTemplate || tok.tag == Tag::kHtml) {
        tok.tag == Tag::kHtml ? InBody(tok) : InHead(tok);
        return;
      }
      break;
    case TokenKind::kEndTag:
      if (tok.tag == Tag::kColgroup) {
        if (open_.CurrentIs(Tag::kColgroup)) {
          open_.Pop();
          mode_ = Mode::kInTable;
        }
        return;
      }
      if (tok.tag == Tag::kCol) {
        return;
      }
      if (tok.tag == Tag::kTemplate) {
        InHead(tok);
        return;
      }
      break;
  }
  // Anything else ends the column group and is read again by the table, but only if the group is
  // the current element; otherwise the token is dropped.
  if (!open_.CurrentIs(Tag::kColgroup)) {
    return;
  }
  open_.Pop();
  std::string_view rest = token.text;
  if (token.kind == TokenKind::kCharacters) {
    // The white space before the first other character stays in the column group.
    rest = AfterWhiteSpace(rest);
  }
  // The text is handed over separately because part of it may be used up: of "  x" only "x" goes
  // on to the table.
  Reprocess(Mode::kInTable, tok, rest);
}

void TreeBuilder::InTableBody(const Tok& tok) {
  const Token& token = tok.token;
  if (token.kind == TokenKind::kStartTag) {
    if (tok.tag == Tag::kTr) {
      ClearToTableBodyContext();
      Insert(tok);
      mode_ = Mode::kInRow;
      return;
    }
    if (tok.tag == Tag::kTh || tok.tag == Tag::kTd) {
      ClearToTableBodyContext();
      // A cell straight in a section gets a row first; kInRow then inserts the cell itself.
      InsertImplied(Tag::kTr);
      Reprocess(Mode::kInRow, tok, {});
      return;
    }
  }
  if (token.kind == TokenKind::kEndTag && IsTableSection(tok.tag)) {
    // An end tag for a section that is not open is ignored, so a stray tfoot end tag does not
    // close a tbody.
    if (open_.InScope(tok.tag, Scope::kTable)) {
      ClearToTableBodyContext();
      open_.Pop();
      mode_ = Mode::kInTable;
    }
    return;
  }
  const bool leaves = (token.kind == TokenKind::kStartTag &&
                       (tok.tag == Tag::kCaption || tok.tag == Tag::kCol ||
                        tok.tag == Tag::kColgroup || IsTableSection(tok.tag))) ||
                      tok.IsEnd(Tag::kTable);
  if (leaves) {
    // Any of the three sections will do, since the tag closes whichever is open. The scope search
    // also makes sure that ClearToTableBodyContext has a place to stop.
    if (!open_.InScope(Tag::kTbody, Scope::kTable) && !open_.InScope(Tag::kThead, Scope::kTable) &&
        !open_.InScope(Tag::kTfoot, Scope::kTable)) {
      return;
    }
    ClearToTableBodyContext();
    open_.Pop();
    Reprocess(Mode::kInTable, tok, {});
    return;
  }
  if (token.kind == TokenKind::kEndTag &&
      (tok.tag == Tag::kBody || tok.tag == Tag::kCaption || tok.tag == Tag::kCol ||
       tok.tag == Tag::kColgroup || tok.tag == Tag::kHtml || tok.tag == Tag::kTd ||
       tok.tag == Tag::kTh || tok.tag == Tag::kTr)) {
    return;
  }
  // mode_ is still kInTableBody during this call, which is what brings stray text back to this
  // mode afterwards.
  InTable(tok);
}

void TreeBuilder::InRow(const Tok& tok) {
  const Token& token = tok.token;
  if (token.kind == TokenKind::kStartTag && (tok.tag == Tag::kTh || tok.tag == Tag::kTd)) {
    ClearToRowContext();
    Insert(tok);
    mode_ = Mode::kInCell;
    // Added as the cell opens, so that CloseCell and the cell's end tag can clear the formatting
    // begun inside it and no more.
    formatting_.AddMarker();
    return;
  }
  const bool ends_row = tok.IsEnd(Tag::kTr);
  const bool leaves =
      (token.kind == TokenKind::kStartTag &&
       (tok.tag == Tag::kCaption || tok.tag == Tag::kCol || tok.tag == Tag::kColgroup ||
        IsTableSection(tok.tag) || tok.tag == Tag::kTr)) ||
      tok.IsEnd(Tag::kTable);
  const bool section_end = token.kind == TokenKind::kEndTag && IsTableSection(tok.tag);
  if (ends_row || leaves || section_end) {
    // A section's end tag closes the row only if that section is open; the row is then checked on
    // its own below.
    if (section_end && !open_.InScope(tok.tag, Scope::kTable)) {
      return;
    }
    if (!open_.InScope(Tag::kTr, Scope::kTable)) {
      return;
    }
    ClearToRowContext();
    open_.Pop();
    mode_ = Mode::kInTableBody;
    // The row's end tag is finished with once the row is popped. Any other tag goes on to the
    // section: a tr start tag opens the next row there, and a tbody end tag closes the section.
    if (!ends_row) {
      Dispatch(tok);
    }
    return;
  }
  if (token.kind == TokenKind::kEndTag &&
      (tok.tag == Tag::kBody || tok.tag == Tag::kCaption || tok.tag == Tag::kCol ||
       tok.tag == Tag::kColgroup || tok.tag == Tag::kHtml || tok.tag == Tag::kTd ||
       tok.tag == Tag::kTh)) {
    return;
  }
  InTable(tok);
}

// A row's next cell or next row where the stack is as rows leave it: the cell current, its
// row under it and, for a row, the row's section under that. The steps are those of closing
// the cell and reading the tag in the row (and in the section), without the scope searches and
// the reprocessing between the modes, which a table of many short rows pays for at every cell.
bool TreeBuilder::NextCellOrRow(const Tok& tok) {
  const std::size_t size = open_.Size();
  const bool row_tag = tok.tag == Tag::kTr;
  // Nothing has been changed when this returns false, so InCell can go on with the full steps. The
  // size test comes first because size - 2 and size - 3 are unsigned and would wrap on a shorter
  // stack.
  if (size < 3 || !(open_.CurrentIs(Tag::kTd) || open_.CurrentIs(Tag::kTh)) ||
      !open_.IsHtml(size - 2, Tag::kTr)) {
    return false;
  }
  // Only a new row needs the section, as it becomes the row's parent; a new cell goes into the row
  // already found.
  if (row_tag && !(open_.IsHtml(size - 3, Tag::kTbody) || open_.IsHtml(size - 3, Tag::kThead) ||
                   open_.IsHtml(size - 3, Tag::kTfoot))) {
    return false;
  }
  // With tbody, tr, td on top, a td tag takes off only the old cell, while a tr tag takes off the
  // row as well and leaves tbody current. The old cell's marker must go before a new one is added.
  open_.Pop();
  formatting_.ClearToMarker();
  if (row_tag) {
    open_.Pop();
    Insert(tok);
    mode_ = Mode::kInRow;
    return true;
  }
  Insert(tok);
  mode_ = Mode::kInCell;
  formatting_.AddMarker();
  return true;
}

void TreeBuilder::InCell(const Tok& tok) {
  const Token& token = tok.token;
  // NextCellOrRow stands last in the condition because it does the work itself when it returns
  // true; it may be called only for these three start tags.
  if (token.kind == TokenKind::kStartTag &&
      (tok.tag == Tag::kTd || tok.tag == Tag::kTh || tok.tag == Tag::kTr) && NextCellOrRow(tok)) {
    return;
  }
  if (token.kind == TokenKind::kEndTag && (tok.tag == Tag::kTd || tok.tag == Tag::kTh)) {
    // The cell named by the tag must be open: in a th with no td in table scope, a td end tag is
    // ignored.
    if (!open_.InScope(tok.tag, Scope::kTable)) {
      return;
    }
    GenerateImpliedEndTags();
    open_.PopUntil(tok.tag);
    formatting_.ClearToMarker();
    mode_ = Mode::kInRow;
    return;
  }
  if (token.kind == TokenKind::kStartTag && IsCellOrRowStart(tok.tag)) {
    // Either kind of cell will do, since CloseCell ends the nearest one whichever it is.
    if (!open_.InScope(Tag::kTd, Scope::kTable) && !open_.InScope(Tag::kTh, Scope::kTable)) {
      return;
    }
    CloseCell();
    Dispatch(tok);
    return;
  }
  if (token.kind == TokenKind::kEndTag) {
    switch (tok.tag) {
      case Tag::kBody:
      case Tag::kCaption:
      case Tag::kCol:
      case Tag::kColgroup:
      case Tag::kHtml:
        return;
      case Tag::kTable:
      case Tag::kTbody:
      case Tag::kTfoot:
      case Tag::kThead:
      case Tag::kTr:
        if (!open_.InScope(tok.tag, Scope::kTable)) {
          return;
        }
        // Only the cell is closed here; the tag then works outwards mode by mode. A table end tag
        // closes the row in InRow, the section in InTableBody and the table in InTable.
        CloseCell();
        Dispatch(tok);
        return;
      default:
        break;
    }
  }
  InBody(tok);
}

void TreeBuilder::InSelect(const Tok& tok) {
  const Token& token = tok.token;
  switch (token.kind) {
    case TokenKind::kCharacters:
      BodyText(token.text);
      return;
    case TokenKind::kComment:
    case TokenKind::kDoctype:
    case TokenKind::kEndOfFile:
      return;
    case TokenKind::kStartTag:
      switch (tok.tag) {
        case Tag::kHtml:
          return;
        case Tag::kOption:
          if (open_.CurrentIs(Tag::kOption)) {
            open_.Pop();
          }
          Insert(tok);
          return;
        case Tag::kOptgroup:
        case Tag::kHr:
          // The option is popped before the group because it lies above it; in the other order the
          // group would not be current and would stay open.
          if (open_.CurrentIs(Tag::kOption)) {
            open_.Pop();
          }
          if (open_.CurrentIs(Tag::kOptgroup)) {
            open_.Pop();
          }
          tok.tag == Tag::kHr ? static_cast<void>(InsertLeaf(tok)) : static_cast<void>(Insert(tok));
          return;
        case Tag::kSelect:
        case Tag::kInput:
        case Tag::kKeygen:
        case Tag::kTextarea:
          // A select start tag inside a select acts as its end tag and is used up. The other three
          // close the select and are then read again in the mode around it.
          if (!open_.InScope(Tag::kSelect, Scope::kSelect)) {
            return;
          }
          open_.PopUntil(Tag::kSelect);
          ResetMode();
          if (tok.tag != Tag::kSelect) {
            Dispatch(tok);
          }
          return;
        case Tag::kScript:
        case Tag::kTemplate:
          InHead(tok);
          return;
        default:
          // Other start tags are dropped but not their text, which arrives as characters: a b tag
          // in an option leaves only its words.
          return;
      }
    case TokenKind::kEndTag:
      switch (tok.tag) {
        case Tag::kOptgroup:
          // An option is closed along with its group only if it lies directly in one; the size is
          // tested first so that there is an element below to ask about.
          if (open_.CurrentIs(Tag::kOption) && open_.Size() > 1 &&
              open_.IsHtml(open_.Below(open_.Size() - 1), Tag::kOptgroup)) {
            open_.Pop();
          }
          if (open_.CurrentIs(Tag::kOptgroup)) {
            open_.Pop();
          }
          return;
        case Tag::kOption:
          if (open_.CurrentIs(Tag::kOption)) {
            open_.Pop();
          }
          return;
        case Tag::kSelect:
          if (open_.InScope(Tag::kSelect, Scope::kSelect)) {
            open_.PopUntil(Tag::kSelect);
            ResetMode();
          }
          return;
        case Tag::kTemplate:
          InHead(tok);
          return;
        default:
          return;
      }
  }
}

void TreeBuilder::InSelectInTable(const Tok& tok) {
  const bool table_tag = tok.tag == Tag::kCaption || tok.tag == Tag::kTable ||
                         IsTableSection(tok.tag) || tok.tag == Tag::kTr || tok.tag == Tag::kTd ||
                         tok.tag == Tag::kTh;
  if (table_tag && tok.token.kind == TokenKind::kStartTag) {
    // The select is closed before ResetMode runs, otherwise the select would be found again and
    // the tag would come back here. For a select in a cell the new mode is kInCell, where a tr
    // start tag then ends the cell and the row.
    open_.PopUntil(Tag::kSelect);
    ResetMode();
    Dispatch(tok);
    return;
  }
  if (table_tag && tok.token.kind == TokenKind::kEndTag) {
    // Unlike a start tag, an end tag closes the select only if the element it names is open in
    // table scope; otherwise the select stays open and the tag is ignored.
    if (!open_.InScope(tok.tag, Scope::kTable)) {
      return;
    }
    open_.PopUntil(Tag::kSelect);
    ResetMode();
    Dispatch(tok);
    return;
  }
  InSelect(tok);
}

}  // namespace velmorin::readable
