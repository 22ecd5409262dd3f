/*
 * Checks how the raw bytes of a caller drop file become a CallerInfoRecord, and how the speed and
 * number texts in such a record are read. A test builds the bytes in memory with Lines, Record or
 * Door32Text, passes them to ParseDropFile with the BBS type that selects the layout, and compares
 * the result with literal values. FieldsOf and Door32FieldsOf flatten the record into a tuple, so
 * a field that should have stayed empty fails a case just as a wrong one does. CallerLineRate and
 * IntegerValue are called directly. The tests share no state and can run in any order.
 */
#include "runtime/drop_file.h"
#include "runtime/field_text.h"
#include "tests/harness/door_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A drop file of CR LF lines, the listed line numbers holding the given text, the others empty.
std::string Lines(const std::map<int, std::string>& texts, int lineCount) {
  std::string file;
  for (int line = 1; line <= lineCount; ++line) {
    auto found = texts.find(line);
    if (found != texts.end()) file += found->second;
    file += "\r\n";
  }
  return file;
}

// A fixed PCBOARD.SYS record of `size` bytes: the texts at their 1-based positions, spaces
// elsewhere.
std::string Record(std::size_t size, const std::map<std::size_t, std::string>& texts) {
  std::string record(size, ' ');
  // Positions run from 1; 0 would wrap around in the subtraction, and one more than a byte past
  // the end makes std::string::replace throw. Texts go in by rising position, so where two overlap
  // the later position wins.
  for (const auto& [position, text] : texts) record.replace(position - 1, text.size(), text);
  // A text that runs past the end makes the string grow, and this cut restores the size. In the
  // 20-byte case JOHN SMITH at position 15 is left as "JOHN S", which gives the first name and no
  // last name.
  return record.substr(0, size);
}

using Fields = std::tuple<std::string, std::string, std::string, std::string, std::string, int>;

// The order must match the expected tuples: the first five members are all strings, so two swapped
// ones would still compile. CommType and CommHandle are left to Door32FieldsOf.
Fields FieldsOf(const CallerInfoRecord& info) {
  return {info.FirstName, info.LastName, info.ConnectSpeed, info.GraphicsFlag,
          info.MinutesAllowed, info.ConnectRate};
}

struct DropCase {
  const char* name;
  const char* bbsType;
  std::string bytes;
  Fields expected;  // FirstName, LastName, ConnectSpeed, GraphicsFlag, MinutesAllowed, ConnectRate
};

// Uses EXPECT rather than ASSERT, so one failing case does not hide those after it. The failing
// line is the same for the whole table; the trace with the case name tells which row it was.
void ExpectCases(const std::vector<DropCase>& cases) {
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FieldsOf(ParseDropFile(c.bbsType, c.bytes)), c.expected);
  }
}

