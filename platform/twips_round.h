#pragma once
// Twips (1/1440 inch) and pixels at a resolution (dots per inch), rounded to the nearest whole
// number and held at int's limits: a double past them is undefined behaviour in a cast to int
// (qRound, qCeil), not merely a wrong size.
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

inline int roundedToInt(double v)
{
    constexpr double top = std::numeric_limits<int>::max();
    if (std::isnan(v))
        return 0;
    return qRound(std::clamp(v, -top, top));
}

inline int ceiledToInt(double v)
{
    return roundedToInt(std::ceil(v));
}

inline int twipsToPixelsAt(int twips, int dpi) { return roundedToInt(double(twips) * dpi / 1440.0); }
inline int pixelsToTwipsAt(int pixels, int dpi) { return roundedToInt(double(pixels) * 1440.0 / dpi); }
