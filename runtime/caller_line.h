#pragma once
// The caller's line chosen from the node's files and opened: a telnet socket the BBS handed
// over, a device named by its path, or one of the four COM ports.

// Reads the node configuration (Error #1 when it is missing), the drop file, and in remote mode
// opens and programs the caller's line: ReadNodeFiles, then OpenNodePort.
void ReadNodeConfig();
// In remote mode the configured line opened and programmed, its rings emptied.
void OpenNodePort();
