// The desktop backend's own calls, beyond what every backend offers.
#pragma once

namespace desktop {

// Shows what changed in the picture at once, whatever the frame pacing
// says; false when there is no window. For measuring what a frame costs.
bool present_now();

}  // namespace desktop
