// Aiming with the keypad and the strength bar, in whole door runs on small fixture holes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "golf/ball_motion.h"
#include "runtime/last_key.h"
#include "runtime/speed_file.h"
#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"

namespace {

const std::string kLine = "\xB3";  // │
const std::string kDash = "\xC4";  // ─

struct Pointer {
  char key;
  const char* direction;
  int col, row;  // the pointer cell for a ball at (11, 10)
  std::string glyph;
};
const Pointer kPointers[] = {
    {'1', "SW", 9, 11, "/"},  {'2', "S", 11, 11, kLine}, {'3', "SE", 13, 11, "\\"},
    {'4', "W", 10, 10, kDash}, {'6', "E", 12, 10, kDash}, {'7', "NW", 9, 9, "\\"},
    {'8', "N", 11, 9, kLine}, {'9', "NE", 13, 9, "/"},
};

class Aiming : public ::testing::Test {
 protected:
  void SetUp() override {
    door.LocalCaller("Ann", "Smith");
    door.SetClock(20, 0);
  }
  // Starts a round on course 1: the next wait is the first stroke's aiming.
  void StartRound() { door.Keys("P").Keys("1"); }

  // At the wait: notes what has been sent and rung so far.
  void NoteOutput() {
    door.AtWait([&] {
      sent = door.Platform().ConsoleBytes().size();
      bells = door.Screen().BellCount();
    });
  }
  std::string SentSinceNoted() { return door.Platform().ConsoleBytes().substr(sent); }

