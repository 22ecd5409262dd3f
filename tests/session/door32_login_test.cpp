// A caller handed over in a DOOR32.SYS: a local login plays at the console alone, a serial
// caller on COM1 of the node's configuration, each with the name and time the file gives.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/door_session.h"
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

}  // namespace