// One-word names differ by layout: the two PCBOARD.SYS records give CHER as the first name, the
// layouts with the whole name on one line give it as the last. Names are cut to the width of their
// field: DORINFO1.DEF keeps 15 characters of either name, CHAIN.TXT 25 of the last name. A file
// that ends early leaves the fields it did not reach empty, except that the PCBOARD.SYS records
// still give "30" minutes and CHAIN.TXT gives "0".
TEST(ParseDropFile, SevenLayouts) {
  const std::string pcbName = "JOHN SMITH               ";  // 25 characters, padded
  // ConnectSpeed is a key of at most four characters and ConnectRate the whole number: 38400 gives
  // "3840" and 38400. Local callers get the key "0 BA" whichever way their layout says so, even
  // when a speed such as 38400 stands in the file. The PCBOARD.SYS records give no whole rate, so
  // theirs stays 0. CALLINFO.BBS holds a code instead of a speed: 0 is 2400, 1 is 300 with the key
  // " 300", 4 is 19200, and the unknown 9 leaves the speed empty.
  ExpectCases({
      // DORINFO1.DEF
      {"qbbs remote", "1",
       Lines({{5, "38400 BAUD,N,8,1"}, {7, "JOHN"}, {8, "SMITH"}, {10, "1"}, {12, "45"}}, 13),
       {"JOHN", "SMITH", "3840", "1", "45", 38400}},
      {"qbbs local", "1",
       Lines({{5, "0 BAUD,N,8,1"}, {7, "SYSOP"}, {8, "JONES"}, {10, "0"}, {12, "1440"}}, 13),
       {"SYSOP", "JONES", "0 BA", "0", "144", 0}},
      {"qbbs long names", "1",
       Lines({{5, "2400 BAUD"}, {7, "BARTHOLOMEWJAMES"}, {8, "VANDERBILTWORTHINGTON"},
              {10, "1"}, {12, "30"}}, 12),
       {"BARTHOLOMEWJAME", "VANDERBILTWORTH", "2400", "1", "30", 2400}},
      {"qbbs short", "1", Lines({{5, "9600 BAUD"}}, 6), {"", "", "9600", "", "", 9600}},

      // PCBOARD.SYS of PCB 12.x
      {"pcb12 remote", "2", Record(128, {{11, "2400"}, {15, pcbName}, {57, "-1"}}),
       {"JOHN", "SMITH", "2400", "1", "30", 0}},
      {"pcb12 local", "2", Record(128, {{11, "Local"}, {15, pcbName}, {57, " 0"}}),
       {"JOHN", "SMITH", "0 BA", " 0", "30", 0}},
      {"pcb12 one word", "2", Record(128, {{11, "9600"}, {15, "CHER"}, {57, "-1"}}),
       {"CHER", "", "9600", "1", "30", 0}},
      {"pcb12 name fills field", "2",
       Record(128, {{11, "9600"}, {15, "JOHNATHAN Q SMITHERSONSSSXYZ"}, {57, "-1"}}),
       {"JOHNATHAN", "", "9600", "1", "30", 0}},
      {"pcb12 short", "2", Record(20, {{11, "1440"}, {15, "JOHN SMITH"}}),
       {"JOHN", "", "1440", "", "30", 0}},

      // PCBOARD.SYS of PCB 14.x
      {"pcb14 remote", "3", Record(128, {{12, "1"}, {19, "9600"}, {85, "MARY JONES"}}),
       {"MARY", "JONES", "9600", "1", "30", 0}},
      {"pcb14 local", "3", Record(128, {{12, "0"}, {19, "Local"}, {85, "MARY JONES"}}),
       {"MARY", "JONES", "0 BA", "0", "30", 0}},
      {"pcb14 one word", "3", Record(128, {{12, "1"}, {19, "2400"}, {85, "CHER"}}),
       {"CHER", "", "2400", "1", "30", 0}},
      {"pcb14 short", "3", Record(50, {{12, "1"}, {19, "2400"}}),
       {"", "", "2400", "1", "30", 0}},

      // CALLINFO.BBS
      {"wildcat2 remote", "4",
       Lines({{1, "JOHN VANDERBILTWORTHINGTON"}, {2, "4"}, {5, "60"}, {6, "1"},
              {28, "REMOTE"}}, 30),
       {"JOHN", "VANDERBILTWORTH", "1920", "1", "60", 19200}},
      {"wildcat2 local", "4",
       Lines({{1, "JOHN SMITH"}, {2, "3"}, {5, "60"}, {6, "0"}, {28, "LOCAL"}}, 30),
       {"JOHN", "SMITH", "0 BA", "0", "60", 0}},
      {"wildcat2 one word", "4", Lines({{1, "CHER"}, {2, "1"}, {28, "REMOTE"}}, 28),
       {"", "CHER", " 300", "", "", 300}},
      {"wildcat2 unknown speed code", "4", Lines({{1, "JOHN SMITH"}, {2, "9"}}, 28),
       {"JOHN", "SMITH", "", "", "", 0}},
      {"wildcat2 short", "4", Lines({{1, "JOHN SMITH"}, {2, "0"}, {5, "20"}}, 5),
       {"JOHN", "SMITH", "2400", "", "20", 2400}},

      // SFDOORS.DAT
      {"spitfire remote", "5",
       Lines({{2, "JOHN SMITH"}, {5, "14400"}, {7, "90"}, {10, "TRUE"}}, 12),
       {"JOHN", "SMITH", "1440", "1", "90", 14400}},
      {"spitfire local", "5", Lines({{2, "JOHN SMITH"}, {5, "0"}, {7, "90"}, {10, "FALSE"}}, 12),
       {"JOHN", "SMITH", "0 BA", "0", "90", 0}},
      {"spitfire one word", "5", Lines({{2, "CHER"}, {5, "2400"}, {10, "YES"}}, 10),
       {"", "CHER", "2400", "", "", 2400}},
      {"spitfire short", "5", Lines({{2, "JOHN SMITH"}}, 3), {"JOHN", "SMITH", "", "", "", 0}},

      // DOOR.SYS
      {"wildcat3 remote", "6",
       Lines({{1, "COM2:"}, {2, "57600"}, {10, "JOHN SMITH"}, {19, "120"}, {20, "GR"}}, 30),
       {"JOHN", "SMITH", "5760", "1", "120", 57600}},
      {"wildcat3 COM0 is local whatever the speed", "6",
       Lines({{1, "COM0:"}, {2, "38400"}, {10, "JOHN SMITH"}, {19, "120"}, {20, "NG"}}, 30),
       {"JOHN", "SMITH", "0 BA", "0", "120", 0}},
      {"wildcat3 Local speed", "6",
       Lines({{1, "COM1:"}, {2, "Local"}, {10, "JOHN SMITH"}, {20, "XY"}}, 20),
       {"JOHN", "SMITH", "0 BA", "XY", "", 0}},
      {"wildcat3 LOCAL speed", "6", Lines({{1, "COM1:"}, {2, "LOCAL"}}, 2),
       {"", "", "0 BA", "", "", 0}},
      {"wildcat3 one word", "6", Lines({{1, "COM1:"}, {2, "2400"}, {10, "CHER"}}, 20),
       {"", "CHER", "2400", "", "", 2400}},
      {"wildcat3 short", "6", Lines({{1, "COM1:"}, {2, "9600"}}, 4),
       {"", "", "9600", "", "", 9600}},

      // CHAIN.TXT
      {"wwiv remote", "7",
       Lines({{2, "JOHN FITZWILLIAM-VANDERBILTWORTH"}, {14, "1"}, {15, "1"},
              {16, "   1234.56"}, {20, "38400"}}, 22),
       {"JOHN", "FITZWILLIAM-VANDERBILTWOR", "3840", "1", "20", 38400}},
      {"wwiv local", "7",
       Lines({{2, "JOHN SMITH"}, {14, "0"}, {15, "0"}, {16, "3600"}, {20, "38400"}}, 22),
       {"JOHN", "SMITH", "0 BA", "0", "60", 0}},
      {"wwiv one word", "7", Lines({{2, "CHER"}, {15, "1"}, {16, "600"}, {20, "2400"}}, 20),
       {"", "CHER", "2400", "", "10", 2400}},
      {"wwiv short", "7", Lines({{2, "JOHN SMITH"}}, 10), {"JOHN", "SMITH", "", "", "0", 0}},
  });
}

