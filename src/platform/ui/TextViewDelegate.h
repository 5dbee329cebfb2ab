#pragma once

#include "platform/views/ScrollViewDelegate.h"

#include <string>

namespace zx {

class TextView;

// Lets an owner vet and follow the editing of a text view. Ranges are in bytes of the UTF-8 text.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    virtual bool textViewShouldChangeTextInRange(TextView&, size_t start, size_t length, const std::string& replacement)
    {
        return true;
    }
    virtual void textViewDidChange(TextView&) { }
};

}
