#pragma once

// Waits the given seconds (fractions allowed) while window events go on being processed.
// Measured on a monotonic clock, so midnight and clock changes do not matter; zero, less or
// NaN returns at once without processing events.
void Pausemachen(double seconds);
