// The UART driver at register level, on the simulated UART.
#include "serial/uart_driver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "platform/program_state.h"
#include "tests/harness/sim_uart.h"

namespace {

constexpr uint16_t kCom1Lcr = 0x3FB;
constexpr uint16_t kCom1Ier = 0x3F9;
constexpr uint8_t kIrq4 = 0x10;

void EarlierHandler() {}

// The state a BBS might leave: DTR and OUT1 on, received-data and line-status interrupts on,
// IRQs 3, 4, 5 and 7 masked, a handler of its own on COM1's vector.
constexpr uint8_t kEarlierMcr = 0x05;
constexpr uint8_t kEarlierIer = 0x05;
constexpr uint8_t kEarlierMask = 0xB8;

class UartDriverTest : public ::testing::Test {
 protected:
  UartDriverTest() : uart(kEarlierMcr, kEarlierIer, kEarlierMask, EarlierHandler) {
    ResetProgramState();
    UseUartHardware(&uart);
  }
  ~UartDriverTest() override {
    ResetProgramState();
    UseUartHardware(nullptr);
  }

  // What waits in the receive ring (bounded, in case a broken handler keeps filling it).
  std::string ReceiveAll() {
    std::string bytes;
    while (!ReceiveEmpty() && bytes.size() <= 1000) bytes.push_back(static_cast<char>(ReceiveByte()));
    return bytes;
  }