  DoorSession door;
  std::size_t sent = 0;
  int bells = 0;
};

// Every digit draws its glyph in bright white, on black over the pad and on green elsewhere,
// erases the pointer before it and sets the direction; the last digit is the one played.
TEST_F(Aiming, EachDigitDrawsItsPointerAndErasesTheLastOne) {
  WriteFixtureCourse(door, {{12, 10, 'P'}});  // the ball on fairway at (11, 10), the pad east of it
  StartRound();
  AnsiScreen::Cell padCell{};
  door.AtWait([&] {
    EXPECT_EQ(door.Text(10, 11, 1), "o");
    EXPECT_TRUE(RollDirection.empty());
    padCell = door.Screen().At(12, 10);
  });
  const Pointer* previous = nullptr;
  for (const Pointer& pointer : kPointers) {
    door.Keys(std::string(1, pointer.key)).AtWait([&, previous] {
      SCOPED_TRACE(pointer.key);
      EXPECT_EQ(door.Text(pointer.row, pointer.col, 1), pointer.glyph);
      EXPECT_EQ(door.Screen().Foreground(pointer.col, pointer.row), kBrightWhite);
      const bool overPad = pointer.col == 12 && pointer.row == 10;
      EXPECT_EQ(door.Screen().Background(pointer.col, pointer.row), overPad ? kBlack : kGreen);
      EXPECT_EQ(RollDirection, pointer.direction);
      if (previous != nullptr) {
        // The cell of the pointer before shows its own look again: the pad, or fairway.
        const bool wasPad = previous->col == 12 && previous->row == 10;
        const AnsiScreen::Cell fairway{' ', 0x20};
        EXPECT_EQ(door.Screen().At(previous->col, previous->row), wasPad ? padCell : fairway)
            << "pointer " << previous->key << " left behind";
      }
      EXPECT_EQ(door.Text(10, 11, 1), "o");  // the ball itself stays
      EXPECT_EQ(door.Screen().BellCount(), 0);
    });
    previous = &pointer;
  }
  // The two-row putt north-east: the ball leaves (11, 10) and rests two columns east, one up
  // from the pointer.
  door.Keys("  ").AtWait([&] { EXPECT_EQ(door.Text(8, 15, 1), "o"); });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Aiming, BlockedDigitsOnlyBeep) {
  // Around the ball at (11, 10): a wall west, water up and two right, the half walls "Lg" down
  // and two left, "Gl" down and two right.
  WriteFixtureCourse(door,
                     {{12, 10, 'P'}, {10, 10, '#'}, {13, 9, '~'}, {9, 11, 'L'}, {13, 11, 'l'}});
  StartRound();
  door.Keys("8");  // a pointer, which a refused digit leaves alone
  std::vector<AnsiScreen::Cell> around;
  auto snapshot = [&] {
    std::vector<AnsiScreen::Cell> cells;
    for (int row = 9; row <= 11; ++row)
      for (int col = 9; col <= 13; ++col) cells.push_back(door.Screen().At(col, row));
    return cells;
  };
  door.AtWait([&] { around = snapshot(); });
  NoteOutput();
  door.Keys("4").Keys("9").Keys("1").Keys("3").AtWait([&] {
    EXPECT_EQ(SentSinceNoted(), "\a\a\a\a");  // one bell each, nothing drawn
    EXPECT_EQ(door.Screen().BellCount(), bells + 4);
    EXPECT_EQ(snapshot(), around);
    EXPECT_EQ(RollDirection, "N");
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Aiming, ARemoteCallersRefusedDigitRingsOnlyHisTerminal) {
  door.RemoteCaller("Ann", "Smith");
  WriteFixtureCourse(door, {{12, 10, 'P'}, {10, 10, '#'}});
  door.Caller("P").Caller("1");
  auto callerBells = [&] {
    const std::string& caller = door.CallerBytes();
    return std::count(caller.begin(), caller.end(), '\a');
  };
  std::ptrdiff_t bellsSent = 0;
  door.AtWait([&] { bellsSent = callerBells(); })
      .Caller("4")
      .AtWait([&] {
        EXPECT_EQ(callerBells(), bellsSent + 1);
        EXPECT_EQ(door.Screen().BellCount(), 0);
      });
  EXPECT_FALSE(door.Run().ended);
}

// Pointer cells outside columns 2 to 49 or rows 2 to 19 are refused; next to a border the
// digits that stay inside are accepted.
TEST(AimingNearTheBorder, DigitsPointingOutOfTheHoleAreRefused) {
  struct Case {
    const char* name;
    int padCol, padRow;  // the ball starts one column left of it
    std::string refused, accepted;
  } cases[] = {
      {"bottom-left corner", 3, 19, "12347", "689"},
      {"column three", 4, 10, "17", "46"},
      {"row two, column 48", 49, 2, "7893", "6124"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession session;
    session.LocalCaller("Ann", "Smith");
    WriteFixtureCourse(session, {{c.padCol, c.padRow, 'P'}});
    session.Keys("P").Keys("1");
    int bellsBefore = 0;
    session.AtWait([&] { bellsBefore = session.Screen().BellCount(); });
    for (char key : c.refused) {
      session.Keys(std::string(1, key)).AtWait([&, key] {
        EXPECT_EQ(session.Screen().BellCount(), ++bellsBefore) << key;
        EXPECT_TRUE(RollDirection.empty()) << key;
      });
    }
    for (char key : c.accepted) {
      session.Keys(std::string(1, key)).AtWait([&, key] {
        EXPECT_EQ(session.Screen().BellCount(), bellsBefore) << key;
        EXPECT_FALSE(RollDirection.empty()) << key;
      });
    }
    EXPECT_FALSE(session.Run().ended);
  }
}

TEST_F(Aiming, FiveZeroAndOtherLettersAreIgnored) {
  WriteFixtureCourse(door, {{12, 10, 'P'}});
  StartRound();
  door.Keys("6");
  NoteOutput();
  door.Keys("5").Keys("0").Keys("a").Keys("Z").Keys("\r").Keys("+").AtWait([&] {
    EXPECT_EQ(SentSinceNoted(), "");
    EXPECT_EQ(door.Screen().BellCount(), bells);
    EXPECT_EQ(RollDirection, "E");
    EXPECT_EQ(door.Text(10, 12, 1), kDash);
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(Aiming, SpaceWithoutADirectionCountsTheStrokeAndTheBallStays) {
  WriteFixtureCourse(door, {{12, 10, 'P'}});
  StartRound();
  door.Keys("  ").AtWait([&] {
    EXPECT_TRUE(RollDirection.empty());
    EXPECT_EQ(door.Text(10, 11, 1), "o");
    EXPECT_EQ(door.Text(16, 69, 2), "2 ");  // Current Stroke
    EXPECT_EQ(door.Text(15, 69, 1), "1");   // Total Score
  });
  EXPECT_FALSE(door.Run().ended);
}

// The strength bar, with no direction chosen yet so that the roll does nothing and the bar's
// pauses are the stroke's only ones.
class StrengthBarTest : public Aiming {
 protected:
  void SetUp() override {
    Aiming::SetUp();
    WriteFixtureCourse(door, {{12, 10, 'P'}});
    StartRound();
    door.AtWait([&] { bar.clear(); });
    door.Platform().OnPause = [&](int ms) {
      const std::string row = door.Text(22, 2, 48);
      int cells = 0;
      while (cells < 48 && row[cells] == '\xB0') ++cells;
      bar.push_back({ms, cells});
    };
  }
  struct BarPause {
    int ms;
    int cells;  // bar cells from column 2 when the pause began
  };
  // Expects n pauses of the bar delay, the i-th after the i-th cell was drawn.
  void ExpectBar(int n) {
    ASSERT_EQ(static_cast<int>(bar.size()), n);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(bar[i].ms, BarDelay) << i;
      EXPECT_EQ(bar[i].cells, i + 1) << i;
    }
    EXPECT_EQ(BallEnergy, 4 * n);
  }
  std::vector<BarPause> bar;
};

TEST_F(StrengthBarTest, ASpaceAtTheFirstPollStopsItAfterOneCell) {
  door.Keys("  ").AtWait([&] {
    ExpectBar(1);
    EXPECT_EQ(door.Text(22, 2, 48), std::string(48, ' '));  // blanked after the stroke
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(StrengthBarTest, WithNoKeyItRunsItsFullLength) {
  door.Keys(" ").AtWait([&] {
    ExpectBar(48);
    EXPECT_EQ(door.Text(22, 50, 1), kLine);  // the frame beyond column 49 is untouched
  });
  EXPECT_FALSE(door.Run().ended);
}

TEST_F(StrengthBarTest, ALocalTwoByteKeyDoesNotStopIt) {
  // Alt-C: its NUL at the first poll, its second byte at the second, then the space.
  door.Keys(" " + kAltC + " ").AtWait([&] {
    ExpectBar(3);
    EXPECT_TRUE(ExtendedKey.empty());  // polled as two plain bytes, no chat
  });
  EXPECT_FALSE(door.Run().ended);
}

}  // namespace
