#include "golf/hole_display.h"

#include <array>
#include <span>

#include "course/cell_look.h"
#include "course/hole_file.h"
#include "golf/ball_state.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "platform/text_file.h"
#include "runtime/terminal_output.h"

namespace {

// A half-row is at most 25 cells of at most 19 bytes (colour 8, position 6, two CSI, glyph):
// two pieces of 255 bytes always hold it, since a piece is only closed when the next cell's
// long form does not fit. Three per half-row leave room should a look ever grow.
constexpr int kPiecesPerHalfRow = 3;
constexpr int kHolePieceCapacity = kHoleRows * 2 * kPiecesPerHalfRow;

struct HoleDisplayState {
  CellPosition TunnelExit;
  bool KeepBallPosition = false;
  // The drawing of the hole being loaded, piece by piece: sent and written to "hole.ans".
  std::array<AnsiPiece, kHolePieceCapacity> holePieces;
  int holePieceCount = 0;
};
ProgramState<HoleDisplayState> holeDisplayState;

}  // namespace

CellPosition& TunnelExit = holeDisplayState->TunnelExit;
bool& KeepBallPosition = holeDisplayState->KeepBallPosition;

namespace {

constexpr std::string_view kDrawingFile = "hole.ans";
constexpr int kLastColOfFirstHalf = 24;  // each row goes out as columns 2-24, then 25-49
constexpr int kMissingHoleHoldMs = 1500;
constexpr char kHorizontalLine = '\xc4';
constexpr int kLoadingNoticeWidth = 26;
// Where the ball starts on a hole that offers neither a usable pad nor a "GR" cell.
constexpr CellPosition kMiddleOfHole{25, 10};

std::span<const AnsiPiece> HolePieces() {
  return std::span(holeDisplayState->holePieces).first(static_cast<std::size_t>(holeDisplayState->holePieceCount));
}

AnsiPiece& NewPiece() {
  // Full cannot happen (see above); the last piece is then reused rather than overrun.
  HoleDisplayState& state = *holeDisplayState;
  if (state.holePieceCount < kHolePieceCapacity) ++state.holePieceCount;
  AnsiPiece& piece = state.holePieces[state.holePieceCount - 1];
  piece.Clear();
  return piece;
}

// Appends the drawing of cell (col, row): a run of equal codes is one long form followed by bare
// glyphs. When a cell no longer fits into the piece, a new piece begins with that cell's long
// form, so every piece beyond the two of a half-row lands right on its own.
AnsiPiece* AppendCell(AnsiPiece* piece, int col, int row) {
  const std::string_view code = CellCode(col, row);
  const CellLookRow* look = FindCellLook(code);
  if (look == nullptr) return piece;
  AnsiPiece cell;
  if (col > kFirstHoleCol && CellCode(col - 1, row) == code) {
    cell.Add(look->Glyph);
  } else {
    AddLongForm(cell, *look, {col, row});
  }
  if (cell.Size() > piece->Room()) {
    piece = &NewPiece();
    cell.Clear();
    AddLongForm(cell, *look, {col, row});
  }
  piece->Add(cell.View());
  return piece;
}

CellPosition FirstGrassCell() {
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row)
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col)
      if (CellCode(col, row) == "GR") return CellPosition{col, row};
  return kMiddleOfHole;
}

[[noreturn]] void HaltForMissingHole(const std::string& holeDigit) {
  AnsiPiece text;
  text.AddColour("0;31;47m").Add(CSI).Add("1;5H").Add(CourseName).Add(": Hole# ").Add(holeDigit);
  text.Add(" missing!");
  SendText(text.View());
  Pause(kMissingHoleHoldMs);
  SendText(CSI + "0;31;47m" + CSI + "1;5H            Program Halting!!             ");
  Pause(kMissingHoleHoldMs);
  SendText(CSI + "0m" + CSI + "2J");
  EndProgram(0);
}

}  // namespace

