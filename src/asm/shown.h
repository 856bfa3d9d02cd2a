// Text from outside (an argument, a file name, a text read from a file, a
// token of a source) as the tools' messages show it, so that a message
// stays readable and cannot drive the terminal.
#pragma once
#include <string>
#include <string_view>

// Control characters as '?', and at most SHOWN_CHARS characters, then "...".
constexpr std::size_t SHOWN_CHARS = 40;
std::string shown(std::string_view text);
// The text shown so, between single quotes.
std::string shown_quoted(std::string_view text);

// A file name likewise, with room for the folders of a real path, which
// an editor needs whole to open the file at an error.
constexpr std::size_t SHOWN_PATH_CHARS = 160;
std::string shown_path(std::string_view path);
