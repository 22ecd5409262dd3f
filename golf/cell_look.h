#pragma once
// How every terrain code looks: the colour and glyph the game sends for it, and the same look as
// a pair of console colours for the course editor, which shows each cell exactly as callers
// will see it. Also the small fixed-size text piece that screen drawing is built in, so that
// drawing a hole or a ball step needs no allocation.
#include <array>
#include <cstddef>
#include <string_view>

struct CellLookRow {
  std::string_view Code;
  std::string_view Colour;  // parameters of the colour sequence, "m" included: CSI + Colour
  char Glyph;               // one code page 437 character
  int EditorForeground;     // 16-colour console palette
  int EditorBackground;
};

constexpr std::size_t kCellLookCount = 20;
extern const std::array<CellLookRow, kCellLookCount> CellLook;

// The row of `code`, or nullptr: a code without a look is drawn as nothing.
const CellLookRow* FindCellLook(std::string_view code);

// One piece of ANSI text as SendText takes it: at most 255 bytes, in fixed storage. Text that
// does not fit is cut at the capacity (callers that must not lose bytes check Room first).
class AnsiPiece {
 public:
  static constexpr std::size_t kCapacity = 255;

  AnsiPiece& Add(std::string_view text);
  AnsiPiece& Add(char glyph) { return Add(std::string_view(&glyph, 1)); }
  AnsiPiece& AddNumber(int value);
  AnsiPiece& AddColour(std::string_view colour);   // CSI + colour
  AnsiPiece& AddPosition(int col, int row);        // CSI row ";" col "H"
  // The long form of a cell: CSI + colour + CSI + row ";" col "H" + glyph.
  AnsiPiece& AddLongForm(const CellLookRow& look, int col, int row);

  void Clear() { size_ = 0; }
  std::size_t Size() const { return size_; }
  std::size_t Room() const { return kCapacity - size_; }
  std::string_view View() const { return std::string_view(bytes_.data(), size_); }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
};
