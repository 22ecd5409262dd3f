/*
 * Checks the two score bulletins that WriteBulletins makes from the record files of the courses:
 * one drawn with ANSI sequences, one in plain columns. Each fixture test puts files into a
 * temporary game directory, calls WriteBulletins, and compares what it wrote with text built by
 * the helpers below. The writer takes its output paths from the global NodeConfig and finds the
 * record files through the current directory, so the fixture sets up both before each test. The
 * last test plays the ANSI bulletin on an emulated screen and checks the cells, which byte
 * comparison alone cannot show.
 */
#include "records/bulletins.h"


#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "runtime/node_config.h"
#include "screen/ansi_screen.h"
#include "tests/harness/file_text.h"
#include "tests/harness/game_directory.h"

namespace {

const std::string kEsc = "\x1b[";

// The banner as it stands in the file: CR LF follows each part, the last one too. These line ends
// move the cursor, which is why the parts save and restore it.
std::string BannerBytes() {
  std::string bytes;
  for (std::string_view part : BulletinBanner) {
    bytes += part;
    bytes += "\r\n";
  }
  return bytes;
}

// One course row of the ANSI bulletin.
std::string AnsiRow(int row, std::string_view course, std::string_view player,
                    std::string_view score) {
  // Every field places itself by row and column, so a row needs no line end and rows can simply be
  // joined. An empty field still sends its colour and position, as the "Dunes" row without an
  // entry expects.
  std::string r = std::to_string(row);
  return kEsc + "1;37;40m" + kEsc + r + ";7H" + std::string(course) + kEsc + "1;33;40m" + kEsc +
         r + ";33H" + std::string(player) + kEsc + "1;32;40m" + kEsc + r + ";65H" +
         std::string(score);
}

// Without a column the cursor goes to column 1. Row 22 is the first below the ten course rows, 12
// to 21; the colours are reset last.
const std::string kAnsiEnd = "\x1b[22H\x1b[0m";
const std::string kAsciiHead = Crlf({
    "                    Tevoran - Best Games Score Board",
    " ",
    "       Course Name               Name              Best Game",
    std::string(69, '\xCD'),
    " ",
});
const std::string kAsciiEnd = Crlf({" "});

// A temporary game directory as the current directory; the bulletins go to "VuZori.ans" there
// and to "bulletins/VuZori.asc" below it.
class BulletinsTest : public ::testing::Test {
 protected:
  // The relative paths work because game_, a member, is constructed before SetUp runs and has
  // already made its directory current.
  void SetUp() override {
    std::filesystem::create_directory("bulletins");
    NodeConfig = NodeConfigRecord{};
    NodeConfig.AnsiBulletinPath = "VuZori.ans";
    NodeConfig.AsciiBulletinPath = "bulletins/VuZori.asc";
  }
  void TearDown() override { NodeConfig = NodeConfigRecord{}; }

