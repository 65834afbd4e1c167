/*
 * Draws shapes onto a grid of palette indices. A shape works out which pixels it covers and hands
 * them to plot, which asks the ink for a colour at that position and stores it through set.
 * Because set drops coordinates outside the canvas, shapes may run over its edges. Dithering
 * depends on absolute coordinates, so neighbouring shapes share one pattern.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace picture_art {

namespace {

constexpr int BAYER4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// In C++ the remainder of a negative number is not positive: -1 % 4 is -1, which the added 4 turns
// into 3, a valid table index.
int wrap4(int v) {
    return ((v % 4) + 4) % 4;
}

}  // namespace

bool dither_on(int x, int y, int level) {
    return BAYER4[wrap4(y)][wrap4(x)] < level;
}

Ink solid(uint8_t colour) {
    return [colour](int, int) { return colour; };
}

Ink mix(uint8_t from, uint8_t to, int level) {
    return [=](int x, int y) { return dither_on(x, y, level) ? to : from; };
}

// With three stops and t = 0.7, position is 1.4, step 1 and level 6, so 6 of every 16 pixels take
// stops[2] and the rest stops[1]. There must be at least one stop.
uint8_t gradient_colour(std::span<const uint8_t> stops, double t, int x, int y) {
    if (stops.size() == 1) return stops[0];
    const double position = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
    // At t = 1 the cap holds step at the last pair, where level 16 gives the final stop without
    // reading past the end.
    const auto step = std::min(static_cast<std::size_t>(position), stops.size() - 2);
    const int level = static_cast<int>(std::lround((position - static_cast<double>(step)) * 16));
    return dither_on(x, y, level) ? stops[step + 1] : stops[step];
}

Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

// Outside the canvas this gives 0, which is also a real colour, so a caller that must tell them
// apart checks the bounds itself.
uint8_t Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Canvas::set(int x, int y, uint8_t colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = static_cast<uint8_t>(colour & 15);
}

void Canvas::plot(int x, int y, const Ink& ink) {
    set(x, y, ink(x, y));
}

void Canvas::fill_rect(int x, int y, int w, int h, const Ink& ink) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) plot(column, row, ink);
}

// Even-odd scanline fill, sampling each pixel at its centre.
void Canvas::fill_polygon(std::span<const Point> points, const Ink& ink) {
    if (points.size() < 3) return;
    double top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = std::max(0, static_cast<int>(std::floor(top)));
         y <= std::min(height_ - 1, static_cast<int>(std::ceil(bottom))); ++y) {
        const double sample = y + 0.5;
        crossings.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // An end exactly on the sample line counts as above it, so a vertex shared by two
            // edges is not counted twice. Horizontal edges are skipped too, which keeps the
            // division below from hitting zero.
            if ((a.y <= sample) == (b.y <= sample)) continue;
            crossings.push_back(a.x + (sample - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Crossings at 2.3 and 5.5 fill pixels 2 to 5, whose centres are 2.5 to 5.5. A span
            // holding no centre paints nothing.
            const int x0 = static_cast<int>(std::ceil(crossings[i] - 0.5));
            const int x1 = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
            for (int x = x0; x <= x1; ++x) plot(x, y, ink);
        }
    }
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, const Ink& ink) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry));
         ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // The row range is rounded outwards, so a row's centre can miss the ellipse; the square
        // root would then get a negative number.
        if (dy * dy > 1) continue;
        const double half = rx * std::sqrt(1 - dy * dy);
        const int x0 = static_cast<int>(std::ceil(cx - half - 0.5));
        const int x1 = static_cast<int>(std::floor(cx + half - 0.5));
        for (int x = x0; x <= x1; ++x) plot(x, y, ink);
    }
}

void Canvas::ring(double cx, double cy, double rx, double ry, double thickness, const Ink& ink) {
    for (int y = static_cast<int>(std::floor(cy - ry)); y <= static_cast<int>(std::ceil(cy + ry));
         ++y)
        for (int x = static_cast<int>(std::floor(cx - rx));
             x <= static_cast<int>(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Distance is scaled by the radii: with rx 10, ry 5 and thickness 1 the band is 1
            // pixel deep at top and bottom but 2 at the sides.
            if (d <= 1 && d >= 1 - thickness / std::min(rx, ry)) plot(x, y, ink);
        }
}

void Canvas::line(Point a, Point b, double width, const Ink& ink) {
    // A control point at the midpoint makes the curve a straight line.
    curve(a, {(a.x + b.x) / 2, (a.y + b.y) / 2}, b, width, width, ink);
}

void Canvas::curve(Point a, Point c, Point b, double width_a, double width_b, const Ink& ink) {
    const double length = std::hypot(c.x - a.x, c.y - a.y) + std::hypot(b.x - c.x, b.y - c.y);
    // About two samples per pixel keep the stroke unbroken; the minimum avoids dividing by zero
    // when all points coincide.
    const int steps = std::max(2, static_cast<int>(length * 2));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps, u = 1 - t;
        const double x = u * u * a.x + 2 * u * t * c.x + t * t * b.x;
        const double y = u * u * a.y + 2 * u * t * c.y + t * t * b.y;
        const double radius = (width_a + (width_b - width_a) * t) / 2;
        // So small a disc could fall between pixel centres and leave gaps, so one pixel is plotted
        // instead.
        if (radius < 0.75) {
            plot(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), ink);
        } else {
            fill_ellipse(x, y, radius, radius, ink);
        }
    }
}

void Canvas::vertical_gradient(int y0, int y1, std::span<const uint8_t> stops) {
    for (int y = y0; y < y1; ++y) {
        // Dividing by the row count less one brings the last row to t = 1; a single row uses 0.
        const double t = y1 - y0 > 1 ? static_cast<double>(y - y0) / (y1 - y0 - 1) : 0;
        for (int x = 0; x < width_; ++x) set(x, y, gradient_colour(stops, t, x, y));
    }
}

// The bounds test matters when `from` is 0, since at returns 0 outside the canvas too.
void Canvas::recolour(int x, int y, int w, int h, uint8_t from, const Ink& ink) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            if (at(column, row) == from && column >= 0 && row >= 0 && column < width_ &&
                row < height_)
                plot(column, row, ink);
}

void Canvas::paste(const Canvas& source, int sx, int sy, int dx, int dy, int w, int h) {
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const int x = sx + column, y = sy + row;
            // Without this skip, at would return 0 and overwrite the destination with colour 0.
            if (x < 0 || y < 0 || x >= source.width() || y >= source.height()) continue;
            set(dx + column, dy + row, source.at(x, y));
        }
}

}  // namespace picture_art
