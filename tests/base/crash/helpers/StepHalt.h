#pragma once

#include <cstdio>
#include <unistd.h>

// The kill points of a crash runner: each step that changes the disk is counted; at the step
// the test asked for, the runner prints "halt <n>" and waits to be killed.
namespace StepHalt {

inline int steps = 0;
inline int stopAt = 0;

inline void step()
{
    ++steps;
    if (steps == stopAt) {
        std::printf("halt %d\n", steps);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
}

} // namespace StepHalt
