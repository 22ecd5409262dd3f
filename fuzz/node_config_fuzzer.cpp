// The node configuration reader on any bytes: every field within its width, and the locked rate
// giving the port a speed it can be set to, or none.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_check.h"
#include "runtime/node_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const NodeConfigRecord config = ParseNodeConfig(std::string(InputText(data, size)));
  FUZZ_CHECK(config.PortName.size() <= 4);
  FUZZ_CHECK(config.LockedRate.size() <= 5);
  FUZZ_CHECK(config.BbsType.size() <= 1);
  FUZZ_CHECK(config.DropFilePath.size() <= 50);
  FUZZ_CHECK(config.AnsiBulletinPath.size() <= 50);
  FUZZ_CHECK(config.AsciiBulletinPath.size() <= 50);
  FUZZ_CHECK(config.BbsName.size() <= 50);
  // Any caller speed the drop files can give, from none to the largest.
  for (int callerRate : {0, 300, 14400, 115200, INT32_MAX}) {
    const int speed = LockedRateSpeed(config.LockedRate, callerRate);
    FUZZ_CHECK(speed == -1 || (speed > 0 && speed <= UINT16_MAX));
  }
  return 0;
}
