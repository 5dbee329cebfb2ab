#pragma once

#include "map/layers/sFrameItem.h"

#include <optional>
#include <string>
#include <vector>

class weatherRadarItems;

// One radar or satellite image item: a geographic rectangle with its code,
// image class and frames (one picture per point in time).
class cRidgeItem {
public:
    using Text = std::optional<std::string>;

    cRidgeItem() = default;

    // Keeps the feed's frames whose picture name carries this item's code
    // followed by "_", in feed order.
    void loadFrames(const weatherRadarItems* feed);

    int getFrameCount() const { return getFrameCount(0); }
    // Option 2: the position of the first forecast frame, -1 when there is
    // none; any other option: the number of frames.
    int getFrameCount(int option) const;

    // The address of frame f at image size s, as a whole picture (s up to
    // 100) or as tile (x, y) of an n x n grid; nullopt when there is no such
    // frame. A picture name with neither ".gif" nor ".png" is used as is.
    Text GetUrl(int frame, int dimension, int x, int y, int iZoom) const;

    const std::string& m_scode() const { return m_scode_; }
    void setM_scode(std::string code) { m_scode_ = std::move(code); }
    const Text& m_sclass() const { return m_sclass_; }
    void setM_sclass(Text imageClass) { m_sclass_ = std::move(imageClass); }
    double m_dLLlt() const { return m_dLLlt_; }
    void setM_dLLlt(double value) { m_dLLlt_ = value; }
    double m_dLLln() const { return m_dLLln_; }
    void setM_dLLln(double value) { m_dLLln_ = value; }
    double m_dURlt() const { return m_dURlt_; }
    void setM_dURlt(double value) { m_dURlt_ = value; }
    double m_dURln() const { return m_dURln_; }
    void setM_dURln(double value) { m_dURln_ = value; }
    const std::vector<sFrameItem>& m_pFrames() const { return m_pFrames_; }
    std::vector<sFrameItem>& m_pFrames() { return m_pFrames_; }

private:
    std::string m_scode_;
    Text m_sclass_;
    double m_dLLlt_ { 0 };
    double m_dLLln_ { 0 };
    double m_dURlt_ { 0 };
    double m_dURln_ { 0 };
    std::vector<sFrameItem> m_pFrames_;
};
