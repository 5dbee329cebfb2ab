/*
 * Finds the file behind an image name, decodes it and remembers both results. A request first
 * becomes a path with its scale, through a table keyed by name, and then an image, through a table
 * keyed by path. One mutex guards the settings and both tables, but it is let go while the disk is
 * searched or a file decoded, so slow work does not hold up other callers. Changing the root,
 * scale or pad setting empties both tables under the same lock, since old answers depend on the
 * old settings.
 */
#include "platform/gfx/ImageAssets.h"

#include "platform/base/NoDestructor.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace zx {

namespace fs = std::filesystem;

namespace {

    std::string defaultRoot()
    {
        return Paths::assets();
    }

    // Names come from code and layout files; still, a name must never leave the images folder.
    bool isSafeName(const std::string& name)
    {
        if (name.empty() || name.front() == '/')
            return false;
        // Whole path parts are compared, so "a..b" passes while "../images/sun" is refused at its
        // first part.
        for (const auto& part : fs::path(name))
            if (part == ".." || part == ".")
                return false;
        return true;
    }

    std::pair<std::string, std::string> splitExtension(const std::string& name)
    {
        static const char* known[] = { ".png", ".gif", ".jpg", ".jpeg", ".svg" };
        for (const char* ext : known) {
            std::string e(ext);
            // The name must be longer than the extension, so ".png" alone stays a base name. Case
            // matters: "sun.PNG" is not split.
            if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
                return { name.substr(0, name.size() - e.size()), e };
        }
        return { name, "" };
    }

}

ImageAssets& ImageAssets::shared()
{
    static NoDestructor<ImageAssets> instance;
    return *instance;
}

ImageAssets::ImageAssets()
    : m_root(defaultRoot())
{ }

void ImageAssets::setRoot(const std::string& root)
{
    std::lock_guard lock(m_mutex);
    m_root = root;
    m_cache.clear();
    m_resolved.clear();
}

std::string ImageAssets::root() const
{
    std::lock_guard lock(m_mutex);
    return m_root;
}

void ImageAssets::setScreenScale(double scale)
{
    std::lock_guard lock(m_mutex);
    // Zero, negative and NaN scales all fail the comparison and become 1.
    m_screenScale = scale > 0 ? scale : 1;
    m_cache.clear();
    m_resolved.clear();
}

double ImageAssets::screenScale() const
{
    std::lock_guard lock(m_mutex);
    return m_screenScale;
}

void ImageAssets::setPad(bool pad)
{
    std::lock_guard lock(m_mutex);
    m_pad = pad;
    m_cache.clear();
    m_resolved.clear();
}

bool ImageAssets::isPad() const
{
    std::lock_guard lock(m_mutex);
    return m_pad;
}

std::optional<ImageAssets::Resolved> ImageAssets::resolve(const std::string& name) const
{
    if (!isSafeName(name))
        return std::nullopt;
    std::string root;
    double screen;
    bool pad;
    {
        // Misses are kept as well, as an empty optional, so a file added later is not seen until
        // the tables are emptied.
        std::lock_guard lock(m_mutex);
        // Animations ask for the same names many times a second: the files
        // are looked for once.
        if (auto it = m_resolved.find(name); it != m_resolved.end())
            return it->second;
        root = m_root;
        screen = m_screenScale;
        pad = m_pad;
    }
    auto found = lookUp(name, root, screen, pad);
    std::lock_guard lock(m_mutex);
    // A setter may have run during the unlocked search. Its answer would then belong to the old
    // settings, so it is returned but not stored.
    if (root == m_root && screen == m_screenScale && pad == m_pad)
        m_resolved[name] = found;
    return found;
}

std::optional<ImageAssets::Resolved> ImageAssets::lookUp(
    const std::string& name, const std::string& root, double screen, bool pad)
{
    auto [base, ext] = splitExtension(name);
    fs::path folder = fs::path(root) / "images";
    // A screen scale of 2 gives the order 2, 1, 3, and 3 gives 3, 2, 1; 2.6 rounds to 3.
    int preferred = std::clamp(static_cast<int>(std::lround(screen)), 1, 3);
    std::vector<int> scales { preferred };
    for (int s = preferred - 1; s >= 1; --s)
        scales.push_back(s);
    for (int s = preferred + 1; s <= 3; ++s)
        scales.push_back(s);
    // A name ending in ".svg" still tries bitmaps first, just as a bare name does.
    std::vector<std::string> bitmapExts = ext.empty() || ext == ".svg"
        ? std::vector<std::string> { ".png", ".gif", ".jpg" }
        : std::vector<std::string> { ext };
    // With an error code, a failed file check answers false instead of throwing.
    std::error_code ec;
    for (int s : scales) {
        std::string suffix = s == 1 ? "" : "@" + std::to_string(s) + "x";
        for (const std::string& e : bitmapExts) {
            if (pad) {
                fs::path p = folder / (base + suffix + "~ipad" + e);
                if (fs::is_regular_file(p, ec))
                    return Resolved { p.string(), static_cast<double>(s) };
            }
            fs::path p = folder / (base + suffix + e);
            if (fs::is_regular_file(p, ec))
                return Resolved { p.string(), static_cast<double>(s) };
        }
    }
    if (pad) {
        fs::path p = folder / (base + "~ipad.svg");
        if (fs::is_regular_file(p, ec))
            return Resolved { p.string(), screen };
    }
    fs::path svg = folder / (base + ".svg");
    if (fs::is_regular_file(svg, ec))
        return Resolved { svg.string(), screen };
    return std::nullopt;
}

ImagePtr ImageAssets::image(const std::string& name)
{
    std::optional<Resolved> found = resolve(name);
    if (!found)
        return nullptr;
    {
        std::lock_guard lock(m_mutex);
        // The path is the key, so "sun" and "sun.png" share one image when they resolve to the
        // same file.
        auto it = m_cache.find(found->path);
        if (it != m_cache.end())
            return it->second;
    }
    ImagePtr image;
    if (found->path.ends_with(".svg"))
        image = Image::loadSVG(found->path, {}, found->scale);
    else
        image = Image::load(found->path, found->scale);
    // A failed decode is not stored, so the next request tries the file again.
    if (image) {
        std::lock_guard lock(m_mutex);
        m_cache[found->path] = image;
    }
    return image;
}

void ImageAssets::clearCache()
{
    std::lock_guard lock(m_mutex);
    m_cache.clear();
    m_resolved.clear();
}

}
