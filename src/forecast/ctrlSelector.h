#pragma once

#include "platform/foundation/WeakPtrFactory.h"
#include "platform/views/View.h"

#include <memory>

class TransitionImageView;
class ctrlDays;
namespace zx {
class Timer;
}

// The day strip's selection marker: an image over the selected tile that
// shows, in the light scheme, whether that tile has an alert, and that is
// shown only while the strip has tiles.
class ctrlSelector : public zx::View {
public:
    enum AlertMode { kAlertInitial = 0, kAlertShown = 1, kAlertNone = 2 };

    ctrlSelector(const zx::Rect& frame, ctrlDays* days, int mode, int colorScheme);
    ~ctrlSelector() override;

    void updateImage(int kind);
    void showAlert(bool alert);
    // Shows the marker while the strip has tiles, hides it otherwise.
    void updateTimer();
    void stopTimer();
    // The strip's tiles were filled anew: the marker looks again at its next
    // half-second beat (a strip that stays as it is costs no wakeups).
    void stripChanged();
    // Called when the strip goes before the marker does.
    void detachStrip() { m_pDayCtrl = nullptr; }

    bool m_blVisible() const { return m_blVisible_; }
    int m_eslAlertMode() const { return m_eslAlertMode_; }
    int m_esmScrollerMode() const { return m_esmScrollerMode_; }
    void setM_esmScrollerMode(int mode) { m_esmScrollerMode_ = mode; }
    TransitionImageView* imageView() const { return m_pImgView.get(); }

protected:
    void layoutSubviews() override;

private:
    zx::Size markerSize() const;

    bool m_blVisible_ { false };
    ctrlDays* m_pDayCtrl { nullptr };
    std::shared_ptr<TransitionImageView> m_pImgView;
    std::shared_ptr<zx::Timer> m_pTimer;
    // The beat of the marker's look at the strip, from its creation.
    double m_beatOrigin { 0 };
    bool m_blWatching { true };
    int m_efcMode { 0 };
    int m_eclColorScheme { 0 };
    int m_eslAlertMode_ { kAlertInitial };
    int m_esmScrollerMode_ { 1 };
    // Last, so that handles go empty before the rest of the object.
    zx::WeakPtrFactory<ctrlSelector> m_weakFactory { this };
};
