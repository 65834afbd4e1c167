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
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "crane.h"
#include "scenes.h"
#include "system/text/cards.h"

namespace picture_art {

namespace {

constexpr int HORIZON = 138;
// The sea and the headland end where the band the captions are drawn in begins.
constexpr int PICTURE_FOOT = CAPTION_BAND_TOP;
constexpr double SUN_X = 214;

bool copy_zone(int x, int y) {
    if (x >= 48 && x <= 199 && (y <= 28 || (y >= 64 && y <= 92))) return true;
    return ((x >= 48 && x <= 95) || (x >= 120 && x <= 167)) && y >= 16 && y <= HORIZON - 1;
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

    Scatter scatter(1234567);
    for (int placed = 0; placed < 70;) {
        const int x = scatter.below(VIEW_WIDTH);
        const int y = scatter.below(112);
        if (copy_zone(x, y) || (x > 14 && x < 46 && y > 14 && y < 46)) continue;
        const bool bright = scatter.below(5) == 0;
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
    for (int y = HORIZON; y < PICTURE_FOOT; ++y) {
        const double depth = static_cast<double>(y - HORIZON) / (PICTURE_FOOT - HORIZON);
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
    const Point land[] = {{-1, 104},     {10, 102},           {26, 110},         {40, 126},
                          {47, HORIZON}, {176, HORIZON},      {184, 144},        {192, 152},
                          {200, 160},    {212, PICTURE_FOOT}, {-1, PICTURE_FOOT}};
    c.fill_polygon(land, solid(0));
    // Its top edge faces the sunrise.
    for (int x = 0; x < 200; ++x)
        for (int y = 100; y < PICTURE_FOOT; ++y)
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
            } else if (!figure.at(x - 1, y)) {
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
    c.fill_rect(140, 72, 7, 10, ink);      // neck
    const Point hair[] = {{139, 61},  {146, 59}, {142, 72}, {138, 96},
                          {134, 104}, {133, 92}, {136, 74}};
    c.fill_polygon(hair, ink);
    c.fill_ellipse(139, 64, 4, 5, ink);                                            // knot of hair
    c.fill_polygon(std::array<Point, 3>{{{150, 64}, {152, 68}, {149, 68}}}, ink);  // nose
    const double angles[] = {-82, -45, -8, 30, 66};
    const double a = angles[raise] * 3.14159265 / 180;
    const Point shoulder{146, 84};
    const Point elbow{shoulder.x + 12 * std::cos(a - 0.2) * 0.9,
                      shoulder.y - 12 * std::sin(a - 0.2)};
    const Point hand{elbow.x + 12 * std::cos(a + 0.15) * 0.85, elbow.y - 12 * std::sin(a + 0.15)};
    c.line(shoulder, elbow, 4, ink);
    c.line(elbow, hand, 3, ink);
    c.fill_ellipse(hand.x, hand.y, 2, 2, ink);
    // The wide sleeve hangs from the forearm; lifted, it drapes like a wing.
    const Point middle{(elbow.x + hand.x) / 2, (elbow.y + hand.y) / 2};
    const double drop = 14 + raise * 1.5;
    const Point sleeve[] = {shoulder,
                            elbow,
                            middle,
                            {middle.x - 3, middle.y + drop},
                            {elbow.x - 5, elbow.y + drop + 2},
                            {shoulder.x - 4, shoulder.y + 14}};
    c.fill_polygon(sleeve, ink);
    rim_light(c, before, 120, 16, 48, 122);
    c.fill_rect(151, 66, 1, 1, solid(7));  // an eye that catches the light
}

// At night the crane is pale against the dark sky; the palette has no red at that moment.
constexpr CraneColours NIGHT_CRANE{14, 7, 0, 14, 7, 7};

// The figure turns to light: she glows white from within, ringed by the sky's brightest blues,
// wings opening from her shoulders and rays reaching out from her.
void draw_flash(Canvas& c, const Canvas& ground) {
    Canvas figure = ground;
    draw_girl(figure, 0);
    // Wings already spread from her shoulders inside the light.
    const Point left_wing[] = {{141, 76}, {133, 70}, {127, 56}, {128, 70},
                               {133, 84}, {140, 94}, {146, 96}};
    const Point right_wing[] = {{148, 76}, {156, 70}, {162, 54}, {162, 68},
                                {158, 84}, {151, 94}, {144, 96}};
    figure.fill_polygon(left_wing, solid(0));
    figure.fill_polygon(right_wing, solid(0));
    constexpr int X0 = 120, Y0 = 16, W = 48, H = 122;
    auto inside = [&](int x, int y) {
        return x >= X0 && x < X0 + W && y >= Y0 && y < Y0 + H && figure.at(x, y) != ground.at(x, y);
    };
    const Point middle{144, 96};
    const double rays[] = {-1.57, -1.1, -2.04, -0.55, -2.6, 0.1, -3.24};
    for (double a : rays)
        c.line(middle, {middle.x + 40 * std::cos(a), middle.y + 60 * std::sin(a)}, 2, solid(5));
    for (int y = Y0; y < Y0 + H; ++y)
        for (int x = X0; x < X0 + W; ++x) {
            int nearest = 99;
            for (int dy = -6; dy <= 6; ++dy)
                for (int dx = -6; dx <= 6; ++dx)
                    if (inside(x + dx, y + dy))
                        nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
            if (nearest == 0) {
                c.set(x, y, 2);
            } else if (nearest <= 2) {
                c.set(x, y, 14);
            } else if (nearest <= 4) {
                c.set(x, y, 5);
            } else if (nearest <= 6 && c.at(x, y) != 0) {
                c.set(x, y, 4);
            }
        }
}

// The crane rises out of the fading light, wings high, legs still hanging.
void draw_crane_rising(Canvas& c) {
    const int sparks[][2] = {{128, 118}, {160, 110}, {134, 128}, {156, 126}, {126, 96}, {162, 90}};
    for (const auto& p : sparks) {
        c.set(p[0], p[1], 2);
        c.set(p[0] - 1, p[1], 5), c.set(p[0] + 1, p[1], 5);
        c.set(p[0], p[1] - 1, 5), c.set(p[0], p[1] + 1, 5);
    }
    draw_flying_crane(c, {{140, 86}, 0.95, 62, true, 0.3, 30}, NIGHT_CRANE);
}

// The crane crossing the sky eastwards, wings spread in the downstroke.
void draw_crane_crossing(Canvas& c) {
    draw_flying_crane(c, {{124, 69.5}, 1.4, -20, true, 0.25}, NIGHT_CRANE);
}

// Far off, the same bird, wings raised, heading into the night.
void draw_crane_far(Canvas& c) {
    draw_flying_crane(c, {{143, 81}, 0.5, 45}, NIGHT_CRANE);
}

Canvas background() {
    Canvas c(VIEW_WIDTH, VIEW_HEIGHT);
    draw_sky(c);
    draw_sun_and_sea(c);
    draw_headland(c);
    c.fill_rect(0, PICTURE_FOOT, VIEW_WIDTH, VIEW_HEIGHT - PICTURE_FOOT, solid(0));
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
    Canvas flash = ground;
    draw_flash(flash, ground);
    put_frame(closing, 208, 0, flash, 120, 16, 48, 122);
    Canvas rising = ground;
    draw_crane_rising(rising);
    put_frame(closing, 0, 0, rising, 120, 16, 48, 122);
    Canvas crossing = ground;
    draw_crane_crossing(crossing);
    put_frame(closing, 56, 171, crossing, 56, 64, 144, 29);
    Canvas far = ground;
    draw_crane_far(far);
    put_frame(closing, 0, 140, far, 128, 72, 32, 14);
    return {{ground}, {closing}, {poses}};
}

}  // namespace picture_art
