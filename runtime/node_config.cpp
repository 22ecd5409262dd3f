#include "runtime/node_config.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/program_state.h"
#include "platform/text_file.h"
#include "runtime/field_text.h"

namespace {

struct NodeConfigState {
  NodeConfigRecord NodeConfig;
  std::string NodeNumber = "1";
};
ProgramState<NodeConfigState> nodeConfigState;

}  // namespace

NodeConfigRecord& NodeConfig = nodeConfigState->NodeConfig;
std::string& NodeNumber = nodeConfigState->NodeNumber;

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

constexpr std::string_view kWindowsDevicePrefix = "\\\\.\\";

}  // namespace

NodeConfigRecord ParseNodeConfig(const std::string& fileBytes) {
  NodeConfigRecord config;
  std::vector<std::string> lines = TextLines(fileBytes, kMaxLineLength, kConfigLines);
  for (const ConfigRow& row : kConfigRows) {
    if (row.line <= lines.size())
      config.*row.field = CutField(lines[row.line - 1], row.first, row.last);
  }
  // A device is named by its path (a Windows one in the device namespace, "\\.\COM12");
  // anything else on line 1 is a COM port's name.
  if (config.PortDevice.starts_with('/') || config.PortDevice.starts_with(kWindowsDevicePrefix))
    config.PortDevice.erase(config.PortDevice.find_last_not_of(' ') + 1);
  else
    config.PortDevice.clear();
  return config;
}

int LockedRateSpeed(const std::string& lockedRate, int callerRate) {
  for (const LockedRateRow& row : kLockedRates)
    if (lockedRate == row.lockedRate) return row.speed;
  if (lockedRate != "NO" || callerRate <= 0) return kLockedRateUnchanged;
  // The UART runs at its clock over a whole divisor: a rate of 115200 or more is divisor 1,
  // which the highest 16-bit speed gives too.
  return std::min(callerRate, int{UINT16_MAX});
}