  SimUart uart;
};

TEST_F(UartDriverTest, OpenPortProgramsTheUartAndStartsReception) {
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(uart.Mcr(), 0x0B);  // DTR kept, RTS and OUT2 on, OUT1 off
  EXPECT_EQ(uart.Ier(), 0x09);         // received data and modem status
  EXPECT_EQ(uart.Lcr(), 0x03);
  EXPECT_EQ(uart.MaskRegister(), kEarlierMask & ~kIrq4);
  EXPECT_NE(uart.Vector(0x0C), nullptr);
  EXPECT_NE(uart.Vector(0x0C), &EarlierHandler);
  EXPECT_TRUE(uart.InterruptsEnabled());
  EXPECT_TRUE(CarrierDetect());

  uart.CallerSends("hi");
  EXPECT_EQ(ReceiveAll(), "hi");
  EXPECT_EQ(uart.EndOfInterruptCount(), uart.InterruptCount());
}

TEST_F(UartDriverTest, OpenPortLeavesDtrAsItWas) {
  for (uint8_t earlier : {0x00, 0x01, 0x1F, 0x1E}) {
    SCOPED_TRACE(int(earlier));
    ResetProgramState();
    SimUart board(earlier, 0, kEarlierMask, nullptr);
    UseUartHardware(&board);
    ASSERT_EQ(OpenPort(1), 0);
    EXPECT_EQ(board.Mcr(), (earlier & 0x01) | 0x0A);
  }
}

TEST_F(UartDriverTest, EachPortUsesItsAddressVectorAndIrq) {
  struct Row {
    int port;
    int vector;
    uint8_t irqBit;
  };
  for (Row row : {Row{1, 0x0C, 0x10}, Row{2, 0x0B, 0x08}, Row{3, 0x0C, 0x10}, Row{4, 0x0B, 0x08}}) {
    SCOPED_TRACE(row.port);
    ResetProgramState();
    SimUart board(0x01, 0x00, 0xFF, nullptr, row.port);
    UseUartHardware(&board);
    ASSERT_EQ(OpenPort(row.port), 0);
    EXPECT_NE(board.Vector(row.vector), nullptr);
    EXPECT_EQ(board.MaskRegister(), 0xFF & ~row.irqBit);
    board.CallerSends("k");
    EXPECT_EQ(ReceiveByte(), 'k');
  }
}

TEST_F(UartDriverTest, OpenPortFailuresLeaveNoPortOpen) {
  for (int bad : {0, 5, -1, 65535}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(OpenPort(bad), 1);
  }
  uart.SetPresent(false);
  EXPECT_EQ(OpenPort(1), 2);
  EXPECT_EQ(uart.Vector(0x0C), &EarlierHandler);
  EXPECT_EQ(uart.MaskRegister(), kEarlierMask);
  EXPECT_FALSE(CarrierDetect());

  // Once the UART answers, the port opens; a second open, of any port, changes nothing.
  uart.SetPresent(true);
  ASSERT_EQ(OpenPort(1), 0);
  UartHardware::InterruptHandler installed = uart.Vector(0x0C);
  uint8_t mcr = uart.Mcr(), ier = uart.Ier(), mask = uart.MaskRegister();
  EXPECT_EQ(OpenPort(1), 3);
  EXPECT_EQ(OpenPort(2), 3);
  EXPECT_EQ(OpenPort(9), 3);
  EXPECT_EQ(uart.Vector(0x0C), installed);
  EXPECT_EQ(uart.Mcr(), mcr);
  EXPECT_EQ(uart.Ier(), ier);
  EXPECT_EQ(uart.MaskRegister(), mask);
  // The saved state is still the one from before the first open.
  ClosePort();
  EXPECT_EQ(uart.Vector(0x0C), &EarlierHandler);
  EXPECT_EQ(uart.Ier(), kEarlierIer);
}

TEST_F(UartDriverTest, NothingHappensWithoutAnOpenPort) {
  uart.CallerSends("waiting");
  SetSpeed(2400);
  SetLineFormat(1, 2);
  SendByte('a');
  SendString("text");
  FlushReceive();
  FlushTransmit();
  ClosePort();
  EXPECT_TRUE(ReceiveEmpty());
  EXPECT_EQ(ReceiveByte(), 0);
  EXPECT_TRUE(TransmitRoom());
  EXPECT_FALSE(CarrierDetect());  // though the modem has carrier
  EXPECT_EQ(uart.Sent(), "");
  EXPECT_EQ(uart.Divisor(), 12);
  EXPECT_EQ(uart.Lcr(), 0x03);
  EXPECT_EQ(uart.Mcr(), kEarlierMcr);
  EXPECT_EQ(uart.Ier(), kEarlierIer);
  EXPECT_EQ(uart.MaskRegister(), kEarlierMask);
  EXPECT_EQ(uart.Vector(0x0C), &EarlierHandler);
  EXPECT_EQ(uart.IdleCount(), 0);
  EXPECT_TRUE(uart.RxPending());  // nobody read the UART
}

TEST_F(UartDriverTest, ReceiveRingHolds128BytesInOrderAndDropsTheRest) {
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ReceiveByte(), 0);  // nothing waits: no blocking, no byte
  std::string burst;
  for (int i = 0; i < 128; ++i) burst.push_back(static_cast<char>(i * 7 + 1));
  uart.CallerSends(burst + "X");
  EXPECT_FALSE(uart.RxPending());  // the handler took the 129th too, and dropped it
  EXPECT_EQ(ReceiveAll(), burst);
  EXPECT_EQ(ReceiveByte(), 0);

  // The ring wraps: after a full turn it goes on from its first slot.
  uart.CallerSends("ab");
  uart.CallerSends("c");
  EXPECT_EQ(ReceiveAll(), "abc");
  // Reading makes room again: a ring filled to the brim and read half takes 64 more.
  uart.CallerSends(burst);
  for (int i = 0; i < 64; ++i) ReceiveByte();
  uart.CallerSends(burst.substr(0, 65));
  EXPECT_EQ(ReceiveAll(), burst.substr(64) + burst.substr(0, 64));
}

