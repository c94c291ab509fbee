#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/vterm_screen.h"
#include "text/utf8.h"

namespace velmorin::testing {

// One moment of a terminal's screen as a person sees it: every cell's character and colours
// (the terminal's defaults resolved to those of a PC text screen, reverse video applied) and
// the cursor.
struct ScreenShot {
  using Rgb = VtermScreen::Rgb;
  struct Cell {
    char32_t character;
    Rgb foreground;
    Rgb background;
    bool bold;
  };
  // Light grey on black.
  static constexpr Rgb kDefaultForeground{0xAA, 0xAA, 0xAA};
  static constexpr Rgb kDefaultBackground{0x00, 0x00, 0x00};

  int rows = 0;
  int columns = 0;
  std::vector<Cell> cells;  // row after row
  VtermScreen::Position cursor{1, 1};
  bool cursor_visible = true;

  static ScreenShot Of(const VtermScreen& screen) {
    ScreenShot shot;
    shot.rows = screen.Rows();
    shot.columns = screen.Columns();
    for (int row = 1; row <= shot.rows; ++row) {
      for (int column = 1; column <= shot.columns; ++column) {
        const VtermScreen::StyledCell cell = screen.Styled(row, column);
        Cell shown{cell.character, cell.foreground.value_or(kDefaultForeground),
                   cell.background.value_or(kDefaultBackground), cell.bold};
        if (cell.reverse) std::swap(shown.foreground, shown.background);
        shot.cells.push_back(shown);
      }
    }
    shot.cursor = screen.Cursor();
    shot.cursor_visible = screen.CursorVisible();
    return shot;
  }
  const Cell& At(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
  }
};

// Screens drawn as one SVG picture in a monospace font on a grid of cells, each run of text
// stretched to exactly its cells, so any monospace font keeps the columns. More than one
// screen makes an animation that shows each for its time, over and over; a viewer without
// animation shows the still one.
class ScreenSvg {
 public:
  struct Frame {
    ScreenShot shot;
    std::chrono::milliseconds shown;
  };
  static constexpr int kCellWidth = 10;
  static constexpr int kCellHeight = 20;
  static constexpr int kBaseline = 15;  // from a cell's top
  static constexpr int kMargin = 12;

  static std::string Render(const std::vector<Frame>& frames, std::size_t still_frame) {
    const ScreenShot& first = frames.front().shot;
    const int width = first.columns * kCellWidth + 2 * kMargin;
    const int height = first.rows * kCellHeight + 2 * kMargin;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) +
                      "\" font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, "
                      "Menlo, monospace\" font-size=\"16\">\n";
    svg += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" rx=\"8\" fill=\"" + Hex(ScreenShot::kDefaultBackground) + "\"/>\n";
    std::chrono::milliseconds total{0};
    for (const Frame& frame : frames) total += frame.shown;
    std::chrono::milliseconds start{0};
    for (std::size_t i = 0; i < frames.size(); ++i) {
      svg += "<g visibility=\"" + std::string(i == still_frame ? "visible" : "hidden") + "\">\n";
      if (frames.size() > 1) svg += Animation(i, frames.size(), start, frames[i].shown, total);
      svg += Cells(frames[i].shot);
      svg += "</g>\n";
      start += frames[i].shown;
    }
    return svg + "</svg>\n";
  }

