/*
 * Prepares a door run by composing the node configuration and a drop file as text, writing both
 * into the session and, for a remote caller, raising the simulated serial lines. One of the caller
 * methods comes first, then Run, which calls the program's entry function within the test process.
 */
#include "tests/harness/door_session.h"

#include <sstream>

#include "door/main_menu.h"

DoorSession::DoorSession() : ProgramSession("tevoran") {}

void DoorSession::WriteConfig(const std::string& bbsType, const std::string& dropFile,
                              const std::string& bbsName) {
  WriteFile("tevoran1.cfg", NodeConfigText(bbsType, dropFile, bbsName));
}

std::string NodeConfigText(const std::string& bbsType, const std::string& dropFile,
                           const std::string& bbsName) {
  return "COM1\r\nNO\r\n" + bbsType + " " + dropFile +
         "\r\nVuZori.ans\r\nVuZori.asc\r\n\r\n\r\n" + bbsName + "\r\n";
}

std::string DorinfoText(const std::string& first, const std::string& last, int minutes,
                        const std::string& speedLine, const std::string& port,
                        const std::string& graphics) {
  std::ostringstream file;
  file << "THE TEST BOARD\r\nSYSOP\r\nPERSON\r\n" << port << "\r\n" << speedLine << "\r\n0\r\n"
       << first << "\r\n" << last << "\r\nSPRINGFIELD\r\n" << graphics << "\r\n100\r\n"
       << minutes << "\r\n";
  return file.str();
}

std::string Door32Text(const std::string& commType, const std::string& handle,
                       const std::string& baud, const std::string& bbsId,
                       const std::string& realName, const std::string& alias,
                       const std::string& timeLeft, const std::string& emulation) {
  return commType + "\r\n" + handle + "\r\n" + baud + "\r\n" + bbsId + "\r\n17\r\n" + realName +
         "\r\n" + alias + "\r\n100\r\n" + timeLeft + "\r\n" + emulation + "\r\n1\r\n";
}

void DoorSession::Door32Caller(const std::string& door32Text) {
  WriteConfig("9", "door32.sys");
  WriteFile("door32.sys", door32Text);
  // The text begins with the comm type, so "0" leaves the serial lines alone. Any other start,
  // even an empty text, counts as a remote caller.
  if (!door32Text.starts_with("0")) {
    Platform().Uart().SetCarrier(true);
    Platform().Uart().SetCts(true);
  }
}

void DoorSession::LocalCaller(const std::string& first, const std::string& last, int minutes,
                              const std::string& graphics) {
  WriteConfig("1", "DORINFO1.DEF");
  // The configuration names COM1 here too; COM0 and speed 0 in the drop file are what mark the
  // caller as local.
  WriteFile("DORINFO1.DEF", DorinfoText(first, last, minutes, "0 BAUD,N,8,1", "COM0", graphics));
}

void DoorSession::RemoteCaller(const std::string& first, const std::string& last, int minutes,
                               const std::string& speed, const std::string& graphics) {
  WriteConfig("1", "DORINFO1.DEF");
  WriteFile("DORINFO1.DEF",
            DorinfoText(first, last, minutes, speed + " BAUD,N,8,1", "COM1", graphics));
  // Both lines are up before Run, as for a caller who is already connected when the door starts.
  Platform().Uart().SetCarrier(true);
  Platform().Uart().SetCts(true);
}

SessionResult DoorSession::Run(std::vector<std::string> arguments) {
  return RunEntry(TevoranMain, std::move(arguments));
}
