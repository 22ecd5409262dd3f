#pragma once
// The node configuration "tevoran<node>.cfg": the COM port or the path of the node's line, its
// locked rate, the drop file, the bulletin paths and the board's name.
#include <string>

struct NodeConfigRecord {
  std::string PortName;           // 4 characters: "COM1" to "COM4"
  // Line 1 whole (up to 255 characters, trailing spaces dropped) when it names a device by its
  // path ("/dev/ttyUSB4", or "\\.\COM12" on Windows); empty when it begins with neither "/"
  // nor "\\.\".
  std::string PortDevice;
  std::string LockedRate;         // 5 characters: "NO" or a rate
  std::string BbsType;            // 1 character: "1" to "7", "9" (DOOR32.SYS)
  std::string DropFilePath;       // 50 characters
  std::string AnsiBulletinPath;   // 50 characters
  std::string AsciiBulletinPath;  // 50 characters
  std::string BbsName;            // 50 characters
};

extern NodeConfigRecord& NodeConfig;
extern std::string& NodeNumber;  // first command-line parameter that is no switch, "1" without one

// Fills NodeConfig from the lines of the file (missing lines read as empty).
NodeConfigRecord ParseNodeConfig(const std::string& fileBytes);

// The speed SetSpeed is given for a locked rate, compared as exact text; "NO" follows the
// caller's line speed in bits per second (CallerLineRate), and a caller of no known speed, as
// any other locked rate, gives kLockedRateUnchanged: the port's speed stays as it was.
constexpr int kLockedRateUnchanged = -1;
int LockedRateSpeed(const std::string& lockedRate, int callerRate);
