#include "crane.h"

#include <cmath>
#include <vector>

namespace picture_art {

namespace {

constexpr double DEGREE = 3.14159265358979 / 180;

struct Body {
    const CraneFlight& f;
    Point screen(double x, double y, double z = 0) const {
        const double side = f.facing_right ? 1 : -1;
        const double p = f.pitch * DEGREE;
        const double along = x * std::cos(p) + y * std::sin(p);
        y = y * std::cos(p) - x * std::sin(p);
        x = along;
        return {f.at.x + side * (x - 0.3 * z) * f.scale, f.at.y + (y + f.tilt * z) * f.scale};
    }
    // A step in the world's own directions, untouched by the pitch: the wings beat up and down
    // however steeply the body climbs.
    Point offset(Point from, double x, double y, double z) const {
        const double side = f.facing_right ? 1 : -1;
        return {from.x + side * (x - 0.3 * z) * f.scale, from.y + (y + f.tilt * z) * f.scale};
    }
};

// The wing's outline from root to tip and back along the trailing feathers: pairs of
// (fraction of the span, offset along the body, forward positive).
constexpr double WING[][2] = {{0, 4},     {0.25, 4.6},  {0.5, 4.2}, {0.75, 2.4}, {1.0, -1.5},
                              {0.94, -4}, {0.85, -6.5}, {0.6, -9},  {0.3, -9.5}, {0, -8}};
constexpr double TIP_FROM = 0.7;

void draw_wing(Canvas& c, const Body& body, double side_z, uint8_t colour, uint8_t shade,
               uint8_t tips, bool shaded_edge) {
    const double a = body.f.wing * DEGREE;
    // The far wing is a little smaller, being further off.
    const double span = side_z < 0 ? 26 : 30, narrow = side_z < 0 ? 0.8 : 1.0;
    const double dx = -0.2, dy = -std::sin(a), dz = side_z * std::cos(a);
    auto point = [&](double s, double chord) {
        return body.offset(body.screen(2.5 + chord * narrow, -1.5), s * span * dx, s * span * dy,
                           s * span * dz);
    };
    std::vector<Point> outline, tip;
    for (const auto& p : WING) outline.push_back(point(p[0], p[1]));
    c.fill_polygon(outline, solid(colour));
    if (shaded_edge) {
        // The inner trailing feathers in the shade colour, so the wing stands apart from the body.
        const Point edge[] = {point(0, -8),     point(0.3, -9.5), point(0.6, -9),
                              point(0.6, -6.6), point(0.3, -7.2), point(0, -6)};
        c.fill_polygon(edge, solid(shade));
    }
    // The black primaries: the outer part of the wing, cut across at TIP_FROM.
    auto lerp = [](double s0, double c0, double s1, double c1, double s) {
        return c0 + (c1 - c0) * (s - s0) / (s1 - s0);
    };
    tip.push_back(point(TIP_FROM, lerp(0.5, 4.2, 0.75, 2.4, TIP_FROM)));
    tip.push_back(point(0.75, 2.4));
    tip.push_back(point(1.0, -1.5));
    tip.push_back(point(0.94, -4));
    tip.push_back(point(0.85, -6.5));
    tip.push_back(point(TIP_FROM, lerp(0.6, -9, 0.85, -6.5, TIP_FROM)));
    c.fill_polygon(tip, solid(tips));
}

}  // namespace

void draw_flying_crane(Canvas& c, const CraneFlight& f, const CraneColours& colours) {
    const Body body{f};
    const double thin = std::max(1.0, 0.9 * f.scale);
    draw_wing(c, body, -1, colours.shade, colours.shade, colours.tips, false);
    // Legs trailing straight out behind the tail.
    c.line(body.screen(-6, 1), body.screen(-25, 2.2), thin, solid(colours.legs));
    c.fill_polygon(
        std::array<Point, 3>{body.screen(-8, -1.4), body.screen(-13.5, 0.4), body.screen(-8, 2.2)},
        solid(colours.tips));
    const Point centre = body.screen(0, 0);
    c.fill_ellipse(centre.x, centre.y, 9 * f.scale, 3.2 * f.scale, solid(colours.plumage));
    // The neck reaches forward, a little down, to the head.
    c.curve(body.screen(6, -0.8), body.screen(14, -2.2), body.screen(21, -2.4),
            std::max(1.0, 2.6 * f.scale), std::max(1.0, 1.6 * f.scale), solid(colours.neck));
    const Point head = body.screen(22.5, -2.6);
    c.fill_ellipse(head.x, head.y, std::max(1.0, 2.4 * f.scale), std::max(0.8, 1.7 * f.scale),
                   solid(colours.neck));
    c.line(body.screen(24.2, -2.6), body.screen(30, -1.6), std::max(1.0, 0.8 * f.scale),
           solid(colours.beak));
    if (colours.crown >= 0) {
        const Point crown = body.screen(22.6, -3.6);
        c.fill_ellipse(crown.x, crown.y, std::max(0.8, 1.3 * f.scale), std::max(0.6, 0.8 * f.scale),
                       solid(static_cast<uint8_t>(colours.crown)));
    }
    draw_wing(c, body, 1, colours.plumage, colours.shade, colours.tips, f.scale >= 0.8);
}

}  // namespace picture_art
