// The drop-file reader on any bytes. The input's first byte is the BBS type as line 3 of the
// node configuration gives it ("1" to "7", "9"), the rest the drop file; a type the table does
// not list must read nothing.
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "runtime/drop_file.h"
#include "runtime/field_text.h"

namespace {

// The types with a layout, and the longest last name each keeps.
struct DropType {
  std::string_view bbsType;
  std::size_t lastNameLength;
};

constexpr DropType kTypes[] = {
    {"1", 15}, {"2", 25}, {"3", 24}, {"4", 15}, {"5", 15}, {"6", 15}, {"7", 25}, {"9", 25},
};

constexpr std::size_t kMaxFieldLength = 255;  // a whole line read as a string

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = InputText(data, size);
  const std::string_view bbsType = input.substr(0, 1);
  const CallerInfoRecord info = ParseDropFile(bbsType, input.substr(1));

  const DropType* type = nullptr;
  for (const DropType& row : kTypes)
    if (row.bbsType == bbsType) type = &row;
  if (type == nullptr) {
    FUZZ_CHECK(info.FirstName.empty() && info.LastName.empty() && info.ConnectSpeed.empty() &&
               info.GraphicsFlag.empty() && info.MinutesAllowed.empty() && info.ConnectRate == 0 &&
               info.CommType.empty() && info.CommHandle == -1);
    return 0;
  }
  // Only DOOR32.SYS names a comm type and a handle; a handle is a socket number or none.
  if (bbsType != "9") FUZZ_CHECK(info.CommType.empty() && info.CommHandle == -1);
  FUZZ_CHECK(info.CommHandle >= -1);
  FUZZ_CHECK(info.CommType.size() <= kMaxFieldLength);

  FUZZ_CHECK(info.ConnectSpeed.size() <= 4);
  FUZZ_CHECK(info.MinutesAllowed.size() <= 4);
  // The clock adds the minutes to a time of day in 16 bits: never more than 9999.
  const int minutes = IntegerValue(info.MinutesAllowed);
  FUZZ_CHECK(minutes >= 0 && minutes <= kMaxMinutesAllowed);
  FUZZ_CHECK(info.FirstName.size() <= kMaxFieldLength);
  FUZZ_CHECK(info.LastName.size() <= type->lastNameLength);
  FUZZ_CHECK(info.GraphicsFlag.size() <= kMaxFieldLength);
  // Names reach the screens, the record files and the log.
  FUZZ_CHECK(!HasControlBytes(info.FirstName) && !HasControlBytes(info.LastName));
  FUZZ_CHECK(info.ConnectRate >= 0);
  const int rate = CallerLineRate(info);
  FUZZ_CHECK(rate >= 0);
  if (info.ConnectSpeed == "0 BA") FUZZ_CHECK(info.ConnectRate == 0 && rate == 0);
  return 0;
}
