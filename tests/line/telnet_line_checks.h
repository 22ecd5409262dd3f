#pragma once
// What the telnet line does alike over every system's socket, for each system's test of it. The
// fixture gives Open() (the door's end adopted, port 1 opened), CallerTypes(bytes),
// Received(count) (what the driver hands the program) and CallerReads(count).
#include <gtest/gtest.h>

#include <string>

#include "serial/uart_driver.h"

template <class LineTest>
void ExpectKeysWithoutTelnetCommandsAndOutputWithItsFFsDoubled(LineTest& test) {
  test.Open();
  EXPECT_TRUE(CarrierDetect());
  // A window-size subnegotiation and a no-operation between the keys; IAC IAC is one 0xFF.
  test.CallerTypes(
      std::string("1\xff\xfa\x1f\x00\x50\x00\x19\xff\xf0" "2\xff\xf1" "3\xff\xff", 16));
  EXPECT_EQ(test.Received(4), "123\xff");
  SendString("A\xff" "B");
  EXPECT_EQ(test.CallerReads(4), "A\xff\xff" "B");
}
