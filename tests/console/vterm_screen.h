#pragma once

#include <vterm.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmorin::testing {

// A terminal emulator's screen (libvterm, UTF-8) to feed a program's output into and read
// back by cells and cursor, as a person sees it. Whatever the terminal answers (the cursor
// position report) is kept for TakeReplies.
class VtermScreen {
 public:
  struct Position {
    int row;
    int column;
    bool operator==(const Position&) const = default;
  };
  struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    bool operator==(const Rgb&) const = default;
  };
  // A cell with what decides its looks; a colour the program never set is nullopt (the
  // terminal's default).
  struct StyledCell {
    char32_t character;
    std::optional<Rgb> foreground;
    std::optional<Rgb> background;
    bool bold;
    bool reverse;
  };

  VtermScreen(int rows, int columns) : rows_(rows), columns_(columns) {
    vterm_ = vterm_new(rows, columns);
    vterm_set_utf8(vterm_, 1);
    vterm_output_set_callback(vterm_, &VtermScreen::OnOutput, this);
    screen_ = vterm_obtain_screen(vterm_);
    callbacks_.bell = &VtermScreen::OnBell;
    callbacks_.settermprop = &VtermScreen::OnTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  ~VtermScreen() { vterm_free(vterm_); }
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes) {
    if (!bytes.empty()) vterm_input_write(vterm_, bytes.data(), bytes.size());
  }

  // Row `row` (from 1) cell by cell, an empty cell as a space.
  std::u32string Cells(int row) const {
    std::u32string cells;
    for (int column = 0; column < columns_; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      cells.push_back(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return cells;
  }
  // The same in UTF-8, trailing spaces removed (a no-break space stays).
  std::string Text(int row) const {
    std::u32string cells = Cells(row);
    cells.erase(cells.find_last_not_of(U' ') + 1);
    return Utf8(cells);
  }
  // The cell at `row`, `column` (from 1); an empty cell is a space.
  StyledCell Styled(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    const char32_t character = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    return {character, Colour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)),
            Colour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)), cell.attrs.bold != 0,
            cell.attrs.reverse != 0};
  }
  Position Cursor() const {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return {position.row + 1, position.col + 1};
  }
  bool CursorVisible() const { return cursor_visible_; }
  int Bells() const { return bells_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  std::string TakeReplies() { return std::exchange(replies_, {}); }

  static std::string Utf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

 private:
  std::optional<Rgb> Colour(VTermColor colour, bool is_default) const {
    if (is_default) return std::nullopt;
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  }
  static void OnOutput(const char* bytes, size_t length, void* self) {
    static_cast<VtermScreen*>(self)->replies_.append(bytes, length);
  }
  static int OnBell(void* self) {
    ++static_cast<VtermScreen*>(self)->bells_;
    return 1;
  }
  static int OnTermProp(VTermProp property, VTermValue* value, void* self) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
      static_cast<VtermScreen*>(self)->cursor_visible_ = value->boolean != 0;
    }
    return 1;
  }

  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  std::string replies_;
  int bells_ = 0;
  bool cursor_visible_ = true;
};

}  // namespace velmorin::testing