TEST_F(UartDriverTest, SendWaitsForCtsWithAFullRingAndResumes) {
  ASSERT_EQ(OpenPort(1), 0);
  uart.SetCts(false);
  std::string text;
  for (int i = 0; i < 40; ++i) text.push_back(static_cast<char>('A' + i % 26));
  int idles = 0;
  uart.OnIdle = [&] {
    if (++idles > 1) return;
    // The first wait: 16 bytes queued, none sent while CTS is off.
    EXPECT_FALSE(TransmitRoom());
    EXPECT_EQ(uart.Sent(), "");
    uart.SetCts(true);
  };
  SendString(text);
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(uart.Sent(), text);
  EXPECT_TRUE(TransmitRoom());
  EXPECT_EQ(uart.Ier() & 0x02, 0);  // nothing left to send: transmit interrupt off
  EXPECT_EQ(uart.EndOfInterruptCount(), uart.InterruptCount());
}

TEST_F(UartDriverTest, CtsPausesAndResumesTransmission) {
  ASSERT_EQ(OpenPort(1), 0);
  SendString("one");
  EXPECT_EQ(uart.TakeSent(), "one");
  uart.SetCts(false);
  SendString("two");  // room in the ring: queued, not sent
  EXPECT_EQ(uart.Sent(), "");
  EXPECT_EQ(uart.IdleCount(), 0);
  uart.SetCts(true);  // the modem-status interrupt restarts the transmitter
  EXPECT_EQ(uart.TakeSent(), "two");
  SendByte(0);
  SendByte(0xFF);
  EXPECT_EQ(uart.TakeSent(), std::string("\0\xFF", 2));
  SendString("");
  EXPECT_EQ(uart.Sent(), "");

  // CTS drops while the IRQ is held off with bytes queued: when the handler runs, the
  // transmit cause comes before the modem-status one, and must not send.
  uart.Out(0x21, uart.MaskRegister() | kIrq4);
  SendString("held");
  uart.SetCts(false);
  uart.Out(0x21, uart.MaskRegister() & ~kIrq4);
  EXPECT_EQ(uart.Sent(), "");
  uart.SetCts(true);
  EXPECT_EQ(uart.Sent(), "held");
}

TEST_F(UartDriverTest, FlushesEmptyTheRings) {
  ASSERT_EQ(OpenPort(1), 0);
  uart.CallerSends("stale");
  FlushReceive();
  EXPECT_TRUE(ReceiveEmpty());
  uart.CallerSends("new");
  EXPECT_EQ(ReceiveAll(), "new");

  uart.SetCts(false);
  SendString("0123456789ABCDEF");
  EXPECT_FALSE(TransmitRoom());
  FlushTransmit();
  EXPECT_TRUE(TransmitRoom());
  SendString("ok");
  uart.SetCts(true);
  EXPECT_EQ(uart.Sent(), "ok");
}

TEST_F(UartDriverTest, FlushReceiveDropsWhatWaitsInTheUartToo) {
  ASSERT_EQ(OpenPort(1), 0);
  // Bytes the handler could not take yet (its IRQ held off) wait in the UART itself.
  uart.Out(0x21, uart.MaskRegister() | kIrq4);
  uart.CallerSends("Q ");
  EXPECT_TRUE(uart.RxPending());
  FlushReceive();
  EXPECT_FALSE(uart.RxPending());
  uart.Out(0x21, uart.MaskRegister() & ~kIrq4);
  EXPECT_TRUE(ReceiveEmpty());
  uart.CallerSends("x");
  EXPECT_EQ(ReceiveAll(), "x");
}

int sendWaits = 0;
void CountSendWait() { ++sendWaits; }

