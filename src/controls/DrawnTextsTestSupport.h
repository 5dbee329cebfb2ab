#pragma once

// Test support: the texts a view tree puts on screen, for checks over what a
// user reads (such as latinDateTexts::find). Labels, text fields and text
// layers are read here; a view that draws its own text is read by the
// `extra` reader a test passes for it. Hidden and transparent views and
// layers are left out with everything under them.

#include "platform/layers/Layer.h"
#include "platform/layers/TextLayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/views/View.h"

#include <functional>
#include <string>
#include <vector>

namespace drawnTexts {

using Reader = std::function<void(const zx::View&, std::vector<std::string>&)>;
using LayerReader = std::function<void(const zx::Layer&, std::vector<std::string>&)>;

inline void collectLayer(const zx::Layer& layer, std::vector<std::string>& out, const LayerReader& extra)
{
    if (layer.isHidden() || layer.opacity() < 0.01)
        return;
    if (auto* text = dynamic_cast<const zx::TextLayer*>(&layer); text && !text->string().empty())
        out.push_back(text->string());
    if (extra)
        extra(layer, out);
    for (const auto& sub : layer.sublayers())
        collectLayer(*sub, out, extra);
}

inline void collect(
    const zx::View& view, std::vector<std::string>& out, const Reader& extra = {}, const LayerReader& extraLayer = {})
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    if (auto* label = dynamic_cast<const zx::Label*>(&view)) {
        const std::string& text = label->attributedText() ? label->attributedText()->text() : label->text();
        if (!text.empty())
            out.push_back(text);
    }
    if (auto* field = dynamic_cast<const zx::TextField*>(&view); field && !field->text().empty())
        out.push_back(field->text());
    if (extra)
        extra(view, out);
    // Layers of the view's own (views' layers are reached through their views).
    for (const auto& sub : view.layer().sublayers()) {
        bool ofSubview = false;
        for (const auto& child : view.subviews())
            ofSubview = ofSubview || &child->layer() == sub.get();
        if (!ofSubview)
            collectLayer(*sub, out, extraLayer);
    }
    for (const auto& sub : view.subviews())
        collect(*sub, out, extra, extraLayer);
}

inline std::vector<std::string> of(const zx::View& view, const Reader& extra = {}, const LayerReader& extraLayer = {})
{
    std::vector<std::string> out;
    collect(view, out, extra, extraLayer);
    return out;
}

} // namespace drawnTexts
