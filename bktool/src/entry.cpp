/*
 * Program entry point; passes argc and argv to bktool::main and returns its result.
 */
#include "main.h"

int main(int argc, char** argv) { return bktool::main(argc, argv); }
