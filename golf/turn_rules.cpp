#include "golf/turn_rules.h"

#include <array>
#include <cstdint>

#include "course/cell_look.h"
#include "course/hole_file.h"
#include "golf/ball_state.h"
#include "golf/hole_display.h"
#include "platform/platform.h"
#include "platform/program_state.h"
#include "runtime/terminal_output.h"

namespace {

// ---- The language of the rule tables -------------------------------------------------------
// Each row reads as its rule is worded: R(a, b) is the cell a columns right of and b rows below
// the reference cell R; a cell is free when it holds "GR" or a slope code.

struct Offset {
  int a = 0;
  int b = 0;
};
constexpr Offset R(int a, int b) { return Offset{a, b}; }

enum class Test : uint8_t {
  kNone,  // an unused place in a row: always holds
  kIs,
  kIsNot,
  kFree,
  kSlope,
  kBallOnRow,
  kRColumnAtLeast,
  kRColumnAtMost,
};

constexpr int kMaxCodes = 5;
struct CellTest {
  Test kind = Test::kNone;
  Offset at;
  int number = 0;  // row or column of the position tests
  std::array<std::string_view, kMaxCodes> codes{};
  int codeCount = 0;
  CodeSet codeSet = 0;  // the codes as a set of code numbers, made at compile time by CellIn
};

// The tables are made at compile time, where the throw cannot stand: a table naming a code that
// is no terrain code fails to compile.
constexpr CodeNumber TerrainCodeNumber(std::string_view code) {
  const CodeNumber number = CodeNumberOf(code);
  if (number < kFirstTerrainCode) throw "not a terrain code";
  return number;
}

enum class Join : uint8_t { kAlone, kBoth, kEither };
struct Clause {
  CellTest first;
  CellTest second;
  Join join = Join::kAlone;
};

template <typename... Codes>
constexpr CellTest CellIn(Test kind, Offset at, Codes... codes) {
  static_assert(sizeof...(codes) <= kMaxCodes);
  CellTest test{kind, at, 0, {std::string_view(codes)...}, static_cast<int>(sizeof...(codes))};
  for (int i = 0; i < test.codeCount; ++i)
    test.codeSet |= CodeBit(TerrainCodeNumber(test.codes[i]));
  return test;
}

// "R+(a,b) is X", "... is X or Y", "... is X, Y or Z".
template <typename... Codes>
constexpr Clause Is(Offset at, Codes... codes) {
  return Clause{CellIn(Test::kIs, at, codes...), {}, Join::kAlone};
}
// "R+(a,b) is not X".
template <typename... Codes>
constexpr Clause IsNot(Offset at, Codes... codes) {
  return Clause{CellIn(Test::kIsNot, at, codes...), {}, Join::kAlone};
}
// "R+(a,b) is neither X nor Y".
constexpr Clause IsNeither(Offset at, const char* x, const char* y) { return IsNot(at, x, y); }
// "R+(a,b) is free".
constexpr Clause IsFree(Offset at) { return Clause{CellIn(Test::kFree, at), {}, Join::kAlone}; }
// "R+(a,b) and R+(c,d) are both X".
constexpr Clause BothAre(Offset x, Offset y, const char* code) {
  return Clause{CellIn(Test::kIs, x, code), CellIn(Test::kIs, y, code), Join::kBoth};
}
// "R+(a,b) and R+(c,d) are both slope codes".
constexpr Clause BothSlopes(Offset x, Offset y) {
  return Clause{CellIn(Test::kSlope, x), CellIn(Test::kSlope, y), Join::kBoth};
}
// "neither R+(a,b) nor R+(c,d) is X".
constexpr Clause NeitherIs(Offset x, Offset y, const char* code) {
  return Clause{CellIn(Test::kIsNot, x, code), CellIn(Test::kIsNot, y, code), Join::kBoth};
}
// "at least one of: ...; ...".
constexpr Clause AtLeastOneOf(Clause x, Clause y) {
  return Clause{x.first, y.first, Join::kEither};
}
// "the ball is on row n".
constexpr Clause BallOnRow(int row) {
  return Clause{CellTest{Test::kBallOnRow, {}, row, {}, 0}, {}, Join::kAlone};
}
// "R's column is n or more", "R's column is n or less".
constexpr Clause RColumnAtLeast(int col) {
  return Clause{CellTest{Test::kRColumnAtLeast, {}, col, {}, 0}, {}, Join::kAlone};
}
constexpr Clause RColumnAtMost(int col) {
  return Clause{CellTest{Test::kRColumnAtMost, {}, col, {}, 0}, {}, Join::kAlone};
}

constexpr std::string_view kUnchanged = "unchanged";
constexpr std::string_view kTunnel = "tunnel";

constexpr int kMaxClauses = 3;
struct TurnRule {
  int Row;
  std::array<Clause, kMaxClauses> When;  // all must hold
  std::string_view Result;               // a direction, kUnchanged or kTunnel
  int Shift = 0;                         // diagonal tables: where the next run starts
  // What Result says, read at compile time.
  bool Tunnel = Result == kTunnel;
  bool Unchanged = Result == kUnchanged;
  int ResultNumber = DirectionNumberOf(Result);  // -1 for kUnchanged and kTunnel
};

// ---- The rule tables -----------------------------------------------------------------------
// "N", "S", "E", "W": every matching row sets the direction, so the last one wins.

constexpr TurnRule kNorthRules[] = {
    {1, {Is(R(0, -1), "WL"), IsNeither(R(-1, -1), "Lg", "Gl")}, "S"},
    {2, {Is(R(-1, -1), "WL"), IsNeither(R(0, -1), "Lg", "Gl")}, "S"},
    {3, {BothAre(R(0, -1), R(-1, -1), "WL")}, "S"},
    {4, {Is(R(-1, 0), "Lg"), Is(R(-2, 0), "WL")}, "E"},
    {5, {Is(R(-1, 0), "Lg"), Is(R(0, -1), "WL")}, "E"},
    {6, {Is(R(-1, -1), "WL"), Is(R(0, 0), "Lg")}, "W"},
    {7, {Is(R(-1, 0), "WL"), Is(R(0, 0), "Lg")}, "W"},
    {8, {Is(R(-1, 0), "Lg"), Is(R(0, 0), "WL")}, "W"},
    {9, {Is(R(-2, 0), "Lg"), Is(R(-1, -1), "WL")}, "E"},
    {10, {BothAre(R(-1, 0), R(-1, -1), "Lg")}, "S"},
    {11, {BothAre(R(-1, 0), R(-1, -1), "Gl")}, "S"},
    {12, {BallOnRow(2)}, "S"},
};

constexpr TurnRule kSouthRules[] = {
    {1, {Is(R(-1, 1), "WL"), IsNeither(R(0, 1), "Gl", "Lg")}, "N"},
    {2, {BothAre(R(0, 1), R(-1, 1), "WL")}, "N"},
    {3, {Is(R(-1, 1), "Gl"), Is(R(0, 1), "WL")}, "W"},
    {4, {Is(R(0, 1), "Lg"), Is(R(1, 0), "Gl")}, "W"},
    {5, {Is(R(0, 1), "Lg"), Is(R(1, 0), "WL")}, "W"},
    {6, {Is(R(-1, 1), "WL"), Is(R(-2, 1), "Gl")}, "W"},
    {7, {Is(R(-1, 1), "WL"), Is(R(-2, 0), "Gl")}, "E"},
    {8, {Is(R(-1, 1), "Gl"), Is(R(-2, 1), "WL")}, "E"},
    {9, {BothAre(R(-1, 1), R(-1, 2), "Lg")}, "N"},
    {10, {BothAre(R(-1, 1), R(-1, 2), "Gl")}, "N"},
    {11, {BallOnRow(19)}, "N"},
};

constexpr TurnRule kEastRules[] = {
    {1, {Is(R(1, 0), "WL"), AtLeastOneOf(IsNot(R(1, 1), "Gl"), Is(R(1, -1), "Lg"))}, "W"},
    {2, {Is(R(1, 0), "Gl"), Is(R(2, 0), "WL")}, "N"},
    {3, {Is(R(1, 0), "Lg"), Is(R(2, 0), "WL")}, "S"},
    {4, {Is(R(1, 0), "WL"), Is(R(2, -1), "Gl"), IsFree(R(1, -1))}, "N"},
    {5, {Is(R(1, 0), "WL"), Is(R(2, 1), "Lg")}, "S"},
    {6, {Is(R(0, 0), "Gl"), Is(R(-1, 1), "WL")}, "N"},
    {7, {BothAre(R(0, 0), R(1, 0), "Lg")}, "W"},
    {8, {BothAre(R(0, 0), R(1, 0), "Gl")}, "W"},
    {9, {RColumnAtLeast(49)}, "W"},
};

constexpr TurnRule kWestRules[] = {
    {1, {Is(R(-2, 0), "WL"), AtLeastOneOf(IsNot(R(-1, -1), "Gl"), IsNot(R(-1, 1), "Lg"))}, "E"},
    {2, {Is(R(-2, 0), "Lg"), Is(R(-1, -1), "WL")}, "S"},
    {3, {Is(R(-2, 0), "Lg"), Is(R(-3, 0), "WL")}, "S"},
    {4, {Is(R(-2, 0), "Gl"), Is(R(-1, 1), "WL")}, "N"},
    {5, {Is(R(-2, 0), "Gl"), Is(R(-3, 0), "WL")}, "N"},
    {6, {BothAre(R(-2, 0), R(-3, 0), "Gl")}, "E"},
    {7, {BothAre(R(-2, 0), R(-3, 0), "Lg")}, "E"},
    {8, {RColumnAtMost(3)}, "E"},
};

// "NE", "SE", "SW", "NW": the first matching row decides, with the shift of the next run start.

constexpr TurnRule kNorthEastRules[] = {
    {1, {BallOnRow(2)}, "SE", +1},
    {2, {RColumnAtLeast(48)}, "NW", +1},
    {3, {Is(R(2, -1), "WL"), IsFree(R(1, -1))}, "NW", +1},
    {4, {BothAre(R(1, -1), R(1, 0), "WL")}, "NW", +1},
    {5, {Is(R(1, 0), "WL"), IsNot(R(1, -1), "WL")}, "NW", +1},
    {6, {Is(R(1, -1), "Gl"), Is(R(2, 0), "WL")}, "SW", +1},
    {7, {Is(R(2, -1), "Lg"), Is(R(3, -1), "WL")}, "SW", +1},
    {8, {Is(R(1, -1), "Gl"), Is(R(2, 0), "Lg")}, "SW", +1},
    {9, {Is(R(2, -1), "WL"), Is(R(1, -1), "Lg")}, "SW", +1},
    {10, {Is(R(0, -1), "WL"), Is(R(1, 0), "Lg")}, "SW", +1},
    {11, {Is(R(2, -1), "WL"), Is(R(3, 0), "Lg")}, "SW", +1},
    {12, {Is(R(1, -1), "WL"), Is(R(2, 0), "Lg")}, "SW", +1},
    {13, {Is(R(1, 0), "Lg"), Is(R(0, -1), "WL", "Gl")}, "SW", +1},
    {14, {Is(R(1, -1), "WL"), Is(R(0, -1), "Lg")}, "SW", 0},
    {15, {BothAre(R(2, -1), R(1, -1), "WL"), IsFree(R(1, 0))}, "SE", +1},
    {16, {Is(R(0, 0), "SA", "Gs", "Sg", "Gw", "Wg")}, kUnchanged, +1},
    {17, {Is(R(2, -1), "T1")}, kTunnel},
};

constexpr TurnRule kSouthEastRules[] = {
    {1, {BallOnRow(19), RColumnAtLeast(48)}, "NW", 0},
    {2, {BallOnRow(19)}, "NE", +1},
    {3, {BothAre(R(1, 1), R(0, 1), "WL"), IsNeither(R(1, 0), "WL", "Gl")}, "NE", +1},
    {4, {BothAre(R(2, 1), R(1, 1), "WL"), IsFree(R(2, 0))}, "NE", +1},
    {5, {BothAre(R(2, 2), R(1, 2), "WL"), IsFree(R(2, 1))}, "NE", +1},
    {6, {RColumnAtLeast(48)}, "SW", +1},
    {7, {Is(R(2, 1), "WL"), IsFree(R(1, 1))}, "SW", +1},
    {8, {Is(R(1, 1), "WL"), IsFree(R(0, 1))}, "SW", +1},
    {9, {BothAre(R(1, 1), R(1, 0), "WL")}, "SW", 0},
    {10, {Is(R(1, 1), "Gl"), Is(R(2, 0), "WL")}, "NW", +1},
    {11, {Is(R(2, 1), "WL"), Is(R(3, 0), "Gl")}, "NW", +1},
    {12, {Is(R(1, 1), "Lg"), Is(R(2, 0), "Gl")}, "NW", +1},
    {13, {Is(R(2, 1), "WL"), Is(R(1, 1), "Gl")}, "NW", +1},
    {14, {Is(R(0, 1), "Lg"), Is(R(1, 0), "Gl")}, "NW", +1},
    {15, {Is(R(0, 1), "WL"), Is(R(1, 0), "Gl")}, "NW", +1},
    {16, {Is(R(1, 1), "WL"), Is(R(0, 1), "Gl")}, "NW", +1},
    {17, {BothAre(R(2, 1), R(1, 1), "Lg"), BothAre(R(1, 0), R(2, 0), "GR")}, "NE", +1},
    {18, {BothAre(R(2, 1), R(1, 1), "Lg"), BothSlopes(R(1, 0), R(2, 0))}, "NE", +1},
    {19, {BothAre(R(2, 1), R(1, 1), "Gl"), BothAre(R(1, 0), R(2, 0), "GR")}, "NE", +1},
    {20, {BothAre(R(2, 1), R(1, 1), "Gl"), BothSlopes(R(1, 0), R(2, 0))}, "NE", +1},
    {21, {Is(R(0, 0), "SA", "Gs", "Sg", "Gw", "Wg")}, kUnchanged, +1},
    {22, {Is(R(2, 1), "T1")}, kTunnel},
};

constexpr TurnRule kSouthWestRules[] = {
    {1, {RColumnAtMost(3)}, "SE", +1},
    {2, {BallOnRow(19)}, "NW", +1},
    {3, {Is(R(-2, 1), "WL"), IsFree(R(-1, 1))}, "SE", +1},
    {4, {Is(R(-1, 1), "WL"), IsFree(R(0, 1))}, "SE", +1},
    {5, {BothAre(R(-1, 1), R(-1, 0), "WL")}, "SE", +1},
    {6, {Is(R(-1, 1), "Lg"), Is(R(-2, 0), "WL")}, "NE", +1},
    {7, {Is(R(-1, 1), "WL"), Is(R(-2, 0), "Gl")}, "NE", +1},
    {8, {Is(R(-1, 1), "Lg"), Is(R(-2, 0), "Gl")}, "NE", +1},
    {9, {Is(R(-2, 1), "WL"), Is(R(-1, 1), "Gl")}, "NE", +1},
    {10, {Is(R(-2, 1), "WL"), Is(R(-3, 0), "Gl")}, "NE", +1},
    {11, {Is(R(0, 1), "Lg"), Is(R(-1, 0), "Gl")}, "NE", +1},
    {12, {Is(R(0, 1), "WL"), Is(R(-1, 0), "Gl")}, "NE", +1},
    {13, {Is(R(-1, 1), "WL"), Is(R(0, 1), "Gl")}, "NE", +1},
    {14, {BothAre(R(-2, 1), R(-1, 1), "WL"), NeitherIs(R(-1, 0), R(-2, 0), "WL")}, "NW", +1},
    {15, {BothAre(R(-2, 1), R(-1, 1), "Lg"), NeitherIs(R(-1, 0), R(-2, 0), "WL")}, "NW", +1},
    {16, {BothAre(R(-2, 1), R(-1, 2), "Gl"), NeitherIs(R(-1, 0), R(-2, 0), "WL")}, "NW", +1},
    {17, {Is(R(-2, 1), "Gl"), Is(R(-3, 1), "WL")}, "NW", +1},
    {18, {Is(R(-2, 1), "SA", "Gs", "Sg", "Gw", "Wg")}, kUnchanged, +1},
    {19, {Is(R(-2, 1), "T1")}, kTunnel},
};

constexpr TurnRule kNorthWestRules[] = {
    {1, {BallOnRow(2)}, "SW", +1},
    {2, {RColumnAtMost(3)}, "NE", +1},
    {3, {Is(R(-2, -1), "WL"), IsFree(R(-1, -1))}, "NE", +1},
    {4, {Is(R(-2, 0), "WL"), Is(R(-2, -1), "Gl")}, "NE", +1},
    {5, {Is(R(-1, 0), "WL"), IsNot(R(-1, -1), "WL")}, "NE", +1},
    {6, {BothAre(R(-1, -1), R(-1, 0), "WL")}, "NE", 0},
    {7, {Is(R(-1, -1), "Gl"), Is(R(-2, 0), "WL")}, "SE", +1},
    {8, {Is(R(-2, -1), "Lg"), Is(R(-3, -1), "WL")}, "SE", +1},
    {9, {Is(R(-1, -1), "Gl"), Is(R(-2, 0), "Lg")}, "SE", +1},
    {10, {Is(R(-2, -1), "WL"), Is(R(-1, -1), "Lg")}, "SE", +1},
    {11, {Is(R(-2, -1), "WL"), Is(R(-3, 0), "Lg")}, "SE", +1},
    {12, {Is(R(0, -1), "Gl"), Is(R(-1, 0), "Lg")}, "SE", -1},
    {13, {Is(R(0, -1), "WL"), Is(R(-1, 0), "Lg")}, "SE", -1},
    {14, {Is(R(-1, -1), "WL"), Is(R(0, -1), "Lg")}, "SE", -1},
    {15, {BothAre(R(-2, -1), R(-1, -1), "WL"), NeitherIs(R(-1, 0), R(-2, 0), "WL")}, "SW", +1},
    {16, {BothAre(R(-2, -1), R(-1, -1), "WL"), IsFree(R(-1, 0))}, "SW", +1},
    {17, {Is(R(-2, -1), "SA", "Gs", "Sg", "Wg", "Gw")}, kUnchanged, +1},
    {18, {Is(R(-2, -1), "T1")}, kTunnel},
};

struct RuleTable {
  std::string_view Direction;
  const TurnRule* Rules;
  int Count;
  bool LastMatchWins;
};

// The row of each direction's number in `rows`, a table naming a direction in each row's
// `name`: the turn finds its rows by the number, with no text compared while the ball rolls.
template <typename Row, std::size_t N>
constexpr std::array<const Row*, kDirectionCount> ByDirection(const Row (&rows)[N],
                                                              std::string_view Row::*name) {
  std::array<const Row*, kDirectionCount> found{};
  for (const Row& row : rows) found[DirectionNumberOf(row.*name)] = &row;
  return found;
}

template <std::size_t N>
constexpr RuleTable Table(std::string_view direction, const TurnRule (&rules)[N], bool last) {
  return RuleTable{direction, rules, static_cast<int>(N), last};
}

constexpr RuleTable kRuleTables[] = {
    Table("N", kNorthRules, true),       Table("S", kSouthRules, true),
    Table("E", kEastRules, true),        Table("W", kWestRules, true),
    Table("NE", kNorthEastRules, false), Table("SE", kSouthEastRules, false),
    Table("SW", kSouthWestRules, false), Table("NW", kNorthWestRules, false),
};

// ---- The tables as a turn reads them -------------------------------------------------------
// Each table made at compile time into compact rows: a test in a few bytes (its kind, the
// offset of its cell, its codes as a set of code numbers), every row of a table beside the
// next, so that a turn reads a whole table in a few cache lines rather than stepping through
// the worded rows and their texts.

constexpr int kMostRules = 22;  // the longest table, "SE"

struct CompactTest {
  Test kind = Test::kNone;
  int8_t a = 0;
  int8_t b = 0;
  int8_t number = 0;
  CodeSet codes = 0;
};

struct CompactClause {
  CompactTest first;
  CompactTest second;
  Join join = Join::kAlone;
};

struct CompactRule {
  std::array<CompactClause, kMaxClauses> when{};
  int clauseCount = 0;  // the clauses in use: the rest hold always
  bool tunnel = false;
  const TurnRule* worded = nullptr;  // its row, result and shift
};

struct CompactTable {
  std::array<CompactRule, kMostRules> rules{};
  int count = 0;
  bool lastMatchWins = false;
};

constexpr CompactTest Compact(const CellTest& test) {
  if (test.number > INT8_MAX || test.at.a > INT8_MAX || test.at.b > INT8_MAX ||
      test.at.a < INT8_MIN || test.at.b < INT8_MIN)
    throw "a test's numbers do not fit its compact form";
  return CompactTest{test.kind, static_cast<int8_t>(test.at.a), static_cast<int8_t>(test.at.b),
                     static_cast<int8_t>(test.number), test.codeSet};
}

constexpr bool HoldsAlways(const Clause& clause) {
  return clause.join == Join::kAlone && clause.first.kind == Test::kNone;
}

constexpr CompactTable Compact(const RuleTable& table) {
  CompactTable compact;
  if (table.Count > kMostRules) throw "a table longer than kMostRules";
  compact.count = table.Count;
  compact.lastMatchWins = table.LastMatchWins;
  for (int i = 0; i < table.Count; ++i) {
    const TurnRule& rule = table.Rules[i];
    // A kept turn holds its row and its shift in a byte each.
    if (rule.Row < 0 || rule.Row > UINT8_MAX || rule.Shift < INT8_MIN / 2 ||
        rule.Shift > INT8_MAX / 2)
      throw "a row's number or shift does not fit a kept turn";
    CompactRule& row = compact.rules[i];
    row.worded = &rule;
    row.tunnel = rule.Tunnel;
    for (const Clause& clause : rule.When) {
      if (HoldsAlways(clause)) continue;
      row.when[row.clauseCount++] =
          CompactClause{Compact(clause.first), Compact(clause.second), clause.join};
    }
  }
  return compact;
}

// By direction number.
constexpr std::array<CompactTable, kDirectionCount> CompactTables() {
  std::array<CompactTable, kDirectionCount> tables{};
  for (const RuleTable& table : kRuleTables)
    tables[DirectionNumberOf(table.Direction)] = Compact(table);
  return tables;
}
constexpr std::array<CompactTable, kDirectionCount> kCompactTables = CompactTables();

// ---- What the run that ended decides --------------------------------------------------------

enum class TunnelTest : uint8_t {
  kBallOnEntrance,  // the ball stands on "T1"
  kEastOfBall,      // the next cell east is "T1"
  kWestOfBall,      // the next cell west, or the one after it, is "T1"
};

enum class NextStart : uint8_t {
  kBesideR,      // R's column - 1
  kEastward,     // R's column + 1 while still "E", else R's column
  kRowShift,     // R's column + shift - 1 after a diagonal row, else the ball's column
};

struct RunEndRule {
  std::string_view Run;
  int RFromBall;          // R's column = the ball's column + this
  bool SlopeAheadMovesR;  // one more when the next cell in the direction holds a slope code
  TunnelTest Tunnel;
  NextStart Start;
};

constexpr RunEndRule kRunEnds[] = {
    {"N", 1, false, TunnelTest::kBallOnEntrance, NextStart::kBesideR},
    {"S", 1, false, TunnelTest::kBallOnEntrance, NextStart::kBesideR},
    {"E", 0, false, TunnelTest::kEastOfBall, NextStart::kEastward},
    {"W", 0, false, TunnelTest::kWestOfBall, NextStart::kBesideR},
    {"NE", 0, true, TunnelTest::kBallOnEntrance, NextStart::kRowShift},
    {"SE", 0, true, TunnelTest::kBallOnEntrance, NextStart::kRowShift},
    {"SW", 0, true, TunnelTest::kBallOnEntrance, NextStart::kRowShift},
    {"NW", 0, true, TunnelTest::kBallOnEntrance, NextStart::kRowShift},
};
constexpr auto kRunEndOf = ByDirection(kRunEnds, &RunEndRule::Run);

// ---- Slopes --------------------------------------------------------------------------------

using DirectionSet = uint8_t;  // one bit a direction number

constexpr DirectionSet DirectionSetOf(const std::array<std::string_view, 3>& names) {
  DirectionSet set = 0;
  for (std::string_view name : names)
    set |= static_cast<DirectionSet>(1u << DirectionNumberOf(name));
  return set;
}

struct SlopeRow {
  std::string_view Code;
  std::array<std::string_view, 3> Gains;   // BallEnergy + 2 when moving so
  std::array<std::string_view, 3> Losses;  // BallEnergy - 3 when moving so
  std::string_view Downhill;               // where a slow ball is pulled
  Offset WallStopsPull;                    // unless this cell is "WL"
  // The texts above as numbers, read at compile time.
  CodeNumber Number = CodeNumberOf(Code);
  DirectionSet GainSet = DirectionSetOf(Gains);
  DirectionSet LossSet = DirectionSetOf(Losses);
  int DownhillNumber = DirectionNumberOf(Downhill);
};

constexpr SlopeRow kSlopes[] = {
    {"DT", {"N", "NE", "NW"}, {"S", "SE", "SW"}, "N", R(0, -1)},
    {"DB", {"S", "SE", "SW"}, {"N", "NE", "NW"}, "S", R(0, 1)},
    {"DL", {"W", "NW", "SW"}, {"E", "NE", "SE"}, "W", R(-1, 0)},
    {"DR", {"E", "NE", "SE"}, {"W", "NW", "SW"}, "E", R(1, 0)},
};
constexpr int kSlopeGain = 2;
constexpr int kSlopeLoss = 3;
constexpr int kSlowestPulledEnergy = 5;  // a slope pulls a ball of this energy or less

// ---- Tunnels -------------------------------------------------------------------------------

// The run after a tunnel leaves T2 in the ball's direction. For these directions it starts one
// step before T2, so that its first step re-enters T2; for the others it starts on T2.
struct TunnelExitStart {
  std::string_view Direction;
  Offset FromExit;
};
constexpr TunnelExitStart kTunnelExitStarts[] = {
    {"N", R(0, 1)},
    {"S", R(0, -1)},
    {"NE", R(-2, 1)},
};
constexpr int kTunnelPassMs = 1500;

enum class TunnelEntry : uint8_t {
  kDiagonalRow,  // the entrance is ahead of the ball: the ball is shown on it first
  kUnderBall,    // the ball stands on the entrance, or the entrance is east of an "E" ball
  kAheadOfWest,  // a "W" ball is already off the screen
};

// ---- Reading the tables --------------------------------------------------------------------

CellPosition At(CellPosition r, Offset offset) {
  return CellPosition{r.col + offset.a, r.row + offset.b};
}

CodeNumber CodeAt(CellPosition r, Offset offset) { return CellNumber(At(r, offset)); }

bool IsSlopeNumber(CodeNumber code) { return InCodeSet(kSlopeCodes, code); }

bool Passes(const CompactTest& test, CellPosition r) {
  const auto code = [&] { return CellNumber(r.col + test.a, r.row + test.b); };
  switch (test.kind) {
    case Test::kNone:
      return true;
    case Test::kIs:
      return InCodeSet(test.codes, code());
    case Test::kIsNot:
      return !InCodeSet(test.codes, code());
    case Test::kFree:
      return InCodeSet(kSlopeCodes | CodeBit(kGR), code());
    case Test::kSlope:
      return IsSlopeNumber(code());
    case Test::kBallOnRow:
      return BallRow == test.number;
    case Test::kRColumnAtLeast:
      return r.col >= test.number;
    case Test::kRColumnAtMost:
      return r.col <= test.number;
  }
  return false;
}

bool Holds(const CompactClause& clause, CellPosition r) {
  switch (clause.join) {
    case Join::kAlone:
      return Passes(clause.first, r);
    case Join::kBoth:
      return Passes(clause.first, r) && Passes(clause.second, r);
    case Join::kEither:
      return Passes(clause.first, r) || Passes(clause.second, r);
  }
  return false;
}

constexpr int kEast = DirectionNumberOf("E");

// The direction's number, -1 for none of the eight.
int NumberOf(std::string_view direction) {
  const DirectionRow* row = FindDirection(direction);
  return row == nullptr ? -1 : DirectionIndex(*row);
}

const CompactTable* FindTable(int direction) {
  return direction < 0 || direction >= kDirectionCount ? nullptr : &kCompactTables[direction];
}

bool Matches(const CompactRule& rule, CellPosition r) {
  for (int i = 0; i < rule.clauseCount; ++i)
    if (!Holds(rule.when[i], r)) return false;
  return true;
}

// The one small loop every table is read by. Where the last matching row wins, the table is
// read from its end and the first match found is that row.
const TurnRule* DecidingRule(const CompactTable& table, CellPosition r) {
  const bool tunnels = HasTunnelExit();
  const int count = table.count;
  for (int i = 0; i < count; ++i) {
    const CompactRule& rule = table.rules[table.lastMatchWins ? count - 1 - i : i];
    if (rule.tunnel && !tunnels) continue;
    if (Matches(rule, r)) return rule.worded;
  }
  return nullptr;
}

// ---- Decisions kept ---------------------------------------------------------------------------
// What a table decides after a turn depends on the hole's cells, on R and on whether the hole
// has a tunnel exit, and on nothing else (the ball stands on R's row). The search asks the same
// turns again and again, so each decision is kept until a cell of HoleMap changes.

constexpr int kKeptCols = kHoleColumns + 1;  // R lies at most one column right of the ball
constexpr uint8_t kNotDecided = 0;
constexpr uint8_t kNoRow = 1;
constexpr uint8_t kFirstRowKept = 2;  // then the index of the deciding row in its table

// A whole turn, kept by the ball's cell (see "Turns kept" below).
struct KeptTurn {
  enum Kind : uint8_t { kNotYet, kEachTime, kKept };
  Kind kind = kNotYet;
  uint8_t row = 0;        // TurnOutcome::Row
  int8_t direction = 0;   // the direction afterwards
  int8_t startShift = 0;  // RunStart's column less the ball's
};

struct TurnRulesState {
  uint64_t mapChanges = 0;  // HoleMapChanges() when the kept decisions and turns began
  // [tunnel exit or not][direction][R's row][R's column]
  std::array<uint8_t, 2 * kDirectionCount * kHoleRows * kKeptCols> kept{};
  // [tunnel exit or not][direction][the ball's row][the ball's column]
  std::array<KeptTurn, 2 * kDirectionCount * kHoleRows * kHoleColumns> turns{};
};
ProgramState<TurnRulesState> turnRulesState;

// The state, its kept decisions and turns forgotten when a cell of HoleMap has changed since.
TurnRulesState& KeptForThisHole() {
  TurnRulesState& state = *turnRulesState;
  if (state.mapChanges != HoleMapChanges()) {
    state.kept.fill(kNotDecided);
    state.turns.fill(KeptTurn{});
    state.mapChanges = HoleMapChanges();
  }
  return state;
}

// DecidingRule for a turn, where R lies on the ball's row.
const TurnRule* DecidingRuleOfTurn(int direction, CellPosition r) {
  const CompactTable& table = kCompactTables[direction];
  const int col = r.col - kFirstHoleCol, row = r.row - kFirstHoleRow;
  if (col < 0 || col >= kKeptCols || row < 0 || row >= kHoleRows) return DecidingRule(table, r);
  TurnRulesState& state = KeptForThisHole();
  const int tunnels = HasTunnelExit() ? 1 : 0;
  uint8_t& kept =
      state.kept[((tunnels * kDirectionCount + direction) * kHoleRows + row) * kKeptCols + col];
  if (kept == kNotDecided) {
    const TurnRule* rule = DecidingRule(table, r);
    kept = rule == nullptr ? kNoRow
                           : static_cast<uint8_t>(kFirstRowKept + (rule - table.rules[0].worded));
  }
  return kept == kNoRow ? nullptr : table.rules[kept - kFirstRowKept].worded;
}

const RunEndRule* FindRunEnd(int direction) {
  return direction < 0 || direction >= kDirectionCount ? nullptr : kRunEndOf[direction];
}

bool Listed(DirectionSet directions, int direction) {
  return direction >= 0 && ((directions >> direction) & 1u) != 0;
}

// Inline: every turn asks it.
[[gnu::always_inline]] inline CellPosition ReferenceCellOf(int direction) {
  CellPosition r{BallCol, BallRow};
  const RunEndRule* ended = FindRunEnd(direction);
  if (ended == nullptr) return r;
  r.col += ended->RFromBall;
  if (!ended->SlopeAheadMovesR) return r;
  const DirectionRow& travel = AllDirections()[direction];  // only the diagonals need the step
  if (IsSlopeNumber(CellNumber(BallCol + travel.StepCol, BallRow + travel.StepRow))) ++r.col;
  return r;
}

void SendBallText(CellPosition cell, char glyph) {
  AnsiPiece text;
  text.AddColour("1;37;42m").AddPosition(cell.row, cell.col).Add(glyph);
  SendText(text.View());
}

// Carries the ball from the entrance to the tunnel exit; the direction stays as it is.
void TunnelPass(TunnelEntry entry, CellPosition entrance) {
  switch (entry) {
    case TunnelEntry::kDiagonalRow:
      SendBallText(CellPosition{BallCol, BallRow}, ' ');
      SendBallText(entrance, 'o');
      RedrawCell(entrance.col, entrance.row);
      break;
    case TunnelEntry::kUnderBall:
      RedrawCell(entrance.col, entrance.row);  // the ball vanishes into the entrance
      break;
    case TunnelEntry::kAheadOfWest:
      break;
  }
  Pause(kTunnelPassMs);
  SendBallText(TunnelExit, 'o');
  BallCol = static_cast<int16_t>(TunnelExit.col);
  BallRow = static_cast<int16_t>(TunnelExit.row);
  BallShown = true;
  RunStart = TunnelExit;
  for (const TunnelExitStart& start : kTunnelExitStarts)
    if (start.Direction == RollDirection) RunStart = At(TunnelExit, start.FromExit);
}

// Step 3 of the turn: true when the ball went into a tunnel.
bool TunnelTestPasses(const RunEndRule& ended) {
  const CellPosition ball{BallCol, BallRow};
  switch (ended.Tunnel) {
    case TunnelTest::kBallOnEntrance:
      if (CodeAt(ball, R(0, 0)) != kT1) return false;
      TunnelPass(TunnelEntry::kUnderBall, ball);
      return true;
    case TunnelTest::kEastOfBall:
      if (CodeAt(ball, R(1, 0)) != kT1) return false;
      TunnelPass(TunnelEntry::kUnderBall, At(ball, R(1, 0)));
      return true;
    case TunnelTest::kWestOfBall:
      if (CodeAt(ball, R(-1, 0)) != kT1 && CodeAt(ball, R(-2, 0)) != kT1) return false;
      TunnelPass(TunnelEntry::kAheadOfWest, ball);
      return true;
  }
  return false;
}

// SlopeEffect for a ball going `direction` (its number), which a pull changes with
// RollDirection.
// Inline in the turn, the one caller that the search runs.
[[gnu::always_inline]] inline bool SlopeEffectGoing(CellPosition r, int& direction) {
  const CodeNumber code = CodeAt(r, R(0, 0));
  for (const SlopeRow& slope : kSlopes) {
    if (slope.Number != code) continue;
    if (Listed(slope.GainSet, direction)) {
      BallEnergy = static_cast<int16_t>(BallEnergy + kSlopeGain);
    } else if (Listed(slope.LossSet, direction)) {
      BallEnergy = static_cast<int16_t>(BallEnergy - kSlopeLoss);
    }
    if (BallEnergy > kSlowestPulledEnergy || direction == slope.DownhillNumber) return false;
    if (CodeAt(r, slope.WallStopsPull) == kWL) return false;
    SetRollDirection(slope.Downhill);
    direction = slope.DownhillNumber;
    return true;
  }
  return false;  // a "D" code that is none of the four slopes pulls nowhere
}

}  // namespace

