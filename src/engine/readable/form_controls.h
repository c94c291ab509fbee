#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/readable/html_token.h"

namespace velmorin::readable {

// What an `input` shows in the text, as text-mode browsers show a form: `before`, then
// `value` (page text, white space collapsed), then `after`; never markup.
//   check box [X] / [ ]          radio button (*) / ( )
//   submit, reset, button, image [value] (or [Submit], [Reset], [alt])
//   file                         [Browse...]
//   password                     [***] one star a character: the value itself is never shown
//   any other (text, search...)  [value], or [____] when empty
// Hidden inputs never reach the layout.
struct ControlText {
  std::string_view before;
  std::string_view value;
  std::string_view after;
};

// `scratch` holds the stars of a password.
ControlText InputText(std::span<const Attribute> attributes, std::string& scratch);

}  // namespace velmorin::readable
