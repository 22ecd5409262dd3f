#pragma once
// The ANSI text every screen is built from: the control sequence introducer, cursor positions
// and colour runs. Positions are always given row first, as the sequences carry them.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

extern const std::string CSI;  // ESC "["

// CSI row ";" col "H".
std::string CursorTo(int row, int col);

// One piece of ANSI text as SendText takes it: at most 255 bytes, in fixed storage, so that
// drawing a hole or a ball step needs no allocation. Text that does not fit is cut at the
// capacity (callers that must not lose bytes check Room first).
class AnsiPiece {
 public:
  static constexpr std::size_t kCapacity = 255;

  AnsiPiece& Add(std::string_view text);
  AnsiPiece& Add(char glyph) { return Add(std::string_view(&glyph, 1)); }
  AnsiPiece& AddNumber(int value);
  AnsiPiece& AddColour(std::string_view colour);  // CSI + colour ("m" included in colour)
  AnsiPiece& AddPosition(int row, int col);       // CSI row ";" col "H"

  void Clear() { size_ = 0; }
  std::size_t Size() const { return size_; }
  std::size_t Room() const { return kCapacity - size_; }
  std::string_view View() const { return std::string_view(bytes_.data(), size_); }

 private:
  std::array<char, kCapacity> bytes_{};
  std::size_t size_ = 0;
};
