/*
 * Does arithmetic on values of different kinds by flattening each into a list of doubles, working
 * on the lists and rebuilding the kind they came from. Interpolating, subtracting, scaling and
 * adding go through combine, except that two transforms are added by concatenation. combine
 * answers an empty value when the operands do not fit together, and its callers settle what that
 * means: a jump, the second operand, or a distance of zero.
 */
#include "platform/layers/AnimationValue.h"

#include <cmath>

namespace zx {

namespace {

    // Components of each kind, so that the arithmetic is written once.
    std::vector<double> components(const AnimationValue::Storage& v)
    {
        // The order of the numbers here must match the order fromComponents reads them in. Empty
        // values, images and paths give an empty list.
        return std::visit(
            [](const auto& x) -> std::vector<double> {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, double>)
                    return { x };
                else if constexpr (std::is_same_v<T, Point>)
                    return { x.x, x.y };
                else if constexpr (std::is_same_v<T, Size>)
                    return { x.width, x.height };
                else if constexpr (std::is_same_v<T, Rect>)
                    return { x.origin.x, x.origin.y, x.size.width, x.size.height };
                else if constexpr (std::is_same_v<T, Color>)
                    return { x.r, x.g, x.b, x.a };
                else if constexpr (std::is_same_v<T, AffineTransform>)
                    return { x.a, x.b, x.c, x.d, x.tx, x.ty };
                else if constexpr (std::is_same_v<T, std::vector<Color>>) {
                    std::vector<double> out;
                    for (const auto& c : x)
                        out.insert(out.end(), { c.r, c.g, c.b, c.a });
                    return out;
                } else if constexpr (std::is_same_v<T, std::vector<double>>)
                    return x;
                else
                    return {};
            },
            v);
    }

    // Only the kind's type is used, not its contents. The indexes are unchecked, so c must hold as
    // many numbers as that kind has; combine ensures it by passing a list that components made
    // from the same value.
    AnimationValue::Storage fromComponents(const AnimationValue::Storage& kind, const std::vector<double>& c)
    {
        return std::visit(
            [&](const auto& x) -> AnimationValue::Storage {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, double>)
                    return c[0];
                else if constexpr (std::is_same_v<T, Point>)
                    return Point(c[0], c[1]);
                else if constexpr (std::is_same_v<T, Size>)
                    return Size(c[0], c[1]);
                else if constexpr (std::is_same_v<T, Rect>)
                    return Rect(c[0], c[1], c[2], c[3]);
                else if constexpr (std::is_same_v<T, Color>)
                    return Color(c[0], c[1], c[2], c[3]);
                else if constexpr (std::is_same_v<T, AffineTransform>)
                    return AffineTransform(c[0], c[1], c[2], c[3], c[4], c[5]);
                else if constexpr (std::is_same_v<T, std::vector<Color>>) {
                    std::vector<Color> out;
                    // Four numbers make one colour: eight give two, read at 0 and 4. The i + 3
                    // bound keeps the last read inside the list.
                    for (size_t i = 0; i + 3 < c.size(); i += 4)
                        out.emplace_back(c[i], c[i + 1], c[i + 2], c[i + 3]);
                    return out;
                } else if constexpr (std::is_same_v<T, std::vector<double>>)
                    return c;
                else
                    return std::monostate {};
            },
            kind);
    }

    // Applies op to matching components; values of different kinds or lengths
    // give nothing.
    bool isNumeric(const AnimationValue& v)
    {
        // An empty list of colours or numbers still counts as numeric, so combining two of them
        // gives an empty list, not an empty value.
        return !v.isEmpty() && !v.holds<ImagePtr>() && !v.holds<Path>();
    }

    template<typename F> AnimationValue combine(const AnimationValue& a, const AnimationValue& b, F op)
    {
        // Once the kinds are known to be equal, testing a alone covers b as well.
        if (a.storage().index() != b.storage().index() || !isNumeric(a))
            return {};
        auto ca = components(a.storage());
        auto cb = components(b.storage());
        // Only lists can differ in length here; the other kinds have a fixed number of components.
        if (ca.size() != cb.size())
            return {};
        for (size_t i = 0; i < ca.size(); ++i)
            ca[i] = op(ca[i], cb[i]);
        return AnimationValue(fromComponents(a.storage(), ca));
    }

    template<typename T> T get(const AnimationValue::Storage& v)
    {
        // Asking for the wrong kind is no error: get_if gives null and a default-made T is
        // returned.
        if (auto p = std::get_if<T>(&v))
            return *p;
        return T {};
    }

}

double AnimationValue::toDouble() const
{
    return get<double>(m_value);
}
Point AnimationValue::toPoint() const
{
    return get<Point>(m_value);
}
Size AnimationValue::toSize() const
{
    return get<Size>(m_value);
}
Rect AnimationValue::toRect() const
{
    return get<Rect>(m_value);
}
Color AnimationValue::toColor() const
{
    return get<Color>(m_value);
}
AffineTransform AnimationValue::toTransform() const
{
    return get<AffineTransform>(m_value);
}
std::vector<Color> AnimationValue::toColors() const
{
    return get<std::vector<Color>>(m_value);
}
std::vector<double> AnimationValue::toNumbers() const
{
    return get<std::vector<double>>(m_value);
}
ImagePtr AnimationValue::toImage() const
{
    return get<ImagePtr>(m_value);
}
Path AnimationValue::toPath() const
{
    return get<Path>(m_value);
}

AnimationValue AnimationValue::interpolate(const AnimationValue& a, const AnimationValue& b, double t)
{
    auto value = combine(a, b, [t](double x, double y) { return x + (y - x) * t; });
    // With nothing to blend, a shows while t is below 0.5 and b from exactly 0.5 on. Numeric
    // values are not clamped: from 10 to 20, a t of 1.2 gives 22.
    if (value.isEmpty())
        return t < 0.5 ? a : b;
    return value;
}

AnimationValue AnimationValue::add(const AnimationValue& a, const AnimationValue& b)
{
    // Transforms are concatenated because summing components would be wrong even for two
    // identities, giving a scale of 2. The order of the operands matters, as concatenation does
    // not commute.
    if (a.holds<AffineTransform>() && b.holds<AffineTransform>())
        return AnimationValue(b.toTransform().concat(a.toTransform()));
    auto value = combine(a, b, [](double x, double y) { return x + y; });
    return value.isEmpty() ? b : value;
}

AnimationValue AnimationValue::subtract(const AnimationValue& a, const AnimationValue& b)
{
    return combine(a, b, [](double x, double y) { return x - y; });
}

AnimationValue AnimationValue::multiply(const AnimationValue& a, double factor)
{
    // Passing a twice means kinds and lengths match; the second operand is ignored. Images and
    // paths still come back empty.
    return combine(a, a, [factor](double x, double) { return x * factor; });
}

double AnimationValue::distance(const AnimationValue& a, const AnimationValue& b)
{
    // From point (0, 0) to (3, 4) the sum is 9 + 16 and the distance 5. Values that cannot be
    // subtracted leave no components, so their distance is 0.
    auto d = subtract(b, a);
    double sum = 0;
    for (double c : components(d.storage()))
        sum += c * c;
    return std::sqrt(sum);
}

bool AnimationValue::same(const AnimationValue& a, const AnimationValue& b)
{
    return std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Null when b is of another kind, which makes the answer false. Two empty values are
            // the same, since monostate equals itself.
            const T* y = std::get_if<T>(&b.m_value);
            if constexpr (std::is_same_v<T, Path>)
                return false;
            else
                return y && x == *y;
        },
        a.m_value);
}

}
