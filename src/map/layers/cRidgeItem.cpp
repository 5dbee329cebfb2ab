/*
 * Matches the feed's pictures to one item and builds the addresses of their sizes and tiles.
 * loadFrames fills the frame list from the item's code, so the code must be set first; the frame
 * count and GetUrl then work on positions in that list.
 */
#include "map/layers/cRidgeItem.h"

#include "feeds/weatherRadarItems.h"

#include "platform/base/Format.h"

void cRidgeItem::loadFrames(const weatherRadarItems* feed)
{
    m_pFrames_.clear();
    if (!feed)
        return;
    // The underscore keeps "r1" from taking the frames of "r10".
    std::string marker = m_scode_ + "_";
    for (int32_t k = 0; k < feed->getCount(); ++k) {
        auto frame = feed->getByIndex(k);
        if (!frame || !frame->m_strName())
            continue;
        const std::string& name = *frame->m_strName();
        if (name.find(marker) != std::string::npos)
            m_pFrames_.emplace_back(name, frame->m_blFuture());
    }
}

int cRidgeItem::getFrameCount(int option) const
{
    if (option != 2)
        return static_cast<int>(m_pFrames_.size());
    // The position equals the number of frames before the first forecast one: with the third frame
    // a forecast, 2.
    for (std::size_t k = 0; k < m_pFrames_.size(); ++k) {
        if (m_pFrames_[k].m_blFuture())
            return static_cast<int>(k);
    }
    return -1;
}

cRidgeItem::Text cRidgeItem::GetUrl(int frame, int dimension, int x, int y, int iZoom) const
{
    if (frame < 0 || frame >= static_cast<int>(m_pFrames_.size()))
        return std::nullopt;
    const std::string& file = m_pFrames_[static_cast<std::size_t>(frame)].m_pstrFile();
    std::string extension;
    if (file.find(".gif") != std::string::npos)
        extension = ".gif";
    else if (file.find(".png") != std::string::npos)
        extension = ".png";
    else
        return file;

    int size = iZoom;
    // A whole picture is all there is without a tile position.
    if (size >= 101 && (x < 0 || y < 0 || dimension < 0))
        size = 100;
    std::size_t extensionAt = file.find(extension);
    std::string base = file.substr(0, extensionAt);
    // 100 and 0 both mean the stored picture, whose name carries no size.
    if (size == 100 || size == 0)
        return zx::format("%@%@", base, extension);
    std::string sized = zx::format("%@_%d%@", base, size, extension);
    if (size < 101)
        return sized;

    std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return file;
    // The name is empty when the extension doesn't come after the last slash.
    std::string name = slash < extensionAt ? file.substr(slash + 1, extensionAt - slash - 1) : std::string();
    if (name.empty())
        return sized;
    // Frame "img/r1_T.gif" at size 400, tile 3, 5 gives "img/r1/400/3/r1_T_400-3-5.gif".
    return zx::format(
        "%@/%@/%d/%d/%@_%d-%d-%d%@", file.substr(0, slash), m_scode_, size, x, name, size, x, y, extension);
}