// The lines would give a speed and a first name if read as type "1", so a fallback to that layout
// would show. "11" checks that the type is compared whole and not by its first character.
TEST(ParseDropFile, UnknownTypeReadsNothing) {
  for (const char* type : {"8", "0", "", "11"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(FieldsOf(ParseDropFile(type, Lines({{5, "2400 BAUD"}, {7, "JOHN"}}, 12))),
              Fields("", "", "", "", "", 0));
  }
}

// The record is cut by position from the start of the file: CR, LF and NUL inside it are data
// and do not end it.
TEST(ParseDropFile, PcboardRecordHoldsLineEndsAndNuls) {
  std::string pcb12 = Record(128, {{11, "2400"}, {15, "JOHN SMITH"}, {57, "-1"}});
  // Positions 5 and 6, ahead of the speed at 11: a reader that stopped at a line end would find
  // neither speed nor name.
  pcb12.replace(4, 2, "\r\n");
  // Position 41 lies just behind the 25-character name field, which covers 15 to 39, and before
  // the graphics flag at 57. A reader that stopped at NUL would lose the flag.
  pcb12[40] = '\0';
  // Ctrl-Z ends the text layouts but is plain data in a record, so the "-1" at position 57 must
  // still be read.
  pcb12.replace(50, 2, "\n\x1a");
  EXPECT_EQ(FieldsOf(ParseDropFile("2", pcb12)), Fields("JOHN", "SMITH", "2400", "1", "30", 0));

  std::string pcb14 = Record(128, {{12, "1"}, {19, "9600"}, {85, "MARY JONES"}});
  pcb14.replace(0, 2, "\r\n");
  // The length is given because a string made from the bare literal would end at its leading NUL
  // and be empty.
  pcb14.replace(30, 3, std::string("\0\r\n", 3));
  EXPECT_EQ(FieldsOf(ParseDropFile("3", pcb14)), Fields("MARY", "JONES", "9600", "1", "30", 0));
}

// Control bytes go after the cut: a name cut to 15 characters may come out shorter.
TEST(ParseDropFile, NamesLoseControlBytes) {
  // The first case shows the order. The first name has 17 characters with the bell as its third;
  // the cut to 15 keeps AB, the bell and C to N, and dropping the bell then leaves 14 letters.
  // Stripping first would have let O in as the fifteenth. The byte 0x7F counts as a control byte
  // too.
  ExpectCases({
      {"qbbs", "1", Lines({{5, "2400"}, {7, "AB\aCDEFGHIJKLMNOP"}, {8, "SM\x7fITH\x1b"}}, 12),
       {"ABCDEFGHIJKLMN", "SMITH", "2400", "", "", 2400}},
      {"wildcat2", "4", Lines({{1, "JO\x01HN SMITH\t"}, {2, "2"}}, 2),
       {"JOHN", "SMITH", "1200", "", "", 1200}},
      {"pcb12", "2", Record(64, {{11, "2400"}, {15, "\x02JOHN SM\x0eITH"}, {57, "-1"}}),
       {"JOHN", "SMITH", "2400", "1", "30", 0}},
      {"wwiv", "7", Lines({{2, "JOHN\x7f SMITH\r\r"}, {20, "2400"}}, 20),
       {"JOHN", "SMITH", "2400", "", "0", 2400}},
  });
}

// A name a host wrote in UTF-8 is read as code page 437 before its field is cut, so that widths
// count characters; a name that is not UTF-8 is code page 437 already and stays as it is.
TEST(ParseDropFile, NamesInUtf8AreReadAsCodePage437) {
  // The literal is split before the "e" because a hex escape takes in every hex digit that
  // follows, and e is one.
  const std::string jurgen = "J\xC3\xBCrgen", grosse = "Gr\xC3\xB6\xC3\x9F" "e";
  const std::string jurgen437 = "J\x81rgen", grosse437 = "Gr\x94\xE1" "e";
  std::string umlauts;  // 30 times "\xC3\x84", an A with umlaut
  // Sixty bytes for thirty characters. A cut to 15 bytes before the conversion would leave seven
  // letters and half of an eighth; converting first gives fifteen whole ones.
  for (int i = 0; i < 30; ++i) umlauts += "\xC3\x84";
  // A character that code page 437 lacks becomes "?". The last case puts a lone 0xC3 in front of
  // the umlauts, which makes the whole text invalid UTF-8, so nothing is converted and the cut
  // keeps 15 raw bytes: the stray one and seven pairs.
  ExpectCases({
      {"qbbs", "1", Lines({{5, "2400"}, {7, jurgen}, {8, grosse}}, 12),
       {jurgen437, grosse437, "2400", "", "", 2400}},
      {"qbbs cut to 15 characters", "1", Lines({{5, "2400"}, {7, umlauts}, {8, umlauts}}, 12),
       {std::string(15, '\x8E'), std::string(15, '\x8E'), "2400", "", "", 2400}},
      {"door32 real name", "9", Door32Text("1", "1", "9600", "BBS", jurgen + " " + grosse, "", "10"),
       {jurgen437, grosse437, "9600", "1", "10", 9600}},
      {"door32 last name cut to 25 characters", "9",
       Door32Text("1", "1", "9600", "BBS", "Jo " + umlauts, "", "10"),
       {"Jo", std::string(25, '\x8E'), "9600", "1", "10", 9600}},
      {"door32 alias", "9", Door32Text("1", "1", "9600", "BBS", "", jurgen + " " + grosse, "10"),
       {jurgen437, grosse437, "9600", "1", "10", 9600}},
      {"wildcat3", "6", Lines({{1, "COM1:"}, {2, "9600"}, {10, jurgen + " " + grosse}}, 20),
       {jurgen437, grosse437, "9600", "", "", 9600}},
      {"pcb12 record", "2",
       Record(64, {{11, "2400"}, {15, "J\xC3\x9CRGEN GR\xC3\x96SSE"}, {57, "-1"}}),
       {"J\x9ARGEN", "GR\x99SSE", "2400", "1", "30", 0}},
      {"a character code page 437 lacks", "1",
       Lines({{5, "2400"}, {7, "\xC5\x81ukasz"}, {8, "Nowak \xE2\x98\xBA"}}, 12),
       {"?ukasz", "Nowak ?", "2400", "", "", 2400}},
      {"control bytes still go", "1", Lines({{5, "2400"}, {7, "J\xC3\xBC\arg\x1b" "en"}}, 12),
       {jurgen437, "", "2400", "", "", 2400}},
      {"code page 437 as it stands", "1", Lines({{5, "2400"}, {7, jurgen437}, {8, grosse437}}, 12),
       {jurgen437, grosse437, "2400", "", "", 2400}},
      {"not UTF-8: cut by bytes as ever", "1", Lines({{5, "2400"}, {7, "\xC3" + umlauts}}, 12),
       {("\xC3" + umlauts).substr(0, 15), "", "2400", "", "", 2400}},
  });
}

// The fraction is dropped and the seconds are divided by 60, rounding down: 1234.56 becomes 1234
// and then 20 minutes, 59 becomes 0. Spaces around the number are accepted. A text that is no
// number gives "0", and so does one with too many digits, such as fourteen nines.
TEST(ParseDropFile, ChainSecondsWholePartInMinutes) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234.0", "20"},  {"   1234.56", "20"}, {"1234", "20"},   {"1234.", "20"},
      {"3600.999", "60"}, {"59", "0"},         {"1234.0 ", "20"}, {"", "0"},
      {"abc", "0"},      {"12.3.4", "0"},      {"-600", "0"},    {".5", "0"},
      {"12a.0", "0"},    {"99999999999999", "0"},
  };
  for (const auto& [seconds, minutes] : cases) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(ParseDropFile("7", Lines({{15, "1"}, {16, seconds}}, 20)).MinutesAllowed, minutes);
  }
}

