#include "map/layers/myImage.h"

#include "map/layers/TilePictureCache.h"

myImage::myImage(const zx::Rect& frame)
{
    setFrame(frame);
    setContentMode(zx::ViewContentMode::Redraw);
    setClipsToBounds(false);
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void myImage::setImagePath(const Text& path, const std::optional<TilePictureCache::FileId>& looked)
{
    bool changed = path != m_pstrImagePath_;
    m_pstrImagePath_ = path;
    // The file behind one path changes when the cache fetches it again: the
    // picture is taken anew whenever the file is another one.
    setImage(path ? TilePictureCache::shared().load(*path, looked) : nullptr);
    if (changed)
        setNeedsDisplay();
}
