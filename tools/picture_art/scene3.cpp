// Scene 3, daybreak over the sea: a spark on the horizon spreads into a band of light across
// the water, then the sky turns from dusky purple through rose to pale cyan and the light
// runs down the sea towards the shore, where the crane waits on a rock.
//
// Colours (third scene palette series): the sky is laid in bands 1, 3, 6, 4 and 5 from the
// zenith down to the horizon, the order in which they end up brightest near the sun. The sea
// is banded 9 (at the horizon) to 15 (at the shore): the series lights those steps one after
// another, so the brightening runs down the water. 7 is the rocky shore and the crane, 2 the
// spark and the band of light.
#include <algorithm>
#include <cmath>

#include "scenes.h"

namespace picture_art {

namespace {

constexpr int HORIZON = 112;
constexpr double SPARK_X = 67.5;

void draw_sky_and_sea(Canvas& c) {
    constexpr uint8_t sky[] = {1, 3, 6, 4, 5};
    c.vertical_gradient(0, HORIZON, sky);
    // Wisps of cloud lit from below.
    for (int i = 0; i < 5; ++i) {
        const double y = 30 + i * 14, x = 40 + (i * 67) % 180;
        c.fill_ellipse(x, y, 26 - i * 2, 1.5, solid(static_cast<uint8_t>(i < 2 ? 6 : 4)));
        c.fill_ellipse(x + 18, y + 3, 14, 1, solid(static_cast<uint8_t>(i < 2 ? 3 : 6)));
    }
    constexpr uint8_t sea[] = {9, 10, 11, 12, 13, 14, 15};
    for (int y = HORIZON; y < VIEW_HEIGHT; ++y) {
        const double t = std::pow((y - HORIZON) / static_cast<double>(VIEW_HEIGHT - HORIZON), 0.8);
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            uint8_t colour = gradient_colour(sea, t, x, y);
            // Swell: short crests of the next brighter step.
            const double wave = std::sin(x / (3.0 + t * 9) + y * 1.7) + std::sin(x / 7.0 - y * 0.9);
            if (wave > 1.6 && colour > 9) colour = static_cast<uint8_t>(colour - 1);
            c.set(x, y, colour);
        }
    }
}

void draw_shore(Canvas& c) {
    const Point rocks[] = {{150, 200}, {164, 176}, {178, 170}, {190, 158}, {204, 154},
                           {214, 146}, {226, 148}, {240, 138}, {256, 136}, {256, 200}};
    c.fill_polygon(rocks, solid(7));
    const Point near_rock[] = {{0, 200}, {0, 178}, {14, 172}, {30, 176}, {44, 186}, {52, 200}};
    c.fill_polygon(near_rock, solid(7));
    // Edges where the rocks meet the water, in the darker shade.
    for (int x = 0; x < VIEW_WIDTH; ++x)
        for (int y = 120; y < VIEW_HEIGHT; ++y)
            if (c.at(x, y) == 7 && c.at(x, y - 1) != 7) {
                c.set(x, y - 1, 0);
                break;
            }
    // A pine leaning over the sea.
    c.curve({238, 140}, {232, 110}, {216, 86}, 5, 2, solid(0));
    c.curve({228, 106}, {214, 100}, {200, 104}, 2, 1, solid(0));
    const double tufts[][3] = {{214, 84, 14}, {200, 102, 10}, {232, 112, 9}, {222, 96, 8}};
    for (const auto& t : tufts) {
        c.fill_ellipse(t[0], t[1], t[2], 3.5, solid(0));
        c.fill_ellipse(t[0] - 2, t[1] - 1.5, t[2] - 3, 1.5, solid(7));
    }
    // The crane stands on the rock, tall on its long legs, looking out to sea: a dark shape
    // against the water, its drooping tail feathers behind it.
    const Ink bird = solid(0);
    c.line({192, 145}, {191, 157}, 1, bird);
    c.line({195, 145}, {196, 156}, 1, bird);
    const Point body[] = {{187, 139}, {192, 135.5}, {199, 136.5},
                          {202, 140}, {198, 145},   {190, 145}};
    c.fill_polygon(body, bird);
    const Point tail[] = {{198, 137}, {205, 141}, {206, 147}, {203, 145}, {200, 145}};
    c.fill_polygon(tail, bird);
    c.curve({189, 139}, {184.5, 132}, {186, 124}, 2.5, 1.5, bird);
    c.fill_ellipse(185.5, 123.2, 2.2, 1.6, bird);
    c.line({184, 123.5}, {178, 125}, 1, bird);
}

Canvas background() {
    Canvas c(VIEW_WIDTH, VIEW_HEIGHT);
    draw_sky_and_sea(c);
    draw_shore(c);
    return c;
}

// Short strokes of light on the water below the horizon, from x0 to x1, thinning out with depth.
void draw_glitter(Canvas& c, double x0, double x1, int depth) {
    Scatter scatter(777);
    for (int y = HORIZON + 2; y < HORIZON + depth && y < 128; y += 1 + scatter.below(2)) {
        const int row = y - HORIZON;
        const double shrink = row * 0.6;
        for (int x = static_cast<int>(x0 + shrink) + scatter.below(6); x < x1 - shrink;
             x += 6 + row / 2 + scatter.below(6)) {
            const int length = std::max(2, 6 - row / 3 - scatter.below(3));
            c.fill_rect(x, y, length, 1, solid(row < depth / 2 && scatter.below(3) ? 2 : 9));
        }
    }
}

// The first spark of the sun on the horizon, growing: `size` 0 to 2. Its rim shows above the
// water, with rays and a column of light reflected beneath it.
void draw_spark(Canvas& c, int size) {
    const double r = 2.5 + size * 1.5;
    const double ray = 7 + size * 2;
    c.line({SPARK_X - ray, HORIZON - 0.5}, {SPARK_X + ray, HORIZON - 0.5}, 1, solid(2));
    c.line({SPARK_X, HORIZON - 3.0 - size * 2}, {SPARK_X, HORIZON + 0.0}, 1, solid(2));
    const double d = 2.5 + size * 2;
    c.line({SPARK_X - d - 1, HORIZON - d - 1}, {SPARK_X - 1, HORIZON - 1}, 1, solid(9));
    c.line({SPARK_X + d + 1, HORIZON - d - 1}, {SPARK_X + 1, HORIZON - 1}, 1, solid(9));
    // The rim of the sun, in a ring of haze.
    for (int y = static_cast<int>(HORIZON - r - 2); y < HORIZON; ++y)
        for (int x = static_cast<int>(SPARK_X - r - 3); x <= SPARK_X + r + 3; ++x) {
            const double dx = x + 0.5 - SPARK_X, dy = y + 0.5 - HORIZON;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d <= r) {
                c.set(x, y, 2);
            } else if (d <= r + 1.6 && c.at(x, y) != 2) {
                c.set(x, y, 9);
            }
        }
    // Its reflection: a narrowing column of strokes.
    for (int y = HORIZON + 1; y < HORIZON + 6 + size * 4; y += 2) {
        const int half = std::max(1, static_cast<int>(r) + 1 - (y - HORIZON) / 3);
        c.fill_rect(static_cast<int>(SPARK_X) - half, y, 2 * half, 1,
                    solid(y < HORIZON + 5 ? 2 : 9));
    }
}