TEST_F(UartDriverTest, TheSendWaitHookRunsWhileTheRingIsFullAndTheLineIsCounted) {
  ASSERT_EQ(OpenPort(1), 0);
  sendWaits = 0;
  SetSendWaitHook(CountSendWait);
  SendString("free line");  // never waits
  EXPECT_EQ(sendWaits, 0);
  EXPECT_EQ(TransmittedCount(), 9u);
  EXPECT_TRUE(TransmitEmpty());

  uart.SetCts(false);
  int idles = 0;
  uart.OnIdle = [&] {
    EXPECT_EQ(sendWaits, idles + 1);  // the hook runs before each wait of the hardware
    if (++idles == 3) uart.SetCts(true);
  };
  SendString(std::string(20, 'w'));
  EXPECT_EQ(sendWaits, 3);
  EXPECT_EQ(TransmittedCount(), 29u);
  EXPECT_TRUE(TransmitEmpty());
  uart.SetCts(false);
  SendByte('h');
  EXPECT_FALSE(TransmitEmpty());
  EXPECT_EQ(TransmittedCount(), 29u);

  ResetProgramState();  // the hook goes with the program's state
  SimUart fresh;
  UseUartHardware(&fresh);
  ASSERT_EQ(OpenPort(1), 0);
  fresh.SetCts(false);
  fresh.OnIdle = [&] { fresh.SetCts(true); };
  SendString(std::string(17, 'x'));
  EXPECT_EQ(sendWaits, 3);
}

TEST_F(UartDriverTest, CarrierFollowsDcd) {
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_TRUE(CarrierDetect());
  uart.SetCarrier(false);
  EXPECT_FALSE(CarrierDetect());
  EXPECT_FALSE(CarrierDetect());
  uart.SetCarrier(true);
  EXPECT_TRUE(CarrierDetect());
}

TEST_F(UartDriverTest, SetSpeedProgramsTheDivisor) {
  ASSERT_EQ(OpenPort(1), 0);
  struct Row {
    uint16_t speed;
    uint16_t divisor;
  };
  for (Row row : {Row{38400, 3}, Row{0, 57600}, Row{1, 57600}, Row{2, 57600}, Row{2400, 48},
                  Row{1440, 80}, Row{9600, 12}, Row{65535, 1}}) {
    SCOPED_TRACE(row.speed);
    SetSpeed(row.speed);
    EXPECT_EQ(uart.Divisor(), row.divisor);
    EXPECT_EQ(uart.Lcr(), 0x03);  // latch closed again, format untouched
  }
  SetLineFormat(1, 2);
  SetSpeed(19200);
  EXPECT_EQ(uart.Divisor(), 6);
  EXPECT_EQ(uart.Lcr(), 0x1E);
  // The receiver still works: the latch is closed.
  uart.CallerSends("z");
  EXPECT_EQ(ReceiveByte(), 'z');
}

TEST_F(UartDriverTest, SetLineFormatWritesTheFormatTable) {
  ASSERT_EQ(OpenPort(1), 0);
  struct Row {
    int code, stopBits;
    uint8_t lcr;
  };
  for (Row row : {Row{0, 1, 0x03}, Row{1, 1, 0x1A}, Row{2, 1, 0x0A}, Row{3, 1, 0x3A},
                  Row{4, 1, 0x2A}, Row{0, 2, 0x07}, Row{3, 2, 0x3E}, Row{4, 2, 0x2E}}) {
    SCOPED_TRACE(row.code * 10 + row.stopBits);
    SetLineFormat(row.code, row.stopBits);
    EXPECT_EQ(uart.Lcr(), row.lcr);
  }
  // The break bit survives; an open divisor latch is closed.
  uart.Out(kCom1Lcr, 0xC3);
  SetLineFormat(1, 1);
  EXPECT_EQ(uart.Lcr(), 0x5A);
  SetLineFormat(0, 1);
  // Codes outside the table change nothing.
  SetLineFormat(5, 1);
  SetLineFormat(-1, 2);
  EXPECT_EQ(uart.Lcr(), 0x43);
}

