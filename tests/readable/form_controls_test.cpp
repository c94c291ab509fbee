/*
 * Checks the text that InputText makes of an input element's attributes, one table row for each
 * kind of control. The text comes back in three parts, which the test joins, so it fixes what the
 * reader sees and not where the parts divide.
 */
#include "engine/readable/form_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace velmorin::readable {
namespace {

TEST(FormControlsTest, InputsAsTextShowsThem) {
  struct Row {
    std::string_view name;
    std::vector<Attribute> attributes;
    std::string expected;
  };
  // The type is matched without regard to case, and a checked attribute counts by being there,
  // even with an empty value. A value of spaces shows as an empty field. Password stars count
  // characters, not bytes: "sécret" is seven bytes of UTF-8 but gives six stars.
  const std::vector<Row> rows = {
      {"text with a value", {{"type", "text"}, {"value", "Ann"}}, "[Ann]"},
      {"no type is text", {{"value", "x y"}}, "[x y]"},
      {"an empty field", {{"type", "search"}}, "[____]"},
      {"a field of spaces", {{"value", "  "}}, "[____]"},
      {"check box checked", {{"type", "checkbox"}, {"checked", ""}}, "[X]"},
      {"check box", {{"type", "CheckBox"}}, "[ ]"},
      {"radio checked", {{"type", "radio"}, {"checked", ""}}, "(*)"},
      {"radio", {{"type", "radio"}, {"value", "v"}}, "( )"},
      {"submit", {{"type", "submit"}}, "[Submit]"},
      {"submit with a label", {{"type", "submit"}, {"value", "Send"}}, "[Send]"},
      {"reset", {{"type", "reset"}}, "[Reset]"},
      {"image with alt", {{"type", "image"}, {"alt", "Map"}}, "[Map]"},
      {"image without", {{"type", "image"}}, "[Submit]"},
      {"button", {{"type", "button"}, {"value", "Go"}}, "[Go]"},
      {"file", {{"type", "file"}, {"value", "x"}}, "[Browse...]"},
      {"password: stars, never the value", {{"type", "password"}, {"value", "sécret"}}, "[******]"},
      {"empty password", {{"type", "password"}}, "[____]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Fresh for each row, so that no result can rest on what an earlier call left in it.
    std::string scratch;
    const ControlText text = InputText(row.attributes, scratch);
    EXPECT_EQ(std::string(text.before) + std::string(text.value) + std::string(text.after),
              row.expected);
  }
}

}  // namespace
}  // namespace velmorin::readable