  GameDirectory game_{"tevoran-bulletins", GameDirectory::kMakeCurrent};
};

// The missing Course3.dat ends the list, so course 4 stays out although its file exists. A course
// without an entry does not end it: "Dunes" gets a row with a blank name and score.
TEST_F(BulletinsTest, ListsCoursesUpToTheFirstWithoutARecordFile) {
  game_.Write("Course1.dat", Crlf({"Pine Valley", "Ann Smith  38", "Bob Jones  40"}));
  game_.Write("COURSE2.DAT", Crlf({"Dunes"}));  // found in any letter case; no entry yet
  game_.Write("Course4.dat", Crlf({"Far Away", "Cy Young  30"}));
  WriteBulletins();

  EXPECT_EQ(game_.Read("VuZori.ans"), BannerBytes() +
                                          AnsiRow(12, "Pine Valley", "Ann Smith", "38") +
                                          AnsiRow(13, "Dunes", "", "") + kAnsiEnd);
  EXPECT_EQ(game_.Read("bulletins/VuZori.asc"),
            kAsciiHead +
                Crlf({"   Pine Valley              Ann Smith                  38",
                      "   Dunes                                               "}) +
                kAsciiEnd);
}

// A record file that came with a traded course may hold control bytes: the bulletins, shown to
// callers as they stand, get the names without them.
TEST_F(BulletinsTest, ControlBytesOfTheNamesStayOutOfBothBulletins) {
  // Only the ESC and BEL bytes go; the printable rest of each sequence stays as text. The columns
  // are padded after that: "Evil]0;pwned[2J" has 15 characters and gets 10 spaces to fill its 25.
  game_.Write("Course1.dat", Crlf({"Evil\x1b]0;pwned\a\x1b[2J", "Bad\x1b[5m Guy\a  38"}));
  WriteBulletins();
  EXPECT_EQ(game_.Read("VuZori.ans"),
            BannerBytes() + AnsiRow(12, "Evil]0;pwned[2J", "Bad[5m Guy", "38") + kAnsiEnd);
  EXPECT_EQ(game_.Read("bulletins/VuZori.asc"),
            kAsciiHead + Crlf({"   Evil]0;pwned[2J          Bad[5m Guy                 38"}) +
                kAsciiEnd);
}

TEST_F(BulletinsTest, WithoutCourseOneOnlyTheHeadsAreWritten) {
  game_.Write("Course2.dat", Crlf({"Dunes", "Ann Smith  38"}));
  WriteBulletins();
  EXPECT_EQ(game_.Read("VuZori.ans"), BannerBytes() + kAnsiEnd);
  EXPECT_EQ(game_.Read("bulletins/VuZori.asc"), kAsciiHead + kAsciiEnd);
}

// An ASCII row is 3 spaces, the course in 25 columns, the player in 27, then the score, which
// normally starts at column 56. Longer names are neither cut nor given a separating space: the 26
// characters of course 2 move its score to column 57.
TEST_F(BulletinsTest, OverlongFieldsPushTheRestOfTheAsciiRowRight) {
  game_.Write("Course1.dat", Crlf({"Twenty-Five Characters Ok", "Ann Smith  38"}));
  game_.Write("Course2.dat",
              Crlf({"Twenty-Six Characters Long", "Twenty-Seven Character Name  41"}));
  game_.Write("Course3.dat", "Short\nLF Only  7");  // LF line ends, one-digit score
  WriteBulletins();
  EXPECT_EQ(game_.Read("bulletins/VuZori.asc"),
            kAsciiHead +
                Crlf({"   Twenty-Five Characters OkAnn Smith                  38",
                      "   Twenty-Six Characters LongTwenty-Seven Character Name41",
                      "   Short                    LF Only                    7"}) +
                kAsciiEnd);
}

TEST_F(BulletinsTest, OldBulletinsAreReplacedWhole) {
  // Longer than any new bulletin here: nine banner parts of at most 255 bytes with their line ends
  // make 2313, and the ending adds 9. Writing over the old file without shortening it would leave
  // a tail of x's.
  game_.Write("VuZori.ans", std::string(5000, 'x'));
  game_.Write("bulletins/VuZori.asc", std::string(5000, 'x'));
  WriteBulletins();
  EXPECT_EQ(game_.Read("VuZori.ans"), BannerBytes() + kAnsiEnd);
  EXPECT_EQ(game_.Read("bulletins/VuZori.asc"), kAsciiHead + kAsciiEnd);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 2) << "the ANSI bulletin and the folder; no temporary left";
}

TEST_F(BulletinsTest, ABulletinThatCannotBeCreatedIsSkipped) {
  game_.Write("Course1.dat", Crlf({"Pine Valley", "Ann Smith  38"}));
  NodeConfig.AnsiBulletinPath = "no/such/folder/VuZori.ans";
  WriteBulletins();
  EXPECT_FALSE(std::filesystem::exists("no"));
  EXPECT_EQ(game_.Read("bulletins/VuZori.asc"),
            kAsciiHead + Crlf({"   Pine Valley              Ann Smith                  38"}) +
                kAsciiEnd);

  // Now the other path fails. The first call wrote no ANSI bulletin, so the one read below must
  // come from this second call.
  NodeConfig.AnsiBulletinPath = "VuZori.ans";
  NodeConfig.AsciiBulletinPath = "";
  WriteBulletins();
  EXPECT_EQ(game_.Read("VuZori.ans"),
            BannerBytes() + AnsiRow(12, "Pine Valley", "Ann Smith", "38") + kAnsiEnd);
}

