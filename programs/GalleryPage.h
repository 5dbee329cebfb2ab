#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One screen of the controls gallery: a short name (also the PNG's file name)
// and the controller that builds it.
struct GalleryPage {
    std::string name;
    std::function<std::shared_ptr<zx::ViewController>()> make;
};

using GalleryPages = std::vector<GalleryPage>;
