#pragma once

#include "platform/ui/Label.h"
#include "platform/views/View.h"

#include <memory>
#include <string>

// The words over one promotion picture: the promoted application's name and
// a line about it, in the interface language. The pictures carry only their
// artwork, so that the words can be translated; the view lays the words over
// the picture where its artwork leaves room, scaled as the picture is.
class adCaptionView : public zx::View {
public:
    // The artwork's size; the picture is fitted into the view keeping it.
    static constexpr double kArtworkWidth = 300;
    static constexpr double kArtworkHeight = 80;

    explicit adCaptionView(const zx::Rect& frame = {});
    // Nothing for a picture without words.
    static std::shared_ptr<adCaptionView> create(const std::string& pictureName, const zx::Rect& frame = {});

    zx::Label* titleLabel() const { return m_title.get(); }
    zx::Label* lineLabel() const { return m_line.get(); }

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<zx::Label> m_title;
    std::shared_ptr<zx::Label> m_line;
};
