#include "runtime/drop_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/program_state.h"
#include "platform/text_file.h"
#include "runtime/field_text.h"
#include "screen/cp437.h"

namespace {
struct CallerState {
  CallerInfoRecord CallerInfo;
};
ProgramState<CallerState> callerState;
}  // namespace

CallerInfoRecord& CallerInfo = callerState->CallerInfo;

namespace {

// What a layout cuts out of a drop file, before the rules of its BBS turn it into CallerInfo.
struct DropFields {
  std::string FirstName;
  std::string LastName;
  std::string FullName;        // split into FirstName and LastName by the BBS's rule
  std::string ConnectSpeed;    // the four characters the layout gives
  std::string SpeedText;       // the whole speed line, for ConnectRate
  std::string SpeedCode;       // CALLINFO.BBS: a digit standing for a speed
  std::string GraphicsFlag;
  std::string MinutesAllowed;
  std::string PortName;        // DOOR.SYS: "COM0" is a local login
  std::string LoginKind;       // CALLINFO.BBS: "REMOTE" or "LOCAL"
  std::string RemoteFlag;      // CHAIN.TXT: "0" is a local login
  std::string Seconds;         // CHAIN.TXT: seconds left, possibly with decimals
  std::string CommType;        // DOOR32.SYS: 0 local, 1 serial, 2 telnet
  std::string CommHandle;      // DOOR32.SYS: the comm or socket handle
  std::string BbsId;           // DOOR32.SYS: the BBS software's name
  std::string Alias;           // DOOR32.SYS: the caller's handle
};

// A field is read from characters first..last (1-based) of a line, or of the whole file for the
// fixed records of PCBOARD.SYS. A shorter line gives fewer characters.
constexpr int kRecord = 0;
constexpr std::size_t kWholeLine = kMaxLineLength;  // a whole line is read as a 255-byte string

struct LayoutRow {
  int line;
  std::size_t first;
  std::size_t last;
  std::string DropFields::*field;
};

// DORINFO1.DEF
constexpr LayoutRow kQbbsRows[] = {
    {5, 1, 4, &DropFields::ConnectSpeed},
    {5, 1, kWholeLine, &DropFields::SpeedText},
    {7, 1, 15, &DropFields::FirstName},
    {8, 1, 15, &DropFields::LastName},
    {10, 1, 1, &DropFields::GraphicsFlag},
    {12, 1, 3, &DropFields::MinutesAllowed},
};

// PCBOARD.SYS of PCB 12.x
constexpr LayoutRow kPcb12Rows[] = {
    {kRecord, 11, 14, &DropFields::ConnectSpeed},
    {kRecord, 15, 39, &DropFields::FullName},
    {kRecord, 57, 58, &DropFields::GraphicsFlag},
};

// PCBOARD.SYS of PCB 14.x
constexpr LayoutRow kPcb14Rows[] = {
    {kRecord, 12, 12, &DropFields::GraphicsFlag},
    {kRecord, 19, 22, &DropFields::ConnectSpeed},
    {kRecord, 85, 108, &DropFields::FullName},
};

// CALLINFO.BBS
constexpr LayoutRow kWildcat2Rows[] = {
    {1, 1, kWholeLine, &DropFields::FullName},
    {2, 1, kWholeLine, &DropFields::SpeedCode},
    {5, 1, 4, &DropFields::MinutesAllowed},
    {6, 1, 10, &DropFields::GraphicsFlag},
    {28, 1, 6, &DropFields::LoginKind},
};

// SFDOORS.DAT
constexpr LayoutRow kSpitfireRows[] = {
    {2, 1, kWholeLine, &DropFields::FullName},
    {5, 1, 4, &DropFields::ConnectSpeed},
    {5, 1, kWholeLine, &DropFields::SpeedText},
    {7, 1, 4, &DropFields::MinutesAllowed},
    {10, 1, kWholeLine, &DropFields::GraphicsFlag},
};

// DOOR.SYS
constexpr LayoutRow kWildcat3Rows[] = {
    {1, 1, 4, &DropFields::PortName},
    {2, 1, 4, &DropFields::ConnectSpeed},
    {2, 1, kWholeLine, &DropFields::SpeedText},
    {10, 1, kWholeLine, &DropFields::FullName},
    {19, 1, 4, &DropFields::MinutesAllowed},
    {20, 1, 2, &DropFields::GraphicsFlag},
};

// CHAIN.TXT
constexpr LayoutRow kWwivRows[] = {
    {2, 1, kWholeLine, &DropFields::FullName},
    {14, 1, 1, &DropFields::GraphicsFlag},
    {15, 1, kWholeLine, &DropFields::RemoteFlag},
    {16, 1, kWholeLine, &DropFields::Seconds},
    {20, 1, 4, &DropFields::ConnectSpeed},
    {20, 1, kWholeLine, &DropFields::SpeedText},
};

// DOOR32.SYS (the user number, security level and node are read past)
constexpr LayoutRow kDoor32Rows[] = {
    {1, 1, kWholeLine, &DropFields::CommType},
    {2, 1, kWholeLine, &DropFields::CommHandle},
    {3, 1, 4, &DropFields::ConnectSpeed},
    {3, 1, kWholeLine, &DropFields::SpeedText},
    {4, 1, kWholeLine, &DropFields::BbsId},
    {6, 1, kWholeLine, &DropFields::FullName},
    {7, 1, kWholeLine, &DropFields::Alias},
    {9, 1, kWholeLine, &DropFields::MinutesAllowed},
    {10, 1, kWholeLine, &DropFields::GraphicsFlag},
};

// CALLINFO.BBS line 2: the speed code, the ConnectSpeed it stands for and its full rate.
struct SpeedCodeRow {
  const char* code;
  const char* connectSpeed;
  int connectRate;
};

constexpr SpeedCodeRow kSpeedCodes[] = {
    {"0", "2400", 2400}, {"1", " 300", 300},     {"2", "1200", 1200},
    {"3", "9600", 9600}, {"4", "1920", 19200},  {"5", "3840", 38400},
};

const std::string kLocalSpeed = "0 BA";

// Connect speeds as modems report them. ConnectSpeed keeps only the first four characters, so
// "1440" is 14400 and "1152" is 115200: a key stands for the slowest of these it begins.
constexpr int kModemRates[] = {300,   600,   1200,  2400,  4800,  7200,  9600,
                               12000, 14400, 16800, 19200, 21600, 24000, 26400,
                               28800, 31200, 33600, 38400, 57600, 76800, 115200};

bool IsNameField(std::string DropFields::*field) {
  return field == &DropFields::FirstName || field == &DropFields::LastName ||
         field == &DropFields::FullName || field == &DropFields::Alias;
}

DropFields CutFields(std::span<const LayoutRow> rows, std::string_view fileBytes) {
  DropFields fields;
  std::size_t lastLine = 0;
  for (const LayoutRow& row : rows)
    lastLine = std::max(lastLine, static_cast<std::size_t>(row.line));
  // Lines of any length: each field is cut from its own line.
  std::vector<std::string> lines = TextLines(fileBytes, std::string::npos, lastLine);
  for (const LayoutRow& row : rows) {
    std::string& field = fields.*row.field;
    if (row.line == kRecord) {
      // A fixed record is cut by byte position; a name in UTF-8 is turned once it is cut out.
      field = CutField(fileBytes, row.first, row.last);
      if (IsNameField(row.field)) field = TextInCp437(field);
      continue;
    }
    std::string source;
    if (static_cast<std::size_t>(row.line) <= lines.size()) source = lines[row.line - 1];
    // A name line a host wrote in UTF-8 is turned into code page 437 before it is cut, so that
    // its field counts characters, not bytes.
    if (IsNameField(row.field)) source = TextInCp437(source);
    field = CutField(source, row.first, row.last);
  }
  return fields;
}

// Most BBSes give the name as one text: the first name is everything before the first space, the
// last name the next `lastNameLength` characters after it. A name of one word has no first name.
void SplitAtFirstSpace(const std::string& fullName, std::size_t lastNameLength,
                       CallerInfoRecord& info) {
  std::size_t space = fullName.find(' ');
  if (space == std::string::npos) {
    info.FirstName.clear();
    info.LastName = fullName.substr(0, lastNameLength);
    return;
  }
  info.FirstName = fullName.substr(0, space);
  info.LastName = fullName.substr(space + 1, lastNameLength);
}

// PCBOARD.SYS pads its name field with spaces: the last name runs from after the first space to
// the first double space, and is empty when the field holds no double space.
void SplitPcbName(const std::string& fullName, CallerInfoRecord& info) {
  std::size_t space = fullName.find(' ');
  if (space == std::string::npos) {
    info.FirstName.clear();
    info.LastName = fullName;
    return;
  }
  info.FirstName = fullName.substr(0, space);
  std::size_t gap = fullName.find("  ");  // at the first space for a name of one word
  info.LastName = gap == std::string::npos || gap == space
                      ? std::string()
                      : fullName.substr(space + 1, gap - space - 1);
}

// The number a speed text begins with ("38400 BAUD" gives 38400); 0 when it begins with no digit.
int LeadingRate(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > INT_MAX) return 0;
  }
  return static_cast<int>(value);
}

