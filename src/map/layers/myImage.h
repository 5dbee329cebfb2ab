#pragma once

#include "map/layers/TilePictureCache.h"

#include "platform/ui/ImageView.h"

#include <optional>
#include <string>

// The image view of one radar or satellite tile: shows a picture file from
// the disk cache.
class myImage : public zx::ImageView {
public:
    using Text = std::optional<std::string>;

    explicit myImage(const zx::Rect& frame);

    // Reads the picture at the path (none clears it) on every call; asks for
    // a redraw only when the path changed.
    // `looked` is the file as the caller has just looked it up, if it has.
    void setImagePath(const Text& path, const std::optional<TilePictureCache::FileId>& looked = std::nullopt);
    const Text& m_pstrImagePath() const { return m_pstrImagePath_; }

private:
    Text m_pstrImagePath_;
};
