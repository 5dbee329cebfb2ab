#pragma once

// The interface's colour schemes as the settings store answers them
// (getColorScheme, getWidgetColorScheme). Plain enumerators over the stored
// integer: the scheme is kept as that integer from the store down to every
// control, and this names its values where they are told apart.
enum eclColorScheme : int {
    eclDark = 0, // light content on a dark background
    eclLight = 1, // dark content on a light background
};