#ifndef _WIN32  // symbolic links are Linux's (CMakeLists.txt: TEVORAN_LINUX_TESTS)
// A bulletin linked into the BBS's own directory stays linked: the BBS shows the new one.
TEST_F(BulletinsTest, BulletinPathsThatAreLinksKeepTheirLinks) {
  namespace fs = std::filesystem;
  game_.Write("Course1.dat", Crlf({"Pine Valley", "Ann Smith  38"}));
  game_.Write("bbs/display/BULL1.ANS", "the old bulletin");
  fs::create_symlink(game_.Path() + "/bbs/display/BULL1.ANS", "VuZori.ans");
  // A relative target is resolved from the link's own folder, so this one leads to bbs/BULL1.ASC
  // in the game directory.
  fs::create_symlink("../bbs/BULL1.ASC", "bulletins/VuZori.asc");  // nothing there yet
  WriteBulletins();
  // Renaming a finished temporary file onto the link itself would put a plain file in its place;
  // the new text has to arrive at the target instead.
  EXPECT_TRUE(fs::is_symlink("VuZori.ans"));
  EXPECT_TRUE(fs::is_symlink("bulletins/VuZori.asc"));
  EXPECT_EQ(game_.Read("bbs/display/BULL1.ANS"),
            BannerBytes() + AnsiRow(12, "Pine Valley", "Ann Smith", "38") + kAnsiEnd);
  EXPECT_EQ(game_.Read("bbs/BULL1.ASC"),
            kAsciiHead + Crlf({"   Pine Valley              Ann Smith                  38"}) +
                kAsciiEnd);
}
#endif

// A node killed while it wrote a bulletin leaves its temporary file; another node may be
// writing one at this moment, so only those a minute old go.
TEST_F(BulletinsTest, LeftoversOfKilledNodesGoWhenAMinuteOld) {
  const std::string old[] = {".VuZori.ans.k1LLed", "bulletins/.VuZori.asc.k1LLed"};
  const std::string fresh[] = {".VuZori.ans.wr1tes", "bulletins/.VuZori.asc.wr1tes"};
  for (const std::string& name : old) {
    game_.Write(name, "half a bulletin");
    // An assertion, because a file that kept its new date would rightly survive and make the check
    // below meaningless.
    ASSERT_TRUE(MakeOlder(name, 61));
  }
  for (const std::string& name : fresh) game_.Write(name, "being written");
  WriteBulletins();
  for (const std::string& name : old) EXPECT_FALSE(game_.Has(name)) << name;
  for (const std::string& name : fresh) EXPECT_TRUE(game_.Has(name)) << name;
  EXPECT_EQ(game_.Read("VuZori.ans"), BannerBytes() + kAnsiEnd);
}

// Restoring the cursor at the start of a part undoes the CR LF written after the part before it,
// so the drawing goes on where it stopped. The first part has no saved position to return to.
TEST(BulletinBannerTest, PartsSaveAndRestoreTheCursorWithinTheSizeLimit) {
  ASSERT_EQ(BulletinBanner.size(), 9u);
  for (std::size_t i = 0; i < BulletinBanner.size(); ++i) {
    std::string_view part = BulletinBanner[i];
    EXPECT_LE(part.size(), 255u) << "part " << i + 1;
    EXPECT_TRUE(part.ends_with("\x1b[s")) << "part " << i + 1;
    if (i > 0) {
      EXPECT_TRUE(part.starts_with("\x1b[u")) << "part " << i + 1;
    }
  }
}

