// Text from outside (an argument, a file name, a token of a source) as the
// tools' messages show it, so that a message can neither drive the terminal
// nor run on for screens.
#pragma once
#include <string>
#include <string_view>

// Control characters as '?', and at most SHOWN_CHARS characters, then "...".
constexpr std::size_t SHOWN_CHARS = 64;
std::string shown_name(std::string_view text);
