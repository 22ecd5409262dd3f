#include "runtime/node_config.h"

#include <algorithm>
#include <cstdint>

#include "platform/platform.h"
#include "platform/text_file.h"
#include "runtime/door_options.h"
#include "runtime/drop_file.h"
#include "runtime/error_tones.h"
#include "runtime/field_text.h"
#include "runtime/terminal.h"
#include "serial/uart_driver.h"

NodeConfigRecord NodeConfig;
std::string NodeNumber = "1";

namespace {

constexpr std::size_t kConfigLines = 8;  // lines 6 and 7 are reserved and read past

// Each value is characters first..last (1-based) of its line; a shorter line gives fewer.
struct ConfigRow {
  std::size_t line;
  std::size_t first;
  std::size_t last;
  std::string NodeConfigRecord::*field;
};

constexpr ConfigRow kConfigRows[] = {
    {1, 1, 4, &NodeConfigRecord::PortName},
    {1, 1, kMaxLineLength, &NodeConfigRecord::PortDevice},
    {2, 1, 5, &NodeConfigRecord::LockedRate},
    {3, 1, 1, &NodeConfigRecord::BbsType},
    {3, 3, 52, &NodeConfigRecord::DropFilePath},
    {4, 1, 50, &NodeConfigRecord::AnsiBulletinPath},
    {5, 1, 50, &NodeConfigRecord::AsciiBulletinPath},
    {8, 1, 50, &NodeConfigRecord::BbsName},
};

// A locked rate is compared as exact text; "NO" follows the caller's connect speed.
struct LockedRateRow {
  const char* lockedRate;
  int speed;
};

constexpr LockedRateRow kLockedRates[] = {
    {"1200", 1200}, {"2400", 2400},   {"4800", 4800},
    {"9600", 9600}, {"19200", 19200}, {"38400", 38400},
};

constexpr int kSpeedUnchanged = -1;

struct PortRow {
  const char* portName;
  int portNumber;
};

constexpr PortRow kPorts[] = {{"COM1", 1}, {"COM2", 2}, {"COM3", 3}, {"COM4", 4}};

const std::string kTelnetCommType = "2";

[[noreturn]] void NodeConfigError(const std::string& node) {
  const std::string first = "Error #1...\"Tevoran" + node + ".cfg\" bad or missing! Please check";
  const std::string second =
      "for Tevoran" + node + ".cfg in the current path and/or run \"Setwick.exe\" first.";
  ErrorTones();
  LocalClearScreen();
  LocalWrite(1, 1, 15, 0, first);
  LocalWrite(1, 2, 15, 0, second);
  WriteErrorLine(first + " " + second);
  // Direct output leaves the stream's colour and cursor alone, so light grey is still in force.
  EndProgram(0);
}

// The caller's line, from the drop file and line 1: a telnet socket that the BBS handed over
// (DOOR32.SYS comm type 2, the handle on its line 2), a device named by its path, or one of the
// four COM ports.
CallerLineChoice CallerLineOfNode() {
  using Kind = CallerLineChoice::Kind;
  CallerLineChoice line;
  line.utf8 = DoorOptions.Utf8;
  if (CallerInfo.CommType == kTelnetCommType) {
    line.kind = Kind::kTelnetSocket;
    line.socket = CallerInfo.CommHandle;
  } else if (!NodeConfig.PortDevice.empty()) {
    line.kind = Kind::kDevice;
    line.device = NodeConfig.PortDevice;
  }
  return line;
}

void OpenConfiguredPort() {
  SetSendWaitHook(WhileSendWaits);  // a caller who stops reading must not hold the node
  const CallerLineChoice line = CallerLineOfNode();
  ChooseCallerLine(line);
  // A socket or a device by path is the node's one line, opened as COM1 with its settings; the
  // port name and the locked rate mean nothing to a socket, whose speed setting changes nothing.
  if (line.kind != CallerLineChoice::Kind::kComPorts) {
    OpenPort(1);
    return;
  }
  for (const PortRow& row : kPorts)
    if (NodeConfig.PortName == row.portName) OpenPort(row.portNumber);
}

}  // namespace

NodeConfigRecord ParseNodeConfig(const std::string& fileBytes) {
  NodeConfigRecord config;
  std::vector<std::string> lines = TextLines(fileBytes, kMaxLineLength, kConfigLines);
  for (const ConfigRow& row : kConfigRows) {
    if (row.line <= lines.size())
      config.*row.field = CutField(lines[row.line - 1], row.first, row.last);
  }
  // A device is named by its path; anything else on line 1 is a COM port's name.
  if (config.PortDevice.starts_with('/'))
    config.PortDevice.erase(config.PortDevice.find_last_not_of(' ') + 1);
  else
    config.PortDevice.clear();
  return config;
}

int LockedRateSpeed(const std::string& lockedRate, int callerRate) {
  for (const LockedRateRow& row : kLockedRates)
    if (lockedRate == row.lockedRate) return row.speed;
  if (lockedRate != "NO" || callerRate <= 0) return kSpeedUnchanged;
  // The UART runs at its clock over a whole divisor: a rate of 115200 or more is divisor 1,
  // which the highest 16-bit speed gives too.
  return std::min(callerRate, int{UINT16_MAX});
}

void ReadNodeConfig() {
  ReadNodeFiles();
  OpenNodePort();
}

void ReadNodeFiles() {
  std::string node = NodeNumber.empty() ? "1" : NodeNumber;
  std::string bytes;
  if (!ReadWholeFile("tevoran" + node + ".cfg", bytes)) NodeConfigError(node);
  NodeConfig = ParseNodeConfig(bytes);
  ReadDropFile();
}

void OpenNodePort() {
  if (!IsLocalMode()) OpenConfiguredPort();
  // Without an open port (local mode, or an unknown port name) these do nothing.
  SetLineFormat(0, 1);
  int speed = LockedRateSpeed(NodeConfig.LockedRate, CallerLineRate(CallerInfo));
  if (speed != kSpeedUnchanged) SetSpeed(static_cast<uint16_t>(speed));
  FlushReceive();
  FlushTransmit();
}

void ResetNodeConfig() {
  NodeConfig = NodeConfigRecord();
  NodeNumber.assign(1, '1');  // assigning the literal trips a false -Wrestrict in GCC 12
}
