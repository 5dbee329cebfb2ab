#pragma once

// A view that lets rain or snow fall at an intensity until it is stopped.
class IPrecipitationEmitter {
public:
    virtual ~IPrecipitationEmitter() = default;
    virtual void start(int intensity) = 0;
    virtual void stop() = 0;
};
