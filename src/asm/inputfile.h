// The command-line tools' input files, through the platform's files: only
// regular files are taken, checked without blocking (a FIFO that nobody
// writes to would otherwise wait for ever), and line ends come as '\n'.
#pragma once
#include <string>

// Reads the whole file; empty when it was read, else why not.
std::string read_input(const char* path, std::string& text);
