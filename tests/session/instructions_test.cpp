// The instructions behind the main menu's key I, in whole door runs: the page waits and the keys
// they take, the tour's pauses on the virtual clock, the cells the demonstrations leave, and the
// caller's screen against the sysop's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "tests/harness/door_session.h"

namespace {

const std::string kClear = "\x1b[0m\x1b[2J";
const std::string kMenuFrameStart = "\x1b[40m\x1b[2J";
constexpr char kMarker = '\x10';
constexpr char kTunnel = '\x15';
constexpr uint8_t kBlinkBit = 0x80;
constexpr int kLightGreen = 10;

// The pauses of each page's script, as the pages run them between their waits.
constexpr int64_t kPage1 = 4000 + 3000 + 3 * 1500;  // arrow by the pad, heading, three pointers
constexpr int64_t kStraightRun = 50 + (22 + 4 + 13 + 3) * 2 * 25 + 1000;
constexpr int64_t kAngledRun = 8 * 2 * 45;
constexpr int64_t kTunnelArrows = 4000 + 3500;
constexpr int64_t kTunnelRun = (6 + 1 + 3) * 2 * 45 + 500;
constexpr int64_t kWaterRun = (21 + 2) * 2 * 25 + 250 + 1000;
constexpr int64_t kSandRun = 18 * 2 * 25 + 500;
constexpr int64_t kHillsRun = (16 + 2 + 3) * 2 * 25 + 2 * 2 * 65;
constexpr int64_t kCupArrow = 3000;
constexpr int64_t kCupRun = (21 + 1 + 3 + 1) * 2 * 25 + (60 + 25) + 60;
constexpr int64_t kStrengthBar = 6500 + 21 * 40;
constexpr int64_t kWholeTour = kPage1 + kStraightRun + kAngledRun + kTunnelArrows + kTunnelRun +
                               kWaterRun + kSandRun + kHillsRun + kCupArrow + kCupRun +
                               kStrengthBar;
static_assert(kWholeTour == 41165);

// The text box's left column, where every paragraph starts with its marker.
constexpr int kTextLeftCol = 3;

struct Prompt {
  int row = 0;  // of the marker, at the left column; the prompt follows it
  std::string text;
};

// The rows a paragraph of the text box may take: it starts on `first` or below and ends on
// `last` or above.
struct RowsAllowed {
  int first, last;
};
using Paragraphs = std::vector<RowsAllowed>;

// Each wait of the tour in order: the heading over the title box, the pauses of the tour so far,
// the prompt the page ends with (when the page quotes one), and the rows allowed to each
// paragraph on the text box then, top to bottom.
struct TourWait {
  const char* heading;
  int64_t pausedMs;
  Prompt prompt;
  Paragraphs paragraphs;
};

const std::vector<TourWait>& Tour() {
  // The paragraphs of each page as its steps add them: the rows each step's text is given.
  const RowsAllowed intro{13, 20};
  const Paragraphs walls{{13, 19}, {13, 19}, {13, 19}};
  const Paragraphs tunnels{{13, 13}, {13, 14}, {14, 18}, {14, 18}, {19, 19}};
  const Paragraphs water{{13, 17}, {13, 17}};
  const Paragraphs hills{{13, 15}, {16, 20}, {20, 20}};
  const Paragraphs cup{{13, 13}, {13, 15}};
  auto plus = [](Paragraphs paragraphs, const Paragraphs& more) {
    paragraphs.insert(paragraphs.end(), more.begin(), more.end());
    return paragraphs;
  };
  static const std::vector<TourWait> waits = {
      {"Main Menu   ", 0, {}, {intro, intro, intro, intro}},
      {"Direction   ", kPage1, {}, {{13, 15}, {15, 16}, {16, 20}, {16, 20}}},
      {"Walls/Angles", kPage1, {}, walls},
      {"Walls/Angles", kPage1 + kStraightRun, {}, plus(walls, {{19, 20}})},
      {"Walls/Angles", kPage1 + kStraightRun + kAngledRun,
       {20, "Press Enter and we will look at Tunnels!"}, plus(walls, {{19, 20}, {20, 20}})},
      {"Tunnels     ", kPage1 + kStraightRun + kAngledRun + kTunnelArrows,
       {19, "Press Enter for a demonstration "}, tunnels},
      {"Tunnels     ", kPage1 + kStraightRun + kAngledRun + kTunnelArrows + kTunnelRun,
       {19, "Press Enter for Water and Sand  "}, tunnels},
      {"Water/Sand  ", kPage1 + kStraightRun + kAngledRun + kTunnelArrows + kTunnelRun,
       {19, "Press Enter for Water demonstration"}, plus(water, {{19, 19}})},
      {"Water/Sand  ",
       kPage1 + kStraightRun + kAngledRun + kTunnelArrows + kTunnelRun + kWaterRun,
       {19, "Press Enter for Sand demonstration "}, plus(water, {{17, 17}, {19, 19}})},
      {"Water/Sand  ",
       kPage1 + kStraightRun + kAngledRun + kTunnelArrows + kTunnelRun + kWaterRun + kSandRun,
       {20, "Press Enter for Hills"}, plus(water, {{17, 17}, {18, 20}, {20, 20}})},
      {"Hills       ",
       kPage1 + kStraightRun + kAngledRun + kTunnelArrows + kTunnelRun + kWaterRun + kSandRun,
       {20, "Press Enter for Demonstration "}, hills},
      {"Hills       ", kWholeTour - kCupArrow - kCupRun - kStrengthBar,
       {20, "Press Enter for Hole          "}, hills},
      {"Hole        ", kWholeTour - kCupRun - kStrengthBar, {}, cup},
      {"Hole        ", kWholeTour - kStrengthBar, {20, "Press Enter for Hints/Tips    "},
       plus(cup, {{15, 19}, {15, 19}, {20, 20}})},
      {"Hints/Tips  ", kWholeTour, {18, "Press Enter for More"},
       {{13, 13}, {14, 14}, {14, 16}, {18, 18}}},
      {"Hints/Tips  ", kWholeTour, {}, {{13, 21}, {13, 21}, {13, 21}}},
  };
  return waits;
}
constexpr int kTourWaits = 16;

// The waits whose page clears the text box before it writes; each other wait follows one of the
// same page.
bool OpensAPage(int wait) {
  for (int first : {0, 1, 2, 5, 7, 10, 12, 14, 15})
    if (wait == first) return true;
  return false;
}

// Keys no wait of the tour takes: letters, digits, space, Escape, LF, DEL, a lone NUL and local
// two-byte keys (cursor up, Alt-C, F1) whose second bytes are no Enter or "Q" either.
const std::vector<std::string>& IgnoredKeys() {
  static const std::vector<std::string> keys = {
      "x", "1", " ", "\x1b", "\n", "\x7f", std::string("\0H", 2), std::string("\0.", 2),
      std::string("\0;", 2), std::string(1, '\0'), "Y", "n"};
  return keys;
}

void ExpectCell(const AnsiScreen& screen, int row, int col, char glyph, int fg, int bg,
                const std::string& what) {
  EXPECT_EQ(screen.At(col, row).glyph, static_cast<uint8_t>(glyph)) << what;
  EXPECT_EQ(screen.Foreground(col, row), fg) << what;
  EXPECT_EQ(screen.Background(col, row), bg) << what;
}

// The frames stay whole at every wait: nothing of the texts runs over the text box's sides, the
// pictures' frames or the title box.
void ExpectFramesWhole(const AnsiScreen& screen, const std::string& where) {
  for (int row = 13; row <= 21; ++row) {
    EXPECT_EQ(screen.At(1, row).glyph, 0xB3) << where << ", row " << row;
    EXPECT_EQ(screen.At(78, row).glyph, 0xB3) << where << ", row " << row;
    EXPECT_EQ(screen.Text(row, 79, 2), "  ") << where << ", row " << row;
  }
  EXPECT_EQ(screen.Text(22, 54, 20), "Press <Enter> or <Q>") << where;
  EXPECT_EQ(screen.Text(1, 4, 1), "\xDA") << where;
  for (int row = 2; row <= 9; ++row) EXPECT_EQ(screen.At(4, row).glyph, 0xB3) << where;
  for (int row = 2; row <= 10; ++row) {
    EXPECT_EQ(screen.At(44, row).glyph, 0xBA) << where << ", row " << row;
    EXPECT_EQ(screen.At(77, row).glyph, 0xBA) << where << ", row " << row;
  }
  EXPECT_EQ(screen.Text(10, 49, 13), "Instructions:") << where;
}

bool IsMarker(const AnsiScreen& screen, int row, int col) {
  return screen.At(col, row).glyph == kMarker && screen.Background(col, row) == kCyan;
}

// Text is what stands on the text box's cyan (the strength bar's grey is a picture).
bool HasText(const AnsiScreen& screen, int row) {
  for (int col = 2; col <= 77; ++col)
    if (screen.Background(col, row) == kCyan && screen.At(col, row).glyph != ' ') return true;
  return false;
}

// Every marker in the text box is bright white on cyan, and none blinks.
void ExpectMarkersPlain(const AnsiScreen& screen, const std::string& where) {
  for (int row = 13; row <= 21; ++row)
    for (int col = 2; col <= 77; ++col)
      if (IsMarker(screen, row, col)) {
        EXPECT_EQ(screen.At(col, row).attribute, 0x3F) << where << " at " << row << ";" << col;
      }
}

// The text box read as paragraphs: each marker stands first on its row, at the left column; a
// paragraph is its marker's row and the text rows right below it up to a blank row or the next
// marker; no text stands outside a paragraph; and each paragraph keeps to its rows.
void ExpectParagraphsInTheirRows(const AnsiScreen& screen, const Paragraphs& allowed,
                                 const std::string& where) {
  struct Found {
    int first, last;
  };
  std::vector<Found> found;
  bool open = false;
  for (int row = 13; row <= 21; ++row) {
    int marker = 0;
    for (int col = 77; col >= 2; --col)
      if (IsMarker(screen, row, col)) marker = col;
    const bool text = HasText(screen, row);
    if (marker != 0) {
      EXPECT_EQ(marker, kTextLeftCol) << where << ", row " << row << ": " << screen.Text(row);
      for (int col = marker + 1; col <= 77; ++col)
        EXPECT_FALSE(IsMarker(screen, row, col))
            << where << ", row " << row << ": a second paragraph in the row: "
            << screen.Text(row);
      found.push_back({row, row});
    } else if (text) {
      EXPECT_TRUE(open) << where << ", row " << row << ": text outside a paragraph: "
                        << screen.Text(row);
      if (open) found.back().last = row;
    }
    open = text;
  }
  ASSERT_EQ(found.size(), allowed.size()) << where;
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_GE(found[i].first, allowed[i].first) << where << ", paragraph " << i;
    EXPECT_LE(found[i].last, allowed[i].last) << where << ", paragraph " << i;
  }
}