// DOS programs end a text file with Ctrl-Z: the text stops there, the byte is no field's.
TEST(ParseDropFile, CtrlZEndsTheTextFiles) {
  const std::string dorinfo = Lines({{5, "2400 BAUD"}, {7, "JOHN"}, {8, "SMITH"}, {10, "1"}}, 11);
  ExpectCases({
      {"qbbs minutes then Ctrl-Z", "1", dorinfo + "60\x1a", {"JOHN", "SMITH", "2400", "1", "60", 2400}},
      {"qbbs Ctrl-Z after the last line end", "1", dorinfo + "60\r\n\x1a",
       {"JOHN", "SMITH", "2400", "1", "60", 2400}},
      {"wildcat2", "4",
       Lines({{1, "JOHN SMITH"}, {2, "3"}}, 4) + "45\x1a\r\n1\r\n" + Lines({{22, "LOCAL"}}, 22),
       {"JOHN", "SMITH", "9600", "", "45", 9600}},
      {"spitfire", "5", Lines({{2, "JOHN SMITH"}, {5, "14400"}}, 6) + "90\x1a",
       {"JOHN", "SMITH", "1440", "", "90", 14400}},
      {"wildcat3", "6", Lines({{1, "COM1:"}, {2, "9600"}, {10, "JOHN SMITH"}}, 18) + "120\x1a",
       {"JOHN", "SMITH", "9600", "", "120", 9600}},
      {"wwiv", "7", Lines({{2, "JOHN SMITH"}, {15, "1"}}, 15) + "3600\x1a\r\n\r\n\r\n\r\n2400",
       {"JOHN", "SMITH", "", "", "60", 0}},
  });
}

