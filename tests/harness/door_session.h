#pragma once
// The door run in-process (program_session.h): node 1's configuration and drop file for a local
// or a remote caller, then `tevoran` itself.
//
//   DoorSession door;
//   door.LocalCaller("Ann", "Smith");
//   door.AtWait([&] { EXPECT_EQ(door.Text(13, 15, 13), "Please select"); }).Keys("Q").Keys("Y");
//   auto result = door.Run();
//   EXPECT_EQ(result.exitCode, 0);
#include <string>
#include <vector>

#include "tests/harness/program_session.h"

// Node 1's configuration file with this BBS type and drop file, as a sysop sets it up.
std::string NodeConfigText(const std::string& bbsType, const std::string& dropFile,
                           const std::string& bbsName = "The Test Board");
// A DORINFO1.DEF: the caller, the speed line ("0 BAUD,N,8,1" at the console) and the port.
std::string DorinfoText(const std::string& first, const std::string& last, int minutes,
                        const std::string& speedLine, const std::string& port,
                        const std::string& graphics = "1");

// A DOOR32.SYS: comm type, handle, baud rate, BBS id, real name, alias, time left (minutes, or
// seconds from a "WWIV" host) and emulation; the user number, security level and node as a BBS
// writes them.
std::string Door32Text(const std::string& commType, const std::string& handle,
                       const std::string& baud, const std::string& bbsId,
                       const std::string& realName, const std::string& alias,
                       const std::string& timeLeft, const std::string& emulation = "1");

class DoorSession : public ProgramSession {
 public:
  DoorSession();

  // Node 1's configuration and a DORINFO1.DEF for a caller at the console or on COM1.
  void LocalCaller(const std::string& first = "Ann", const std::string& last = "Smith",
                   int minutes = 60, const std::string& graphics = "1");
  void RemoteCaller(const std::string& first = "Ann", const std::string& last = "Smith",
                    int minutes = 60, const std::string& speed = "9600",
                    const std::string& graphics = "1");
  // Node 1's configuration (COM1) with type 9 and this DOOR32.SYS; a caller who is not at the
  // console (comm type other than "0") has carrier and CTS on the simulated COM1.
  void Door32Caller(const std::string& door32Text);
  // tevoran1.cfg with the given BBS type and drop-file name (other lines as a sysop sets them).
  void WriteConfig(const std::string& bbsType, const std::string& dropFile,
                   const std::string& bbsName = "The Test Board");

  // tevoran with these arguments (the node number, when given).
  SessionResult Run(std::vector<std::string> arguments = {});
};