// Later texts of a page leave its earlier ones whole: every row of text of the earlier look is
// there still, but for a prompt (the marker right against its text), spent once answered.
void ExpectEarlierTextsKept(const AnsiScreen& before, const AnsiScreen& now,
                            const std::string& where) {
  for (int row = 13; row <= 21; ++row) {
    const bool prompt = IsMarker(before, row, kTextLeftCol) &&
                        before.At(kTextLeftCol + 1, row).glyph != ' ';
    if (HasText(before, row) && !prompt) {
      EXPECT_EQ(now.Text(row), before.Text(row)) << where << ", row " << row;
    }
  }
}

class Instructions : public ::testing::Test {
 protected:
  void SetUp() override {
    door.SetClock(10, 0);
    door.LocalCaller("Ann", "Smith");
  }

  // The screen's bytes sent since the last call.
  std::string Sent() { return door.Platform().TakeConsoleBytes(); }

  DoorSession door;
};

// At every wait: the heading, covering the one before; the pauses so far; the page's prompt; the
// paragraphs, each on rows of its own; the frames and the status bar. At every wait and pause,
// the page's earlier texts are whole. Keys other than Enter and "Q" change nothing, and the last
// Enter clears the screen for the main menu.
TEST_F(Instructions, AFullTourPausesAsScriptedAndIgnoresOtherKeys) {
  int64_t startMs = -1;
  bool inTheTour = false;
  AnsiScreen lastLook;
  bool samePage = false;  // the last look was at the page now running
  auto look = [&](const std::string& where) {
    if (samePage) ExpectEarlierTextsKept(lastLook, door.Screen(), where);
    lastLook = door.Screen();
    samePage = true;
  };
  door.Platform().OnPause = [&](int) {
    if (inTheTour) look("pause at " + std::to_string(door.Platform().PausedMs() - startMs));
  };
  door.Keys("I");
  for (int i = 0; i < kTourWaits; ++i) {
    const std::string where = "wait " + std::to_string(i);
    door.AtWait([&, i, where] {
      const TourWait& wait = Tour()[i];
      if (i == 0) startMs = door.Platform().PausedMs();
      look(where);
      inTheTour = i + 1 < kTourWaits;
      samePage = inTheTour && !OpensAPage(i + 1);
      EXPECT_EQ(door.Text(10, 64, 12), wait.heading) << where;
      EXPECT_EQ(door.Platform().PausedMs() - startMs, wait.pausedMs) << where;
      if (wait.prompt.row != 0) {
        EXPECT_EQ(door.Text(wait.prompt.row, kTextLeftCol, 1 + wait.prompt.text.size()),
                  kMarker + wait.prompt.text)
            << where;
      }
      ExpectFramesWhole(door.Screen(), where);
      ExpectMarkersPlain(door.Screen(), where);
      ExpectParagraphsInTheirRows(door.Screen(), wait.paragraphs, where);
      EXPECT_EQ(door.Text(24, 4, 14), "Current Player") << where;
      EXPECT_FALSE(InPlay) << where;
      Sent();
    });
    door.Keys(IgnoredKeys()[i % IgnoredKeys().size()]).AtWait([&, i, where] {
      EXPECT_EQ(Sent(), "") << where;
      EXPECT_EQ(door.Platform().PausedMs() - startMs, Tour()[i].pausedMs) << where;
    });
    door.Keys(kEnter);
  }
  door.AtWait([&] {
    const std::string sent = Sent();
    EXPECT_EQ(sent.rfind(kClear + kMenuFrameStart, 0), 0u);
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
  });
  EXPECT_FALSE(door.Run().ended);
  EXPECT_EQ(door.Platform().PausedMs() - startMs, kWholeTour);
}