// CHAIN.TXT's seconds left may carry decimals ("   1234.56"): the whole part counts. Anything but
// spaces around digits with an optional fraction reads as 0.
int64_t WholeSeconds(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (at == std::string_view::npos) return 0;
  text = text.substr(at, end - at + 1);
  std::size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  auto allDigits = [](std::string_view digits) {
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction)) return 0;
  int64_t value = 0;
  for (char digit : whole) {
    value = value * 10 + (digit - '0');
    if (value > INT32_MAX) return 0;  // beyond what the door's integers hold
  }
  return value;
}

// A whole number as DOOR32.SYS writes it: digits after optional leading spaces (trailing spaces
// are let pass). Anything else is no number. A value too long for the door's integers reads as
// kHugeNumber, which is still larger than any limit it is held against.
constexpr int64_t kHugeNumber = int64_t{1} << 50;

std::optional<int64_t> WholeNumber(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t end = text.find_last_not_of(' ') + 1;
  int64_t value = 0;
  for (char c : text.substr(at, end - at)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = std::min(value * 10 + (c - '0'), kHugeNumber);
  }
  return value;
}

std::string TrimSpaces(std::string_view text) {
  const std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return {};
  return std::string(text.substr(at, text.find_last_not_of(' ') + 1 - at));
}

