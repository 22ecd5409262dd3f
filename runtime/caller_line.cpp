#include "runtime/caller_line.h"

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "runtime/door_options.h"
#include "runtime/drop_file.h"
#include "runtime/key_wait.h"
#include "runtime/node_config.h"
#include "runtime/node_files.h"
#include "serial/uart_driver.h"

namespace {

struct PortRow {
  const char* portName;
  int portNumber;
};

constexpr PortRow kPorts[] = {{"COM1", 1}, {"COM2", 2}, {"COM3", 3}, {"COM4", 4}};

const std::string kTelnetCommType = "2";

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

void ReadNodeConfig() {
  ReadNodeFiles();
  OpenNodePort();
}

void OpenNodePort() {
  if (!IsLocalMode()) OpenConfiguredPort();
  // Without an open port (local mode, or an unknown port name) these do nothing.
  SetLineFormat(0, 1);
  int speed = LockedRateSpeed(NodeConfig.LockedRate, CallerLineRate(CallerInfo));
  if (speed != kLockedRateUnchanged) SetSpeed(static_cast<uint16_t>(speed));
  FlushReceive();
  FlushTransmit();
}
