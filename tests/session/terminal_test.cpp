// Output to both screens and keys from both sides, on the test platform with a remote caller.
#include <gtest/gtest.h>

#include "runtime/drop_file.h"
#include "runtime/key_wait.h"
#include "runtime/terminal_output.h"
#include "serial/uart_driver.h"
#include "tests/harness/door_session.h"

namespace {

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    CallerInfo.ConnectSpeed = "9600";
    ASSERT_EQ(OpenPort(1), 0);
  }
  DoorSession door;
};

TEST_F(Terminal, TextIsCutAt255BytesOnBothSides) {
  SendText(std::string(255, 'a'));
  SendText(std::string(300, 'b'));
  EXPECT_EQ(door.Platform().ConsoleBytes(), std::string(255, 'a') + std::string(255, 'b'));
  EXPECT_EQ(door.CallerBytes(), std::string(255, 'a') + std::string(255, 'b'));
}

TEST_F(Terminal, LocalModeNeverTouchesThePort) {
  CallerInfo.ConnectSpeed = "0 BA";
  door.Platform().Uart().SetCarrier(false);
  SendText("hello");
  EXPECT_EQ(door.Platform().ConsoleBytes(), "hello");
  EXPECT_TRUE(door.CallerBytes().empty());
}

TEST_F(Terminal, KeysAreUpperCasedAndTheLocalKeyWins) {
  door.Platform().Uart().CallerSends("q");
  GetKey();
  EXPECT_EQ(LastKey, 'Q');
  door.Platform().Uart().CallerSends("x");
  door.Platform().TypeLocal("r");
  GetKey();
  EXPECT_EQ(LastKey, 'R');
  EXPECT_TRUE(ReceiveEmpty());  // the caller's byte was taken too
  door.Platform().Uart().CallerSends("\xE9");
  GetKey();
  EXPECT_EQ(LastKey, '\xE9');  // only a-z are upper-cased
}

TEST_F(Terminal, TwoByteKeys) {
  // From the caller a NUL is a key of its own.
  door.Platform().Uart().CallerSends(std::string(1, '\0'));
  GetKey();
  EXPECT_EQ(LastKey, '\0');
  EXPECT_EQ(ExtendedKey, "");
  // From the local keyboard it opens a two-byte key, kept until the next one.
  door.Platform().TypeLocal(kAltX);
  GetKey();
  EXPECT_EQ(LastKey, '\0');
  EXPECT_EQ(ExtendedKey, "-");
  door.Platform().TypeLocal("a");
  GetKey();
  EXPECT_EQ(ExtendedKey, "-");
  // The plain wait leaves the second byte for the next call.
  door.Platform().TypeLocal(kAltC);
  GetKeyPlain();
  EXPECT_EQ(LastKey, '\0');
  GetKeyPlain();
  EXPECT_EQ(LastKey, '.');
  EXPECT_EQ(ExtendedKey, "-");
}

TEST_F(Terminal, LostCarrierInSendTextIsLogged) {
  door.Platform().Uart().SetCarrier(false);
  EXPECT_THROW(SendText("x"), ProgramEnded);
  EXPECT_TRUE(door.HasFile("tevoran.log"));
  EXPECT_TRUE(door.CallerBytes().empty());
}

}  // namespace