bool IsSlopeCode(std::string_view code) { return !code.empty() && code[0] == 'D'; }

CellPosition ReferenceCell(std::string_view direction) {
  return ReferenceCellOf(NumberOf(direction));
}

int DecidingRow(std::string_view direction, CellPosition r) {
  const CompactTable* table = FindTable(NumberOf(direction));
  if (table == nullptr) return 0;
  const TurnRule* rule = DecidingRule(*table, r);
  return rule == nullptr ? 0 : rule->Row;
}

bool SlopeEffect(CellPosition r) {
  int direction = NumberOf(RollDirection);
  return SlopeEffectGoing(r, direction);
}

TurnOutcome TurnBall() {
  TurnOutcome outcome;
  TurnBallGoing(NumberOf(RollDirection), outcome);
  return outcome;
}

namespace {

// ---- Turns kept -------------------------------------------------------------------------------
// A turn with no slope at R and no tunnel depends on the direction, the ball's cell, whether the
// hole has a tunnel exit and the hole's cells, and on nothing else: neither the energy nor how
// the roll came there. Such a turn's outcome is kept by the ball's cell, until a cell of HoleMap
// changes; a turn with a slope at R (whose pull depends on the energy) or a tunnel (which
// carries the ball) is worked out each time.

// Where the turn of a ball on (BallCol, BallRow) going `direction` is kept; nullptr when the
// ball lies outside the playing area.
KeptTurn* KeptTurnOf(int direction) {
  if (!InPlayingArea(BallCol, BallRow)) return nullptr;
  const int tunnels = HasTunnelExit() ? 1 : 0;
  const int col = BallCol - kFirstHoleCol, row = BallRow - kFirstHoleRow;
  return &KeptForThisHole()
              .turns[((tunnels * kDirectionCount + direction) * kHoleRows + row) * kHoleColumns +
                     col];
}

// The kept turn played: what the worked-out turn would have done.
void PlayKeptTurn(const KeptTurn& kept, int direction, TurnOutcome& outcome) {
  outcome.Row = kept.row;
  outcome.Direction = kept.direction;
  if (kept.direction != direction) SetRollDirection(kDirectionNames[kept.direction]);
  RunStart = CellPosition{BallCol + kept.startShift, BallRow};
}

// The turn worked out from the tables; true when its outcome may be kept.
bool WorkOutTurn(const RunEndRule& ended, int direction, TurnOutcome& outcome) {
  const CellPosition r = ReferenceCellOf(direction);

  bool keepable = true;
  if (IsSlopeNumber(CodeAt(r, R(0, 0)))) {
    outcome.SlopeTurned = SlopeEffectGoing(r, direction);
    keepable = false;
  }
  outcome.Direction = direction;

  // A hole without a tunnel exit has no tunnels: its entrances are cells like any other.
  if (HasTunnelExit() && TunnelTestPasses(ended)) {
    outcome.Tunnel = true;
    return false;
  }

  // A slope's pull may have turned the ball: the table is the one of the direction it now has.
  const CompactTable* table = FindTable(direction);
  const TurnRule* rule = table == nullptr ? nullptr : DecidingRuleOfTurn(direction, r);
  if (rule != nullptr) {
    outcome.Row = rule->Row;
    if (rule->Tunnel) {
      // The tunnel row names the entrance cell ahead of the ball.
      TunnelPass(TunnelEntry::kDiagonalRow, At(r, rule->When[0].first.at));
      outcome.Tunnel = true;
      return false;
    }
    if (!rule->Unchanged) {
      SetRollDirection(rule->Result);
      direction = rule->ResultNumber;
      outcome.Direction = direction;
    }
  }

  int startCol = BallCol;
  switch (ended.Start) {
    case NextStart::kBesideR:
      startCol = r.col - 1;
      break;
    case NextStart::kEastward:
      startCol = direction == kEast ? r.col + 1 : r.col;
      break;
    case NextStart::kRowShift:
      // A slope that turned the ball straight leaves it a straight table, whose rows never shift.
      if (rule != nullptr && !table->lastMatchWins) startCol = r.col + rule->Shift - 1;
      break;
  }
  RunStart = CellPosition{startCol, BallRow};
  return keepable && direction >= 0;
}

}  // namespace

void TurnBallGoing(int direction, TurnOutcome& outcome) {
  // `direction` is kept as RollDirection's number while the turn changes it.
  outcome = TurnOutcome{};
  const RunEndRule* ended = FindRunEnd(direction);
  if (ended == nullptr) return;
  KeptTurn* kept = KeptTurnOf(direction);
  if (kept != nullptr && kept->kind == KeptTurn::kKept) {
    PlayKeptTurn(*kept, direction, outcome);
    return;
  }
  const int16_t ballCol = BallCol;
  const bool keepable = WorkOutTurn(*ended, direction, outcome);
  if (kept == nullptr || kept->kind != KeptTurn::kNotYet) return;
  if (!keepable) {
    kept->kind = KeptTurn::kEachTime;
    return;
  }
  *kept = KeptTurn{KeptTurn::kKept, static_cast<uint8_t>(outcome.Row),
                   static_cast<int8_t>(outcome.Direction),
                   static_cast<int8_t>(RunStart.col - ballCol)};
}
