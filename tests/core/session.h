// The simulator's screen around a run, for scripted scenarios: the panel as
// start-up draws it, a program loaded as the Coding Sheet loads it, and
// looks at what is shown.
#pragma once
#include <string>
#include <vector>

namespace session {

// Step and error boxes as compile() places them.
constexpr int STEP_LEFT = 340, STEP_TOP = 424, STEP_RIGHT = 492, STEP_BOTTOM = 474;
constexpr int ERROR_LEFT = 250, ERROR_TOP = 424, ERROR_RIGHT = 582, ERROR_BOTTOM = 474;

// The machine as at program start, the usual text style, the empty panel
// at (15, 442), and code at 2000H with HLT behind it.
void prepare(const std::vector<unsigned char>& code);
// Whether a box covers the step box's place now (its blue title strip).
bool box_open();
// Whether the panel shows exactly what a fresh panel would show for the
// registers now, nothing of an older value left.
bool panel_current();
// "A=.. B=.. C=.." for the registers named.
std::string registers(const char* names);

}  // namespace session