// The band of light along the horizon and its glitter on the water; `reach` 1 to 3.
void draw_band(Canvas& c, int reach) {
    const double end = 56 + 176.0 * reach / 3 - 4;
    draw_glitter(c, 58, end - 6, 6 + reach * 5);
    c.fill_rect(56, HORIZON - 1, static_cast<int>(end - 56), 2, solid(2));
    c.fill_rect(58, HORIZON - 2, static_cast<int>(end - 66), 1, solid(9));
    c.fill_rect(58, HORIZON + 1, static_cast<int>(end - 62), 1, solid(9));
    draw_spark(c, 2);
    // The sun's rim, wider now, lifting out of the band.
    c.fill_ellipse(SPARK_X, HORIZON - 1, 7, 4, solid(2));
}

}  // namespace

std::vector<Picture> scene3_pictures() {
    const Canvas sea = background();
    Canvas frames(200, 72);
    Canvas water(VIEW_WIDTH, VIEW_HEIGHT);
    draw_sky_and_sea(water);
    // The light lies on the water, behind the shore.
    for (int k = 0; k < 3; ++k) {
        Canvas state = water;
        draw_spark(state, k);
        draw_shore(state);
        put_frame(frames, 0, 24 * k, state, 56, 104, 24, 24);
        Canvas wide = water;
        draw_band(wide, k + 1);
        draw_shore(wide);
        put_frame(frames, 24, 24 * k, wide, 56, 104, 176, 24);
    }
    return {{sea}, {frames}};
}

}  // namespace picture_art
