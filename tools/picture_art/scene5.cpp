// Scene 5, the new day: on a green hill a seedling sways in the wind, then grows into a great
// tree that breaks into blossom, with the crane wheeling over it in the morning sky.
//
// Colours (fifth scene palette): 1, 15, 14, 5 and 4 the sky from the zenith down, 3 and 2 the
// clouds, 13 the sun, 6 to 9 grass and leaves from shadow to light, 10 and 11 bark, 12, 13 and
// 2 the blossom. The sun stands to the upper left: crowns, trunk and leaves are lit from there
// and throw their shadows to the lower right.
//
// The tree is drawn for a growth stage from 0 (the seedling) to 21 (in full bloom), one stage
// per growth frame. What a stage adds lies inside the rectangle that its frame copies, so each
// frame carries on the shape that the frames before it left on the screen.
#include <algorithm>
#include <cmath>
#include <span>

#include "crane.h"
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
        c.set(x, y + 1, 9);
    }
    // The crane, high and small, wheeling over the hill.
    draw_flying_crane(c, {{200, 68}, 0.7, 58, false, 0.3}, {2, 3, 0, 0, 0, 3, 12});
}

constexpr double PI = 3.14159265358979;
constexpr int FINAL_STAGE = 21;

// Tufts of grass around the root, bending with the wind; phase 0..7 is one gust.
void draw_grass(Canvas& c, double phase, double extra) {
    const double bend = 2.5 * std::sin(phase * PI / 4);
    for (int i = 0; i < 12; ++i) {
        const double x = 85 + i * 7 + (i % 3) * 1.5;
        const double base = hill_top(static_cast<int>(x)) + 2;
        const double h = 3 + (i * 7) % 4 + extra;
        for (int blade = -1; blade <= 1; ++blade) {
            const double length = h + (blade == 0 ? 1 : -blade * 0.5);
            const double tip_x = x + blade * 2 + bend;
            c.curve({x + blade * 0.5, base}, {x + blade + bend * 0.4, base - length * 0.6},
                    {tip_x, base - length}, 1, 1, solid(blade == 0 ? 9 : 7));
        }
    }
}

// Small flowers in the grass at the tree's foot: a cream or rose head with a white heart.
void draw_flowers(Canvas& c, int from, int to) {
    for (int i = from; i < to; ++i) {
        const int x = 86 + (i * 29 + i / 5 * 7) % 74;
        const int y = static_cast<int>(hill_top(x)) - (i % 3);
        c.fill_rect(x - 1, y, 3, 2, solid(i % 2 ? 12 : 13));
        c.set(x, y, 2);
    }
}

// A leaf from `base` in direction `angle` (radians, 0 to the right, positive down): its upper
// face in `lit`, its underside in shade, and a midrib.
void draw_leaf(Canvas& c, Point base, double angle, double length, double width, uint8_t lit) {
    const double dx = std::cos(angle), dy = std::sin(angle);
    const Point tip{base.x + dx * length, base.y + dy * length};
    const Point mid{base.x + dx * length * 0.45, base.y + dy * length * 0.45};
    const Point upper{mid.x + dy * width, mid.y - dx * width};
    const Point lower{mid.x - dy * width, mid.y + dx * width};
    const bool right = dx > 0;
    const Point top_half[] = {base, right ? upper : lower, tip, mid};
    const Point under_half[] = {base, mid, tip, right ? lower : upper};
    c.fill_polygon(under_half, solid(7));
    c.fill_polygon(top_half, solid(lit));
    c.line(base, {base.x + dx * length * 0.75, base.y + dy * length * 0.75}, 1, solid(7));
}

struct Clump {
    double x, y, r;
    int stage;
};

// A clump of leaves: shadow to the lower right, the lit side to the upper left.
void draw_clump(Canvas& c, const Clump& k, double r) {
    c.fill_ellipse(k.x + 1.5, k.y + 1.5, r * 1.2, r * 0.95, solid(6));
}

void light_clump(Canvas& c, const Clump& k, double r) {
    c.fill_ellipse(k.x, k.y, r, r * 0.8, solid(7));
    c.fill_ellipse(k.x - 0.25 * r, k.y - 0.25 * r, r * 0.68, r * 0.54, solid(8));
    c.fill_ellipse(k.x - 0.45 * r, k.y - 0.42 * r, r * 0.32, r * 0.24, solid(9));
}

