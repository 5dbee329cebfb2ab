/*
 * Builds a view on a backdrop layer whose blur style follows m_blur, with a content view covering
 * its bounds. Both constructors store their effect and end in setUp, so the two kinds differ only
 * in which effect pointer is set. The layout part at the end reads the file's properties, picks
 * one of the two constructors, and gives the registry the content view of a finished view.
 */
#include "platform/ui/VisualEffectView.h"

#include "platform/ui/LayoutSetters.h"

#include "platform/layers/BackdropLayer.h"

namespace zx {

VisualEffectView::VisualEffectView(std::shared_ptr<BlurEffect> effect, const Rect& frame)
    : View(frame, BackdropLayer::layer())
    , m_blur(std::move(effect))
{
    setUp();
}

VisualEffectView::VisualEffectView(std::shared_ptr<VibrancyEffect> effect, const Rect& frame)
    : View(frame, BackdropLayer::layer())
    , m_vibrancy(std::move(effect))
{
    setUp();
}

void VisualEffectView::setUp()
{
    m_contentView = View::create(Rect(Point(), bounds().size));
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    if (m_vibrancy)
        m_contentView->setAlpha(m_vibrancy->opacity());
    addSubview(m_contentView);
    // Handing the member to its own setter pushes the style to the layer. After the vibrancy
    // constructor m_blur is null, so the layer gets no style.
    setBlurEffect(m_blur);
}

void VisualEffectView::setBlurEffect(std::shared_ptr<BlurEffect> effect)
{
    m_blur = std::move(effect);
    // The unchecked cast holds because both constructors give View a BackdropLayer::layer().
    auto& backdrop = static_cast<BackdropLayer&>(layer());
    backdrop.setBlurStyle(m_blur ? std::optional(m_blur->style()) : std::nullopt);
}

void VisualEffectView::layoutSubviews()
{
    // The frame is in this view's own coordinates, hence the zero origin and only the size of the
    // bounds.
    m_contentView->setFrame(Rect(Point(), bounds().size));
}

}

namespace zx {

namespace layout {

    namespace {

        // "effect": "light", "extraLight" or "dark"; "vibrancy": true for content that lets the blur through.
        std::shared_ptr<View> makeVisualEffectView(const Rect& frame, const json& properties)
        {
            static const std::map<std::string, BlurEffectStyle> styles {
                { "extraLight", BlurEffectStyle::ExtraLight },
                { "light", BlurEffectStyle::Light },
                { "dark", BlurEffectStyle::Dark },
            };
            auto style = LayoutValues::named(properties.value("effect", json("light")), styles);
            // If the lookup yields no style the blur is Light, the same as when the file leaves
            // "effect" out.
            auto blur = BlurEffect::effectWithStyle(style.value_or(BlurEffectStyle::Light));
            // A vibrant view is built from the blur but does not keep it: its blurEffect() is null
            // and only vibrancyEffect() is set.
            if (properties.value("vibrancy", false))
                return std::make_shared<VisualEffectView>(VibrancyEffect::effectForBlurEffect(blur), frame);
            return std::make_shared<VisualEffectView>(blur, frame);
        }

    } // namespace

} // namespace layout

void VisualEffectView::declareLayoutClass(ViewClassRegistry& registry)
{
    using namespace layout;
    // Both keys are read in makeVisualEffectView, because they decide which constructor runs.
    auto effectKeys = table<VisualEffectView>(
        { { "effect", madeByFactory<VisualEffectView>() }, { "vibrancy", madeByFactory<VisualEffectView>() } });
    registry.registerClass("VisualEffectView",
        ViewClassRegistry::ViewClass { makeVisualEffectView, effectKeys, {}, "View", [](View& view) -> View* {
                                          auto* effect = dynamic_cast<VisualEffectView*>(&view);
                                          return effect ? effect->contentView() : nullptr;
                                      } });
}

} // namespace zx