TEST_F(UartDriverTest, HandlerClearsEveryCauseAndAcknowledges) {
  ASSERT_EQ(OpenPort(1), 0);
  // Line-status interrupts are not the driver's, but an earlier program may leave them on.
  uart.Out(kCom1Ier, 0x0D);
  uart.SetLineError(0x02);
  uart.CallerSends("x");
  uart.SetCts(false);
  uart.SetCts(true);
  SendString("y");
  EXPECT_EQ(ReceiveAll(), "x");
  EXPECT_EQ(uart.Sent(), "y");
  EXPECT_GT(uart.InterruptCount(), 0);
  EXPECT_EQ(uart.EndOfInterruptCount(), uart.InterruptCount());
}

TEST_F(UartDriverTest, ClosePortRestoresTheHardware) {
  struct Row {
    uint8_t mcr, ier, mask;
  };
  for (Row row : {Row{kEarlierMcr, kEarlierIer, 0xB8}, Row{0x00, 0x00, 0xA8}, Row{0x1F, 0x0F, 0x00}}) {
    SCOPED_TRACE(int(row.mask));
    ResetProgramState();
    SimUart board(row.mcr, row.ier, row.mask, EarlierHandler);
    UseUartHardware(&board);
    ASSERT_EQ(OpenPort(1), 0);
    // Another driver masks IRQ 0 meanwhile: that bit stays as it is now.
    board.Out(0x21, board.MaskRegister() | 0x01);
    board.CallerSends("left over");
    ClosePort();
    EXPECT_TRUE(ReceiveEmpty());
    EXPECT_EQ(board.Mcr(), row.mcr);
    EXPECT_EQ(board.Ier(), row.ier);
    EXPECT_EQ(board.MaskRegister(), row.mask | 0x01);
    EXPECT_EQ(board.Vector(0x0C), &EarlierHandler);
    EXPECT_TRUE(board.InterruptsEnabled());
    EXPECT_FALSE(CarrierDetect());
    EXPECT_TRUE(TransmitRoom());
    // A second close does nothing; the port can be opened again.
    board.Out(kCom1Ier, 0x00);
    ClosePort();
    EXPECT_EQ(board.Ier(), 0x00);
    EXPECT_EQ(OpenPort(1), 0);
    EXPECT_TRUE(ReceiveEmpty());  // nothing of the earlier opening is left in the ring
  }
}

// A platform for EndProgram: its exit unwinds back to the test.
struct TestExit {
  int code;
};

class ExitPlatform : public Platform {
 public:
  explicit ExitPlatform(SimUart& uart) : uart_(uart) {}
  void ShowLocalScreen() override {}
  bool LocalKeyPressed() override { return false; }
  uint8_t NextLocalKeyByte() override { return 0; }
  void Tone(int, int) override {}
  WallClock Now() override { return {}; }
  int64_t MonotonicMs() override { return 0; }
  void Pause(int) override {}
  void WaitForInput(int) override {}
  UartHardware& SerialHardware() override { return uart_; }
  [[noreturn]] void Exit(int code) override { throw TestExit{code}; }

 private:
  SimUart& uart_;
};

SimUart* exitingUart = nullptr;
int earlierExitRuns = 0;
uint8_t mcrSeenByEarlierExit = 0;

void EarlierExitProcedure() {
  ++earlierExitRuns;
  mcrSeenByEarlierExit = exitingUart->Mcr();
}