// The sapling's leafy head, until the crown takes its place.
constexpr Clump SAPLING_HEAD[] = {{124, 80, 7, 5}, {117, 88, 5, 5}, {131, 86, 5, 5}};

// The crown, clump by clump, in the order they grow. Each lies inside the rectangle of the
// frame that shows its stage.
constexpr Clump CLUMPS[] = {
    {124, 74, 9, 10}, {104, 78, 9, 10}, {145, 76, 9, 10},  {96, 86, 8, 14},  {150, 86, 8, 14},
    {112, 66, 9, 14}, {136, 65, 9, 14}, {88, 92, 7, 17},   {160, 90, 7, 17}, {124, 90, 8, 17},
    {106, 96, 6, 17}, {144, 96, 6, 17}, {124, 52, 11, 20}, {104, 56, 9, 20}, {146, 55, 9, 20},
    {89, 70, 8, 20},  {159, 68, 8, 20}, {124, 40, 7, 21},  {111, 44, 6, 21}, {138, 44, 6, 21}};

constexpr Clump LOW_CLUMP[] = {{138, 101, 4.5, 9}};

void draw_clumps(Canvas& c, std::span<const Clump> clumps, int stage) {
    // Clumps that appeared at an earlier stage have filled out.
    auto radius = [&](const Clump& k) {
        return k.r * std::min(1.0, 0.8 + 0.1 * (stage - k.stage));
    };
    for (const Clump& k : clumps)
        if (stage >= k.stage) draw_clump(c, k, radius(k));
    for (const Clump& k : clumps)
        if (stage >= k.stage) light_clump(c, k, radius(k));
}

// The seedling and the young plant, stages 0 to 4; `phase` sways the seedling in the wind.
void draw_seedling(Canvas& c, int stage, double phase) {
    const double sway = stage == 0 ? 3 * std::sin(phase * PI / 4) : 0;
    const double flutter = stage == 0 ? (static_cast<int>(phase) % 2 ? 0.2 : -0.2) : 0;
    const double heights[] = {25, 26, 26.5, 27, 28};
    const double height = heights[stage];
    auto along = [&](double h) {
        const double t = h / height;
        return Point{ROOT_X + sway * t * t, ROOT_Y - h};
    };
    const Point top = along(height);
    const double stem = stage >= 4 ? 3 : 2;
    c.curve({ROOT_X, ROOT_Y + 1}, along(height * 0.5), top, stem, 1.5, solid(8));
    // The stem turns woody from the ground up.
    if (stage >= 2)
        c.curve({ROOT_X, ROOT_Y + 1}, along(4 + stage * 2.0), along(6 + stage * 3.0), stem, 2,
                solid(10));
    // Pairs of leaves up the stem, a new pair at each stage.
    const double pairs[][2] = {{8, 8.5}, {15, 9.5}, {20, 8}, {24, 7}, {28, 6}};
    const int count = std::min(5, 2 + stage);
    const double grow = 1 + stage * 0.1;
    for (int i = 0; i < count; ++i) {
        const Point at = along(std::min(pairs[i][0], height - 2));
        const double len = pairs[i][1] * grow;
        draw_leaf(c, at, PI + 0.45 - flutter + i * 0.06, len, len * 0.34, 9);
        draw_leaf(c, at, -0.45 - flutter - i * 0.06, len, len * 0.34, 8);
    }
    if (stage >= 3) {
        // Side shoots, each with a leaf of its own.
        const Point l = along(10), r = along(15);
        c.line(l, {l.x - 8, l.y - 5}, 1, solid(8));
        draw_leaf(c, {l.x - 8, l.y - 5}, PI + 0.8, 6, 2, 9);
        c.line(r, {r.x + 8, r.y - 6}, 1, solid(8));
        draw_leaf(c, {r.x + 8, r.y - 6}, -0.8, 6, 2, 8);
    }
    if (stage >= 4) {
        // The bud opens into a crest of young leaves.
        draw_leaf(c, along(height - 3), PI + 0.35, 8, 2.4, 9);
        draw_leaf(c, along(height - 3), -0.35, 8, 2.4, 8);
    }
    c.fill_ellipse(top.x, top.y, 2, 2.5, solid(8));  // the bud
    c.fill_ellipse(top.x - 0.5, top.y - 0.7, 1, 1.4, solid(9));
}

