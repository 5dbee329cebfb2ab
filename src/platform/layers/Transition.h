#pragma once

#include "platform/layers/Animation.h"

namespace zx {

// Animates a layer's whole appearance from how it looked when the transition
// was added to how it looks now: a cross-fade, the new content pushed or moved
// in from a side, the old content revealed away, a flip about the vertical or
// horizontal axis, or a page curling up (or down) over what lies beneath.
// The old picture is taken when the transition is added, so add it first and
// change the layer afterwards; only the layer's own opacity and hidden flag
// are taken as they were last shown on screen.
class Transition final : public Animation {
public:
    enum class Type { Fade, MoveIn, Push, Reveal, Flip, PageCurl, PageUnCurl };
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };

    static std::shared_ptr<Transition> animation() { return std::make_shared<Transition>(); }

    std::shared_ptr<Animation> copy() const override { return std::make_shared<Transition>(*this); }

    Type type() const { return m_type; }
    void setType(Type t) { m_type = t; }
    Subtype subtype() const { return m_subtype; }
    void setSubtype(Subtype s) { m_subtype = s; }
    // The part of the transition that is played, as fractions 0..1.
    double startProgress() const { return m_startProgress; }
    void setStartProgress(double p) { m_startProgress = p; }
    double endProgress() const { return m_endProgress; }
    void setEndProgress(double p) { m_endProgress = p; }

    // Transitions change no property; the renderer draws them.
    void apply(AnimationTarget&, double) const override { }
    // The progress 0..1 at the layer time, or nothing when the transition does not show then.
    std::optional<double> progress(double parentTime) const;

private:
    Type m_type { Type::Fade };
    Subtype m_subtype { Subtype::FromLeft };
    double m_startProgress { 0 };
    double m_endProgress { 1 };
};

}
