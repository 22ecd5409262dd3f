// The caller's port as the door sets it up at start-up: which port the configuration names, the
// line format and speed, the flush of what was typed before, and no port at all for a local
// login.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/door_session.h"

namespace {

// Node 1's configuration with the given port and locked rate.
void WriteConfig(DoorSession& door, const std::string& port, const std::string& lockedRate) {
  door.WriteFile("tevoran1.cfg", port + "\r\n" + lockedRate +
                                     "\r\n1 DORINFO1.DEF\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n"
                                     "The Test Board\r\n");
}

TEST(PortStart, EachPortNameOpensItsOwnPort) {
  for (int port = 1; port <= 4; ++port) {
    const std::string name = "COM" + std::to_string(port);
    SCOPED_TRACE(name);
    DoorSession door;
    // The only UART answers at that port's address and raises that port's IRQ.
    door.Platform().Uart() = SimUart(0x01, 0x00, 0xB8, nullptr, port);
    door.RemoteCaller();
    WriteConfig(door, name, "NO");
    door.AtWait([&] { EXPECT_EQ(door.CallerScreen().Text(13, 18, 13), "Please select"); });
    EXPECT_FALSE(door.Run().ended);  // no lost carrier: the port opened is the one configured
    EXPECT_FALSE(door.HasFile("tevoran.log"));
  }
}

TEST(PortStart, LineIsEightBitsNoParityAtTheLockedRate) {
  const struct {
    const char* lockedRate;
    const char* connectSpeed;
    uint16_t divisor;
  } cases[] = {{"19200", "2400", 6}, {"1200", "9600", 96}, {"38400", "14400", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lockedRate);
    DoorSession door;
    door.RemoteCaller("Ann", "Smith", 60, c.connectSpeed);
    WriteConfig(door, "COM1", c.lockedRate);
    // An earlier program left the line at 7 data bits, even parity, 2 stop bits.
    door.Platform().Uart().Out(0x3FB, 0x1E);
    door.AtWait([&] {
      EXPECT_EQ(door.Platform().Uart().Divisor(), c.divisor);
      EXPECT_EQ(door.Platform().Uart().Lcr(), 0x03);
    });
    EXPECT_FALSE(door.Run().ended);
  }
}

TEST(PortStart, KeysTypedBeforeTheStartAreDropped) {
  DoorSession door;
  door.RemoteCaller();
  // "Q" and space would quit at once; they came while the BBS was starting the door.
  door.Platform().Uart().CallerSends("Q ");
  door.AtWait([&] {
    EXPECT_EQ(door.CallerScreen().Text(13, 18, 13), "Please select");
    EXPECT_EQ(door.Text(1, 7, 37).find("Quit"), std::string::npos);
  });
  EXPECT_FALSE(door.Run().ended);
  EXPECT_FALSE(door.HasFile("VuZori.ans"));  // the farewell writes the bulletins
}

TEST(PortStart, LocalLoginLeavesThePortAlone) {
  DoorSession door;
  door.LocalCaller();
  const SimUart& uart = door.Platform().Uart();
  door.AtWait([&] {
    EXPECT_EQ(door.Text(13, 18, 13), "Please select");
    EXPECT_EQ(uart.Vector(0x0C), nullptr);  // no handler installed
    EXPECT_EQ(uart.MaskRegister(), 0xB8);   // IRQ 4 still masked
    EXPECT_EQ(uart.Mcr(), 0x01);
    EXPECT_EQ(uart.Ier(), 0x00);
    EXPECT_EQ(uart.Divisor(), 12);
  });
  EXPECT_FALSE(door.Run().ended);
  EXPECT_TRUE(door.CallerBytes().empty());
}

}  // namespace