double trunk_width(double y, int stage) {
    const int base = stage >= 9 ? 11 : stage >= 8 ? 10 : stage >= 7 ? 8 : stage >= 6 ? 6 : 3;
    const double upper = stage >= 17 ? 6 : stage >= 10 ? 5 : 3;
    if (y >= 104) {
        const double w =
            std::min(5, base) + (base - std::min(5, base)) * std::pow((y - 104) / 21.0, 2);
        return stage >= 17 && y < 112 ? std::max(w, upper) : w;
    }
    if (stage >= 10) return upper;
    return stage >= 6 ? 3 + 2 * (y - 96) / 8.0 : 3;
}

// The trunk from stage 5, its branches from stage 10.
void draw_trunk(Canvas& c, int stage) {
    const int top = stage >= 10 ? 92 : 78;
    for (int y = top; y <= ROOT_Y + 1; ++y) {
        const double w =
            y < 96 ? (stage >= 10 ? trunk_width(96, stage) : 2) : trunk_width(y, stage);
        const int width = std::max(2, static_cast<int>(std::lround(w)));
        const int x0 = static_cast<int>(std::lround(ROOT_X - width / 2.0));
        c.fill_rect(x0, y, width, 1, solid(10));
        if (width >= 4) {
            // The sunlit side, crossed by dark marks of bark.
            c.fill_rect(x0 + 1, y, std::max(1, width / 3), 1, solid((y * 7) % 13 < 2 ? 10 : 11));
        }
    }
    if (stage >= 8) {
        const double r = stage >= 11 ? 14 : 8;
        c.curve({ROOT_X - 2, ROOT_Y}, {ROOT_X - r * 0.5, ROOT_Y + 1}, {ROOT_X - r, ROOT_Y + 3}, 3,
                1, solid(10));
        c.curve({ROOT_X + 2, ROOT_Y}, {ROOT_X + r * 0.5, ROOT_Y + 1}, {ROOT_X + r, ROOT_Y + 2}, 3,
                1, solid(10));
        c.line({ROOT_X - 3, ROOT_Y - 1}, {ROOT_X - r * 0.6, ROOT_Y + 1}, 1, solid(11));
    }
    if (stage >= 11) {
        c.curve({ROOT_X - 1, ROOT_Y + 1}, {ROOT_X - 6, ROOT_Y + 3}, {ROOT_X - 9, ROOT_Y + 4}, 2, 1,
                solid(10));
        c.curve({ROOT_X + 1, ROOT_Y + 1}, {ROOT_X + 7, ROOT_Y + 3}, {ROOT_X + 11, ROOT_Y + 3}, 2, 1,
                solid(10));
    }
    if (stage >= 8)
        c.curve({ROOT_X + 2, 108}, {ROOT_X + 8, 106}, {ROOT_X + 13, 101}, 2, 1, solid(10));
    if (stage >= 10) {
        const double thick = stage >= 17 ? 4 : 3;
        c.curve({ROOT_X, 96}, {ROOT_X - 8, 86}, {104, 78}, thick, 2, solid(10));
        c.curve({ROOT_X, 96}, {ROOT_X + 10, 86}, {145, 76}, thick, 2, solid(10));
        c.curve({ROOT_X - 1, 96}, {ROOT_X - 3, 84}, {ROOT_X, 70}, thick, 2, solid(10));
    }
}

void draw_tree(Canvas& c, int stage, double phase) {
    if (stage <= 4) {
        draw_seedling(c, stage, phase);
        return;
    }
    // The seedling's leaves drop as its stem turns into a trunk.
    if (stage == 5) draw_seedling(c, 4, 0);
    draw_trunk(c, stage);
    if (stage < 10) {
        draw_clumps(c, SAPLING_HEAD, stage);
    } else {
        draw_clumps(c, CLUMPS, stage);
    }
    // A low branch puts out a clump of its own.
    if (stage >= 9) draw_clumps(c, LOW_CLUMP, stage);
}

bool is_leaf(const Canvas& c, int x, int y) {
    const uint8_t here = c.at(x, y);
    return here >= 6 && here <= 9;
}

