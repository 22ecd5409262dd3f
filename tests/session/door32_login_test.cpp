// A caller handed over in a DOOR32.SYS: a local login plays at the console alone, a serial
// caller on COM1 of the node's configuration, each with the name and time the file gives; a name
// a host wrote in UTF-8, through DOOR32.SYS and through DORINFO1.DEF.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/harness/door_session.h"
#include "tests/harness/fixture_course.h"
#include "tests/harness/setup_session.h"

namespace {

constexpr int kCom1Vector = 0x0C;  // IRQ 4

struct LoginCase {
  const char* name;
  std::string door32;
  bool local;
  const char* shownName;  // as the Personal Info box shows it
  const char* timeLeft;   // the status bar's figure at 10:00
  const char* speed;      // the status bar's speed field
  int divisor;            // the UART's, locked rate "NO" (it starts at 12)
};

TEST(Door32Login, LocalAndSerialCallers) {
  const LoginCase cases[] = {
      {"comm type 0 is local", Door32Text("0", "0", "0", "Synchronet", "Ann Smith", "Annie", "45"),
       true, "Ann Smith", "43  ", "Local ", 12},
      {"comm type 1 is remote on COM1",
       Door32Text("1", "4", "38400", "Mystic", "Bob Jones", "Bobby", "30"), false, "Bob Jones",
       "28  ", "3840  ", 3},
      {"WWIV gives seconds; alias for no real name",
       Door32Text("1", "4", "19200", "WWIV 5", "", "Slick Willie", "3600"), false,
       "Slick Willie", "58  ", "19200 ", 6},
  };
  for (const LoginCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession door;
    door.SetClock(10, 0);
    door.Door32Caller(c.door32);
    bool redrawn = false;
    door.AtWait([&] {
      EXPECT_EQ(door.Text(13, 18, 13), "Please select");
      EXPECT_EQ(door.Text(25, 26, 20), std::string("Time Remaining: ") + c.timeLeft);
      EXPECT_EQ(door.Text(25, 54, 6), c.speed);
      EXPECT_EQ(door.Platform().Uart().Vector(kCom1Vector) == nullptr, c.local);
      EXPECT_EQ(door.Platform().Uart().Divisor(), c.divisor);
    });
    // The redraw shows the Personal Info box: typed at the console, or by the caller.
    if (c.local)
      door.Keys("R");
    else
      door.Caller("R");
    door.AtWait([&] {
      redrawn = true;
      const std::string name = std::string("Name: ") + c.shownName;
      EXPECT_EQ(door.Text(12, 53, static_cast<int>(name.size())), name);
      if (!c.local) {
        EXPECT_EQ(door.CallerScreen().Text(12, 53, static_cast<int>(name.size())), name);
      }
    });
    const SessionResult result = door.Run();
    EXPECT_FALSE(result.ended);  // no carrier lost, no start-up error
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(door.CallerBytes().empty(), c.local);
    EXPECT_FALSE(door.HasFile("tevoran.log"));
  }
}

// What setwick writes for type 9 brings the door up on the DOOR32.SYS in the game directory.
TEST(Door32Login, TheDoorStartsFromSetwicksTypeNine) {
  std::string config;
  {
    SetupSession setup;
    setup.Keys("9\r1\r\r1\r\rBoard\r\r\rn\r");
    ASSERT_TRUE(setup.Run().ended);
    config = setup.ReadFile("tevoran1.cfg");
  }
  DoorSession door;
  door.SetClock(10, 0);
  door.WriteFile("tevoran1.cfg", config);
  door.WriteFile("DOOR32.SYS", Door32Text("0", "0", "0", "Synchronet", "Ann Smith", "", "20"));
  door.AtWait([&] {
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
    EXPECT_EQ(door.Text(25, 26, 20), "Time Remaining: 18  ");
  });
  EXPECT_FALSE(door.Run().ended);
}

// The name in UTF-8 is the door's in code page 437 everywhere: the Personal Info box, the
// hole-in-one message, the record file and the bulletin.
TEST(Utf8Names, OnTheScreensAndInTheRecordFile) {
  const std::string jurgen = "J\xC3\xBCrgen", grosse = "Gr\xC3\xB6\xC3\x9F" "e";
  const std::string shown = "J\x81rgen Gr\x94\xE1" "e";
  const struct {
    const char* name;
    std::function<void(DoorSession&)> login;
    bool remote;
  } cases[] = {
      {"DOOR32.SYS on COM1",
       [&](DoorSession& door) {
         door.Door32Caller(Door32Text("1", "4", "38400", "Mystic", jurgen + " " + grosse, "", "60"));
       },
       true},
      {"DORINFO1.DEF at the console",
       [&](DoorSession& door) { door.LocalCaller(jurgen, grosse); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DoorSession door;
    door.SetClock(10, 0);
    c.login(door);
    WriteFixtureCourse(door, {{10, 10, 'P'}, {11, 10, 'P'}, {12, 10, 'P'}, {11, 8, 'O'}});
    std::vector<std::string> held;  // row 1 while each message was held
    door.Platform().OnPause = [&](int ms) {
      if (ms >= 2500) held.push_back(door.Text(1, 1, 80));
    };
    const auto keys = [&](const std::string& keys) -> ProgramSession& {
      return c.remote ? door.Caller(keys) : door.Keys(keys);
    };
    keys("R").AtWait([&] {
      const std::string name = "Name: " + shown + " ";
      EXPECT_EQ(door.Text(12, 53, static_cast<int>(name.size())), name);
      if (c.remote) {
        EXPECT_EQ(door.CallerScreen().Text(12, 53, static_cast<int>(name.size())), name);
      }
    });
    keys("P");
    keys("1");
    for (int hole = 1; hole <= 9; ++hole) keys("8  ");
    door.AtWait([&] {
      EXPECT_EQ(door.ReadFile("Course1.dat"), "Fixture Links\r\n" + shown + "  9\r\n");
      EXPECT_NE(door.ReadFile("VuZori.asc").find(shown), std::string::npos);
    });
    EXPECT_FALSE(door.Run().ended);
    ASSERT_FALSE(held.empty());
    EXPECT_NE(held[0].find("Hole In One! Way to go J\x81rgen\xC4"), std::string::npos) << held[0];
  }
}

}  // namespace
