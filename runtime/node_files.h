#pragma once
// The node's files read at start-up: its configuration "tevoran<node>.cfg" into NodeConfig and
// the drop file it names into CallerInfo, each with the error screen that ends the program
// when the file cannot be read.

// The node configuration of NodeNumber (Error #1 when it is missing), then the drop file. The
// course editor stops here: it talks to no caller, and the port may be the one a live call of
// this node is on.
void ReadNodeFiles();

// Reads NodeConfig.DropFilePath as NodeConfig.BbsType says into CallerInfo, or ends the
// program with Error #2 when the file cannot be opened.
void ReadDropFile();
