#pragma once
// The twelve zoom levels of the timeline page: the pixels each of its three
// bands gives one interval (a month for bands 1 and 2, a year for band 3).
namespace TimelineZoom {

inline constexpr int kLevels = 12;
inline constexpr int kStartIndex = 5; // shown as level 6
inline constexpr int kBands = 3;

// Pixels per interval of band 0, 1 or 2 at zoom index 0 to 11 (kept within range).
inline int bandPixels(int band, int index)
{
    static constexpr int pixels[kBands][kLevels] = {
        {25, 50, 85, 135, 185, 250, 350, 500, 650, 850, 1100, 1400},
        {20, 30, 35, 40, 45, 50, 60, 80, 100, 120, 140, 160},
        {20, 30, 35, 40, 45, 50, 60, 80, 100, 120, 140, 160},
    };
    const int b = band < 0 ? 0 : (band >= kBands ? kBands - 1 : band);
    const int i = index < 0 ? 0 : (index >= kLevels ? kLevels - 1 : index);
    return pixels[b][i];
}

} // namespace TimelineZoom
