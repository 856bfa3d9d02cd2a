// The command-line tools' input files, through the platform's files: only
// regular files are taken, checked without blocking (a FIFO that nobody
// writes to would otherwise wait for ever), and line ends come as '\n'.
#pragma once
#include <string>

// Empty when path names a regular file that can be opened, else why not.
std::string input_problem(const char* path);

// Reads the whole file; empty when it was read, else why not.
std::string read_input(const char* path, std::string& text);
