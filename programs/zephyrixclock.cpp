#include "feeds/ForecastSummary.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Until the screens arrive, the program runs in its console mode (also chosen
// with --print): the forecasts of the saved locations, or of a default
// location, through the weather-service client and its feed cache.
int main(int argc, char** argv)
{
    int hours = 6;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hours") == 0 && i + 1 < argc)
            hours = std::atoi(argv[++i]);
    }
    return ForecastSummary::print(stdout, hours) == 0 ? 0 : 1;
}
