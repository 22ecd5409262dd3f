#pragma once
// The interrupt-driven driver of one COM port: a 128-byte receive ring filled by the interrupt
// handler, a 16-byte transmit ring drained by it under RTS/CTS flow control, carrier detection,
// speed and line format, and an exit hook that returns the hardware to its state before
// OpenPort. It reaches the hardware only through UartHardware.
#include <cstdint>
#include <string_view>

class UartHardware;

// Which hardware the driver talks to; the platform's by default and after ResetProgramState.
void UseUartHardware(UartHardware* hardware);

// Links ClosePort into the program's exit chain (ExitProc); called once at program start.
void InstallSerialExitHook();

// 0 opened, 1 port number not 1-4, 2 no UART answers, 3 a port is already open.
int OpenPort(int portNumber);
void ClosePort();
void SetSpeed(uint16_t bitsPerSecond);
void SetLineFormat(int formatCode, int stopBits);
void SendByte(uint8_t byte);
void SendString(std::string_view text);  // at most 255 bytes
uint8_t ReceiveByte();
bool ReceiveEmpty();
bool TransmitRoom();
bool CarrierDetect();
// Both flushes empty the ring and what the UART itself still holds for that direction.
void FlushReceive();
void FlushTransmit();

// How the caller's line moves, for a watch over a caller who stopped reading: the bytes the
// transmit ring has handed to the UART since the program started (the count wraps), and whether
// any still wait in the ring (true when none do or no port is open).
uint32_t TransmittedCount();
bool TransmitEmpty();
// Called over and over while SendByte waits for room in the full transmit ring, before each
// wait of the hardware; it may end the program. ResetProgramState removes it.
using SendWaitProcedure = void (*)();
void SetSendWaitHook(SendWaitProcedure hook);
