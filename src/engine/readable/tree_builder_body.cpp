/*
 * Applies the rules of the page's body, which other modes also borrow for single tokens. A start
 * tag first closes what it implies, then reopens listed formatting elements where its content
 * needs them, and last goes on the stack; an end tag is checked against a scope before anything is
 * popped. The stack and the list of formatting elements are kept apart and joined by node ids, so
 * an element can be closed and still be reopened for later text. Misnested formatting goes through
 * AdoptionAgency.
 */
#include "engine/readable/tree_builder.h"

namespace velmorin::readable {

void TreeBuilder::InBody(const Tok& tok) {
  switch (tok.token.kind) {
    case TokenKind::kCharacters:
      BodyText(tok.token.text);
      return;
    case TokenKind::kComment:
    case TokenKind::kDoctype:
    case TokenKind::kEndOfFile:
      return;
    case TokenKind::kStartTag:
      BodyStartTag(tok);
      return;
    case TokenKind::kEndTag:
      BodyEndTag(tok);
      return;
  }
}

void TreeBuilder::BodyText(std::string_view text) {
  // The length 1 is needed: built from the literal alone, the view would end at the U+0000 and be
  // empty.
  if (text.empty() || text == std::string_view("\0", 1)) {
    return;  // a U+0000 from before the body (see TakeWithNuls)
  }
  // Reopening comes before the text, so that the text falls inside the formatting elements still
  // listed. White space reopens them too, but does not rule out a frameset.
  formatting_.Reconstruct(open_, foster_);
  if (frameset_ok_ && !AfterWhiteSpace(text).empty()) {
    frameset_ok_ = false;
  }
  open_.Text(text, foster_);
}

void TreeBuilder::BodyStartTag(const Tok& tok) {
  const Token& token = tok.token;
  switch (tok.tag) {
    case Tag::kHtml:
      return;
    case Tag::kBase:
    case Tag::kBasefont:
    case Tag::kBgsound:
    case Tag::kLink:
    case Tag::kMeta:
    case Tag::kNoframes:
    case Tag::kScript:
    case Tag::kStyle:
    case Tag::kTemplate:
    case Tag::kTitle:
      InHead(tok);
      return;
    case Tag::kBody:
      frameset_ok_ = false;
      return;
    case Tag::kFrameset:
      // A frameset replaces the body only while nothing has cleared frameset_ok_, and only if the
      // body is the second element on the stack. The pops leave just html.
      if (frameset_ok_ && open_.Size() > 1 && open_.IsHtml(1, Tag::kBody)) {
        // What was read so far shows nothing: the frames replace it.
        while (open_.Size() > 1) {
          open_.Pop();
        }
        mode_ = Mode::kInFrameset;
      }
      return;
    case Tag::kAddress:
    case Tag::kArticle:
    case Tag::kAside:
    case Tag::kBlockquote:
    case Tag::kCenter:
    case Tag::kDetails:
    case Tag::kDialog:
    case Tag::kDir:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kFieldset:
    case Tag::kFigcaption:
    case Tag::kFigure:
    case Tag::kFooter:
    case Tag::kHeader:
    case Tag::kHgroup:
    case Tag::kMain:
    case Tag::kMenu:
    case Tag::kNav:
    case Tag::kOl:
    case Tag::kP:
    case Tag::kSearch:
    case Tag::kSection:
    case Tag::kSummary:
    case Tag::kUl:
      // Blocks do not reopen formatting elements themselves. In <p><b>a<div>c the b is popped with
      // the p, and BodyText reopens it inside the div when the c arrives.
      ClosePInButtonScope();
      Insert(tok);
      return;
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6:
      ClosePInButtonScope();
      // Only a heading that is the current element is closed: <h1>a<h2> makes siblings, while in
      // <h1><span><h2> the h2 goes inside the span.
      if (!open_.Empty() && open_.Current().ns == Namespace::kHtml &&
          IsHeading(open_.Current().tag)) {
        open_.Pop();
      }
      Insert(tok);
      return;
    case Tag::kPre:
    case Tag::kListing:
      ClosePInButtonScope();
      Insert(tok);
      // Take acts on this at the next token, so it has to be set after this tag has been handled.
      skip_newline_ = true;
      frameset_ok_ = false;
      return;
    case Tag::kForm:
      // A form inside a form is ignored, but its content is still read. In a template the flag is
      // neither tested nor set.
      if (form_open_ && templates_ == 0) {
        return;
      }
      ClosePInButtonScope();
      if (Insert(tok) && templates_ == 0) {
        form_open_ = true;
      }
      return;
    case Tag::kLi:
    case Tag::kDd:
    case Tag::kDt:
      BodyListItemStart(tok);
      return;
    case Tag::kPlaintext:
      ClosePInButtonScope();
      Insert(tok);
      // No end tag leads out of this state: the tokenizer reads the rest of the page as text.
      SwitchTokenizer(ContentState::kPlaintext, token.name);
      return;
    case Tag::kButton:
      // Buttons do not nest: a new one closes the one in scope, with everything inside it.
      if (open_.InScope(Tag::kButton, Scope::kDefault)) {
        GenerateImpliedEndTags();
        open_.PopUntil(Tag::kButton);
      }
      formatting_.Reconstruct(open_, foster_);
      Insert(tok);
      frameset_ok_ = false;
      return;
    case Tag::kA:
    case Tag::kB:
    case Tag::kBig:
    case Tag::kCode:
    case Tag::kEm:
    case Tag::kFont:
    case Tag::kI:
    case Tag::kNobr:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kStrike:
    case Tag::kStrong:
    case Tag::kTt:
    case Tag::kU:
      BodyFormattingStart(tok);
      return;
    case Tag::kApplet:
    case Tag::kMarquee:
    case Tag::kObject:
      formatting_.Reconstruct(open_, foster_);
      Insert(tok);
      // Formatting elements are reopened before the marker is added. After it, those listed
      // outside are not reopened inside this element, until its end tag clears the list back to
      // the marker.
      formatting_.AddMarker();
      frameset_ok_ = false;
      return;
    case Tag::kTable:
      // In a page without a doctype, <p>a<table> keeps the table inside the p; with one, the p is
      // closed first.
      if (!quirks_) {
        ClosePInButtonScope();
      }
      // The mode follows only a table that is really on the stack, since the table's rules count
      // on finding it there.
      if (Insert(tok)) {
        mode_ = Mode::kInTable;
      }
      frameset_ok_ = false;
      return;
    case Tag::kArea:
    case Tag::kBr:
    case Tag::kEmbed:
    case Tag::kImg:
    case Tag::kKeygen:
    case Tag::kWbr:
    case Tag::kImage:
      formatting_.Reconstruct(open_, foster_);
      if (tok.tag == Tag::kImage) {
        // <image> is read as <img>: the copy takes the new name and keeps the attributes.
        Token img = token;
        img.name = "img";
        InsertLeaf({img, Tag::kImg});
      } else {
        InsertLeaf(tok);
      }
      frameset_ok_ = false;
      return;
    case Tag::kInput:
      formatting_.Reconstruct(open_, foster_);
      InsertLeaf(tok);
      // An input that is not shown, such as one of type hidden, leaves a later frameset possible.
      if (ShownElement(tok)) {
        frameset_ok_ = false;
      }
      return;
    case Tag::kParam:
    case Tag::kSource:
    case Tag::kTrack:
      InsertLeaf(tok);
      return;
    case Tag::kHr:
      ClosePInButtonScope();
      InsertLeaf(tok);
      frameset_ok_ = false;
      return;
    case Tag::kTextarea:
      StartText(tok, ContentState::kRcdata, ShownElement(tok));
      skip_newline_ = true;
      frameset_ok_ = false;
      return;
    case Tag::kXmp:
      ClosePInButtonScope();
      formatting_.Reconstruct(open_, foster_);
      frameset_ok_ = false;
      StartText(tok, ContentState::kRawtext, ShownElement(tok));
      return;
    case Tag::kIframe:
      frameset_ok_ = false;
      StartText(tok, ContentState::kRawtext, false);
      return;
    case Tag::kNoembed:
    case Tag::kNoscript:
      StartText(tok, ContentState::kRawtext, false);
      return;
    case Tag::kSelect:
      formatting_.Reconstruct(open_, foster_);
      frameset_ok_ = false;
      if (!Insert(tok)) {
        return;
      }
      // mode_ is still the mode the select was met in, even when a table mode lent the token to
      // these rules. Inside a table the select needs its own mode, so that tags of the table can
      // end it.
      mode_ = mode_ == Mode::kInTable || mode_ == Mode::kInCaption || mode_ == Mode::kInTableBody ||
                      mode_ == Mode::kInRow || mode_ == Mode::kInCell
                  ? Mode::kInSelectInTable
                  : Mode::kInSelect;
      return;
    case Tag::kOptgroup:
    case Tag::kOption:
      if (open_.CurrentIs(Tag::kOption)) {
        open_.Pop();
      }
      formatting_.Reconstruct(open_, foster_);
      Insert(tok);
      return;
    case Tag::kRb:
    case Tag::kRtc:
      if (open_.InScope(Tag::kRuby, Scope::kDefault)) {
        GenerateImpliedEndTags();
      }
      Insert(tok);
      return;
    case Tag::kRp:
    case Tag::kRt:
      if (open_.InScope(Tag::kRuby, Scope::kDefault)) {
        // An open rtc is spared, so the rt or rp goes inside it; rb and rtc above close it as
        // well.
        GenerateImpliedEndTags(Tag::kRtc);
      }
      Insert(tok);
      return;
    case Tag::kMath:
      formatting_.Reconstruct(open_, foster_);
      InsertForeign(tok, Namespace::kMathMl);
      return;
    case Tag::kSvg:
      formatting_.Reconstruct(open_, foster_);
      InsertForeign(tok, Namespace::kSvg);
      return;
    case Tag::kCaption:
    case Tag::kCol:
    case Tag::kColgroup:
    case Tag::kFrame:
    case Tag::kHead:
    case Tag::kTbody:
    case Tag::kTd:
    case Tag::kTfoot:
    case Tag::kTh:
    case Tag::kThead:
    case Tag::kTr:
      // Parts of a table outside any table, and a late head tag, are dropped; their content is
      // read on as if the tag were not there.
      return;
    default:
      formatting_.Reconstruct(open_, foster_);
      Insert(tok);
      return;
  }
}

// Closes the item before this one, if it belongs to the same list. In <li>a<div><li> the walk
// passes the div and closes the first li; in <li>a<ul><li> it stops at the inner ul, and the outer
// li stays open. A dd closes a dt and the other way round.
void TreeBuilder::BodyListItemStart(const Tok& tok) {
  frameset_ok_ = false;
  const bool li = tok.tag == Tag::kLi;
  const bool none_open = li ? open_.CountOf(Tag::kLi) == 0
                            : open_.CountOf(Tag::kDd) == 0 && open_.CountOf(Tag::kDt) == 0;
  // Starting at 0 skips the walk when no such item is open, which saves a search through a deep
  // stack.
  for (std::size_t i = none_open ? 0 : open_.Size(); i-- > 0;) {
    const OpenNode& node = open_.At(i);
    if (node.removed) {
      continue;
    }
    const bool html = node.ns == Namespace::kHtml;
    const bool same =
        html && (li ? node.tag == Tag::kLi : node.tag == Tag::kDd || node.tag == Tag::kDt);
    if (same) {
      // Copied because node refers to an entry that the pops below take away.
      const Tag found = node.tag;
      GenerateImpliedEndTags(found);
      open_.PopUntil(found);
      break;
    }
    if (IsSpecial(node.tag, node.ns) &&
        !(html && (node.tag == Tag::kAddress || node.tag == Tag::kDiv || node.tag == Tag::kP))) {
      break;
    }
  }
  ClosePInButtonScope();
  Insert(tok);
}

void TreeBuilder::BodyFormattingStart(const Tok& tok) {
  if (tok.tag == Tag::kA) {
    const std::size_t entry = formatting_.FindAfterMarker(Tag::kA);
    if (entry != FormattingElements::kNone) {
      // The id is kept, not the index: AdoptionAgency may change both the list and the stack. What
      // it leaves of the old a is then taken out by id, so that links never nest. For <a>1<a>2 it
      // has already popped and unlisted the first, and both searches find nothing.
      const std::uint32_t id = formatting_.At(entry).node_id;
      AdoptionAgency(tok);
      const std::size_t still_listed = formatting_.FindNode(id);
      if (still_listed != FormattingElements::kNone) {
        formatting_.Erase(still_listed);
      }
      const std::size_t still_open = open_.FindById(id);
      if (still_open != OpenElements::kNone) {
        open_.Remove(still_open);
      }
    }
  }
  formatting_.Reconstruct(open_, foster_);
  // Tested only after the reopening, which may itself have put a nobr back on the stack. Once that
  // one is closed, the others have to be reopened again.
  if (tok.tag == Tag::kNobr && open_.InScope(Tag::kNobr, Scope::kDefault)) {
    AdoptionAgency(tok);
    formatting_.Reconstruct(open_, foster_);
  }
  if (Insert(tok)) {
    // Listed only once it is on the stack, under its id; the attributes are passed along for when
    // it is opened again.
    formatting_.Add(tok.tag, open_.LastId(), tok.token.attributes);
  }
}

void TreeBuilder::BodyEndTag(const Tok& tok) {
  switch (tok.tag) {
    case Tag::kTemplate:
      InHead(tok);
      return;
    case Tag::kBody:
    case Tag::kHtml:
      if (!open_.InScope(Tag::kBody, Scope::kDefault)) {
        return;
      }
      // The elements stay open, since content may still follow. </html> is dispatched again so
      // that AfterBody can go on to its next mode.
      mode_ = Mode::kAfterBody;
      if (tok.tag == Tag::kHtml) {
        Dispatch(tok);
      }
      return;
    case Tag::kAddress:
    case Tag::kArticle:
    case Tag::kAside:
    case Tag::kBlockquote:
    case Tag::kButton:
    case Tag::kCenter:
    case Tag::kDetails:
    case Tag::kDialog:
    case Tag::kDir:
    case Tag::kDiv:
    case Tag::kDl:
    case Tag::kFieldset:
    case Tag::kFigcaption:
    case Tag::kFigure:
    case Tag::kFooter:
    case Tag::kHeader:
    case Tag::kHgroup:
    case Tag::kListing:
    case Tag::kMain:
    case Tag::kMenu:
    case Tag::kNav:
    case Tag::kOl:
    case Tag::kPre:
    case Tag::kSearch:
    case Tag::kSection:
    case Tag::kSummary:
    case Tag::kUl:
      BodyBlockEnd(tok);
      return;
    case Tag::kForm: {
      if (templates_ != 0) {
        BodyBlockEnd(tok);
        return;
      }
      const bool was_open = form_open_;
      // The flag is cleared even if no form can be closed, so the next form tag is accepted.
      form_open_ = false;
      const std::size_t form = open_.Find(Tag::kForm);
      if (!was_open || form == OpenElements::kNone || !open_.InScope(Tag::kForm, Scope::kDefault)) {
        return;
      }
      GenerateImpliedEndTags();
      // Searched for again, as the implied end tags may have changed the stack. Only the form
      // itself is taken out: in <form><div></form> the div stays open.
      open_.Remove(open_.Find(Tag::kForm));
      return;
    }
    case Tag::kP:
      if (!open_.InScope(Tag::kP, Scope::kButton)) {
        // </p> without an open p makes an empty one, which the next step closes at once. The copy
        // turns the token into a start tag without attributes.
        Token p = tok.token;
        p.kind = TokenKind::kStartTag;
        p.attributes = {};
        Insert({p, Tag::kP});
      }
      ClosePInButtonScope();
      return;
    case Tag::kLi:
      // The list item scope ends at ul and ol, so a stray </li> in an inner list does not close
      // the item around that list.
      if (open_.InScope(Tag::kLi, Scope::kListItem)) {
        GenerateImpliedEndTags(Tag::kLi);
        open_.PopUntil(Tag::kLi);
      }
      return;
    case Tag::kDd:
    case Tag::kDt:
      if (open_.InScope(tok.tag, Scope::kDefault)) {
        GenerateImpliedEndTags(tok.tag);
        open_.PopUntil(tok.tag);
      }
      return;
    case Tag::kH1:
    case Tag::kH2:
    case Tag::kH3:
    case Tag::kH4:
    case Tag::kH5:
    case Tag::kH6: {
      bool in_scope = false;
      // A heading of any level will do, so <h2>a</h3> closes the h2.
      for (const Tag heading : {Tag::kH1, Tag::kH2, Tag::kH3, Tag::kH4, Tag::kH5, Tag::kH6}) {
        in_scope = in_scope || open_.InScope(heading, Scope::kDefault);
      }
      if (in_scope) {
        GenerateImpliedEndTags();
        PopUntilHeading();
      }
      return;
    }
    case Tag::kA:
    case Tag::kB:
    case Tag::kBig:
    case Tag::kCode:
    case Tag::kEm:
    case Tag::kFont:
    case Tag::kI:
    case Tag::kNobr:
    case Tag::kS:
    case Tag::kSmall:
    case Tag::kStrike:
    case Tag::kStrong:
    case Tag::kTt:
    case Tag::kU:
      AdoptionAgency(tok);
      return;
    case Tag::kApplet:
    case Tag::kMarquee:
    case Tag::kObject:
      if (open_.InScope(tok.tag, Scope::kDefault)) {
        GenerateImpliedEndTags();
        open_.PopUntil(tok.tag);
        formatting_.ClearToMarker();
      }
      return;
    case Tag::kBr: {
      Token br = tok.token;
      br.kind = TokenKind::kStartTag;
      br.attributes = {};
      BodyStartTag({br, Tag::kBr});
      return;
    }
    default:
      BodyOtherEnd(tok);
      return;
  }
}

// With no such element in scope the tag is ignored. Otherwise all that was opened inside it is
// popped too, whether its end tag may be left out or not.
void TreeBuilder::BodyBlockEnd(const Tok& tok) {
  if (!open_.InScope(tok.tag, Scope::kDefault)) {
    return;
  }
  GenerateImpliedEndTags();
  open_.PopUntil(tok.tag);
}

void TreeBuilder::BodyOtherEnd(const Tok& tok) {
  if (open_.CountOf(tok.tag) == 0) {
    return;  // nothing of the name is open: the walk would find nothing
  }
  for (std::size_t i = open_.Size(); i-- > 0;) {
    const OpenNode& node = open_.At(i);
    if (node.removed) {
      continue;
    }
    const bool html = node.ns == Namespace::kHtml;
    // Tags without a constant of their own all share kUnknown, so for them the names are compared
    // as well.
    const bool same = html && node.tag == tok.tag &&
                      (tok.tag != Tag::kUnknown || open_.NameOf(node) == tok.token.name);
    if (same) {
      GenerateImpliedEndTags(tok.tag == Tag::kUnknown ? Tag::kUnknown : tok.tag);
      // The implied end tags may have shortened the stack already; popping down to i closes the
      // rest, the matching element last.
      while (open_.Size() > i) {
        open_.Pop();
      }
      return;
    }
    // A special element shields what is around it: in <span><div></span> the walk meets the div
    // first, and the tag is ignored.
    if (IsSpecial(node.tag, node.ns)) {
      return;
    }
  }
}

void TreeBuilder::AdoptionAgency(const Tok& tok) {
  // The common case first, a formatting element closed where it is the current node and the
  // last entry listed: nothing to adopt, it is popped and unlisted as the first pass would.
  // (Listed, it is not the unlisted current node of the next case: the order changes nothing.)
  if (formatting_.Size() > 0 && open_.CurrentIs(tok.tag)) {
    const std::size_t last = formatting_.Size() - 1;
    const FormattingElements::Entry& entry = formatting_.At(last);
    if (!entry.marker && entry.tag == tok.tag && entry.node_id == open_.Current().id) {
      open_.Pop();
      formatting_.Erase(last);
      return;
    }
  }
  if (!open_.Empty() && open_.CurrentIs(tok.tag) &&
      formatting_.FindNode(open_.Current().id) == FormattingElements::kNone) {
    open_.Pop();
    return;
  }
  // Each pass moves the formatting element inside one block, and the next pass looks for a further
  // one. The limit of eight bounds the work on deeply misnested pages.
  for (int outer = 0; outer < 8; ++outer) {
    bool done = false;
    if (!AdoptOnce(tok.tag, done)) {
      BodyOtherEnd(tok);
      return;
    }
    if (done) {
      return;
    }
  }
}

// One pass of the adoption of misnested formatting elements, for a stream: the formatting
// element is closed where the rules close it, the elements between it and the furthest block
// leave the stack, and the copy of it that the furthest block gets is put on the stack without
// an output of its own. Formatting elements are inline and unstyled, so the text shown is the
// same as that of the rearranged tree; they are reopened where the list of active formatting
// elements reopens them.
bool TreeBuilder::AdoptOnce(Tag tag, bool& done) {
  // For <b>1<p>2</b>3 with html, body, b and p at 0 to 3, the first pass takes out the b, hangs
  // the p from the body and puts a quiet b at 4. The second pass finds no block above that copy,
  // pops it and unlists it, so the 3 is in the p without a b.
  const std::size_t entry = formatting_.FindAfterMarker(tag);
  if (entry == FormattingElements::kNone) {
    return false;
  }
  const std::uint32_t id = formatting_.At(entry).node_id;
  const std::size_t element = open_.FindById(id);
  if (element == OpenElements::kNone) {
    // Listed but no longer open: there is nothing to close, and unlisting it keeps it from being
    // reopened.
    formatting_.Erase(entry);
    done = true;
    return true;
  }
  if (!open_.InScope(tag, Scope::kDefault)) {
    done = true;
    return true;
  }
  std::size_t furthest = OpenElements::kNone;
  for (std::size_t i = element + 1; i < open_.Size(); ++i) {
    const OpenNode& node = open_.At(i);
    if (!node.removed && IsSpecial(node.tag, node.ns)) {
      furthest = i;
      break;
    }
  }
  // No block inside, so a plain close is enough. In <b><i>x</b>y both are popped but only the b is
  // unlisted, and the i is reopened for the y.
  if (furthest == OpenElements::kNone) {
    while (open_.Size() > element) {
      open_.Pop();
    }
    formatting_.Erase(entry);
    done = true;
    return true;
  }
  // The elements between leave the stack (the formatting ones stay listed and are reopened if
  // the text needs them, as their copies would be), and so does the formatting element.
  int inner = 0;
  // Runs from just below the furthest block down to just above the element: with element 2 and
  // furthest 5 it visits 4 and 3. From the fourth live element on, entries are unlisted; an
  // element without an entry is then removed, and one still listed keeps its place.
  for (std::size_t i = furthest; i-- > element + 1;) {
    OpenNode& node = open_.At(i);
    if (node.removed) {
      continue;
    }
    const std::size_t listed = formatting_.FindNode(node.id);
    ++inner;
    if (listed != FormattingElements::kNone && inner > 3) {
      formatting_.Erase(listed);
    }
    if (formatting_.FindNode(node.id) == FormattingElements::kNone) {
      open_.Remove(i);
    }
  }
  // Searched for again, because erasing other entries may have moved this one. The ancestor and
  // the shown flag are likewise read before the element is removed.
  const std::size_t listed = formatting_.FindNode(id);
  const std::size_t common_ancestor = open_.Below(element);
  const bool copy_shown = open_.At(element).shown;
  open_.Remove(element);
  // The block now hangs from the common ancestor; the copy inside it, right above it on the
  // stack, is listed where the original was.
  const std::size_t block = furthest;
  if (common_ancestor != OpenElements::kNone) {
    open_.Reparent(block, common_ancestor);
  }
  if (listed != FormattingElements::kNone) {
    if (open_.InsertQuiet(block + 1, tag, copy_shown)) {
      // The entry now stands for the copy, so the next pass or a later end tag finds it by the new
      // id. If the copy could not be inserted, the entry goes, as its element has left the stack.
      formatting_.At(listed).node_id = open_.At(block + 1).id;
    } else {
      formatting_.Erase(listed);
    }
  }
  // done is still false here, which asks the caller for another pass.
  return true;
}

}  // namespace velmorin::readable
