/*
 * Hands the arguments to ProgramEntry and returns its result as exit code.
 */
#include "app/ProgramEntry.h"

int main(int argc, char** argv) { return vyke::ProgramEntry(argc, argv); }
