/*
 * Gives a recogniser's owner a set of yes-or-no hooks with defaults, so that it overrides just the
 * ones it needs: by default gestures begin and receive their touches, but neither share them nor
 * wait for each other.
 */
#pragma once

#include "platform/views/Touch.h"

namespace zx {

// A forward declaration is enough for the references below, and GestureRecognizer.h itself
// includes this header.
class GestureRecognizer;

// Lets its owner veto or combine recognisers.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer& recognizer, GestureRecognizer& other)
    {
        return false;
    }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) { return true; }
    virtual bool gestureRecognizerShouldRequireFailureOfGestureRecognizer(
        GestureRecognizer& recognizer, GestureRecognizer& other)
    {
        return false;
    }
};

}
