#pragma once

// The program's entry: prepares the process and hands the command line to EditorMain.

namespace vyke {

// Runs the whole program; returns the process exit code.
int ProgramEntry(int argc, char** argv);

}  // namespace vyke
