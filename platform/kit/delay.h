#pragma once
// The kit's pause.
namespace platform {

// Blocks the calling thread for the given time; the clock seam lets tests
// pass it without waiting.
void DelayMBS(double seconds);

}  // namespace platform