// Blossom in small clusters scattered over the crown: cream and white where the sun falls,
// rose in the shade. `count` clusters are tried, always the same ones first.
void draw_blossom(Canvas& c, int count) {
    Scatter scatter(20240601);
    for (int i = 0; i < count; ++i) {
        const int x = 82 + scatter.below(84), y = 34 + scatter.below(70), shape = scatter.below(3);
        if (!is_leaf(c, x, y) || !is_leaf(c, x + 1, y + 1) || !is_leaf(c, x - 1, y)) continue;
        const bool lit = c.at(x, y) >= 8;
        // Fewer flowers show in the shade, and those in their rose tone.
        if (!lit && shape != 0) continue;
        c.fill_rect(x, y, 2, 2, solid(lit ? 13 : 12));
        if (lit) {
            c.set(x + 1, y + 1, 12);
            if (shape != 2) c.set(x, y, 2);
            if (shape == 1) c.set(x + 2, y, 13);
        }
    }
}

// The ground at the tree's foot: taller grass, flowers and, once the crown is full, its shadow
// and fallen petals.
void draw_foot(Canvas& c, int stage, double phase) {
    if (stage >= 16) {
        for (int y = static_cast<int>(ROOT_Y) - 1; y < 128; ++y)
            for (int x = 128; x < 158; ++x)
                if (y >= hill_top(x) && (x - 128) < (y - ROOT_Y + 3) * 7) c.set(x, y, 6);
    }
    draw_grass(c, phase, stage >= 13 ? 2 : stage >= 7 ? 1.5 : stage >= 6 ? 1 : 0);
    const int flowers = stage >= 18   ? 30
                        : stage >= 15 ? 20
                        : stage >= 13 ? 12
                        : stage >= 12 ? 8
                                      : 0;
    draw_flowers(c, 0, flowers);
    if (stage >= 21) {
        const int petals[][2] = {{100, 124}, {142, 125}, {116, 126}, {152, 124}, {92, 126}};
        for (const auto& p : petals) c.fill_rect(p[0], p[1], 2, 1, solid(12));
    }
}

// The finished tree: the sun catches the crown's edge on its upper left, and petals drift
// downwind from it.
void draw_full_bloom(Canvas& c, const Canvas& sky) {
    const Canvas before = c;
    for (int y = 32; y < 112; ++y)
        for (int x = 80; x < 168; ++x)
            if (is_leaf(before, x, y) && before.at(x - 1, y - 1) == sky.at(x - 1, y - 1))
                c.set(x, y, 9);
    const int petals[][2] = {{158, 104}, {164, 113}, {151, 117}, {160, 122}, {146, 108}};
    for (const auto& p : petals) {
        if (is_leaf(c, p[0], p[1])) continue;
        c.fill_rect(p[0], p[1], 2, 1, solid(13));
        c.set(p[0] + 1, p[1] + 1, 12);
    }
}

Canvas state(const Canvas& hill, int stage, double phase = 0) {
    Canvas c = hill;
    draw_tree(c, stage, phase);
    if (stage >= 19) draw_blossom(c, stage == 19 ? 200 : stage == 20 ? 420 : 800);
    if (stage == FINAL_STAGE) draw_full_bloom(c, hill);
    draw_foot(c, stage, phase);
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
    // Growth, one stage a frame, in the order the frames are shown.
    for (int k = 0; k < 4; ++k)
        put_frame(early, 0, 72 + 32 * k, state(hill, 1 + k), 80, 96, 88, 32);
    put_frame(early, 0, 0, state(hill, 5), 80, 64, 88, 32);
    for (int k = 0; k < 4; ++k) put_frame(late, 176, 32 * k, state(hill, 6 + k), 80, 96, 88, 32);
    put_frame(early, 0, 32, state(hill, 10), 80, 64, 88, 40);
    put_frame(late, 0, 144, state(hill, 11), 80, 112, 88, 16);
    put_frame(late, 0, 176, state(hill, 12), 80, 112, 88, 16);
    put_frame(late, 88, 144, state(hill, 13), 80, 112, 88, 16);
    put_frame(early, 176, 0, state(hill, 14), 80, 56, 88, 48);
    put_frame(late, 88, 176, state(hill, 15), 80, 112, 88, 16);
    put_frame(late, 176, 144, state(hill, 16), 80, 112, 88, 16);
    put_frame(early, 176, 48, state(hill, 17), 80, 56, 88, 56);
    put_frame(late, 176, 176, state(hill, 18), 80, 112, 88, 16);
    put_frame(early, 88, 128, state(hill, 19), 80, 56, 88, 72);
    put_frame(early, 176, 104, state(hill, 20), 80, 32, 88, 96);
    put_frame(early, 88, 32, state(hill, FINAL_STAGE), 80, 32, 88, 96);
    return {{background}, {early}, {late}};
}

}  // namespace picture_art
