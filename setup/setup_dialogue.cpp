/*
 * Asks the sysop a fixed series of questions on one drawn screen and turns the typed answers into
 * a node's configuration file and, if wanted, a file of delay pairs. SetwickMain drives it: it
 * draws the screen, keeps a copy, calls the question functions in order, builds the file texts
 * from the collected answers and writes them. The questions share one input line and four help
 * rows, so each must overwrite what the one before it left there. The kept copy repairs cells
 * outside that area when a long answer runs over them, so it has to be taken before the first
 * question. Both outcomes end in CloseScreen, which does not return.
 */
#include "setup/setup_dialogue.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "platform/line_input.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "platform/text_file.h"
#include "screen/ansi_screen.h"

namespace {

// PC colours of the dialogue.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kGrey = 7, kYellow = 14, kWhite = 15;
constexpr int kPanel = kGrey;  // the dialogue panel's background

// Screen positions count from 1. Prompts start one cell inside the input box's free width, so
// column 12 is the base for the answer columns passed to ReadAnswer.
constexpr int kPromptRow = 12, kPromptCol = 12;
constexpr int kHelpFirstRow = 14, kHelpLastRow = 17;
// The free width inside the input box and the panel, which each new line overwrites.
constexpr int kInputFirstCol = 11, kInputLastCol = 67;
constexpr int kPanelFirstCol = 9, kPanelLastCol = 69;

constexpr char kField = '\xb1';  // the input field's shaded cell

// Holds a view, not a copy: the text must outlive the call that draws it. A temporary string in
// the argument list does, since it lives until the whole call expression ends.
struct Piece {
  std::string_view text;
  int fg;
};

struct SetupDialogueState {
  // The opening screen as drawn: where a long answer's echo ran on over the boxes or the
  // shading, its cells are put back from here.
  AnsiScreen openingScreen;
};
ProgramState<SetupDialogueState> setupDialogueState;
// Bound to the state object defined just above it; the two must stay in this order, as
// namespace-scope variables of one file are initialised from top to bottom.
AnsiScreen& openingScreen = setupDialogueState->openingScreen;

// True for the cells the questions write over anyway: the input line and the help area.
bool InsideDialogue(int col, int row) {
  // The box and the help area have different widths, and row 13 between them belongs to neither,
  // so an echo that reaches it is repaired.
  if (row == kPromptRow) return col >= kInputFirstCol && col <= kInputLastCol;
  return row >= kHelpFirstRow && row <= kHelpLastRow && col >= kPanelFirstCol &&
         col <= kPanelLastCol;
}

// The answer typed in the field that starts at (col, row), echoed in fg on the panel.
std::string ReadAnswer(int col, int row, int fg) {
  LocalCursorTo(col, row);
  const std::string answer = ReadLocalLine(fg, kPanel);
  // Turns the 1-based position into a running cell number, so that an answer wrapping onto the
  // next row is followed by simple counting. The end is capped at the last cell of the screen,
  // which keeps At() within the grid.
  const int start = (row - 1) * AnsiScreen::kColumns + col - 1;
  const int end = std::min<int>(start + static_cast<int>(answer.size()),
                                AnsiScreen::kColumns * AnsiScreen::kRows);
  for (int cell = start; cell < end; ++cell) {
    const int cellCol = cell % AnsiScreen::kColumns + 1, cellRow = cell / AnsiScreen::kColumns + 1;
    // A seven-character answer at column 63 of row 12 covers columns 63 to 69: 63 to 67 are left
    // for the next prompt to overwrite, 68 and 69 are restored from the copy.
    if (InsideDialogue(cellCol, cellRow)) continue;
    const AnsiScreen::Cell& was = openingScreen.At(cellCol, cellRow);
    // The attribute's low four bits are the foreground and the next three the background; the top
    // bit is masked off.
    LocalWrite(cellCol, cellRow, was.attribute & 0x0F, (was.attribute >> 4) & 0x07,
               std::string(1, static_cast<char>(was.glyph)));
  }
  return answer;
}

void BlankHelpRow(int row) {
  LocalWrite(kPanelFirstCol, row, kBlack, kPanel,
             std::string(kPanelLastCol - kPanelFirstCol + 1, ' '));
}

// Pieces from (col, row) on, cut at lastCol (a long node number must not break the box).
void WritePieces(int col, int row, std::initializer_list<Piece> pieces,
                 int lastCol = kPanelLastCol) {
  for (const Piece& piece : pieces) {
    if (col > lastCol) break;
    // The break above guarantees room for at least one cell, so the length is never negative. With
    // col 60 and lastCol 67 a ten-character piece shows 8 characters; col then moves on by the
    // full 10 to 70, which stops the loop before the next piece.
    LocalWrite(col, row, piece.fg, kPanel,
               piece.text.substr(0, static_cast<std::size_t>(lastCol - col + 1)));
    col += static_cast<int>(piece.text.size());
  }
}

// A help row, blanked across the panel first so that nothing of the previous one stays.
void HelpRow(int row, int col, std::initializer_list<Piece> pieces) {
  BlankHelpRow(row);
  WritePieces(col, row, pieces);
}
// The second argument is a colour here but a column in the overload above; only the third
// argument, plain text or a braced list, selects between them.
void HelpRow(int row, int fg, std::string_view text) { HelpRow(row, kPromptCol, {{text, fg}}); }

// Blanks the 57 cells of the box and cuts at its inner edge rather than at the wider panel edge
// that WritePieces uses by default.
void PromptRow(std::initializer_list<Piece> pieces) {
  LocalWrite(kInputFirstCol, kPromptRow, kWhite, kPanel,
             std::string(kInputLastCol - kInputFirstCol + 1, ' '));
  WritePieces(kPromptCol, kPromptRow, pieces, kInputLastCol);
}
void Prompt(std::string_view text) { PromptRow({{text, kWhite}}); }

std::string Fields(int count) { return std::string(static_cast<std::size_t>(count), kField); }

// The answer column follows from the prompt's length: 51 characters before the shaded cell,
// starting at column 12, put the field at 63. Rewording a prompt means recounting the column given
// to ReadAnswer; the other questions depend on the same sum.
std::string AskBbsType() {
  Prompt("Select your BBS userfile type from the list below: \xb1");
  HelpRow(14, 11,
          {{"(", kWhite}, {"1", kYellow}, {")-QBBS/RA  (", kWhite}, {"2", kYellow},
           {")-PCB 12.x    (", kWhite}, {"3", kYellow}, {")-PCB 14.x ", kWhite}, {"(", kWhite},
           {"4", kYellow}, {")-Wildcat 2.x ", kWhite}});
  HelpRow(15, 11,
          {{"(", kWhite}, {"5", kYellow}, {")-Spitfire (", kWhite}, {"6", kYellow},
           {")-Wildcat 3.x ", kWhite}, {"(", kWhite}, {"7", kYellow}, {")-WWIV", kWhite},
           {" (", kWhite}, {"9", kYellow}, {")-DOOR32", kWhite}});
  HelpRow(16, kPromptCol,
          {{"Note", kYellow}, {": If you do not run one of these BBS types you must", kBlack}});
  HelpRow(17, kBlack, "use a converter to create one of the above Userfiles.");
  return ReadAnswer(63, kPromptRow, kBlack);
}

std::string AskNode() {
  Prompt("Enter node number this config file will be used for: \xb1");
  HelpRow(14, 10, {{"    Valid node numbers are 1 through 9. Enter the NODE    ", kBlack}});
  HelpRow(15, 10, {{"    NUMBER ONLY. Repeat Setwick.exe for each node and     ", kBlack}});
  HelpRow(16, 10, {{"    change this number, comport, userfile, accordingly.   ", kBlack}});
  HelpRow(17, kWhite, "   Please read Tevoran.doc for full details on this.   ");
  return ReadAnswer(65, kPromptRow, kBlack);
}

// The 24 characters before the field put it at column 36, and its 30 shaded cells end at 65,
// inside the box. The shading does not limit the length of the answer.
std::string AskPath() {
  Prompt("Enter path to userfile: " + Fields(30));
  HelpRow(14, 14, {{"   Example: \"C:\\RA\"    --> path to Dorinfo1.def     ", kWhite}});
  HelpRow(15, kBlack, "I need PATH ONLY to the userfile written by your BBS   ");
  HelpRow(16, kBlack, "Software. Please read the section in \"Tevoran.doc\" on  ");
  HelpRow(17, kBlack, "\"Setwick.exe\" for more information if you are not sure.");
  return ReadAnswer(36, kPromptRow, kBlack);
}

std::string AskPort() {
  Prompt("Please Enter the ComPort you are using [COM1-COM4]: \xb1");
  HelpRow(14, kWhite, "      Tevoran has support for Com1 through Com4          ");
  HelpRow(15, kWhite, "      Enter only the number. [1, 2, 3, or 4]           ");
  BlankHelpRow(16);
  BlankHelpRow(17);
  return ReadAnswer(64, kPromptRow, kBlack);
}

// Just pressing Enter gives an empty answer, which NodeConfigContents writes as "NO".
std::string AskLockedRate() {
  Prompt("If you lock your ComPort enter locked rate here: " + Fields(5));
  HelpRow(14, kWhite, "Since locked bauds usually use modem buffers which can");
  HelpRow(15, kWhite, "cause action problems on slower modems I suggest you do");
  HelpRow(16, kWhite, "not lock it. However, if you must lock it for the game ");
  HelpRow(17, kWhite, "to work, put your locked rate above. Else, hit Enter ");
  return ReadAnswer(61, kPromptRow, kBlack);
}

// Here the answer is typed in the help area, not in the input box: the 18-character label from
// column 12 puts the field at column 30 of row 14.
std::string AskBbsName() {
  Prompt("Enter The name of your Bulletin Board                  ");
  HelpRow(14, kWhite, "     Board Name:  " + Fields(36));
  HelpRow(15, kYellow, "                  The Fairway Lounge BBS");
  BlankHelpRow(16);
  BlankHelpRow(17);
  return ReadAnswer(30, 14, kBlack);
}

// Both fields are drawn before either is read, so the sysop sees the two together. The labels are
// padded to the same 18 characters, which is why both answers start at column 30.
void AskBulletins(SetwickAnswers& answers) {
  Prompt("Enter Full Path and FileName of Bulletins to create:   ");
  HelpRow(14, kWhite, "  ANSI Bulletin:  " + Fields(36));
  HelpRow(15, kYellow, "        Example:  C:\\RA\\TXTFILES\\VUZORI.ANS               ");
  HelpRow(16, kWhite, "  ASCII Bulletin: " + Fields(36));
  HelpRow(17, kYellow, "        Example : C:\\RA\\TXTFILES\\VUZORI.ASC               ");
  answers.ansiBulletin = ReadAnswer(30, 14, kBlack);
  answers.asciiBulletin = ReadAnswer(30, 16, kBlack);
}

bool AskSetSpeeds() {
  Prompt("Enter the Delay Rate (1 to 32767) for each Baud Rate ");
  HelpRow(14, kBlack, "This part is optional. If you are happy with the delay ");
  HelpRow(15, kBlack, "rate then answer \"N\" below. If you wish to manually set");
  HelpRow(16, kBlack, "the delay rate for Ball speed and Curve Bar speed then ");
  HelpRow(17, kPromptCol,
          {{"answer \"Y\"es. ", kBlack}, {"Do you wish to set Ball and Bar Speed? \xb1 ", kWhite}});
  // The two pieces before the field are 14 and 39 characters long, so it lies at 12 + 14 + 39 =
  // 65. Only a single "Y" or "y" agrees; an empty answer or "Yes" spelled out counts as no.
  const std::string answer = ReadAnswer(65, 17, kYellow);
  return answer == "Y" || answer == "y";
}

// The order fixes the index into ball and bar, and so the line order of the delay file. Each label
// is 12 characters wide, which keeps the two fields of the row in place for every speed.
constexpr std::array<std::string_view, 8> kSpeedLabels = {
    "Local Play: ", "1200 Baud : ", "2400 Baud : ", "9600 Baud : ",
    "14400 Baud: ", "16800 Baud: ", "19200 Baud: ", "38400 Baud: "};

void AskSpeeds(SetwickAnswers& answers) {
  HelpRow(14, kRed, "Please remember...The higher the number the more Delay ");
  HelpRow(15, kRed, "If you are unsure of what numbers to use Please read   ");
  HelpRow(16, kRed, "the file \"Tevoran.Doc\" for details!                    ");
  HelpRow(17, kBlack, "                       Press Enter                     ");
  LocalCursorTo(kPromptCol, 17);
  // Other keys are read and dropped until Enter, so the warning stays up until it is acknowledged.
  while (WaitLocalKeyByte() != '\r') {
  }
  BlankHelpRow(16);
  BlankHelpRow(17);
  HelpRow(14, kYellow, "               Ball Speed   Curve Bar Speed            ");
  BlankHelpRow(15);
  for (std::size_t i = 0; i < kSpeedLabels.size(); ++i) {
    // Redrawn for each speed, which also wipes the two previous answers. Six spaces and a
    // 12-character label lead to column 30; five shaded cells and ten spaces more lead to 45.
    HelpRow(16, kWhite,
            "      " + std::string(kSpeedLabels[i]) + Fields(5) + "          " + Fields(5) +
                "                 ");
    answers.ball[i] = ReadAnswer(30, 16, kBlack);
    answers.bar[i] = ReadAnswer(45, 16, kBlack);
  }
}

// "COM" and the port number; a port typed with its "COM" already keeps only one. A device named
// by its path ("/dev/ttyUSB4") is written as it stands.
std::string PortLine(const std::string& port) {
  if (port.starts_with('/')) return port;
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  const bool typedCom = port.size() >= 3 && upper(port[0]) == 'C' && upper(port[1]) == 'O' &&
                        upper(port[2]) == 'M';
  // "2", "COM2" and "com2" all give "COM2"; an empty answer gives "COM" alone.
  return "COM" + (typedCom ? port.substr(3) : port);
}

// Line 3: the type digit and the drop file's path and name. The directory gets a "/" unless it
// already ends in a separator; an empty one leaves the bare name, looked up in the door's
// current directory. Type 8 (and any answer not listed) is no drop file: the bare directory.
std::string DropFileLine(const std::string& type, const std::string& path) {
  std::string directory = path;
  if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"1", "dorinfo1.def"}, {"2", "PCBoard.sys"}, {"3", "pcboard.sys"},
      {"4", "Callinfo.bbs"}, {"5", "sfdoors.dat"}, {"6", "door.sys"},
      {"7", "chain.txt"},    {"9", "door32.sys"}};
  // The answer must equal the digit exactly. Type "1" with path "C:\RA" gives "1
  // C:\RA/dorinfo1.def".
  for (const auto& [digit, name] : kNames)
    if (type == digit) return type + " " + directory + std::string(name);
  return directory;
}

