#pragma once

#include "platform/color/Color.h"
#include "platform/gfx/AffineTransform.h"
#include "platform/gfx/CairoHandles.h"
#include "platform/gfx/Gradient.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Rect.h"

#include <functional>
#include <memory>
#include <vector>

namespace zx {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

enum class BlendMode {
    Normal,
    Multiply,
    Screen,
    Overlay,
    Darken,
    Lighten,
    ColorDodge,
    ColorBurn,
    SoftLight,
    HardLight,
    Difference,
    Exclusion,
    Hue,
    Saturation,
    Color,
    Luminosity,
    Clear,
    Copy,
    SourceIn,
    SourceOut,
    SourceAtop,
    DestinationOver,
    DestinationIn,
    DestinationOut,
    DestinationAtop,
    Xor,
    PlusLighter,
};

enum class InterpolationQuality { None, Low, Default, High };

// How text and glyphs are painted: filled with the text colour, outlined with
// it (using the stroke style's width), both, or not at all.
enum class TextDrawingMode { Fill, Stroke, FillStroke, Invisible };

// How a stroke is drawn. A width of 0 draws a hairline: one device pixel wide
// whatever the transform.
struct StrokeStyle {
    double width { 1 };
    LineCap cap { LineCap::Butt };
    LineJoin join { LineJoin::Miter };
    double miterLimit { 10 };
    std::vector<double> dash;
    double dashPhase { 0 };
};

// Offset and blur in points of the context's base space: they do not turn or
// scale with the current transform. A positive y offset casts downwards.
struct Shadow {
    Point offset;
    double blur { 0 };
    Color color { 0, 0, 0, 1.0 / 3 };

    bool isVisible() const { return color.a > 0; }
};

// Whether a gradient extends with its end colours past its start and end.
enum GradientDrawingOptions : unsigned {
    GradientDrawsBeforeStart = 1 << 0,
    GradientDrawsAfterEnd = 1 << 1,
};

// A repeating tile: the cell is drawn once into a bitmap, then repeated from
// the user-space origin.
class Pattern {
public:
    Pattern(Size cell, double scale, const std::function<void(GraphicsContext&)>& drawCell);
    explicit Pattern(ImagePtr tile);

    const ImagePtr& tile() const { return m_tile; }
    Size cellSize() const { return m_cell; }

private:
    ImagePtr m_tile;
    Size m_cell;
};

// A drawing context over a cairo surface, with the state a drawing program
// expects: separate fill and stroke colours, stroke style, global alpha, blend
// mode, shadow and clip masks, all saved and restored together. User space has
// its origin at the top left and y growing downwards; the base transform maps
// points to device pixels (baseScale).
class GraphicsContext {
public:
    // Draws onto a surface; the CTM starts as a scale by baseScale.
    explicit GraphicsContext(cairo_surface_t* target, double baseScale = 1);
    // Draws through an existing cairo context (a reference is taken); its
    // current matrix is taken as the base space.
    GraphicsContext(cairo_t* cr, double baseScale);
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    cairo_t* cairo() const { return m_cr.get(); }
    double baseScale() const { return m_baseScale; }
    // The box of device pixels the clip of `cr` lets be drawn on, unrounded;
    // its edges are infinite where nothing bounds the target.
    struct DeviceExtents {
        double x0, y0, x1, y1;
    };
    static DeviceExtents clipExtentsOnDevice(cairo_t* cr);

    void save();
    void restore();

    void translate(double tx, double ty);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // User space to base space (points), as drawing code usually thinks of it.
    AffineTransform ctm() const;
    void setCTM(const AffineTransform& t);
    // User space to device pixels.
    AffineTransform userToDevice() const;

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    Color fillColor() const { return state().fillColor; }
    Color strokeColor() const { return state().strokeColor; }
    void setFillPattern(std::shared_ptr<const Pattern> pattern);
    void setLineWidth(double width) { state().stroke.width = width; }
    void setLineCap(LineCap cap) { state().stroke.cap = cap; }
    void setLineJoin(LineJoin join) { state().stroke.join = join; }
    void setMiterLimit(double limit) { state().stroke.miterLimit = limit; }
    void setLineDash(double phase, const std::vector<double>& lengths);
    void setStrokeStyle(const StrokeStyle& style) { state().stroke = style; }
    const StrokeStyle& strokeStyle() const { return state().stroke; }
    void setAlpha(double alpha) { state().alpha = alpha; }
    double alpha() const { return state().alpha; }
    void setBlendMode(BlendMode mode) { state().blendMode = mode; }
    BlendMode blendMode() const { return state().blendMode; }
    void setShadow(Point offset, double blur, const Color& color = Color(0, 0, 0, 1.0 / 3));
    void setShadow(const Shadow& shadow) { state().shadow = shadow; }
    void clearShadow() { state().shadow.color = Color::clear(); }
    const Shadow& shadow() const { return state().shadow; }
    void setAntialias(bool on);
    void setInterpolationQuality(InterpolationQuality q) { state().interpolation = q; }
    void setTextDrawingMode(TextDrawingMode mode) { state().textMode = mode; }
    TextDrawingMode textDrawingMode() const { return state().textMode; }
    // Glyph positions given to drawGlyph pass through this matrix (not saved with the state).
    void setTextMatrix(const AffineTransform& t) { m_textMatrix = t; }
    const AffineTransform& textMatrix() const { return m_textMatrix; }