void FinishQbbs(const DropFields& fields, CallerInfoRecord& info) {
  info.FirstName = fields.FirstName;
  info.LastName = fields.LastName;
  info.ConnectSpeed = fields.ConnectSpeed;
  info.ConnectRate = LeadingRate(fields.SpeedText);
  info.GraphicsFlag = fields.GraphicsFlag;
  info.MinutesAllowed = fields.MinutesAllowed;
}

void FinishPcb(const DropFields& fields, CallerInfoRecord& info) {
  info.ConnectSpeed = fields.ConnectSpeed == "Loca" ? kLocalSpeed : fields.ConnectSpeed;
  SplitPcbName(fields.FullName, info);
  info.GraphicsFlag = fields.GraphicsFlag;
  info.MinutesAllowed = "30";
}

void FinishPcb12(const DropFields& fields, CallerInfoRecord& info) {
  FinishPcb(fields, info);
  if (info.GraphicsFlag == "-1") info.GraphicsFlag = "1";
}

void FinishWildcat2(const DropFields& fields, CallerInfoRecord& info) {
  SplitAtFirstSpace(fields.FullName, 15, info);
  for (const SpeedCodeRow& row : kSpeedCodes) {
    if (fields.SpeedCode == row.code) {
      info.ConnectSpeed = row.connectSpeed;
      info.ConnectRate = row.connectRate;
    }
  }
  info.MinutesAllowed = fields.MinutesAllowed;
  info.GraphicsFlag = fields.GraphicsFlag;
  if (fields.LoginKind == "LOCAL") info.ConnectSpeed = kLocalSpeed;
}

void FinishSpitfire(const DropFields& fields, CallerInfoRecord& info) {
  SplitAtFirstSpace(fields.FullName, 15, info);
  info.ConnectSpeed = fields.ConnectSpeed == "0" ? kLocalSpeed : fields.ConnectSpeed;
  info.ConnectRate = LeadingRate(fields.SpeedText);
  info.MinutesAllowed = fields.MinutesAllowed;
  if (fields.GraphicsFlag == "TRUE") info.GraphicsFlag = "1";
  if (fields.GraphicsFlag == "FALSE") info.GraphicsFlag = "0";
}

void FinishWildcat3(const DropFields& fields, CallerInfoRecord& info) {
  bool local = fields.PortName == "COM0" || fields.SpeedText.starts_with("Local") ||
               fields.SpeedText.starts_with("LOCAL");
  info.ConnectSpeed = local ? kLocalSpeed : fields.ConnectSpeed;
  info.ConnectRate = LeadingRate(fields.SpeedText);
  SplitAtFirstSpace(fields.FullName, 15, info);
  info.MinutesAllowed = fields.MinutesAllowed;
  info.GraphicsFlag = fields.GraphicsFlag == "GR"   ? "1"
                      : fields.GraphicsFlag == "NG" ? "0"
                                                    : fields.GraphicsFlag;
}

void FinishWwiv(const DropFields& fields, CallerInfoRecord& info) {
  SplitAtFirstSpace(fields.FullName, 25, info);
  info.GraphicsFlag = fields.GraphicsFlag;
  // The other layouts give at most four digits; seconds can stand for any number of minutes.
  info.MinutesAllowed =
      std::to_string(std::min<int64_t>(WholeSeconds(fields.Seconds) / 60, kMaxMinutesAllowed));
  info.ConnectSpeed = fields.RemoteFlag == "0" ? kLocalSpeed : fields.ConnectSpeed;
  info.ConnectRate = LeadingRate(fields.SpeedText);
}

