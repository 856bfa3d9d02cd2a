// Names from a class's files (file and folder names, case names) as the
// reports write them. A file name is any bytes to the system; the reports
// are UTF-8 text, and a terminal's columns are counted in characters.
#pragma once
#include <string>

// name with each byte that is not part of a UTF-8 character as \xNN and
// each control character (a line end aside) as '?': readable, distinct for
// distinct names, and safe in every report's format.
std::string escaped_name(const std::string& name);

// The columns a terminal gives text that escaped_name has made: two for
// East Asian wide characters, none for combining marks, one for the rest.
std::size_t display_width(const std::string& text);
