#include "instructions/instructions.h"

#include <initializer_list>

#include "platform/platform.h"
#include "runtime/clock.h"
#include "runtime/key_wait.h"
#include "runtime/terminal_output.h"

namespace {

// The tour's colours.
constexpr std::string_view kTextColour = "0;30;46m";    // black on cyan
constexpr std::string_view kMarkerColour = "1;37;46m";  // bright white on cyan
constexpr std::string_view kHeadingColour = "0;1;37;46m";
constexpr std::string_view kField = "1;37;42m";   // the ball, pointers, blanked cells
constexpr std::string_view kSymbol = "0;30;42m";  // hill arrows, the cup, the tunnel out
constexpr std::string_view kTunnelIn = "0;1;32;42m";
constexpr std::string_view kWater = "0;34;42m";
constexpr std::string_view kSand = "0;33;42m";
constexpr std::string_view kBlinking = "1;5;37;42m";
// The field's colour with the blink switched off: "1;37;42m" alone would leave it on for
// whatever is written next, the next paragraph's marker.
constexpr std::string_view kFieldAfterBlink = "0;1;37;42m";
constexpr std::string_view kPad = "1;37;40m";  // the starting pad, black
constexpr std::string_view kBallInWater = "0;1;37;44m";
constexpr std::string_view kBallInSand = "0;1;37;43m";
constexpr std::string_view kGrey = "0;37;42m";        // a wall's blocks; the ball dropping
constexpr std::string_view kBarLines = "0;1;37;47m";  // the strength bar's frame
constexpr std::string_view kBarInside = "0;30;47m";   // its title, inside and filling

// Glyphs, code page 437.
constexpr char kBall = 'o';
constexpr char kCup = 'O';
constexpr char kTunnel = '\x15';
constexpr char kLeftArrow = '\x11';
constexpr char kDownArrow = '\x1F';
constexpr char kHorizontal = '\xC4';
constexpr char kVertical = '\xB3';
constexpr std::string_view kMarker = "\x10 ";  // opens every paragraph
constexpr std::string_view kPromptMarker = "\x10";
constexpr std::string_view kBarCell = "\xB2";

// The text box: rows 13-20 (21 on the last page), columns 3-77. Its paragraphs each start on a
// row of their own at the left column; their lines end by column 76.
constexpr int kTextFirstRow = 13;
constexpr int kTextLastRow = 20;
constexpr int kLastPageTextRow = 21;
constexpr int kTextFirstCol = 3;
constexpr int kTextLastCol = 77;
constexpr std::string_view kSpaces =
    "                                                                           ";
static_assert(kSpaces.size() == kTextLastCol - kTextFirstCol + 1);
// The picture's field as the pages clear it: rows 2-9, columns 5-36.
constexpr int kFieldFirstRow = 2;
constexpr int kFieldLastRow = 9;
constexpr int kFieldFirstCol = 5;
constexpr int kFieldWidth = 32;
// Headings go over the title box's "Main Menu", each padded to the longest, "Starting Pad".
constexpr int kHeadingRow = 10;
constexpr int kHeadingCol = 64;
constexpr int kHeadingWidth = 12;

struct Cell {
  int row, col;
};

void Draw(Cell cell, std::string_view colour, std::string_view glyphs) {
  AnsiPiece piece;
  piece.AddColour(colour).AddPosition(cell.row, cell.col).Add(glyphs);
  SendText(piece.View());
}

void Draw(Cell cell, std::string_view colour, char glyph) {
  Draw(cell, colour, std::string_view(&glyph, 1));
}

void Blanks(Cell cell, std::string_view colour, int count) {
  Draw(cell, colour, kSpaces.substr(0, count));
}

// Every wait of the tour: Enter goes on (true), "Q" ends it (false); other keys do nothing.
bool PageWait() {
  do {
    GetKeyPlain();
  } while (LastKey != '\r' && LastKey != 'Q');
  return LastKey == '\r';
}

void ClearText(int lastRow = kTextLastRow) {
  for (int row = kTextFirstRow; row <= lastRow; ++row)
    Blanks({row, kTextFirstCol}, kTextColour, kTextLastCol - kTextFirstCol + 1);
}

void ClearPicture() {
  for (int row = kFieldFirstRow; row <= kFieldLastRow; ++row)
    Blanks({row, kFieldFirstCol}, kField, kFieldWidth);
}

void Heading(std::string_view heading) {
  AnsiPiece piece;
  piece.AddColour(kHeadingColour).AddPosition(kHeadingRow, kHeadingCol).Add(heading);
  piece.Add(kSpaces.substr(0, kHeadingWidth - heading.size()));
  SendText(piece.View());
}

// The ball shown at the cell for ms, then the cell's own look (a blank, or the symbol the cell
// holds) for ms.
void BallStep(Cell cell, int ms, std::string_view colour = kField, char glyph = ' ') {
  Draw(cell, kField, kBall);
  Pause(ms);
  Draw(cell, colour, glyph);
  Pause(ms);
}

// A ball step at every cell from `from` to `to`, both included, along one row or one column.
void Run(Cell from, Cell to, int ms) {
  const int rowStep = (to.row > from.row) - (to.row < from.row);
  const int colStep = (to.col > from.col) - (to.col < from.col);
  for (Cell cell = from;; cell.row += rowStep, cell.col += colStep) {
    BallStep(cell, ms);
    if (cell.row == to.row && cell.col == to.col) break;
  }
}

void BlinkingArrow(Cell cell, std::string_view arrow, int ms) {
  Draw(cell, kBlinking, arrow);
  Pause(ms);
  Blanks(cell, kFieldAfterBlink, static_cast<int>(arrow.size()));
}

// Texts of the box, written in runs of one colour each.
struct Span {
  std::string_view colour;
  std::string_view text;
};

// Writes the spans one after the other from the cell.
void Write(Cell cell, std::initializer_list<Span> spans) {
  AnsiPiece piece;
  piece.AddPosition(cell.row, cell.col);
  std::string_view colour;
  for (const Span& span : spans) {
    if (span.text.empty()) continue;
    if (span.colour != colour) piece.AddColour(span.colour);
    colour = span.colour;
    piece.Add(span.text);
  }
  SendText(piece.View());
}

// A row of the text box from its left column. The page cleared the box when it began, so only
// the text is sent: a prompt that replaces another carries the blanks that cover it.
void TextRow(int row, std::string_view marker, std::string_view text) {
  Write({row, kTextFirstCol}, {{kMarkerColour, marker}, {kTextColour, text}});
}

// A paragraph: the marker and the first line on the row, each further line on the rows below.
void Paragraph(int row, std::initializer_list<std::string_view> lines) {
  std::string_view marker = kMarker;
  for (std::string_view line : lines) {
    TextRow(row++, marker, line);
    marker = {};
  }
}

// The marker with a prompt right after it, on a row of its own.
void Prompt(int row, std::string_view prompt) { TextRow(row, kPromptMarker, prompt); }

bool StartingPadPage() {
  ClearText();
  Heading("Starting Pad");
  Paragraph(13, {"The black rectangle in the picture above is the Starting Pad. At the",
                 "start of every hole your ball is placed on it, ready for the first stroke."});
  BlinkingArrow({4, 33}, "<\xC4\xC4-", 4000);
  // The heading goes with the text it heads, both before the pause.
  Paragraph(15, {"With NumLock on, the numeric keypad moves the pointer to the direction",
                 "you want your ball to take."});
  Heading("Direction");
  Pause(3000);
  // The pointer turns round the ball: west on the pad, south-west, north-west, west again.
  struct Pointer {
    Cell cell;
    std::string_view colour;
    char glyph;
  };
  const Pointer west{{4, 30}, kPad, kHorizontal};
  for (const Pointer& pointer :
       {west, Pointer{{5, 29}, kField, '/'}, Pointer{{3, 29}, kField, '\\'}}) {
    Draw(pointer.cell, pointer.colour, pointer.glyph);
    Pause(1500);
    Draw(pointer.cell, pointer.colour, ' ');
  }
  Draw(west.cell, west.colour, west.glyph);
  Paragraph(17, {"When the pointer is set, press the Space Bar: the strength bar starts to",
                 "move from left to right along the bottom of the screen. Press Space again",
                 "to stop it. The longer the bar, the harder the hit."});
  Paragraph(20, {"Press Enter to find out about the obstacles on the course."});
  return PageWait();
}

bool WallsPage() {
  ClearText();
  Heading("Walls/Angles");
  Paragraph(13, {"The grey walls in the top left and bottom left corners are angled walls:",
                 "drawn in steps, but to the ball they are smooth walls at 45 degrees."});
  Paragraph(16, {"The grey wall standing at the bottom right is a straight wall."});
  Paragraph(18, {"Press Enter to see how the ball moves on these walls: a straight hit."});
  if (!PageWait()) return false;
  // Off the pad to the west, down the angled wall, east to the straight wall and back.
  Draw({4, 30}, kPad, kBall);
  Pause(50);
  Draw({4, 31}, kPad, ' ');
  Draw({4, 30}, kPad, ' ');
  Run({4, 29}, {4, 8}, 25);
  Run({4, 7}, {7, 7}, 25);
  Run({7, 7}, {7, 19}, 25);
  Run({7, 20}, {7, 18}, 25);
  Draw({7, 17}, kField, kBall);
  Pause(1000);
  Paragraph(19, {"Press Enter again to see what the walls do with a ball hit at an angle."});
  Draw({6, 15}, kField, '\\');
  if (!PageWait()) return false;
  // North-west into the top corner's wall and straight back.
  for (Cell cell : {Cell{7, 17}, Cell{6, 15}, Cell{5, 13}, Cell{4, 11}, Cell{3, 9}, Cell{4, 11},
                    Cell{5, 13}, Cell{6, 15}})
    BallStep(cell, 45);
  Draw({7, 17}, kField, kBall);
  Prompt(20, "Press Enter and we will look at Tunnels!");
  return PageWait();
}

bool TunnelsPage() {
  ClearText();
  Heading("Tunnels");
  // Off with the pad and what is left of the walls' page; the ball waits where the pad was.
  Blanks({3, 30}, kField, 3);
  Draw({4, 30}, kField, " o ");
  Draw({6, 15}, kField, ' ');
  Draw({7, 17}, kField, ' ');
  Draw({5, 31}, kField, kVertical);
  Draw({9, 31}, kTunnelIn, kTunnel);
  Draw({7, 9}, kSymbol, kTunnel);
  Paragraph(13, {"The light green symbol is the Tunnel In."});
  BlinkingArrow({9, 32}, "<\xC4\xC4", 4000);
  Paragraph(14, {"The black symbol is the Tunnel Out."});
  BlinkingArrow({7, 10}, "<\xC4\xC4", 3500);
  Paragraph(15, {"A ball that rolls over the Tunnel In goes down the tunnel and comes out",
                 "again at the Tunnel Out. There it keeps on rolling in the direction it had",
                 "when it went in."});
  Paragraph(18, {"In going south, out going south: it is as simple as that."});
  Prompt(19, "Press Enter for a demonstration ");
  if (!PageWait()) return false;
  Run({4, 31}, {8, 31}, 45);
  BallStep({9, 31}, 45, kTunnelIn, kTunnel);
  Pause(500);
  BallStep({7, 9}, 45, kSymbol, kTunnel);
  Run({8, 9}, {8, 11}, 45);
  Draw({8, 12}, kField, kBall);
  Prompt(19, "Press Enter for Water and Sand  ");
  return PageWait();
}

bool WaterSandPage() {
  ClearText();
  Heading("Water/Sand");
  Draw({9, 31}, kField, ' ');
  Draw({3, 29}, kField, kBall);
  Draw({6, 8}, kWater, "\xDB\xDB\xDB\xDB\xDC\xDC");
  Draw({7, 8}, kWater, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB");
  Draw({8, 9}, kWater, "\xDF\xDF\xDF\xDF");
  Draw({5, 26}, kSand, "\xDB\xDB\xDB\xDB\xDF\xDF\xDF");
  Draw({6, 25}, kSand, "\xDC\xDB\xDB\xDB\xDB\xDF\xDF\xDF");
  Paragraph(13, {"Blue is water and brown is sand."});
  Paragraph(14, {"A ball that rolls into the water is dropped back on the spot where it",
                 "went in, and you take a penalty of one stroke. The game beeps to tell you",
                 "so and writes the penalty in a message on the top line of the hole."});
  Prompt(19, "Press Enter for Water demonstration");
  if (!PageWait()) return false;
  Run({3, 29}, {3, 9}, 25);
  Run({4, 8}, {5, 8}, 25);
  Draw({6, 8}, kBallInWater, kBall);
  SendText("\a");
  Pause(250);
  Draw({6, 8}, kBallInWater, ' ');
  Draw({5, 8}, kField, kBall);
  Pause(1000);
  Draw({5, 9}, kField, kHorizontal);
  Paragraph(17, {"Now let us see how the ball reacts to sand."});
  Prompt(19, "Press Enter for Sand demonstration ");
  if (!PageWait()) return false;
  Run({5, 8}, {5, 25}, 25);
  Draw({5, 26}, kBallInSand, kBall);
  // Over the spent prompt; the next one gets the row below.
  Paragraph(18, {"Sand stops the ball almost at once, how soon depends on its speed. A",
                 "ball lying in the sand has to be hit rather hard to get it out again."});
  Pause(500);
  Prompt(20, "Press Enter for Hills");
  return PageWait();
}

bool HillsPage() {
  ClearText();
  ClearPicture();
  Heading("Hills");
  Draw({3, 10}, kSymbol, "\x10\x10   \x11\x11");
  Draw({4, 9}, kSymbol, "\x10\x10   \x11\x11\x11");
  Draw({5, 8}, kSymbol, "\x1F\x1F\x1F\x1F  \x11\x11");
  Draw({6, 10}, kSymbol, "\x1F\x1F\x1F  \x11\x11");
  Draw({5, 31}, kField, kBall);
  Draw({5, 30}, kField, kHorizontal);
  Paragraph(13, {"The arrows are hills. The hills in the picture slope to the left, to the",
                 "right and down; the arrow always points downhill."});
  Write({15, 5}, {{kSymbol, "\x10"}, {kTextColour, "=DownHill Right   "},
                  {kSymbol, "\x11"}, {kTextColour, "=DownHill Left   "},
                  {kSymbol, "\x1E"}, {kTextColour, "=DownHill Top   "},
                  {kSymbol, "\x1F"}, {kTextColour, "=DownHill Bottom"}});
  Paragraph(16, {"Hills change the speed and the direction of a rolling ball. A slow ball",
                 "that crosses a hill pointing south (down) on its way east is pulled south,",
                 "down the slope; a fast ball rolls on and is not affected."});
  Prompt(20, "Press Enter for Demonstration ");
  if (!PageWait()) return false;
  // West over two left-pointing cells, then the down slope takes the ball south.
  Run({5, 31}, {5, 16}, 25);
  BallStep({5, 15}, 25, kSymbol, kLeftArrow);
  BallStep({5, 14}, 25, kSymbol, kLeftArrow);
  Run({5, 13}, {5, 12}, 25);
  BallStep({5, 11}, 25, kSymbol, kDownArrow);
  BallStep({5, 10}, 65, kSymbol, kDownArrow);
  BallStep({6, 10}, 65, kSymbol, kDownArrow);
  Draw({7, 10}, kField, kBall);
  Prompt(20, "Press Enter for Hole          ");
  return PageWait();
}

bool HolePage() {
  ClearPicture();
  ClearText();
  Draw({4, 7}, kField, kBall);
  Draw({4, 8}, kField, '-');
  Draw({4, 28}, kSymbol, kCup);
  for (int row = 3; row <= 5; ++row) Draw({row, 32}, kGrey, '\xDB');
  Heading("Hole");
  Paragraph(13, {"The O on the right is the cup: the goal on every hole."});
  BlinkingArrow({4, 25}, "\xC4\xC4>", 3000);
  Paragraph(14, {"But a ball hit too hard jumps right over the cup and rolls on. Press",
                 "Enter for an example."});
  if (!PageWait()) return false;
  // Over the cup into the wall, back, and down.
  Run({4, 7}, {4, 27}, 25);
  BallStep({4, 28}, 25, kSymbol, kCup);
  Run({4, 29}, {4, 31}, 25);
  BallStep({4, 30}, 25);
  Draw({4, 29}, kField, kBall);
  Pause(60);
  Draw({4, 29}, kField, ' ');
  Pause(25);
  Draw({4, 28}, kGrey, kBall);
  Pause(60);
  Draw({4, 28}, kSymbol, kCup);
  Paragraph(16, {"The ball was too fast: it jumped the cup, bounced off the wall and came",
                 "back: a hole in one!"});
  Paragraph(18, {"The ball has to roll right over the cup to drop in. It never drops from",
                 "the block next to the cup, nor from the cup's edge."});
  Prompt(20, "Press Enter for Hints/Tips    ");
  return PageWait();
}

// The game's putt strength box in small: 48 empty cells between its sides, the title in its
// top line and the tick marks under the bar at the same places.
constexpr int kBarLeftCol = 3;
constexpr int kBarRightCol = 52;
constexpr int kBarTitleCol = 21;
constexpr std::string_view kBarTitle = " Putt Strength ";
constexpr int kBarTicks[] = {4, 11, 19, 27, 35, 43, 51};

void DrawStrengthBar() {
  AnsiPiece top;
  top.AddColour(kBarLines).AddPosition(19, kBarLeftCol).Add('\xDA');
  for (int col = kBarLeftCol + 1; col < kBarTitleCol; ++col) top.Add(kHorizontal);
  top.AddColour(kBarInside).Add(kBarTitle).AddColour(kBarLines);
  for (int col = kBarTitleCol + static_cast<int>(kBarTitle.size()); col < kBarRightCol; ++col)
    top.Add(kHorizontal);
  SendText(top.Add('\xBF').View());
  Write({20, kBarLeftCol}, {{kBarLines, "\xB3"},
                            {kBarInside, kSpaces.substr(0, kBarRightCol - kBarLeftCol - 1)},
                            {kBarLines, "\xB3"}});
  AnsiPiece bottom;
  bottom.AddColour(kBarLines).AddPosition(21, kBarLeftCol).Add('\xC0');
  for (int col = kBarLeftCol + 1; col < kBarRightCol; ++col) {
    bool tick = false;
    for (int tickCol : kBarTicks) tick = tick || col == tickCol;
    bottom.Add(tick ? '\xC1' : kHorizontal);
  }
  SendText(bottom.Add('\xD9').View());
}

bool HintsPage() {
  ClearPicture();
  ClearText();
  Heading("Hints/Tips");
  Paragraph(13, {"The swing on the ball is controlled with the strength bar."});
  DrawStrengthBar();
  Paragraph(14, {"One press of the Space Bar starts the bar."});
  Pause(6500);
  for (int col = 4; col <= 24; ++col) {
    Draw({20, col}, kBarInside, kBarCell);
    Pause(40);
  }
  Paragraph(15, {"A second press stops it. This hit, at almost half strength, would roll",
                 "the ball about twice the length of the hole if nothing stood in its way."});
  Prompt(18, "Press Enter for More");
  return PageWait();
}

bool MoreHintsPage() {
  ClearText(kLastPageTextRow);
  Paragraph(13, {"Look out for blocks that are half water and half green, or half sand and",
                 "half green, like these:"});
  Write({14, 27}, {{kWater, " \xDC\xDF "}, {kTextColour, " water   "},
                   {kSand, " \xDC\xDF "}, {kTextColour, " sand"}});
  Paragraph(15, {"The ball jumps such blocks, because the obstacle does not fill the whole",
                 "block; so the ball may seem to roll right through them."});
  Paragraph(18, {"Choose a direction for the ball before every hit. If you do not, the",
                 "stroke counts without the ball moving, or the ball rolls off in the",
                 "direction of the previous roll.",
                 "So always select a direction before hitting Space Bar.  Have Fun!"});
  return PageWait();
}

using Page = bool (*)();
const Page kPages[] = {StartingPadPage, WallsPage,  TunnelsPage, WaterSandPage,
                       HillsPage,       HolePage,   HintsPage,   MoreHintsPage};

}  // namespace

void ShowInstructions() {
  for (std::string_view part : InstructionScreen) SendText(part);
  DrawStatusBar();
  InPlay = false;
  if (PageWait())
    for (Page page : kPages)
      if (!page()) break;
  SendText(CSI + "0m" + CSI + "2J");
}