void LoadHole(const std::string& courseNumber, const std::string& holeDigit) {
  TextFileReader holeFile;
  if (!holeFile.Open(HoleFileName(courseNumber, holeDigit))) HaltForMissingHole(holeDigit);
  const std::string digit = holeDigit;  // the header may rewrite the caller's course globals

  SendText(CSI + "1;33;47m" + CSI + "1;15H Loading Hole # " + digit + " ");

  std::string line;
  holeFile.ReadLine(line);
  TakeHoleHeader(SplitHoleHeader(line));

  TunnelExit = CellPosition{};
  bool padFound = false;
  CellPosition padBall;
  holeDisplayState->holePieceCount = 0;
  for (int row = kFirstHoleRow; row <= kLastHoleRow; ++row) {
    holeFile.ReadLine(line);  // lines missing at the end read as empty
    StoreGridLine(row, line);
    AnsiPiece* piece = &NewPiece();
    for (int col = kFirstHoleCol; col <= kLastHoleCol; ++col) {
      piece = AppendCell(piece, col, row);
      const std::string_view code = CellCode(col, row);
      if (code == "SP") {
        // The last "SP" read is the pad's right end: the ball starts one to its left.
        padFound = true;
        padBall = CellPosition{col - 1, row};
      } else if (code == "T2" && CellCode(col - 1, row) != "T2") {
        TunnelExit = CellPosition{col, row};
      }
      if (col == kLastColOfFirstHalf) piece = &NewPiece();
    }
  }
  holeFile.Close();

  // Every node rewrites the one drawing file, so this node sends the pieces it built itself
  // rather than reading back what another node may just have written. The screen never depends
  // on the file: when it cannot be written the hole is drawn all the same. A hole loaded where
  // nobody watches (the course check's search) writes none: it is no node's hole on the screen.
  if (ActivePlatform().KeepsConsoleStream()) {
    RemoveLeftoverTemporaries(kDrawingFile, kUnlockedLeftoverAgeSeconds);  // of a killed node
    TextFileWriter drawing;
    if (drawing.Create(kDrawingFile)) {
      for (const AnsiPiece& piece : HolePieces()) drawing.WriteLine(piece.View());
      drawing.Commit();
    }
  }

  for (const AnsiPiece& piece : HolePieces()) SendText(piece.View());
  SendText(CSI + "1;37;47m" + CSI + "1;15H" + std::string(kLoadingNoticeWidth, kHorizontalLine));

  const bool keepBall = KeepBallPosition && InPlayingArea(BallCol, BallRow);
  if (!keepBall) {
    CellPosition start =
        padFound && InPlayingArea(padBall.col, padBall.row) ? padBall : FirstGrassCell();
    BallCol = static_cast<int16_t>(start.col);
    BallRow = static_cast<int16_t>(start.row);
  }
  AnsiPiece ball;
  ball.AddColour(keepBall ? "0;1;37;42m" : "1;37;40m").AddPosition(BallRow, BallCol).Add('o');
  SendText(ball.View());

  SendText(CSI + "0;30;47m" + CSI + "22;2H" + std::string(kHoleColumns, ' '));
}

void RedrawCell(int col, int row) {
  if (!SentTextIsSeen()) return;
  // A ball leaving a tunnel exit on the bottom row northward starts its run below the map; the
  // trail of that first step only parks the cursor right of the exit.
  if (row > kLastHoleRow && TunnelExit.row >= kLastHoleRow) {
    AnsiPiece park;
    park.AddColour("0;30;42m").AddPosition(row, TunnelExit.col + 1);
    SendText(park.View());
    return;
  }
  if (!InPlayingArea(col, row)) return;
  const CellLookRow* look = FindCellLook(CellCode(col, row));
  if (look == nullptr) return;
  AnsiPiece cell;
  AddLongForm(cell, *look, {col, row});
  SendText(cell.View());
}