// Whatever the BBS allows, a caller gets at most 9999 minutes: more would run past the 16 bits
// of the time limit, or read as no number at all, and end his call at once.
TEST(ParseDropFile, MinutesAllowedAtMost9999) {
  // 599940 seconds are exactly 9999 minutes and 600000 would be 10000, so the limit takes hold
  // between them. 1966020 is 32767 minutes, the most a signed 16-bit number holds. 2147483647
  // still reads as a number and is limited, not turned into 0.
  const std::pair<const char*, const char*> chainSeconds[] = {
      {"599940", "9999"},   {"599999", "9999"},  {"600000", "9999"}, {"1880000", "9999"},
      {"1966020", "9999"},  {"2147483647", "9999"}, {"3600", "60"},
  };
  for (const auto& [seconds, minutes] : chainSeconds) {
    SCOPED_TRACE(seconds);
    EXPECT_EQ(ParseDropFile("7", Lines({{15, "1"}, {16, seconds}}, 20)).MinutesAllowed, minutes);
  }
  // The other layouts keep at most four digits (DORINFO1.DEF three).
  const struct {
    const char* bbsType;
    std::string bytes;
    const char* minutes;
  } others[] = {
      {"1", Lines({{12, "99999"}}, 12), "999"},
      {"4", Lines({{5, "40000"}}, 5), "4000"},
      {"5", Lines({{7, "32768"}}, 7), "3276"},
      {"6", Lines({{19, "99999"}}, 19), "9999"},
  };
  // These values are cut by characters, not lowered to the limit: 32768 gives 3276 and 40000 gives
  // 4000, while only a text such as 99999 ends up at 9999.
  for (const auto& c : others) {
    SCOPED_TRACE(c.bbsType);
    EXPECT_EQ(ParseDropFile(c.bbsType, c.bytes).MinutesAllowed, c.minutes);
  }
}

