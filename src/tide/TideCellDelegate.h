#pragma once

// Told the day of a tapped tide day row (00:00:00 UTC of the station's day).
class TideCellDelegate {
public:
    virtual ~TideCellDelegate() = default;
    virtual void onTideGraph(double date) = 0;
};
