#pragma once
// The caller as the BBS describes him in its drop file, in seven formats.
#include <string>
#include <string_view>

struct CallerInfoRecord {
  std::string FirstName;
  std::string LastName;
  std::string ConnectSpeed;    // first four characters of the speed; "0 BA" is a local login
  std::string GraphicsFlag;    // "0": no ANSI
  std::string MinutesAllowed;  // digits, read as an integer (anything else counts as 0)
  // The whole connect speed in bits per second where the drop file gives more than the four
  // characters of ConnectSpeed (38400, 57600, 115200); 0 where it does not, and for a local login.
  // Only the choice of animation pauses looks at it.
  int ConnectRate = 0;
};

extern CallerInfoRecord CallerInfo;

// Cuts the fields of drop-file type `bbsType` ("1" to "7") out of the file's bytes. Any other
// type gives an empty record.
CallerInfoRecord ParseDropFile(std::string_view bbsType, std::string_view fileBytes);

// Reads NodeConfig.DropFilePath as NodeConfig.BbsType says into CallerInfo, or ends the
// program with Error #2 when the file cannot be opened.
void ReadDropFile();

// True when the caller sits at the local console (ConnectSpeed "0 BA"): nothing then goes to
// or is checked on the serial port.
bool IsLocalMode();

void ResetCallerInfo();
