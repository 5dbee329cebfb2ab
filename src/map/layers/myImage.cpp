#include "map/layers/myImage.h"

#include "platform/gfx/Image.h"

myImage::myImage(const zx::Rect& frame)
{
    setFrame(frame);
    setContentMode(zx::ViewContentMode::Redraw);
    setClipsToBounds(false);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void myImage::setImagePath(const Text& path)
{
    bool changed = path != m_pstrImagePath_;
    m_pstrImagePath_ = path;
    // The file behind one path changes when the cache fetches it again.
    setImage(path ? zx::Image::load(*path) : nullptr);
    if (changed)
        setNeedsDisplay();
}
