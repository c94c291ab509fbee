/*
 * Chooses the text shown for an `input` element from its attributes. InputText tests the types
 * that have a look of their own first, and whatever is left, a missing type included, is shown as
 * a text field.
 */
#include "engine/readable/form_controls.h"

#include "engine/readable/list_markers.h"

namespace velmorin::readable {
namespace {

// Only `a` is lowered, so `b` must be in lower case already.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

// An attribute that is there but empty counts as missing.
std::string_view AttributeOr(std::span<const Attribute> attributes, std::string_view name,
                             std::string_view fallback) {
  std::string_view value;
  return FindAttribute(attributes, name, value) && !value.empty() ? value : fallback;
}

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  // Counts the bytes that are not UTF-8 continuations: C3 A9 is one character.
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

ControlText InputText(std::span<const Attribute> attributes, std::string& scratch) {
  std::string_view type;
  FindAttribute(attributes, "type", type);
  std::string_view ignored;
  // Its presence alone decides, so checked="false" is checked too.
  const bool checked = FindAttribute(attributes, "checked", ignored);
  const auto is = [&](std::string_view name) { return EqualsIgnoringAsciiCase(type, name); };
  if (is("checkbox")) return {checked ? "[X]" : "[ ]", {}, {}};
  if (is("radio")) return {checked ? "(*)" : "( )", {}, {}};
  if (is("submit")) return {"[", AttributeOr(attributes, "value", "Submit"), "]"};
  if (is("reset")) return {"[", AttributeOr(attributes, "value", "Reset"), "]"};
  if (is("image")) {
    // The inner call is the fallback of the outer: alt, then value, then "Submit".
    return {"[", AttributeOr(attributes, "alt", AttributeOr(attributes, "value", "Submit")), "]"};
  }
  if (is("button")) return {"[", AttributeOr(attributes, "value", ""), "]"};
  if (is("file")) return {"[Browse...]", {}, {}};
  std::string_view value;
  FindAttribute(attributes, "value", value);
  if (is("password") && !value.empty()) {
    // The result views `scratch`, which must stay unchanged as long as the result is used.
    scratch.assign(CharacterCount(value), '*');
    return {"[", scratch, "]"};
  }
  // An empty password comes here too; a value of white space alone counts as empty.
  if (value.find_first_not_of(" \t\n\f\r") == std::string_view::npos) return {"[____]", {}, {}};
  return {"[", value, "]"};
}

}  // namespace velmorin::readable