// The line speed that programs the port: the whole speed where the drop file gives it, else what
// its four characters stand for.
TEST(CallerLineRate, WholeSpeedElseTheModemSpeedTheKeyBegins) {
  // The key loses the last digits of a fast speed, so 1440 with no whole rate must come back as
  // 14400 and 1152 as 115200. A key that begins no known modem speed counts as its own number, as
  // 1300 does, and one without a number gives 0.
  const struct {
    const char* connectSpeed;
    int connectRate;
    int rate;
  } cases[] = {
      {"1440", 14400, 14400}, {"2400", 2400, 2400},  {"1152", 115200, 115200},
      {"1440", 0, 14400},     {"1920", 0, 19200},    {"3840", 0, 38400},
      {"5760", 0, 57600},     {"1152", 0, 115200},   {"9600", 0, 9600},
      {"2400", 0, 2400},      {" 300", 0, 300},      {"1300", 0, 1300},
      {"0 BA", 0, 0},         {"", 0, 0},            {"Loca", 0, 0},
      {"CONN", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.connectSpeed) + " / " + std::to_string(c.connectRate));
    CallerInfoRecord caller;
    caller.ConnectSpeed = c.connectSpeed;
    caller.ConnectRate = c.connectRate;
    EXPECT_EQ(CallerLineRate(caller), c.rate);
  }
}

TEST(ParseDropFile, LinesEndedByLfOrCrLfAndOfAnyLength) {
  std::string longLine(400, 'x');
  std::string doorSys = "COM1:\n9600\r\n" + longLine + "\n\n\n\n\n\n\nJOHN SMITH\r\n";
  CallerInfoRecord info = ParseDropFile("6", doorSys);
  EXPECT_EQ(info.ConnectSpeed, "9600");
  EXPECT_EQ(info.FirstName, "JOHN");
  EXPECT_EQ(info.LastName, "SMITH");
}

