/*
 * Decides whether a token belongs to SVG or MathML content, and reads it there. UsesForeignRules
 * judges by the current open element and the token's kind. InForeign then inserts the element,
 * closes one, or gives the tag back to HTML through BreakOut or Process. The integration_point
 * mark that InsertForeign leaves on an element is what UsesForeignRules and BreakOut later go by.
 */
#include "engine/readable/tree_builder.h"

namespace velmorin::readable {
namespace {

// Folds ASCII capitals in a only, so b has to be passed in lower case: "Text/HTML" matches
// "text/html", but a capital in b would match nothing.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i]) {
      return false;
    }
  }
  return true;
}

bool IsMathTextPoint(const OpenNode& node) {
  return node.ns == Namespace::kMathMl &&
         (node.tag == Tag::kMi || node.tag == Tag::kMo || node.tag == Tag::kMn ||
          node.tag == Tag::kMs || node.tag == Tag::kMtext);
}

// A font tag leaves foreign content only if it has a color, face or size attribute; with just a
// class, for example, it stays a foreign element.
bool BreaksOut(const Token& token, Tag tag) {
  if (IsForeignBreakout(tag)) {
    return true;
  }
  if (tag != Tag::kFont) {
    return false;
  }
  for (const Attribute& attribute : token.attributes) {
    if (attribute.name == "color" || attribute.name == "face" || attribute.name == "size") {
      return true;
    }
  }
  return false;
}

}  // namespace

const OpenNode* TreeBuilder::AdjustedCurrent() const {
  return open_.Empty() ? nullptr : &open_.Current();
}

bool TreeBuilder::UsesForeignRules(const Tok& tok) const {
  const OpenNode* current = AdjustedCurrent();
  if (current == nullptr || current->ns == Namespace::kHtml) {
    return false;
  }
  const TokenKind kind = tok.token.kind;
  if (kind == TokenKind::kEndOfFile) {
    return false;
  }
  if (IsMathTextPoint(*current)) {
    if (kind == TokenKind::kCharacters) {
      return false;
    }
    // Start tags in a MathML text element are HTML, except these two, which stay MathML. End tags
    // fall through, so the element itself can still be closed by InForeign.
    if (kind == TokenKind::kStartTag && tok.tag != Tag::kMglyph && tok.tag != Tag::kMalignmark) {
      return false;
    }
  }
  if (current->ns == Namespace::kMathMl && current->tag == Tag::kAnnotationXml &&
      tok.IsStart(Tag::kSvg)) {
    return false;
  }
  // End tags are left out here, so that the end tag of the integration point is matched by
  // InForeign's search.
  return !(current->integration_point &&
           (kind == TokenKind::kStartTag || kind == TokenKind::kCharacters));
}

void TreeBuilder::InsertForeign(const Tok& tok, Namespace ns) {
  const Token& token = tok.token;
  // SVG's titles, descriptions and scripts are not drawn.
  const bool shown = ns != Namespace::kSvg || (tok.tag != Tag::kTitle && tok.tag != Tag::kDesc &&
                                               tok.tag != Tag::kMetadata &&
                                               tok.tag != Tag::kScript && tok.tag != Tag::kStyle);
  const NewNode node{.tag = tok.tag,
                     .ns = ns,
                     .name = token.name,
                     .attributes = token.attributes,
                     .shown = shown,
                     .leaf = token.self_closing};
  // When nothing was pushed, Current() is some earlier element, and marking or popping it below
  // would damage the stack.
  if (!open_.Push(node, foster_)) {
    return;
  }
  OpenNode& added = open_.Current();
  if (ns == Namespace::kSvg) {
    added.integration_point =
        tok.tag == Tag::kForeignObject || tok.tag == Tag::kDesc || tok.tag == Tag::kTitle;
  } else if (tok.tag == Tag::kAnnotationXml) {
    for (const Attribute& attribute : token.attributes) {
      if (attribute.name == "encoding" &&
          (EqualsIgnoringCase(attribute.value, "text/html") ||
           EqualsIgnoringCase(attribute.value, "application/xhtml+xml"))) {
        added.integration_point = true;
      }
    }
  }
  if (token.self_closing) {
    open_.Pop();
  }
}

// The SVG or MathML elements open around the tag are closed, and the tag read as HTML: by the
// insertion mode for an end tag, which a MathML text element would hand back to these rules.
void TreeBuilder::BreakOut(const Tok& tok) {
  while (!open_.Empty()) {
    const OpenNode& current = open_.Current();
    if (current.ns == Namespace::kHtml || current.integration_point || IsMathTextPoint(current)) {
      break;
    }
    open_.Pop();
  }
  if (tok.token.kind == TokenKind::kEndTag) {
    Process(mode_, tok);
    return;
  }
  Dispatch(tok);
}

void TreeBuilder::InForeign(const Tok& tok) {
  const Token& token = tok.token;
  switch (token.kind) {
    case TokenKind::kCharacters:
      // White space alone leaves frameset_ok_ as it was.
      if (frameset_ok_ && !AfterWhiteSpace(token.text).empty()) {
        frameset_ok_ = false;
      }
      open_.Text(token.text, foster_);
      return;
    case TokenKind::kComment:
    case TokenKind::kDoctype:
    case TokenKind::kEndOfFile:
      return;
    case TokenKind::kStartTag:
      if (BreaksOut(token, tok.tag)) {
        BreakOut(tok);
        return;
      }
      InsertForeign(tok, open_.Current().ns);
      return;
    case TokenKind::kEndTag:
      if (tok.tag == Tag::kBr || tok.tag == Tag::kP) {
        BreakOut(tok);
        return;
      }
      break;
  }
  // Searches from the innermost element outwards; testing i before the decrement lets the unsigned
  // index stop after 0.
  for (std::size_t i = open_.Size(); i-- > 0;) {
    const OpenNode& node = open_.At(i);
    if (node.removed) {
      continue;
    }
    if (i == 0) {
      return;
    }
    if (node.ns == Namespace::kHtml) {
      Process(mode_, tok);
      return;
    }
    // With html, body, svg, g, path open, an end tag for g matches at i = 3, and path and g are
    // popped until three elements remain.
    if (open_.NameOf(node) == token.name) {
      while (open_.Size() > i) {
        open_.Pop();
      }
      return;
    }
  }
}

}  // namespace velmorin::readable