// "Q" at any wait, "q" too, and PgDn, whose second byte is "Q", leave at once: the screen is
// cleared and the menu drawn again, with no further page shown and no further pause.
struct LeavingKey {
  const char* name;
  std::string key;
  int wait;  // index of the wait it is typed at
};

class LeavingTheTour : public Instructions, public ::testing::WithParamInterface<LeavingKey> {};

TEST_P(LeavingTheTour, ClearsAndReturnsToTheMenuAtOnce) {
  const LeavingKey& leaving = GetParam();
  int64_t startMs = -1;
  door.Keys("I").AtWait([&] { startMs = door.Platform().PausedMs(); });
  for (int i = 0; i < leaving.wait; ++i) door.Keys(kEnter);
  std::string screenBefore;
  door.AtWait([&] {
        Sent();
        EXPECT_EQ(door.Text(10, 64, 12), Tour()[leaving.wait].heading);
      })
      .Keys(leaving.key)
      .AtWait([&] {
        const std::string sent = Sent();
        EXPECT_EQ(sent.rfind(kClear + kMenuFrameStart, 0), 0u);
        EXPECT_EQ(door.Text(13, 18, 13), "Please select");
        EXPECT_EQ(door.Platform().PausedMs() - startMs, Tour()[leaving.wait].pausedMs);
        if (leaving.wait == 0) {  // nothing of the pages was shown
          for (const char* heading : {"Starting Pad", "Direction", "Walls/Angles"})
            EXPECT_EQ(sent.find(heading), std::string::npos) << heading;
        }
      })
      .Keys("I")
      .AtWait([&] { EXPECT_EQ(door.Text(10, 64, 12), "Main Menu   "); });  // and again
  EXPECT_FALSE(door.Run().ended);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LeavingTheTour,
    ::testing::Values(LeavingKey{"QAtTheFirstWait", "Q", 0},
                      LeavingKey{"LowerCaseQOnTheWallsPage", "q", 3},
                      LeavingKey{"PageDownOnTheTunnelsPage", std::string("\0Q", 2), 5},
                      LeavingKey{"PageDownAtTheFirstWait", std::string("\0Q", 2), 0},
                      LeavingKey{"QOnTheHillsPage", "Q", 11},
                      LeavingKey{"QAtTheLastWait", "Q", kTourWaits - 1}),
    [](const ::testing::TestParamInfo<LeavingKey>& info) { return std::string(info.param.name); });

