/*
 * Keeps each hole's strokes and par and shows the result on the scorecard. ShowScoreCard sends the
 * card, lets FillScoreCard write the figures and waits for Enter. FillScoreCard reads the pars
 * afresh from the hole files of CourseNumber, takes the strokes from HoleScores, which PlayHole
 * fills, and writes at fixed positions, so the card must already be on screen.
 */
#include "golf/scorecard.h"

#include "course/hole_file.h"
#include "platform/program_state.h"
#include "runtime/clock.h"
#include "runtime/key_wait.h"
#include "runtime/terminal_output.h"

namespace {
// Each array has one slot more than there are holes, so a hole number serves directly as index.
struct ScoreCardState {
  std::array<int16_t, kHolesPerCourse + 1> HoleScores{};
  std::array<ParEntry, kHolesPerCourse + 1> ParTable;
  std::array<std::string, kHolesPerCourse + 1> ScoreTexts;
};
ProgramState<ScoreCardState> scoreCardState;
}  // namespace

std::array<int16_t, kHolesPerCourse + 1>& HoleScores = scoreCardState->HoleScores;
std::array<ParEntry, kHolesPerCourse + 1>& ParTable = scoreCardState->ParTable;
std::array<std::string, kHolesPerCourse + 1>& ScoreTexts = scoreCardState->ScoreTexts;

namespace {

// Six columns a hole: hole 1 stands in column 13, hole 9 in column 61.
int FigureColumn(int hole) { return 13 + 6 * (hole - 1); }

// With par 36, a score of 38 gives 2 over and 33 gives 3 under.
std::string ResultSentence(int score, int par) {
  if (score == par) return "Even Par for this course.  Good Game.";
  if (score > par) return std::to_string(score - par) + " stroke(s) Over Par for this course.";
  return std::to_string(par - score) + " stroke(s) Under Par for this course.";
}

}  // namespace

ParEntry HoleParEntry(const HoleHeader& header) {
  ParEntry entry;
  entry.text = header.ParText.substr(0, 1);
  // An empty field counts as a blank, which gives par 0; a field "45" keeps "4" and counts 4.
  const char digit = entry.text.empty() ? ' ' : entry.text[0];
  entry.par = static_cast<int16_t>((digit >= '0' && digit <= '9') ? digit - '0' : 0);
  return entry;
}

void FillScoreCard() {
  InPlay = false;
  std::string courseName;
  for (int hole = 1; hole <= kHolesPerCourse; ++hole) {
    HoleHeader header;
    // A hole file that cannot be read leaves its par cell empty and counts par 0.
    ParTable[hole] = ParEntry{};
    if (!ReadHoleHeader(CourseNumber, std::to_string(hole), header)) continue;
    // The last readable hole file decides the name; it stays empty when none can be read.
    courseName = header.CourseName;
    ParTable[hole] = HoleParEntry(header);
  }
  int parTotal = 0, scoreTotal = 0;
  for (int hole = 1; hole <= kHolesPerCourse; ++hole) {
    const std::string col = std::to_string(FigureColumn(hole));
    ScoreTexts[hole] = HoleScores[hole] == 0 ? "*" : std::to_string(HoleScores[hole]);
    SendText(CSI + "0;30;47m" + CSI + "11;" + col + "H" + ParTable[hole].text);
    SendText(CSI + "1;37;47m" + CSI + "13;" + col + "H" + ScoreTexts[hole]);
    parTotal += ParTable[hole].par;
    scoreTotal += HoleScores[hole];
  }
  SendText(CSI + "1;37;47m" + CSI + "11;69H" + std::to_string(parTotal));
  SendText(CSI + "1;33;47m" + CSI + "13;69H" + std::to_string(scoreTotal));
  SendText(CSI + "0;1;37;47m" + CSI + "5;40H" + courseName);
  SendText(CSI + "0;30;47m" + CSI + "16;15HYour score is " + ResultSentence(scoreTotal, parTotal));
}

void ShowScoreCard() {
  for (std::string_view part : ScoreCardScreen) SendText(part);
  FillScoreCard();
  do {
    GetKey();
  } while (LastKey != '\r');
}
