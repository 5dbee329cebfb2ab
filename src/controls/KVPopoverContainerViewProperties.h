#pragma once

#include <string>

// The look of a popover's frame: its background and arrow images, the parts of
// the background that lie outside the content, stretch caps and margins.
struct KVPopoverContainerViewProperties {
    std::string bgImageName;
    std::string upArrowImageName;
    std::string downArrowImageName;
    std::string leftArrowImageName;
    std::string rightArrowImageName;
    float leftBgMargin { 0 };
    float rightBgMargin { 0 };
    float topBgMargin { 0 };
    float bottomBgMargin { 0 };
    int topBgCapSize { 0 };
    int leftBgCapSize { 0 };
    float arrowMargin { 0 };
    float leftContentMargin { 0 };
    float rightContentMargin { 0 };
    float topContentMargin { 0 };
    float bottomContentMargin { 0 };
};
