#pragma once

#include <string>

// One frame of an image item: the picture address as the feed gave it and
// whether it is a forecast frame.
class sFrameItem {
public:
    sFrameItem() = default;
    sFrameItem(std::string file, bool future)
        : m_pstrFile_(std::move(file))
        , m_blFuture_(future)
    { }

    const std::string& m_pstrFile() const { return m_pstrFile_; }
    void setM_pstrFile(std::string file) { m_pstrFile_ = std::move(file); }
    bool m_blFuture() const { return m_blFuture_; }
    void setM_blFuture(bool future) { m_blFuture_ = future; }

private:
    std::string m_pstrFile_;
    bool m_blFuture_ { false };
};