// Keys typed while a demonstration runs are not read or dropped by it: they wait for the next
// page waits, which then pass at once.
struct EarlyKeys {
  const char* name;
  bool fromCaller;
};

class KeysDuringAnimation : public Instructions, public ::testing::WithParamInterface<EarlyKeys> {};

TEST_P(KeysDuringAnimation, AnswerTheNextWaits) {
  if (GetParam().fromCaller) door.RemoteCaller("Ann", "Smith");
  int64_t startMs = -1;
  bool typed = false;
  door.Platform().OnPause = [&](int ms) {
    if (ms != 4000 || typed) return;  // the arrow by the pad, on the first page
    typed = true;
    if (GetParam().fromCaller)
      door.Platform().Uart().CallerSends("\r\r");
    else
      door.Platform().TypeLocal("\r\r");
  };
  const std::string menuKey = "I";
  if (GetParam().fromCaller)
    door.Caller(menuKey);
  else
    door.Keys(menuKey);
  door.AtWait([&] { startMs = door.Platform().PausedMs(); }).Keys(kEnter);
  // The first page's wait and the walls page's first wait pass: the next wait with nothing
  // pending is after the straight run.
  bool checked = false;
  door.AtWait([&] {
    checked = true;
    EXPECT_TRUE(typed);
    EXPECT_EQ(door.Text(10, 64, 12), "Walls/Angles");
    EXPECT_EQ(door.Platform().PausedMs() - startMs, kPage1 + kStraightRun);
    EXPECT_EQ(door.Text(7, 17, 1), "o");
  });
  EXPECT_FALSE(door.Run().ended);
  EXPECT_TRUE(checked);
}