 private:
  static std::string Hex(ScreenShot::Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    return text;
  }
  static std::string Fraction(std::chrono::milliseconds part, std::chrono::milliseconds whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.4f",
                  static_cast<double>(part.count()) / static_cast<double>(whole.count()));
    return text;
  }

  // Visible from `start` for `shown`, in a loop of `total`; discrete steps, so frames never mix.
  static std::string Animation(std::size_t index, std::size_t count,
                               std::chrono::milliseconds start, std::chrono::milliseconds shown,
                               std::chrono::milliseconds total) {
    std::string values;
    std::string times;
    if (index == 0) {
      values = "visible;hidden";
      times = "0;" + Fraction(shown, total);
    } else if (index + 1 == count) {
      values = "hidden;visible";
      times = "0;" + Fraction(start, total);
    } else {
      values = "hidden;visible;hidden";
      times = "0;" + Fraction(start, total) + ";" + Fraction(start + shown, total);
    }
    return "<animate attributeName=\"visibility\" calcMode=\"discrete\" dur=\"" +
           std::to_string(total.count()) + "ms\" repeatCount=\"indefinite\" values=\"" + values +
           "\" keyTimes=\"" + times + "\"/>\n";
  }

  static std::string Cells(const ScreenShot& shot) {
    std::string out;
    for (int row = 1; row <= shot.rows; ++row) out += Backgrounds(shot, row) + Texts(shot, row);
    if (shot.cursor_visible) out += Cursor(shot);
    return out;
  }

  // Runs of cells whose background is not the screen's own.
  static std::string Backgrounds(const ScreenShot& shot, int row) {
    std::string out;
    int column = 1;
    while (column <= shot.columns) {
      const ScreenShot::Rgb colour = shot.At(row, column).background;
      int end = column + 1;
      while (end <= shot.columns && shot.At(row, end).background == colour) ++end;
      if (!(colour == ScreenShot::kDefaultBackground)) {
        out += "<rect x=\"" + std::to_string(X(column)) + "\" y=\"" + std::to_string(Y(row)) +
               "\" width=\"" + std::to_string((end - column) * kCellWidth) + "\" height=\"" +
               std::to_string(kCellHeight) + "\" fill=\"" + Hex(colour) + "\"/>\n";
      }
      column = end;
    }
    return out;
  }

  // Runs of visible characters of one colour and weight, each placed at its own column: blanks
  // are never drawn, so no viewer's handling of white space can move a column.
  static std::string Texts(const ScreenShot& shot, int row) {
    std::string out;
    int column = 1;
    while (column <= shot.columns) {
      const ScreenShot::Cell& first = shot.At(row, column);
      if (IsBlank(first.character)) {
        ++column;
        continue;
      }
      int end = column;
      std::string text;
      while (end <= shot.columns && !IsBlank(shot.At(row, end).character) &&
             shot.At(row, end).foreground == first.foreground &&
             shot.At(row, end).bold == first.bold) {
        text += Escaped(shot.At(row, end).character);
        ++end;
      }
      out += "<text x=\"" + std::to_string(X(column)) + "\" y=\"" +
             std::to_string(Y(row) + kBaseline) + "\" textLength=\"" +
             std::to_string((end - column) * kCellWidth) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + Hex(first.foreground) + "\"" +
             (first.bold ? " font-weight=\"bold\"" : "") + ">" + text + "</text>\n";
      column = end;
    }
    return out;
  }

  // The PC text screen's cursor: a line under the cell, in the cell's colour.
  static std::string Cursor(const ScreenShot& shot) {
    const ScreenShot::Cell& cell = shot.At(shot.cursor.row, shot.cursor.column);
    return "<rect x=\"" + std::to_string(X(shot.cursor.column)) + "\" y=\"" +
           std::to_string(Y(shot.cursor.row) + kCellHeight - 3) + "\" width=\"" +
           std::to_string(kCellWidth) + "\" height=\"2\" fill=\"" + Hex(cell.foreground) + "\"/>\n";
  }

  static int X(int column) { return kMargin + (column - 1) * kCellWidth; }
  static int Y(int row) { return kMargin + (row - 1) * kCellHeight; }
  // A space and a no-break space (an empty field column) both show nothing.
  static bool IsBlank(char32_t c) { return c == U' ' || c == U'\u00A0'; }

  static std::string Escaped(char32_t c) {
    switch (c) {
      case U'&':
        return "&amp;";
      case U'<':
        return "&lt;";
      case U'>':
        return "&gt;";
      default:
        std::string utf8;
        text::AppendUtf8(utf8, c);
        return utf8;
    }
  }
};

}  // namespace velmorin::testing
