#pragma once

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/views/View.h"

#include <memory>

// The strip at the end of the tide day table with a spinner while rows are made.
class myFooter : public zx::View {
public:
    explicit myFooter(const zx::Rect& frame = {});
    static std::shared_ptr<myFooter> create(const zx::Rect& frame = {}) { return std::make_shared<myFooter>(frame); }
    void show(bool visible);
    zx::ActivityIndicatorView* activity() const { return m_pactivity.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::ActivityIndicatorView> m_pactivity;
};
