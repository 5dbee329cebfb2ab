#pragma once

// Asked to move the strip's selection marker to a tile, without reporting back.
class selectorEvents {
public:
    virtual ~selectorEvents() = default;
    virtual void requiredSelection(int index) = 0;
};
