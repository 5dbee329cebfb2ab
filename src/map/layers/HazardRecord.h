#pragma once

#include "platform/geo/MapGeometry.h"

#include <cstdint>
#include <vector>

// One alert area (kind 0) or storm-track point (kind 1) of the alert
// overlay, flattened from the feed so tiles can be drawn from records alone,
// with its neighbours, segment rectangles and sign changes worked out when
// the feed is loaded. A record with a count of 0 holds no points and is
// skipped by every reader.
struct HazardRecord {
    enum : int32_t { kArea = 0, kTrackPoint = 1 };
    // When a track point stands in its storm's life.
    enum : int32_t { kPast = 0, kCurrent = 1, kForecast = 2 };
    // Keys of track points start here, numbered within their storm.
    static constexpr int32_t kTrackKeyBase = 100000;

    int32_t m_eKind { kArea };
    zx::MapRect m_rect; // an area's bounds
    std::vector<zx::MapPoint> m_pPoints; // an area's vertices, or the one track point
    int32_t m_iCount { 0 };
    uint32_t m_uColor { 0 }; // 0xRRGGBB
    int32_t m_iKey { 0 }; // an area's alert index
    int32_t m_iAlert { 0 }; // a track point's storm (alert index)
    int32_t m_iPointIndex { 0 };
    int32_t m_iTotal { 0 };
    int32_t m_eState { kPast };
    int32_t m_eLabel { 0 };
    double m_dTime { 0 }; // seconds since 2001-01-01 UTC; 0 without a time
    int32_t m_iWind { 0 }; // km/h
    int32_t m_iWindSpeed0 { 0 };
    int32_t m_iWindSpeed1 { 0 };
    int32_t m_iWindSpeed2 { 0 };
    int32_t m_iWindRadius0 { 0 };
    int32_t m_iWindRadius1 { 0 };
    int32_t m_iWindRadius2 { 0 };
    zx::MapPoint m_ptPrev;
    zx::MapPoint m_ptNext;
    zx::MapRect m_rectNext;
    zx::MapRect m_rectPrev;
    bool m_blLatFlipPrev { false };
    bool m_blLonFlipPrev { false };
    bool m_blLatFlipNext { false };
    bool m_blLonFlipNext { false };
};

using HazardRecords = std::vector<HazardRecord>;

// Empties a record array and gives its memory back.
inline void freeHazardRecords(HazardRecords& records)
{
    HazardRecords().swap(records);
}