void WritingMessage(std::string_view fileText, std::string_view tail) {
  PromptRow({{"   Writing ", kYellow}, {fileText, kBlack}, {tail, kYellow}});
}

// Returns false when the file cannot be created or the final Commit fails; until that Commit the
// file under this name keeps its old contents.
bool WriteFileLines(const std::string& path, const std::string& contents) {
  RemoveLeftoverTemporaries(path, kUnlockedLeftoverAgeSeconds);  // of a setwick killed mid-write
  TextFileWriter writer;
  if (!writer.Create(path)) return false;
  writer.Write(contents);
  return writer.Commit();
}

// The pause comes first so that the last message can be read. Colours are then reset to grey on
// black, and 25 line feeds from the bottom row scroll the dialogue away. Callers rely on this not
// returning and have no return after it.
[[noreturn]] void CloseScreen(int code) {
  Pause(2000);
  ConsoleWrite("\x1b[0;37;40m");
  LocalCursorTo(1, 25);
  ConsoleWrite(std::string(25, '\n'));
  EndProgram(code);
}

}  // namespace

std::string NodeConfigFileName(const std::string& node) { return "tevoran" + node + ".cfg"; }

std::string NodeConfigContents(const SetwickAnswers& a) {
  const std::string lines[8] = {PortLine(a.port),
                                a.lockedRate.empty() ? "NO" : a.lockedRate,
                                DropFileLine(a.bbsType, a.path),
                                a.ansiBulletin.empty() ? "VuZori.ans" : a.ansiBulletin,
                                a.asciiBulletin.empty() ? "VuZori.asc" : a.asciiBulletin,
                                "",
                                "",
                                a.bbsName};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// One "ball,bar" pair per line in the order of kSpeedLabels: answers 500 and 300 become "500,300",
// two empty ones just ",".
std::string DelayFileContents(const SetwickAnswers& a) {
  std::string text;
  for (std::size_t i = 0; i < a.ball.size(); ++i) text += a.ball[i] + "," + a.bar[i] + "\r\n";
  return text;
}

// Assembled at program start, because the switch usage in the middle comes from a function call.
// The exit codes listed here must be kept in step with the calls that end the program in
// SetwickMain.
const ProgramInfo SetwickInfo = {"setwick", R"(Usage: setwick
       setwick --help | --version

The configuration utility, run by the sysop at the console in the game
directory (it needs a terminal), once for every node. One screen of questions
(the BBS type, the node number, the drop file's directory, the COM port or the
node's device, a locked rate, the board's name, the bulletins' paths, the
animation pauses) writes tevoran<node>.cfg and, when the pauses are set,
delay.dat, each replaced whole.

)" + InfoSwitchUsage() + R"(
Exit codes: 0 when it ends with the files written (or its terminal is gone); 1
without a terminal, or when a file could not be written (the old one stays); 2
for a switch it does not know.

The sysop's manual is Tevoran.doc, in /usr/share/doc/tevoran/ or in the game
directory of the release archive; the manual page is setwick(8).
)"};

int SetwickMain(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--")) RefuseParameter(argv[i], "setwick");
  if (!LocalConsoleAvailable()) {
    WriteErrorLine("setwick: the configuration utility needs a terminal to ask its questions on.");
    EndProgram(1);
  }
  for (std::string_view part : SetwickScreen) ConsoleWrite(part);
  // Taken after the whole opening screen is drawn and before any question: later, the copy would
  // hold prompt text, and ReadAnswer would put that back as background.
  openingScreen = LocalScreen();
  LocalShowCursor(true);

  SetwickAnswers answers;
  answers.bbsType = AskBbsType();
  answers.node = AskNode();
  answers.path = AskPath();
  answers.port = AskPort();
  answers.lockedRate = AskLockedRate();
  answers.bbsName = AskBbsName();
  AskBulletins(answers);
  answers.setSpeeds = AskSetSpeeds();
  if (answers.setSpeeds) AskSpeeds(answers);

  const std::string shownName = "Tevoran" + answers.node + ".cfg";
  WritingMessage(shownName + " ", "with your information now...   ");
  // Clears the last question's help, or the speed table, so that the results on rows 16 and 17
  // stand on an empty panel.
  for (int row = kHelpFirstRow; row <= kHelpLastRow; ++row) BlankHelpRow(row);
  // A failure here ends the program before the delay file is touched.
  if (!WriteFileLines(NodeConfigFileName(answers.node), NodeConfigContents(answers))) {
    WritePieces(25, 16, {{shownName + " could not be written!", kRed}});
    CloseScreen(1);
  }
  WritePieces(25, 16, {{shownName + " Written Successfully", kBlue}});
  Pause(250);
  // Without the sysop's "Y" an existing delay.dat stays as it is. If writing it fails, the exit
  // code is 1 although the node's configuration has already been replaced.
  if (answers.setSpeeds) {
    WritingMessage("Delay.dat ", "with your information now...     ");
    if (!WriteFileLines("delay.dat", DelayFileContents(answers))) {
      WritePieces(25, 17, {{"Delay.dat could not be written!", kRed}});
      CloseScreen(1);
    }
    WritePieces(25, 17, {{"Delay.dat Written Successfully  ", kBlue}});
  }
  CloseScreen(0);
}
