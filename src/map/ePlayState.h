#pragma once

// The radar animation's play state, and the requests setPlayState takes:
// a restart lets a running animation take a new speed at once.
enum ePlayState : int {
    epsStopped = 0,
    epsPlaying = 1,
    epsRestart = 2,
};