// Comm type "0" is a local login; "1" is a caller on the node's COM port, the handle unused.
// "2" is telnet on the socket of the handle. Any other comm type is taken as serial: the caller
// is remote on the node's COM port, as with "1".
void FinishDoor32(const DropFields& fields, CallerInfoRecord& info) {
  info.CommType = TrimSpaces(fields.CommType);
  const std::optional<int64_t> handle = WholeNumber(fields.CommHandle);
  info.CommHandle = handle && *handle < kHugeNumber ? *handle : -1;
  info.ConnectSpeed = info.CommType == "0" ? kLocalSpeed : fields.ConnectSpeed;
  info.ConnectRate = LeadingRate(fields.SpeedText);
  // A real name of nothing but spaces is as good as none: the alias then names the caller.
  const bool noRealName = fields.FullName.find_first_not_of(' ') == std::string::npos;
  SplitAtFirstSpace(noRealName ? fields.Alias : fields.FullName, 25, info);
  // WWIV writes the seconds left where the others write minutes.
  int64_t minutes = WholeNumber(fields.MinutesAllowed).value_or(0);
  if (fields.BbsId.starts_with("WWIV")) minutes /= 60;
  info.MinutesAllowed = std::to_string(std::min<int64_t>(minutes, kMaxMinutesAllowed));
  // Emulation 0 is ASCII; 1 is ANSI, and the richer ones (2 to 4) fall back to ANSI.
  info.GraphicsFlag = WholeNumber(fields.GraphicsFlag).value_or(0) == 0 ? "0" : "1";
}

struct DropLayout {
  const char* bbsType;
  std::span<const LayoutRow> rows;
  void (*finish)(const DropFields&, CallerInfoRecord&);
};

constexpr DropLayout kLayouts[] = {
    {"1", kQbbsRows, FinishQbbs},         {"2", kPcb12Rows, FinishPcb12},
    {"3", kPcb14Rows, FinishPcb},         {"4", kWildcat2Rows, FinishWildcat2},
    {"5", kSpitfireRows, FinishSpitfire}, {"6", kWildcat3Rows, FinishWildcat3},
    {"7", kWwivRows, FinishWwiv},         {"9", kDoor32Rows, FinishDoor32},
};

const DropLayout* LayoutOf(std::string_view bbsType) {
  for (const DropLayout& layout : kLayouts)
    if (bbsType == layout.bbsType) return &layout;
  return nullptr;
}

// The sysop writes the drop-file path as the BBS knows it, often with DOS backslashes (the
// configuration utility always puts one before the file name). The path is tried as written
// first, so that a name really holding a backslash still opens; then with each backslash read
// as a directory separator.
bool ReadDropFileBytes(const std::string& path, std::string& bytes) {
  if (ReadWholeFile(path, bytes)) return true;
  if (path.find('\\') == std::string::npos) return false;
  std::string separated = path;
  for (char& c : separated)
    if (c == '\\') c = '/';
  return ReadWholeFile(separated, bytes);
}

}  // namespace

CallerInfoRecord ParseDropFile(std::string_view bbsType, std::string_view fileBytes) {
  CallerInfoRecord info;
  const DropLayout* layout = LayoutOf(bbsType);
  if (layout == nullptr) return info;
  layout->finish(CutFields(layout->rows, fileBytes), info);
  StripControlBytes(info.FirstName);
  StripControlBytes(info.LastName);
  if (info.ConnectSpeed == kLocalSpeed) info.ConnectRate = 0;
  return info;
}

bool LoadDropFile(std::string_view bbsType, const std::string& path) {
  // Any other BBS type reads nothing: the door then runs as a remote call of no known speed.
  if (LayoutOf(bbsType) == nullptr) return true;
  std::string bytes;
  if (!ReadDropFileBytes(path, bytes)) return false;
  CallerInfo = ParseDropFile(bbsType, bytes);
  return true;
}

int CallerLineRate(const CallerInfoRecord& caller) {
  if (caller.ConnectSpeed == kLocalSpeed) return 0;
  if (caller.ConnectRate > 0) return caller.ConnectRate;
  const int value = IntegerValue(caller.ConnectSpeed);
  if (value <= 0) return 0;
  const std::string digits = caller.ConnectSpeed.substr(caller.ConnectSpeed.find_first_not_of(' '));
  for (int rate : kModemRates)
    if (std::to_string(rate).starts_with(digits)) return rate;
  return value;
}

bool IsLocalMode() { return CallerInfo.ConnectSpeed == kLocalSpeed; }
