#pragma once

#include "platform/views/View.h"

class TapDelegate;

// A transparent view laid over a section header: every touch that begins on
// it goes to its delegate with the section number as text.
class headerTapRecognizer : public zx::View {
public:
    explicit headerTapRecognizer(const zx::Rect& frame = {});
    static std::shared_ptr<headerTapRecognizer> create(const zx::Rect& frame = {})
    {
        return std::make_shared<headerTapRecognizer>(frame);
    }

    int m_iSection { -1 };
    TapDelegate* m_pTapDelegate { nullptr };

protected:
    void touchesBegan(const zx::TouchSet& touches, const zx::Event* event) override;
};
