#pragma once

// The icon sets a user can choose from, as the settings store keeps them.
enum eIconset : int {
    eisStandard = 1,
    eisSymbols = 2,
    eisPhoto = 3,
};