TEST_F(UartDriverTest, ProgramEndRunsTheExitHookOnThePlatformsUart) {
  ExitPlatform platform(uart);
  Platform* previous = InstallPlatform(&platform);
  UseUartHardware(nullptr);  // the platform's UART
  exitingUart = &uart;
  earlierExitRuns = 0;
  ExitProc = EarlierExitProcedure;

  InstallSerialExitHook();
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_NE(uart.Vector(0x0C), &EarlierHandler);
  int code = -1;
  try {
    EndProgram(0);
  } catch (const TestExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(uart.Mcr(), kEarlierMcr);
  EXPECT_EQ(uart.Ier(), kEarlierIer);
  EXPECT_EQ(uart.MaskRegister(), kEarlierMask);
  EXPECT_EQ(uart.Vector(0x0C), &EarlierHandler);
  // The earlier procedure of the chain ran once, after the port was closed.
  EXPECT_EQ(earlierExitRuns, 1);
  EXPECT_EQ(mcrSeenByEarlierExit, kEarlierMcr);
  EXPECT_EQ(ExitProc, nullptr);

  // A program that ends without opening the port goes through the hook as well.
  ExitProc = EarlierExitProcedure;
  InstallSerialExitHook();
  try {
    EndProgram(3);
  } catch (const TestExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 3);
  EXPECT_EQ(earlierExitRuns, 2);
  EXPECT_EQ(ExitProc, nullptr);

  InstallPlatform(previous);
}

TEST_F(UartDriverTest, TheExitHookIsLinkedOnce) {
  ExitProc = EarlierExitProcedure;
  earlierExitRuns = 0;
  exitingUart = &uart;
  InstallSerialExitHook();
  InstallSerialExitHook();
  // One step of the chain as EndProgram takes it: the hook hands on to the earlier procedure,
  // not to itself.
  ExitProcedure hook = ExitProc;
  ExitProc = nullptr;
  hook();
  EXPECT_EQ(ExitProc, &EarlierExitProcedure);
  ExitProc = nullptr;
}

TEST_F(UartDriverTest, ResetUnlinksTheExitHook) {
  ExitProc = EarlierExitProcedure;
  InstallSerialExitHook();
  EXPECT_NE(ExitProc, &EarlierExitProcedure);
  ResetProgramState();
  EXPECT_EQ(ExitProc, nullptr);  // the chain starts afresh, without the driver's link
  // ...and the driver links itself again, in front of the new chain.
  ExitProc = EarlierExitProcedure;
  InstallSerialExitHook();
  EXPECT_NE(ExitProc, &EarlierExitProcedure);
  ExitProc = nullptr;
}

}  // namespace

namespace {

// Counts the program's port accesses, the cost a string pays going byte by byte.
class CountingUart : public SimUart {
 public:
  using SimUart::SimUart;
  uint8_t In(uint16_t port) override {
    ++accesses;
    return SimUart::In(port);
  }
  void Out(uint16_t port, uint8_t value) override {
    ++accesses;
    SimUart::Out(port, value);
  }
  int accesses = 0;
};

class UartDriverBurst : public ::testing::Test {
 protected:
  UartDriverBurst() {
    ResetProgramState();
    UseUartHardware(&uart);
  }
  ~UartDriverBurst() override {
    ResetProgramState();
    UseUartHardware(nullptr);
  }
  CountingUart uart;
};

TEST_F(UartDriverBurst, AStringLeavesAtOnceWhenTheRingIsEmptyAndTheLineMaySend) {
  ASSERT_EQ(OpenPort(1), 0);
  const std::string text(255, 'x');
  const uint32_t before = TransmittedCount();
  uart.accesses = 0;
  SendString(text);
  EXPECT_EQ(uart.TakeSent(), text);
  EXPECT_EQ(TransmittedCount() - before, 255u);
  EXPECT_TRUE(TransmitEmpty());
  EXPECT_LT(uart.accesses, 10) << "the string went byte by byte";
}

TEST_F(UartDriverBurst, QueuedBytesGoFirstAndCtsOffHoldsTheString) {
  ASSERT_EQ(OpenPort(1), 0);
  uart.SetCts(false);
  SendString("first ");  // waits in the ring
  EXPECT_EQ(uart.Sent(), "");
  SendString("second");  // not past the bytes ahead of it
  EXPECT_EQ(uart.Sent(), "");
  uart.SetCts(true);
  EXPECT_EQ(uart.TakeSent(), "first second");
  uart.SetCarrier(false);
  EXPECT_FALSE(CarrierDetect());
}

}  // namespace
