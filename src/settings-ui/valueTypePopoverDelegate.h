#pragma once

// Told which value the home-screen badge should show: 1 the temperature, 2 the felt temperature.
class valueTypePopoverDelegate {
public:
    virtual ~valueTypePopoverDelegate() = default;
    virtual void selectedValueType(int type) = 0;
};
