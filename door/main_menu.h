#pragma once
// The door's entry: start-up in order, then the main menu until the caller quits.

// Runs the door with its command line; returns only through EndProgram.
int TevoranMain(int argc, char** argv);
