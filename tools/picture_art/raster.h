// A small 16-colour raster toolkit for drawing the intro's pictures in code.
//
// A Canvas holds one palette index (0..15) per pixel. Every shape is painted with an Ink, which
// decides the colour pixel by pixel: a plain colour, or a mix of two colours through a 4x4
// ordered dither, so that a gradient can be laid in palette steps with dithered seams between
// them. Dither patterns repeat every 4 pixels both ways, so a copy of a dithered area moved by a
// multiple of 4 pixels lines up with its surroundings.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace picture_art {

struct Point {
    double x;
    double y;
};

// Which colour a shape puts at (x, y).
using Ink = std::function<uint8_t(int x, int y)>;

Ink solid(uint8_t colour);
// level 0 gives all `from`, 16 gives all `to`; in between a 4x4 Bayer mix.
Ink mix(uint8_t from, uint8_t to, int level);
bool dither_on(int x, int y, int level);

// A run of palette steps from `stops.front()` at t = 0 to `stops.back()` at t = 1, with dithered
// transitions between neighbouring steps.
uint8_t gradient_colour(std::span<const uint8_t> stops, double t, int x, int y);

// A small linear congruential generator: scattered detail that is the same on every run.
class Scatter {
  public:
    explicit Scatter(uint32_t seed) : state_(seed) {}
    // 0 to range - 1.
    int below(int range) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(range));
    }

  private:
    uint32_t state_;
};

class Canvas {
  public:
    Canvas(int width, int height, uint8_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t at(int x, int y) const;
    void set(int x, int y, uint8_t colour);
    void plot(int x, int y, const Ink& ink);

    void fill_rect(int x, int y, int w, int h, const Ink& ink);
    void fill_polygon(std::span<const Point> points, const Ink& ink);
    void fill_ellipse(double cx, double cy, double rx, double ry, const Ink& ink);
    void ring(double cx, double cy, double rx, double ry, double thickness, const Ink& ink);
    // A straight stroke with round ends.
    void line(Point a, Point b, double width, const Ink& ink);
    // A stroke along a quadratic curve from a through control c to b, its width going from
    // width_a to width_b.
    void curve(Point a, Point c, Point b, double width_a, double width_b, const Ink& ink);
    // Rows y0..y1-1 take the gradient of `stops`, top to bottom.
    void vertical_gradient(int y0, int y1, std::span<const uint8_t> stops);
    // Replaces every pixel of colour `from` inside the rectangle by the ink.
    void recolour(int x, int y, int w, int h, uint8_t from, const Ink& ink);

    // Copies a rectangle of `source` to (dx, dy); parts outside either canvas are skipped.
    void paste(const Canvas& source, int sx, int sy, int dx, int dy, int w, int h);

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

}  // namespace picture_art
