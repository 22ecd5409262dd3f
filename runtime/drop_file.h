#pragma once
// The caller as the BBS describes him in its drop file, in eight formats.
#include <cstdint>
#include <string>
#include <string_view>

struct CallerInfoRecord {
  std::string FirstName;
  std::string LastName;
  std::string ConnectSpeed;    // first four characters of the speed; "0 BA" is a local login
  std::string GraphicsFlag;    // "0": no ANSI
  std::string MinutesAllowed;  // digits, read as an integer (anything else counts as 0)
  // The whole connect speed in bits per second where the drop file gives it ("14400 BAUD" in
  // DORINFO1.DEF, where ConnectSpeed keeps "1440"); 0 where it gives only four characters
  // (PCBOARD.SYS), none that is a number, or a local login.
  int ConnectRate = 0;
  std::string CommType;   // DOOR32.SYS line 1 with its spaces trimmed: "0" local, "1" serial,
                          // "2" telnet; empty for the other drop-file types
  // DOOR32.SYS line 2 as a whole number (leading spaces skipped), as wide as a Windows SOCKET;
  // -1 when it is no number, one too long for the door's integers, or the type is another one.
  std::int64_t CommHandle = -1;
};

extern CallerInfoRecord& CallerInfo;

// The most minutes a caller is given, whatever his BBS allows: the time limit then stays a
// minute of a day or a few after it, well inside its 16 bits.
constexpr int kMaxMinutesAllowed = 9999;

// The caller's line speed in bits per second: ConnectRate where the drop file gave the whole
// speed, else the modem speed that the four characters of ConnectSpeed begin ("1440" is 14400,
// "1152" 115200); 0 for a local login or a speed that is no number.
int CallerLineRate(const CallerInfoRecord& caller);

// Cuts the fields of drop-file type `bbsType` ("1" to "7", "9" for DOOR32.SYS) out of the
// file's bytes. Any other type gives an empty record. A name line a host wrote in UTF-8 (valid
// UTF-8 holding a byte above 127) is read as code page 437 before its field is cut, so that
// widths count characters; every name then loses its control bytes.
CallerInfoRecord ParseDropFile(std::string_view bbsType, std::string_view fileBytes);

// Reads the drop file at `path` as drop-file type `bbsType` into CallerInfo; a path written with
// backslashes is tried with slashes as well. False when the file cannot be opened; a type of no
// layout reads nothing.
bool LoadDropFile(std::string_view bbsType, const std::string& path);

// True when the caller sits at the local console (ConnectSpeed "0 BA"): nothing then goes to
// or is checked on the serial port.
bool IsLocalMode();
