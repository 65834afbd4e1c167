// Scene 5, the new day: on a green hill a seedling sways in the wind, then grows into a great
// tree that breaks into blossom, with the crane wheeling over it in the morning sky.
//
// Colours (fifth scene palette): 1, 15, 14, 5 and 4 the sky from the zenith down, 3 and 2 the
// clouds, 13 the sun, 6 to 9 grass and leaves from dark to light, 10 and 11 bark, 12, 13 and 2
// the blossom.
//
// The tree is drawn for a growth value from 0 (the seedling) to 1 (in full bloom); every frame
// is cut from the drawing at the growth its moment calls for, so each frame carries on the
// shape that the frames around it left on the screen.
#include <cmath>

#include "scenes.h"

namespace picture_art {

namespace {

constexpr double ROOT_X = 124;
constexpr double ROOT_Y = 124;

double hill_top(int x) {
    return 122 + std::pow((x - 124) / 80.0, 2) * 14 + 2 * std::sin(x / 11.0);
}

void draw_hill_and_sky(Canvas& c) {
    constexpr uint8_t sky[] = {1, 15, 14, 5, 4};
    c.vertical_gradient(0, 140, sky);
    c.fill_ellipse(44, 30, 13, 13, mix(5, 13, 8));
    c.fill_ellipse(44, 30, 10, 10, solid(13));
    c.fill_ellipse(44, 30, 6, 6, solid(2));
    const double clouds[][3] = {{188, 22, 1.1}, {230, 50, 0.7}, {96, 12, 0.6}};
    for (const auto& k : clouds) {
        const double x = k[0], y = k[1], s = k[2];
        c.fill_ellipse(x, y + 3 * s, 20 * s, 4 * s, solid(3));
        c.fill_ellipse(x - 8 * s, y, 8 * s, 6 * s, solid(2));
        c.fill_ellipse(x + 4 * s, y - 3 * s, 10 * s, 7 * s, solid(2));
        c.fill_ellipse(x + 14 * s, y + 1 * s, 7 * s, 4 * s, solid(3));
    }
    // Far hills, then the near hill the tree grows on.
    for (int x = 0; x < VIEW_WIDTH; ++x) {
        const int far = 126 + static_cast<int>(8 * std::sin(x / 23.0 + 2) + 4 * std::sin(x / 9.0));
        for (int y = far; y < VIEW_HEIGHT; ++y) c.set(x, y, y < far + 2 ? 7 : 6);
        const int near = static_cast<int>(hill_top(x));
        for (int y = near; y < VIEW_HEIGHT; ++y) {
            const double t = (y - near) / 60.0;
            c.set(x, y, y == near ? 9 : (dither_on(x, y, static_cast<int>(t * 20)) ? 7 : 8));
        }
    }
    // Flowers scattered over the meadow, fewer near the tree's place.
    for (int i = 0; i < 90; ++i) {
        const int x = (i * 97 + 13) % VIEW_WIDTH, y = 134 + (i * 53) % 64;
        if (std::abs(x - ROOT_X) < 50 && y < 132) continue;
        c.set(x, y, i % 3 == 0 ? 13 : (i % 3 == 1 ? 12 : 2));
    }
    // The crane, high and small, circling.
    const double bx = 196, by = 70;
    c.fill_ellipse(bx, by, 5, 1.5, solid(2));
    c.line({bx - 1, by}, {bx - 12, by - 7}, 2, solid(2));
    c.line({bx + 1, by}, {bx + 10, by - 8}, 2, solid(2));
    c.line({bx - 12, by - 7}, {bx - 15, by - 7}, 1, solid(0));
    c.line({bx + 10, by - 8}, {bx + 13, by - 9}, 1, solid(0));
    c.line({bx + 4, by}, {bx + 9, by + 1}, 1, solid(2));
}

// Grass blades around the root, bending with the wind; phase 0..7 is one gust.
void draw_grass(Canvas& c, double phase, double growth) {
    const double bend = 2.5 * std::sin(phase * 3.14159265 / 4);
    for (int i = 0; i < 18; ++i) {
        const double x = 84 + i * 4.7 + (i % 3);
        const double base = hill_top(static_cast<int>(x)) + 2;
        const double h = 3 + (i * 7) % 5 + growth * 3;
        const uint8_t colour = i % 2 ? 9 : 7;
        c.curve({x, base}, {x + bend * 0.4, base - h * 0.6}, {x + bend + (i % 2), base - h}, 1, 1,
                solid(colour));
    }
    // Flowers open at the tree's foot as it grows.
    const int open = static_cast<int>(growth * 14);
    for (int i = 0; i < open; ++i) {
        const double x = 88 + (i * 37) % 72, y = hill_top(static_cast<int>(x)) - 1 - (i % 3);
        c.fill_ellipse(x, y, 1.5, 1.2, solid(i % 2 ? 12 : 13));
        c.set(static_cast<int>(x), static_cast<int>(y), 2);
    }
}

void draw_tree(Canvas& c, double g, double phase) {
    const double sway = g < 0.05 ? 1.5 * std::sin(phase * 3.14159265 / 4) : 0;
    const double height = 12 + 78 * g;
    const double width = 1 + 9 * g;
    const Point top{ROOT_X + sway, ROOT_Y - height};
    c.curve({ROOT_X, ROOT_Y + 1}, {ROOT_X - 2 * g, ROOT_Y - height * 0.5}, top, width,
            std::max(1.0, width * 0.35), solid(10));
    if (g > 0.2)
        c.curve({ROOT_X + width * 0.3, ROOT_Y}, {ROOT_X + 1, ROOT_Y - height * 0.4}, top, 1, 1,
                solid(11));
    // Roots take hold of the hill.
    if (g > 0.3) {
        const double r = (g - 0.3) * 24;
        c.line({ROOT_X, ROOT_Y}, {ROOT_X - r, ROOT_Y + 3}, 2, solid(10));
        c.line({ROOT_X, ROOT_Y}, {ROOT_X + r, ROOT_Y + 2}, 2, solid(10));
    }
    // Branches fan out from the upper trunk.
    const double branch_len = std::max(0.0, g - 0.3) * 48;
    const double angles[] = {-2.5, -0.7, -2.0, -1.1, -1.6};
    for (int i = 0; i < 5 && branch_len > 0; ++i) {
        const double from_y = ROOT_Y - height * (0.5 + i * 0.1);
        const double a = angles[i];
        const Point start{ROOT_X + sway, from_y};
        const Point end{start.x + std::cos(a) * branch_len * (1.1 - i * 0.08),
                        start.y + std::sin(a) * branch_len * 0.6};
        c.curve(start, {(start.x + end.x) / 2, start.y - 4}, end, std::max(1.0, width * 0.5), 1,
                solid(10));
    }
    // Leaves: a seedling's pair, then clusters that fill out into a crown.
    if (g < 0.3) {
        const double lift = 2 * std::sin(phase * 3.14159265 / 4);
        const double leaf = 3 + g * 10;
        c.fill_ellipse(top.x - leaf * 0.8, top.y + 1 - lift * 0.3, leaf, leaf * 0.45, solid(9));
        c.fill_ellipse(top.x + leaf * 0.8, top.y + 1 + lift * 0.3, leaf, leaf * 0.45, solid(8));
        return;
    }
    const double crown = std::min(43.0, (g - 0.3) * 62);
    const double cy = ROOT_Y - height * 0.8;
    const double blobs[][3] = {{0, 0, 1.0},         {-0.6, 0.25, 0.6}, {0.6, 0.2, 0.62},
                               {-0.3, -0.35, 0.62}, {0.35, -0.4, 0.6}, {-0.8, -0.05, 0.4},
                               {0.82, -0.1, 0.4}};
    for (int layer = 0; layer < 3; ++layer) {
        const uint8_t colour = layer == 0 ? 6 : (layer == 1 ? 7 : 8);
        const double shrink = 1.0 - layer * 0.22;
        for (const auto& b : blobs) {
            const double rx = crown * 0.55 * b[2] * shrink;
            c.fill_ellipse(ROOT_X + b[0] * crown - layer * 2,
                           cy + b[1] * crown * 0.55 - layer * 2.5, rx, rx * 0.75, solid(colour));
        }
    }
    // Highlights where the sun falls, then blossom as the tree comes into flower.
    for (int y = static_cast<int>(cy - crown); y < cy + crown; ++y)
        for (int x = static_cast<int>(ROOT_X - crown); x < ROOT_X + crown; ++x) {
            const uint8_t here = c.at(x, y);
            if (here != 8 && here != 7) continue;
            if (here == 8 && c.at(x - 2, y - 2) != 8 && c.at(x - 2, y - 2) != 7 &&
                c.at(x - 2, y - 2) != 6)
                c.set(x, y, 9);
            const int bloom = static_cast<int>(std::max(0.0, g - 0.6) * 40);
            const int cell = (x * 7 + y * 13 + (x / 3) * (y / 3)) % 29;
            if (cell < bloom) c.set(x, y, cell % 3 == 0 ? 2 : (cell % 3 == 1 ? 12 : 13));
        }
}

Canvas state(const Canvas& hill, double g, double phase = 0) {
    Canvas c = hill;
    draw_tree(c, g, phase);
    draw_grass(c, phase, g);
    return c;
}

}  // namespace

std::vector<Picture> scene5_pictures() {
    Canvas hill(VIEW_WIDTH, VIEW_HEIGHT);
    draw_hill_and_sky(hill);
    Canvas background = hill;
    draw_grass(background, 0, 0);
    Canvas early(264, 200);  // picture 10
    Canvas late(264, 192);   // picture 11

    // The seedling in the wind: eight phases of one gust, four in each of two columns.
    for (int phase = 0; phase < 8; ++phase)
        put_frame(late, (phase / 4) * 88, (phase % 4) * 32, state(hill, 0, phase), 80, 96, 88, 32);
    // Growth, in the order the frames are shown.
    for (int k = 0; k < 4; ++k)
        put_frame(early, 0, 72 + 32 * k, state(hill, 0.05 + 0.05 * k), 80, 96, 88, 32);
    put_frame(early, 0, 0, state(hill, 0.3), 80, 64, 88, 32);
    for (int k = 0; k < 4; ++k)
        put_frame(late, 176, 32 * k, state(hill, 0.33 + 0.04 * k), 80, 96, 88, 32);
    put_frame(early, 0, 32, state(hill, 0.5), 80, 64, 88, 40);
    put_frame(late, 0, 144, state(hill, 0.54), 80, 112, 88, 16);
    put_frame(late, 0, 176, state(hill, 0.58), 80, 112, 88, 16);
    put_frame(late, 88, 144, state(hill, 0.62), 80, 112, 88, 16);
    put_frame(early, 176, 0, state(hill, 0.66), 80, 56, 88, 48);
    put_frame(late, 88, 176, state(hill, 0.7), 80, 112, 88, 16);
    put_frame(late, 176, 144, state(hill, 0.74), 80, 112, 88, 16);
    put_frame(early, 176, 48, state(hill, 0.78), 80, 56, 88, 56);
    put_frame(late, 176, 176, state(hill, 0.82), 80, 112, 88, 16);
    put_frame(early, 88, 128, state(hill, 0.86), 80, 56, 88, 72);
    put_frame(early, 176, 104, state(hill, 0.93), 80, 32, 88, 96);
    put_frame(early, 88, 32, state(hill, 1.0), 80, 32, 88, 96);
    return {{background}, {early}, {late}};
}

}  // namespace picture_art
