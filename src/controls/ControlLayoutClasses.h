#pragma once

// The view classes of the platform and of these controls that header and
// screen layout files name beyond "View" and "ImageView": "Label" (text,
// textColor, font as [name, size], textAlignment, numberOfLines). Registering
// twice does nothing.
class ControlLayoutClasses {
public:
    static void registerAll();
};
