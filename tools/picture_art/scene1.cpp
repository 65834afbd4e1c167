// Scene 1, the end of the night: a girl stands on a headland above the sea and lifts her arms
// to the east. The sky glows and the sun comes up, the day passes and the light sinks again;
// she lowers her arms, turns into a crane and flies away into the night.
//
// Colours (first scene palette series): 1 and 15 night sky, 14 moon, stars and the crane's
// plumage, 7 moonlit edges. 9 to 13 are the glow bands above the horizon, 13 lowest; they and
// 6 (sun disc) and 8 (sun rim, lit edges) are black at first and brighten over the series.
//
// The sky above the horizon holds no stars where the timeline restores the background by
// copying it from elsewhere on the screen (logical x 48..199 in rows 0..28 and 64..92, and
// x 48..95 and 120..167 in rows 16..137): there it is plain colour or horizontal bands, so
// every copy lands on what belongs at its destination.
#include <cmath>
#include <cstdint>

#include "scenes.h"

namespace picture_art {

namespace {

constexpr int HORIZON = 138;
constexpr int CAPTION_TOP = 166;
constexpr double SUN_X = 214;

bool copy_zone(int x, int y) {
    if (x >= 48 && x <= 199 && (y <= 28 || (y >= 64 && y <= 92))) return true;
    return ((x >= 48 && x <= 95) || (x >= 120 && x <= 167)) && y >= 16 && y <= HORIZON - 1;
}

uint32_t next_random(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

void draw_sky(Canvas& c) {
    constexpr uint8_t night[] = {1, 1, 15};
    c.vertical_gradient(0, 96, std::span(night, 1));
    c.vertical_gradient(93, 114, night);
    constexpr uint8_t glow[] = {15, 9, 10, 11, 12, 13};
    c.vertical_gradient(114, HORIZON, glow);
    // Night blue shows through the glow bands, so they read as haze before dawn lights them.
    for (int y = 114; y < HORIZON; ++y)
        for (int x = 0; x < VIEW_WIDTH; ++x)
            if (dither_on(x, y, 7 - (y - 114) / 4)) c.set(x, y, 15);

    uint32_t seed = 1234567;
    for (int placed = 0; placed < 70;) {
        const int x = static_cast<int>(next_random(seed) % VIEW_WIDTH);
        const int y = static_cast<int>(next_random(seed) % 112);
        if (copy_zone(x, y) || (x > 14 && x < 46 && y > 14 && y < 46)) continue;
        const bool bright = next_random(seed) % 5 == 0;
        c.set(x, y, bright ? 14 : (y < 70 ? 7 : 3));
        if (bright && !copy_zone(x + 1, y) && !copy_zone(x, y + 1) && x + 1 < VIEW_WIDTH) {
            c.set(x + 1, y, 7);
            c.set(x, y + 1, 7);
        }
        ++placed;
    }
    // A thin crescent moon, low in the west.
    c.fill_ellipse(30, 30, 9, 9, solid(14));
    c.fill_ellipse(34, 27, 8.5, 8.5, solid(1));
}

void draw_sun_and_sea(Canvas& c) {
    c.fill_ellipse(SUN_X, HORIZON + 2, 15, 15, solid(8));
    c.fill_ellipse(SUN_X, HORIZON + 2, 12.5, 12.5, solid(6));
    // The sea: dark water that picks up the glow in streaks and the sun in a column of glints.
    for (int y = HORIZON; y < CAPTION_TOP; ++y) {
        const double depth = static_cast<double>(y - HORIZON) / (CAPTION_TOP - HORIZON);
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            uint8_t colour = dither_on(x, y, static_cast<int>(depth * 14)) ? 1 : 15;
            const int streak = (x * 7 + y * 13 + (x / 9) * 5) % 23;
            if (y % 3 == 0 && streak < 6) colour = static_cast<uint8_t>(13 - (y - HORIZON) / 6);
            const double from_sun = std::abs(x - SUN_X) / (6 + depth * 18);
            if (from_sun < 1 && (x + y * 3) % 5 < 2) colour = from_sun < 0.45 ? 6 : 8;
            c.set(x, y, colour);
        }
    }
    c.fill_rect(0, HORIZON, VIEW_WIDTH, 1, solid(13));
}

void draw_headland(Canvas& c) {
    const Point land[] = {{-1, 104},     {10, 102},          {26, 110},        {40, 126},
                          {47, HORIZON}, {176, HORIZON},     {184, 144},       {192, 152},
                          {200, 160},    {212, CAPTION_TOP}, {-1, CAPTION_TOP}};
    c.fill_polygon(land, solid(0));
    // Its top edge faces the sunrise.
    for (int x = 0; x < 200; ++x)
        for (int y = 100; y < CAPTION_TOP; ++y)
            if (c.at(x, y) == 0 && c.at(x, y - 1) != 0 && c.at(x, y - 1) != 8) {
                c.set(x, y, x > 30 ? 8 : 7);
                break;
            }
    // A few grass blades along the edge, beyond the figure's place.
    for (int x = 4; x < 44; x += 5)
        c.line({x + 0.0, 118.0 - x / 3.5}, {x + 2.0, 111.0 - x / 3.5}, 1, solid(0));
}

// Marks the edge pixels of a silhouette drawn in colour 0 inside a box: 8 where it faces the
// sun (east, right), 7 where the moon catches it (west, left).
void rim_light(Canvas& c, const Canvas& before, int x0, int y0, int w, int h) {
    Canvas figure(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            figure.set(x, y, c.at(x0 + x, y0 + y) == 0 && before.at(x0 + x, y0 + y) != 0 ? 1 : 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!figure.at(x, y)) continue;
            if (!figure.at(x + 1, y) || !figure.at(x + 1, y - 1)) {
                c.set(x0 + x, y0 + y, 8);
            } else if (!figure.at(x - 1, y) && y % 2 == 0) {
                c.set(x0 + x, y0 + y, 7);
            }
        }
}

// The girl, seen from the side and facing east; `raise` 0 has her arms down, 4 lifted high.
void draw_girl(Canvas& c, int raise) {
    const Canvas before = c;
    const Ink ink = solid(0);
    const Point robe[] = {{138, 80},  {150, 80},  {154, 100}, {158, 126},
                          {161, 137}, {131, 137}, {133, 118}, {135, 98}};
    c.fill_polygon(robe, ink);
    c.fill_ellipse(144.5, 67, 6, 7, ink);  // head
    c.fill_rect(142, 72, 5, 9, ink);       // neck
    const Point hair[] = {{139, 61},  {146, 59}, {142, 72}, {138, 96},
                          {134, 104}, {133, 92}, {136, 74}};
    c.fill_polygon(hair, ink);
    c.fill_ellipse(139, 64, 4, 5, ink);                                            // knot of hair
    c.fill_polygon(std::array<Point, 3>{{{150, 64}, {152, 68}, {149, 68}}}, ink);  // nose
    const double angles[] = {-80, -50, -15, 25, 60};
    const double a = angles[raise] * 3.14159265 / 180;
    const Point shoulder{146, 84};
    const Point elbow{shoulder.x + 11 * std::cos(a - 0.2) * 0.9,
                      shoulder.y - 11 * std::sin(a - 0.2)};
    const Point hand{elbow.x + 11 * std::cos(a + 0.15) * 0.85, elbow.y - 11 * std::sin(a + 0.15)};
    c.line(shoulder, elbow, 4, ink);
    c.line(elbow, hand, 3, ink);
    // The wide sleeve hangs from the forearm.
    const Point sleeve[] = {
        shoulder, elbow, {elbow.x - 2, elbow.y + 15 - raise}, {shoulder.x - 3, shoulder.y + 12}};
    c.fill_polygon(sleeve, ink);
    rim_light(c, before, 120, 16, 48, 122);
    c.fill_rect(151, 66, 1, 1, solid(7));  // an eye that catches the light
}

// Crane plumage: white with black flight feathers and a red-gold crown.
void draw_crane_standing(Canvas& c) {
    c.fill_ellipse(144, 104, 11, 8, solid(14));  // body
    const Point wing_l[] = {{138, 100}, {122, 70}, {126, 92}, {132, 108}};
    const Point wing_r[] = {{150, 100}, {167, 66}, {163, 90}, {156, 108}};
    c.fill_polygon(wing_l, solid(14));
    c.fill_polygon(wing_r, solid(14));
    c.line({123, 71}, {128, 96}, 3, solid(0));
    c.line({166, 67}, {161, 94}, 3, solid(0));
    c.curve({150, 100}, {158, 86}, {152, 72}, 4, 3, solid(14));  // neck
    c.fill_ellipse(153, 70, 3.5, 3, solid(14));
    c.line({155, 70}, {162, 73}, 1, solid(7));  // beak
    c.set(152, 68, 13);
    c.line({141, 111}, {141, 137}, 1, solid(7));  // legs
    c.line({147, 111}, {147, 137}, 1, solid(7));
    c.fill_polygon(std::array<Point, 3>{{{134, 104}, {127, 116}, {138, 110}}}, solid(0));  // tail
}

void draw_crane_rising(Canvas& c) {
    c.fill_ellipse(144, 84, 10, 6, solid(14));
    const Point wing_l[] = {{140, 82}, {121, 40}, {124, 34}, {136, 60}, {146, 80}};
    const Point wing_r[] = {{146, 80}, {163, 30}, {167, 36}, {156, 62}, {150, 84}};
    c.fill_polygon(wing_l, solid(14));
    c.fill_polygon(wing_r, solid(14));
    c.line({122, 38}, {131, 56}, 3, solid(0));
    c.line({165, 33}, {159, 54}, 3, solid(0));
    c.curve({150, 82}, {158, 76}, {162, 66}, 4, 3, solid(14));
    c.fill_ellipse(162, 64, 3, 3, solid(14));
    c.line({164, 64}, {167, 60}, 1, solid(7));
    c.line({140, 88}, {128, 112}, 1, solid(7));
    c.line({143, 89}, {131, 114}, 1, solid(7));
}

// A crane in flight across the sky, wings raised, heading east; `s` scales it.
void draw_crane_flying(Canvas& c, double cx, double cy, double s) {
    const Ink white = solid(14);
    auto at = [&](double dx, double dy) { return Point{cx + dx * s, cy + dy * s}; };
    c.line(at(-10, 1), at(-34, 4), std::max(1.0, s), solid(7));  // legs
    const Point far_wing[] = {at(2, -2), at(18, -10), at(46, -15), at(34, -7), at(14, 1)};
    c.fill_polygon(far_wing, solid(7));
    c.line(at(44, -14), at(32, -7), 2 * s, solid(0));
    c.fill_ellipse(cx, cy, 12 * s, 3.5 * s, white);
    const Point near_wing[] = {at(-2, -3),  at(-22, -10), at(-60, -13),
                               at(-44, -5), at(-24, 2),   at(-4, 3)};
    c.fill_polygon(near_wing, white);
    c.line(at(-59, -13), at(-42, -5), 3 * s, solid(0));
    c.line(at(-40, -4), at(-26, 1), std::max(1.0, s), solid(0));
    c.line(at(10, -1), at(28, -4), 2 * s, white);  // neck
    c.fill_ellipse(cx + 29 * s, cy - 4 * s, 2.2 * s, 1.8 * s, white);
    c.line(at(31, -4), at(37, -3), 1, solid(7));  // beak
}

Canvas background() {
    Canvas c(VIEW_WIDTH, VIEW_HEIGHT);
    draw_sky(c);
    draw_sun_and_sea(c);
    draw_headland(c);
    c.fill_rect(0, CAPTION_TOP, VIEW_WIDTH, VIEW_HEIGHT - CAPTION_TOP, solid(0));
    return c;
}

}  // namespace

void put_frame(Canvas& frames, int fx, int fy, const Canvas& state, int x, int y, int w, int h) {
    frames.paste(state, x, y, fx, fy, w, h);
}

std::vector<Picture> scene1_pictures() {
    const Canvas ground = background();
    Canvas poses(240, 122);
    for (int k = 0; k < 5; ++k) {
        Canvas state = ground;
        draw_girl(state, k);
        put_frame(poses, 48 * k, 0, state, 120, 16, 48, 122);
    }
    Canvas closing(256, 200);
    Canvas standing = ground;
    draw_crane_standing(standing);
    put_frame(closing, 208, 0, standing, 120, 16, 48, 122);
    Canvas rising = ground;
    draw_crane_rising(rising);
    put_frame(closing, 0, 0, rising, 120, 16, 48, 122);
    Canvas flying = ground;
    draw_crane_flying(flying, 124, 80, 1.15);
    put_frame(closing, 56, 171, flying, 56, 64, 144, 29);
    Canvas far = ground;
    draw_crane_flying(far, 143, 79, 0.24);
    put_frame(closing, 0, 140, far, 128, 72, 32, 14);
    return {{ground}, {closing}, {poses}};
}

}  // namespace picture_art