// What the BBS's callers see: the ANSI bulletin shown on an 80x25 ANSI screen.
TEST_F(BulletinsTest, AnsiBulletinShowsCaptionsNumbersAndCourseRows) {
  game_.Write("Course1.dat", Crlf({"Pine Valley", "Ann Smith  38"}));
  game_.Write("Course2.dat", Crlf({"Dunes", "Bob Jones  9"}));
  WriteBulletins();
  AnsiScreen screen;
  // 80 times 25 is 2000, so every cell holds a '#' and anything the bulletin fails to clear shows
  // up in the checks for blank rows.
  screen.Feed(std::string(2000, '#'));  // the first part clears whatever was there
  screen.Feed(game_.Read("VuZori.ans"));

  constexpr uint8_t kBorder = 0x70;   // black on grey
  constexpr uint8_t kCaption = 0x7E;  // yellow on grey
  struct Caption {
    int col;
    std::string_view text;
  } captions[] = {{10, "[Course Name]"}, {35, "[Player Name]"}, {61, "[Best Game]"}};
  for (const Caption& c : captions) {
    // The brackets have the border's colours and only the text between them is yellow: "[Course
    // Name]" covers columns 10 to 22, with the caption colour from 11 to 21. Mind the argument
    // order: Text takes the row first, At the column.
    int last = c.col + int(c.text.size()) - 1;
    EXPECT_EQ(screen.Text(11, c.col, int(c.text.size())), c.text);
    EXPECT_EQ(screen.At(c.col, 11).attribute, kBorder) << c.text;
    EXPECT_EQ(screen.At(c.col + 1, 11).attribute, kCaption) << c.text;
    EXPECT_EQ(screen.At(last - 1, 11).attribute, kCaption) << c.text;
    EXPECT_EQ(screen.At(last, 11).attribute, kBorder) << c.text;
    EXPECT_EQ(screen.At(c.col - 1, 11).glyph, 0xCD) << "border before " << c.text;
  }
  EXPECT_EQ(screen.At(1, 1).glyph, 0xC9);
  EXPECT_EQ(screen.At(1, 11).glyph, 0xC8);
  EXPECT_EQ(screen.At(1, 1).attribute, kBorder);

  // The box reads "Best Games", "for each", "Course" over a row of small squares.
  int boxRow = 0;
  for (int row = 2; row <= 10 && boxRow == 0; ++row)
    if (screen.Text(row).find("Best Games") != std::string::npos) boxRow = row;
  // The rows below are counted from boxRow, so the test stops here when the search found nothing.
  ASSERT_NE(boxRow, 0);
  EXPECT_NE(screen.Text(boxRow + 1).find("for each"), std::string::npos);
  EXPECT_NE(screen.Text(boxRow + 2).find("Course"), std::string::npos);
  EXPECT_NE(screen.Text(boxRow + 3).find("\xFE \xFE \xFE"), std::string::npos);
  EXPECT_GT(screen.Text(boxRow).find("Best Games"), 50u) << "at the right of the name";

  for (int number = 1; number <= 10; ++number) {
    int row = 11 + number;
    // Labels are right-aligned in columns 3 to 5, which keeps the last digit in column 4 and the
    // colon in column 5 for 10 as well. The extra digit of 10 in column 3 is checked after the
    // loop.
    std::string label = number < 10 ? " " + std::to_string(number) + ":" : "10:";
    EXPECT_EQ(screen.Text(row, 3, 3), label) << "row " << row;
    EXPECT_EQ(screen.At(4, row).attribute, 0x04) << "digit red on black, row " << row;
    EXPECT_EQ(screen.At(5, row).attribute, 0x0E) << "colon yellow on black, row " << row;
  }
  EXPECT_EQ(screen.At(3, 21).attribute, 0x04);

  EXPECT_EQ(screen.Text(12, 7, 11), "Pine Valley");
  EXPECT_EQ(screen.At(7, 12).attribute, 0x0F);
  EXPECT_EQ(screen.Text(12, 33, 9), "Ann Smith");
  EXPECT_EQ(screen.At(33, 12).attribute, 0x0E);
  EXPECT_EQ(screen.Text(12, 65, 2), "38");
  EXPECT_EQ(screen.At(65, 12).attribute, 0x0A);
  EXPECT_EQ(screen.Text(13, 7, 5), "Dunes");
  // The score is left-aligned: a single digit stands in column 65 with a blank after it.
  EXPECT_EQ(screen.Text(13, 65, 2), "9 ");

  for (int row = 22; row <= 25; ++row) EXPECT_EQ(screen.Text(row), std::string(80, ' '));
  EXPECT_EQ(screen.CursorRow(), 22);
  EXPECT_EQ(screen.CursorCol(), 1);
  EXPECT_EQ(screen.CurrentAttribute(), AnsiScreen::kDefaultAttribute);
}

}  // namespace