// The whole text must fit the pattern: "12a" gives 0, not 12, and a trailing space is enough to
// give 0. 32767 is the largest value taken; 32768 gives 0 instead of wrapping. A result of 0
// therefore does not tell a real zero from a bad text.
TEST(IntegerValue, DigitsAfterLeadingSpacesOnly) {
  const std::pair<const char*, int> cases[] = {
      {"1440", 1440}, {" 300", 300},   {"007", 7},         {"32767", 32767}, {"0", 0},
      {"0 BA", 0},    {"", 0},         {"   ", 0},        {"100 ", 0},      {"12a", 0},
      {"-5", 0},      {"+5", 0},       {"32768", 0},      {"99999999999", 0},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(IntegerValue(text), value);
  }
}

}  // namespace

namespace {

// The fields of the other layouts, then CommType and CommHandle.
using Door32Fields = std::tuple<std::string, std::string, std::string, std::string, std::string,
                                int, std::string, int>;

// The handle is narrowed to an int here, so cases compared through this tuple need small handles.
// Wider ones are compared on CommHandle itself in Door32NumbersAndEmulation.
Door32Fields Door32FieldsOf(const CallerInfoRecord& info) {
  return std::tuple_cat(FieldsOf(info), std::make_tuple(info.CommType, info.CommHandle));
}

TEST(ParseDropFile, Door32Lines) {
  const std::string longName = "JOHN FITZWILLIAM-VANDERBILTWORTH";
  const struct {
    const char* name;
    std::string bytes;
    Door32Fields expected;
  } cases[] = {
      {"local",
       Door32Text("0", "0", "0", "Synchronet", "John Smith", "Slick", "60", "1"),
       {"John", "Smith", "0 BA", "1", "60", 0, "0", 0}},
      {"local whatever the baud line says",
       Door32Text(" 0 ", "0", "38400", "Mystic", "John Smith", "Slick", "60", "1"),
       {"John", "Smith", "0 BA", "1", "60", 0, "0", 0}},
      {"serial",
       Door32Text("1", "3", "38400", "Mystic", "John Smith", "Slick", "45", "1"),
       {"John", "Smith", "3840", "1", "45", 38400, "1", 3}},
      {"telnet with its socket",
       Door32Text("2", "  7", "115200", "ENiGMA", "Ann Lee", "", "30", "1"),
       {"Ann", "Lee", "1152", "1", "30", 115200, "2", 7}},
      {"unknown comm type is remote",
       Door32Text("5", "1", "2400", "X", "Ann Lee", "", "30", "1"),
       {"Ann", "Lee", "2400", "1", "30", 2400, "5", 1}},
      {"seconds from WWIV",
       Door32Text("2", "5", "57600", "WWIV 5.7", "Ann Lee", "", "3659", "1"),
       {"Ann", "Lee", "5760", "1", "60", 57600, "2", 5}},
      {"minutes from any other host",
       Door32Text("2", "5", "57600", "Synchronet WWIV-style", "Ann Lee", "", "3659", "1"),
       {"Ann", "Lee", "5760", "1", "3659", 57600, "2", 5}},
      {"last name cut to 25",
       Door32Text("1", "1", "9600", "BBS", longName, "", "10", "1"),
       {"JOHN", "FITZWILLIAM-VANDERBILTWOR", "9600", "1", "10", 9600, "1", 1}},
      {"one-word name",
       Door32Text("1", "1", "9600", "BBS", "CHER", "Diva", "10", "1"),
       {"", "CHER", "9600", "1", "10", 9600, "1", 1}},
      {"empty real name takes the alias",
       Door32Text("2", "9", "0", "BBS", "", "Slick Willie", "10", "1"),
       {"Slick", "Willie", "0", "1", "10", 0, "2", 9}},
      {"blank real name takes the alias",
       Door32Text("2", "9", "0", "BBS", "   ", "Slick", "10", "1"),
       {"", "Slick", "0", "1", "10", 0, "2", 9}},
      {"short file", "1\r\n4\r\n19200\r\n", {"", "", "1920", "0", "0", 19200, "1", 4}},
      {"empty file", "", {"", "", "", "0", "0", 0, "", -1}},
      {"Ctrl-Z after the minutes ends the text",
       "1\r\n1\r\n9600\r\nBBS\r\n17\r\nAnn Lee\r\n\r\n100\r\n60\x1a\r\n1\r\n3\r\n",
       {"Ann", "Lee", "9600", "0", "60", 9600, "1", 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Door32FieldsOf(ParseDropFile("9", c.bytes)), c.expected);
  }
}

TEST(ParseDropFile, Door32NumbersAndEmulation) {
  // Everything but the BBS name and the minutes line is held fixed, so the two tables below differ
  // only in the unit.
  auto minutes = [](const std::string& bbsId, const std::string& text) {
    return ParseDropFile("9", Door32Text("2", "5", "0", bbsId, "A B", "", text, "1"))
        .MinutesAllowed;
  };
  // Too large a number gives the limit here however many digits it has, unlike the seconds of
  // CHAIN.TXT, where fourteen nines give "0". Text that is no whole number gives "0".
  const std::pair<const char*, const char*> minuteCases[] = {
      {"45", "45"},     {"   45", "45"},   {"45 ", "45"},
      {"9999", "9999"}, {"10000", "9999"}, {"99999999999999999999999", "9999"},
      {"", "0"},        {"abc", "0"},      {"-5", "0"},
      {"4 5", "0"},     {"45.5", "0"},
  };
  for (const auto& [text, expected] : minuteCases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(minutes("Mystic", text), expected);
  }
  const std::pair<const char*, const char*> wwivSeconds[] = {
      {"59", "0"}, {"600", "10"}, {"599999", "9999"}, {"600000", "9999"}, {"x", "0"},
  };
  for (const auto& [text, expected] : wwivSeconds) {
    SCOPED_TRACE(std::string("WWIV ") + text);
    EXPECT_EQ(minutes("WWIV", text), expected);
  }

  // 0 is a valid handle, so -1 stands for none. A number beyond 64 bits gives -1 too, and "3x"
  // does not pass as 3, which could name some other open socket.
  const std::pair<const char*, std::int64_t> handles[] = {
      {"7", 7},
      {"  12", 12},
      {"0", 0},
      {"2147483647", 2147483647},
      {"2147483648", 2147483648},  // a SOCKET is wider than an int
      {"99999999999999999999", -1},
      {"", -1},
      {"abc", -1},
      {"-3", -1},
      {"3x", -1},
  };
  for (const auto& [text, expected] : handles) {
    SCOPED_TRACE(std::string("handle '") + text + "'");
    EXPECT_EQ(ParseDropFile("9", Door32Text("2", text, "0", "BBS", "A B", "", "5", "1")).CommHandle,
              expected);
  }

  // The flag only tells whether there is any emulation: numbers 1 to 4 all give "1", while 0, an
  // empty line and a word give "0".
  const std::pair<const char*, const char*> emulations[] = {
      {"0", "0"}, {"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "1"}, {"", "0"}, {"ANSI", "0"},
  };
  for (const auto& [text, expected] : emulations) {
    SCOPED_TRACE(std::string("emulation '") + text + "'");
    EXPECT_EQ(
        ParseDropFile("9", Door32Text("1", "1", "0", "BBS", "A B", "", "5", text)).GraphicsFlag,
        expected);
  }
}

// Only DOOR32.SYS gives a comm type and handle.
TEST(ParseDropFile, OtherLayoutsGiveNoCommTypeOrHandle) {
  const CallerInfoRecord info =
      ParseDropFile("6", Lines({{1, "COM2:"}, {2, "2400"}, {10, "JOHN SMITH"}}, 20));
  // COM2: on the first line must not turn into handle 2. The handle stays at -1, since 0 would
  // look like one that DOOR32.SYS gave.
  EXPECT_EQ(info.CommType, "");
  EXPECT_EQ(info.CommHandle, -1);
}

}  // namespace