INSTANTIATE_TEST_SUITE_P(Sides, KeysDuringAnimation,
                         ::testing::Values(EarlyKeys{"LocalKeyboard", false},
                                           EarlyKeys{"CallersLine", true}),
                         [](const ::testing::TestParamInfo<EarlyKeys>& info) {
                           return std::string(info.param.name);
                         });

// The tour clears InPlay, so the clock keeps off the screen: a minute change that would give
// the three-minute warning during play only moves the sysop's field.
TEST_F(Instructions, ClearsInPlaySoTheClockLeavesTheScreenAlone) {
  door.LocalCaller("Ann", "Smith", 7);  // 5 minutes left at 10:00, 3 at 10:02
  AnsiScreen shown;
  int64_t pausedMs = -1;
  door.AtWait([] { InPlay = true; })
      .Keys("I")
      .AtWait([&] {
        EXPECT_FALSE(InPlay);
        EXPECT_EQ(door.Text(24, 4, 14), "Current Player");
        EXPECT_EQ(door.Text(25, 42, 2), "5 ");
        shown = door.Screen();
        pausedMs = door.Platform().PausedMs();
      })
      .Idle(150 * 1000)
      .AtWait([&] {
        EXPECT_EQ(door.Text(25, 42, 2), "3 ");
        EXPECT_EQ(door.Platform().PausedMs(), pausedMs);  // no warning's hold
        for (int row = 1; row <= 23; ++row) EXPECT_EQ(door.Text(row), shown.Text(row)) << row;
      });
  EXPECT_FALSE(door.Run().ended);
}

// What the demonstrations leave on the picture at the waits after them.
struct PictureCheck {
  int wait;
  std::function<void(const AnsiScreen&)> check;
};

