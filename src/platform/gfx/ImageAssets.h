#pragma once

#include "platform/gfx/Image.h"

#include "platform/base/NoDestructor.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zx {

// The application's named images under <root>/images/. A name resolves to the
// file for the screen's scale ("name@2x.png", "name@3x.png", then the others),
// preferring "~ipad" variants ("name@2x~ipad.png") on a pad, in PNG, GIF or
// JPEG, and finally to "name.svg" rendered at the screen's scale. The root is
// the program's assets folder (Paths::assets()) unless setRoot names another.
class ImageAssets {
public:
    struct Resolved {
        std::string path;
        double scale { 1 };
    };

    static ImageAssets& shared();

    void setRoot(const std::string& root);
    std::string root() const;
    void setScreenScale(double scale);
    double screenScale() const;
    void setPad(bool pad);
    bool isPad() const;

    // Cached per file; nullptr when no file matches or the name is unsafe.
    ImagePtr image(const std::string& name);
    std::optional<Resolved> resolve(const std::string& name) const;
    void clearCache();

private:
    friend class NoDestructor<ImageAssets>;
    static std::optional<Resolved> lookUp(const std::string& name, const std::string& root, double screen, bool pad);
    ImageAssets();

    mutable std::mutex m_mutex;
    std::string m_root;
    double m_screenScale { 1 };
    bool m_pad { false };
    std::map<std::string, ImagePtr> m_cache;
    mutable std::map<std::string, std::optional<Resolved>> m_resolved;
};

}
