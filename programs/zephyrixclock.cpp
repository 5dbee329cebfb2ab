#include "Clock.h"

#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("ZephyrixClock: started at %.0f\n", zx::Clock::timeNow());
    return 0;
}