TEST_F(Instructions, TheDemonstrationsLeaveTheirCells) {
  const std::vector<PictureCheck> checks = {
      {0,
       [](const AnsiScreen& s) {
         ExpectCell(s, 4, 31, 'o', kBrightWhite, kBlack, "the ball on the pad");
         ExpectCell(s, 3, 30, ' ', kBrightWhite, kBlack, "the pad");
         ExpectCell(s, 2, 5, ' ', kBrightWhite, kGrey, "the angled wall, top left");
         ExpectCell(s, 9, 10, ' ', kBrightWhite, kGrey, "the angled wall, bottom left");
         ExpectCell(s, 8, 22, ' ', kBrightWhite, kGrey, "the straight wall");
         ExpectCell(s, 5, 20, ' ', kBrightWhite, kGreen, "the field");
       }},
      {1,
       [](const AnsiScreen& s) {
         ExpectCell(s, 4, 30, '\xC4', kBrightWhite, kBlack, "the pointer, west, on the pad");
         ExpectCell(s, 5, 29, ' ', kBrightWhite, kGreen, "south-west blanked");
         ExpectCell(s, 3, 29, ' ', kBrightWhite, kGreen, "north-west blanked");
         for (int col = 33; col <= 36; ++col)
           ExpectCell(s, 4, col, ' ', kBrightWhite, kGreen, "the arrow blanked");
         EXPECT_EQ(s.At(33, 4).attribute & kBlinkBit, 0);
       }},
      {3,
       [](const AnsiScreen& s) {
         ExpectCell(s, 4, 30, ' ', kBrightWhite, kBlack, "the pad without pointer");
         ExpectCell(s, 4, 31, ' ', kBrightWhite, kBlack, "the pad without ball");
         ExpectCell(s, 7, 17, 'o', kBrightWhite, kGreen, "the ball back off the wall");
         ExpectCell(s, 6, 15, '\\', kBrightWhite, kGreen, "the angled pointer");
         EXPECT_EQ(s.Text(4, 5, 32).find('o'), std::string::npos);
       }},
      {5,
       [](const AnsiScreen& s) {
         for (int col = 30; col <= 32; ++col)
           ExpectCell(s, 3, col, ' ', kBrightWhite, kGreen, "the pad removed");
         ExpectCell(s, 4, 31, 'o', kBrightWhite, kGreen, "the ball where the pad was");
         ExpectCell(s, 5, 31, '\xB3', kBrightWhite, kGreen, "the pointer south");
         ExpectCell(s, 9, 31, kTunnel, kLightGreen, kGreen, "the tunnel in");
         ExpectCell(s, 7, 9, kTunnel, kBlack, kGreen, "the tunnel out");
         ExpectCell(s, 6, 15, ' ', kBrightWhite, kGreen, "the angled pointer gone");
         ExpectCell(s, 7, 17, ' ', kBrightWhite, kGreen, "the walls page's ball gone");
       }},
      {6,
       [](const AnsiScreen& s) {
         ExpectCell(s, 9, 31, kTunnel, kLightGreen, kGreen, "the tunnel in, redrawn");
         ExpectCell(s, 7, 9, kTunnel, kBlack, kGreen, "the tunnel out, redrawn");
         ExpectCell(s, 8, 12, 'o', kBrightWhite, kGreen, "the ball out of the tunnel");
         for (int row = 4; row <= 8; ++row) EXPECT_EQ(s.Text(row, 31, 1), " ") << row;
       }},
      {7,
       [](const AnsiScreen& s) {
         ExpectCell(s, 9, 31, ' ', kBrightWhite, kGreen, "the tunnel in blanked");
         ExpectCell(s, 3, 29, 'o', kBrightWhite, kGreen, "the ball");
         EXPECT_EQ(s.Text(6, 8, 6), "\xDB\xDB\xDB\xDB\xDC\xDC");
         EXPECT_EQ(s.Text(7, 8, 7), std::string(7, '\xDB'));
         EXPECT_EQ(s.Text(8, 9, 4), std::string(4, '\xDF'));
         EXPECT_EQ(s.Text(5, 26, 7), "\xDB\xDB\xDB\xDB\xDF\xDF\xDF");
         EXPECT_EQ(s.Text(6, 25, 8), "\xDC\xDB\xDB\xDB\xDB\xDF\xDF\xDF");
         ExpectCell(s, 8, 12, '\xDF', kBlue, kGreen, "water over the tunnel's ball");
         ExpectCell(s, 6, 25, '\xDC', kBrown, kGreen, "sand");
       }},
      {8,
       [](const AnsiScreen& s) {
         ExpectCell(s, 6, 8, ' ', kBrightWhite, kBlue, "the splash blanked in blue");
         ExpectCell(s, 5, 8, 'o', kBrightWhite, kGreen, "the ball put back");
         ExpectCell(s, 5, 9, '\xC4', kBrightWhite, kGreen, "its pointer");
         EXPECT_EQ(s.Text(3, 9, 21), std::string(21, ' '));
         EXPECT_EQ(s.BellCount(), 1);
       }},
      {9,
       [](const AnsiScreen& s) {
         ExpectCell(s, 5, 26, 'o', kBrightWhite, kBrown, "the ball in the sand");
         EXPECT_EQ(s.Text(5, 8, 18), std::string(18, ' '));
         // The text on sand ends on row 19, over the spent prompt, with nothing of it left after.
         std::string row = s.Text(19, 3, 75);
         row.erase(row.find_last_not_of(' ') + 1);
         EXPECT_TRUE(row.ends_with('.')) << row;
       }},
      {10,
       [](const AnsiScreen& s) {
         EXPECT_EQ(s.Text(3, 10, 7), "\x10\x10   \x11\x11");
         EXPECT_EQ(s.Text(4, 9, 8), "\x10\x10   \x11\x11\x11");
         EXPECT_EQ(s.Text(5, 8, 8), "\x1F\x1F\x1F\x1F  \x11\x11");
         EXPECT_EQ(s.Text(6, 10, 7), "\x1F\x1F\x1F  \x11\x11");
         ExpectCell(s, 5, 31, 'o', kBrightWhite, kGreen, "the ball");
         ExpectCell(s, 5, 30, '\xC4', kBrightWhite, kGreen, "its pointer");
         ExpectCell(s, 5, 26, ' ', kBrightWhite, kGreen, "the sand cleared");
         ExpectCell(s, 2, 5, ' ', kBrightWhite, kGreen, "the walls cleared");
         EXPECT_EQ(s.Text(15, 5, 71), "\x10=DownHill Right   \x11=DownHill Left   "
                                      "\x1E=DownHill Top   \x1F=DownHill Bottom");
       }},
      {11,
       [](const AnsiScreen& s) {
         EXPECT_EQ(s.Text(5, 8, 8), "\x1F\x1F\x1F\x1F  \x11\x11");
         EXPECT_EQ(s.Text(6, 10, 3), "\x1F\x1F\x1F");
         ExpectCell(s, 5, 10, '\x1F', kBlack, kGreen, "a hill the ball crossed");
         ExpectCell(s, 7, 10, 'o', kBrightWhite, kGreen, "the ball pulled south");
         EXPECT_EQ(s.Text(5, 16, 16), std::string(16, ' '));
       }},
      {12,
       [](const AnsiScreen& s) {
         ExpectCell(s, 4, 7, 'o', kBrightWhite, kGreen, "the ball");
         ExpectCell(s, 4, 8, '-', kBrightWhite, kGreen, "its pointer");
         ExpectCell(s, 4, 28, 'O', kBlack, kGreen, "the cup");
         for (int row = 3; row <= 5; ++row)
           ExpectCell(s, row, 32, '\xDB', kGrey, kGreen, "the wall behind the cup");
         EXPECT_EQ(s.Text(7, 10, 1), " ");
         EXPECT_EQ(s.Text(4, 25, 3), "   ");
       }},
      {13,
       [](const AnsiScreen& s) {
         ExpectCell(s, 4, 28, 'O', kBlack, kGreen, "the cup, the ball in it");
         EXPECT_EQ(s.Text(4, 5, 23) + s.Text(4, 29, 3), std::string(26, ' '));
       }},
      {14,
       [](const AnsiScreen& s) {
         EXPECT_EQ(s.Text(4, 5, 32), std::string(32, ' '));
         EXPECT_EQ(s.Text(19, 21, 15), " Putt Strength ");
         EXPECT_EQ(s.Text(20, 4, 48), std::string(21, '\xB2') + std::string(27, ' '));
         ExpectCell(s, 20, 24, '\xB2', kBlack, kGrey, "the bar's last cell");
         ExpectCell(s, 20, 3, '\xB3', kBrightWhite, kGrey, "the bar's left side");
         ExpectCell(s, 20, 52, '\xB3', kBrightWhite, kGrey, "the bar's right side");
         EXPECT_EQ(s.Text(21, 3, 1), "\xC0");
         EXPECT_EQ(s.Text(21, 52, 1), "\xD9");
       }},
      {15,
       [](const AnsiScreen& s) {
         EXPECT_EQ(s.Text(20, 4, 48).find('\xB2'), std::string::npos);  // the bar cleared
         std::string last = s.Text(21, 2, 76);
         last.erase(last.find_last_not_of(' ') + 1);
         EXPECT_TRUE(last.ends_with("So always select a direction before hitting Space Bar.  "
                                    "Have Fun!"))
             << last;
       }},
  };
  door.Keys("I");
  std::size_t next = 0;
  std::size_t ran = 0;
  for (int i = 0; i < kTourWaits; ++i) {
    if (next < checks.size() && checks[next].wait == i) {
      door.AtWait([&, next] {
        checks[next].check(door.Screen());
        ++ran;
      });
      ++next;
    }
    door.Keys(kEnter);
  }
  EXPECT_FALSE(door.Run().ended);
  EXPECT_EQ(ran, checks.size());
}

