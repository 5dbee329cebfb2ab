#pragma once

#include "platform/ui/TableViewCell.h"

// A row of the alert-sound picker: the sound's name and, on sound rows, a
// play button at the right that previews it.
class myCellPopOverSound : public zx::TableViewCell {
public:
    explicit myCellPopOverSound(const std::string& reuseIdentifier = {});

    int m_iIndex() const { return m_index; }
    void setM_iIndex(int index) { m_index = index; }
    zx::Button* m_pPlayButton() const { return m_playButton; }
    void setM_pPlayButton(zx::Button* button) { m_playButton = button; }

protected:
    void layoutSubviews() override;

private:
    int m_index { 0 };
    zx::Button* m_playButton { nullptr };
};