    void clip(const Path& path, FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& rect);
    // Keeps only what the mask's alpha lets through, the mask stretched over rect.
    void clipToMask(const Rect& rect, const Image& mask);
    // Keeps only the area the path's stroke (with the current stroke style) would cover.
    void clipToStrokedPath(const Path& path);
    // The clip's bounding box in user space.
    Rect clipBoundingBox() const;

    void fillPath(const Path& path, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& path);
    void strokePath(const Path& path, const StrokeStyle& style);
    void fillRect(const Rect& rect);
    void fillRect(const Rect& rect, const Color& color);
    void strokeRect(const Rect& rect);
    void strokeRect(const Rect& rect, double width);
    // Makes the rectangle transparent, ignoring alpha, shadow and blend mode.
    void clearRect(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void strokeLine(Point from, Point to);
    // Pairs of points, one segment per pair.
    void strokeLineSegments(const std::vector<Point>& points);

    // Fills the clip with the gradient running from start to end.
    void drawLinearGradient(const Gradient& g, Point start, Point end, unsigned options = 0);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter, double endRadius,
        unsigned options = 0);

    // Draws the image upright into the rectangle; a resizable image keeps its caps unscaled.
    void drawImage(const Image& image, const Rect& rect);
    void drawImage(const Image& image, Point topLeft);
    // Repeats the image at its own size from the tile rectangle's origin over the clip.
    void drawTiledImage(const Image& image, const Rect& tileRect);

    // Everything drawn until endTransparencyLayer is composited as one picture,
    // with the alpha, blend mode, shadow and masks in force at begin.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // Runs a cairo drawing operation under the context's alpha, blend mode,
    // shadow and clip masks. The operation sets its own source and must not
    // change the operator. When it already applies the global alpha (for
    // example through its source colour) pass handlesAlpha, which saves an
    // intermediate group.
    void perform(const std::function<void(cairo_t*)>& op, bool handlesAlpha = false);
    // The same, with the user-space area the operation can touch, so that a
    // shadow is computed over that area only instead of the whole clip.
    void perform(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect& userBounds);

    // Paints the current path as text is painted in the current text drawing
    // mode, with the colour (its alpha times the context alpha); clears the path.
    void paintTextPath(cairo_t* cr, const Color& color) const;

private:
    struct State {
        Color fillColor { Color::black() };
        Color strokeColor { Color::black() };
        std::shared_ptr<const Pattern> fillPattern;
        StrokeStyle stroke;
        double alpha { 1 };
        BlendMode blendMode { BlendMode::Normal };
        Shadow shadow { {}, 0, Color::clear() };
        InterpolationQuality interpolation { InterpolationQuality::Default };
        TextDrawingMode textMode { TextDrawingMode::Fill };
        std::vector<std::shared_ptr<cairo_pattern_t>> masks; // device space
        int layerDepth { 0 };
    };

    State& state() { return m_states.back(); }
    const State& state() const { return m_states.back(); }
    void applyStroke(cairo_t* cr, const StrokeStyle& style) const;
    void setFillSource(cairo_t* cr, double alpha) const;
    void performMasked(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect* userBounds);
    void performUnmasked(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect* userBounds);
    void drawShadow(const std::function<void(cairo_t*)>& op, bool handlesAlpha, const Rect* userBounds);
    void drawImageOp(cairo_t* cr, const Image& image, const Rect& rect) const;
    Rect deviceClipExtents() const;
    void addDeviceMask(cairo_surface_t* mask, double deviceX, double deviceY);

    CairoContext m_cr;
    double m_baseScale { 1 };
    AffineTransform m_base;
    AffineTransform m_textMatrix;
    std::vector<State> m_states { State() };
    std::vector<State> m_layerStates;
};

}