// On the starting pad's page the heading turns to "Direction" with the text on aiming it heads:
// at every pause of the page, the one is up exactly when the other is.
TEST_F(Instructions, TheDirectionHeadingChangesWithItsText) {
  bool onThePage = false;
  std::vector<std::string> seen;  // the heading at each pause, and whether the text is up
  door.Platform().OnPause = [&](int) {
    if (!onThePage) return;
    bool aimingText = false;
    for (int row = 13; row <= 20; ++row)
      aimingText = aimingText || door.Text(row).find("NumLock") != std::string::npos;
    seen.push_back(door.Text(10, 64, 12) + (aimingText ? " with the text" : ""));
  };
  door.Keys("I").AtWait([&] { onThePage = true; }).Keys(kEnter).AtWait([&] {
    onThePage = false;
  });
  EXPECT_FALSE(door.Run().ended);
  const std::string direction = "Direction    with the text";
  // The arrow by the pad, the pause after the heading, the pointer's three turns.
  EXPECT_EQ(seen, (std::vector<std::string>{"Starting Pad", direction, direction, direction,
                                            direction}));
}

// A snapshot of the screen in the middle of a demonstration's pauses.
TEST_F(Instructions, TheArrowsTheSplashAndTheDropHold) {
  int seen = 0;
  int cupPauses = 0;
  door.Platform().OnPause = [&](int ms) {
    const AnsiScreen& s = door.Screen();
    if (ms == 60) {  // the ball back from the wall by the cup, then dropping into it
      ++cupPauses;
      if (cupPauses == 1) {
        ExpectCell(s, 4, 29, 'o', kBrightWhite, kGreen, "the ball beside the cup");
        ExpectCell(s, 4, 28, 'O', kBlack, kGreen, "the cup");
      } else {
        ExpectCell(s, 4, 28, 'o', kGrey, kGreen, "the ball dropping, grey, over the cup");
        ExpectCell(s, 4, 29, ' ', kBrightWhite, kGreen, "the cell it left");
      }
    }
    if (ms == 3500) {  // the arrow at the tunnel out
      ++seen;
      EXPECT_EQ(s.Text(7, 10, 3), "<\xC4\xC4");
      for (int col = 10; col <= 12; ++col) {
        EXPECT_NE(s.At(col, 7).attribute & kBlinkBit, 0) << col;
        EXPECT_EQ(s.Foreground(col, 7), kBrightWhite) << col;
        EXPECT_EQ(s.Background(col, 7), kGreen) << col;
      }
      EXPECT_EQ(s.Text(9, 32, 3), "   ");  // the one at the tunnel in is gone
    }
    if (ms == 250) {  // the ball in the water, with the bell
      ++seen;
      ExpectCell(s, 6, 8, 'o', kBrightWhite, kBlue, "the ball in the water");
      EXPECT_EQ(s.BellCount(), 1);
    }
    if (ms == 6500) {  // the strength bar, not yet moving
      ++seen;
      EXPECT_EQ(s.Text(20, 4, 48), std::string(48, ' '));
      EXPECT_EQ(s.Text(14, 3, 1), std::string(1, kMarker));
    }
  };
  door.Keys("I");
  for (int i = 0; i < kTourWaits; ++i) door.Keys(kEnter);
  door.AtWait([] {});
  EXPECT_FALSE(door.Run().ended);
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(cupPauses, 2);
}

// A remote caller sees what the sysop sees above the status bar, bells included.
TEST_F(Instructions, TheCallersScreenIsTheLocalOne) {
  door.RemoteCaller("Ann", "Smith");
  door.Caller("I");
  int compared = 0;
  auto same = [&](int wait) {
    return [&, wait] {
      ++compared;
      const AnsiScreen caller = door.CallerScreen();
      for (int row = 1; row <= 23; ++row)
        for (int col = 1; col <= 80; ++col)
          ASSERT_EQ(caller.At(col, row), door.Screen().At(col, row))
              << "wait " << wait << " at " << row << ";" << col;
      EXPECT_EQ(caller.BellCount(), door.Screen().BellCount()) << "wait " << wait;
    };
  };
  for (int i = 0; i < kTourWaits; ++i) {
    if (i == 0 || i == 5 || i == 8 || i == 14) door.AtWait(same(i));
    door.Caller(kEnter);
  }
  door.AtWait([&] { EXPECT_EQ(door.CallerScreen().Text(13, 18, 13), "Please select"); });
  EXPECT_FALSE(door.Run().ended);
  EXPECT_EQ(compared, 4);
}

}  // namespace
