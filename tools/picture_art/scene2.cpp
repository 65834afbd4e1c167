// Scene 2, a new day: the crane flies over golden fields, past a farmhouse under a clear sky.
//
// Colours (second scene palette): 5, 4 and 3 the sky from the zenith to the horizon, 2 and 8
// the sun and the clouds, 7 the far mountains, 6 and 9 trees and hedges, 9 to 14 the ripening
// fields, 1 earth and paths, 15 stone and shadow.
//
// Picture 4 is the crane: a rectangle cut from the finished drawing and drawn over picture 3,
// the same drawing without the bird, so nothing around the bird changes.
#include <cmath>

#include "crane.h"
#include "scenes.h"

namespace picture_art {

namespace {

constexpr int HORIZON = 96;

void draw_cloud(Canvas& c, double x, double y, double s) {
    c.fill_ellipse(x, y + 3 * s, 16 * s, 4 * s, solid(3));
    c.fill_ellipse(x - 7 * s, y, 7 * s, 5 * s, solid(2));
    c.fill_ellipse(x + 3 * s, y - 2 * s, 8 * s, 6 * s, solid(2));
    c.fill_ellipse(x + 11 * s, y + 1 * s, 6 * s, 4 * s, solid(2));
    c.fill_rect(static_cast<int>(x - 14 * s), static_cast<int>(y + 4 * s), static_cast<int>(28 * s),
                1, solid(3));
}

void draw_tree(Canvas& c, double x, double base, double h) {
    c.line({x, base}, {x, base - h * 0.5}, std::max(1.0, h * 0.12), solid(1));
    c.fill_ellipse(x, base - h * 0.65, h * 0.32, h * 0.4, solid(6));
    c.fill_ellipse(x + h * 0.1, base - h * 0.76, h * 0.18, h * 0.2, mix(6, 9, 8));  // sunlit side
}

void draw_land(Canvas& c) {
    constexpr uint8_t sky[] = {5, 5, 4, 4, 3};
    c.vertical_gradient(0, HORIZON, sky);
    c.fill_ellipse(206, 28, 14, 14, mix(3, 8, 8));
    c.fill_ellipse(206, 28, 11, 11, solid(8));
    c.fill_ellipse(206, 28, 7, 7, solid(2));
    draw_cloud(c, 60, 26, 1.2);
    draw_cloud(c, 110, 40, 0.8);
    draw_cloud(c, 236, 60, 0.6);
    // Far mountains with snow on the highest.
    const Point far[] = {{0, 90},   {22, 74},  {40, 80},   {66, 62},  {84, 72},
                         {104, 66}, {128, 82}, {150, 76},  {176, 86}, {200, 78},
                         {228, 88}, {256, 80}, {256, 100}, {0, 100}};
    c.fill_polygon(far, solid(7));
    const Point snow[] = {{58, 67}, {66, 62}, {75, 67}, {70, 69}, {66, 66}, {62, 69}};
    c.fill_polygon(snow, solid(3));
    const Point snow2[] = {{99, 69}, {104, 66}, {110, 69}, {104, 70}};
    c.fill_polygon(snow2, solid(3));
    // Rolling fields, lighter and warmer towards the viewer.
    constexpr uint8_t fields[] = {9, 10, 11, 12, 14};
    for (int y = 88; y < VIEW_HEIGHT; ++y)
        for (int x = 0; x < VIEW_WIDTH; ++x) {
            const double ridge = 94 + 5 * std::sin(x / 37.0) + 3 * std::sin(x / 13.0 + 1);
            if (y < ridge) continue;
            const double t = (y - ridge) / (VIEW_HEIGHT - ridge);
            uint8_t colour = gradient_colour(fields, std::pow(t, 0.7), x, y);
            // Furrows run towards the viewer and spread apart as they come nearer.
            const double spread = (x - 128) / (0.25 + t * 1.6);
            if (std::fmod(std::abs(spread) + 400, 22) < 1.6 + t * 3) colour = t < 0.5 ? 10 : 11;
            c.set(x, y, colour);
        }
    // Hedges and trees on the far edge of the fields.
    for (int x = 8; x < 256; x += 27)
        draw_tree(c, x + (x % 5), 99 + 4 * std::sin(x / 37.0), 12 + x % 9);
    // A path from the front to the farm.
    for (int y = 100; y < VIEW_HEIGHT; ++y) {
        const double t = (y - 100.0) / 100;
        const double centre = 92 + 60 * t * t + 10 * std::sin(t * 5);
        const double half = 1.5 + 14 * t;
        c.fill_rect(static_cast<int>(centre - half), y, static_cast<int>(2 * half), 1,
                    mix(1, 15, y % 5 == 0 ? 6 : 2));
    }
}

void draw_farmhouse(Canvas& c) {
    c.fill_rect(70, 92, 36, 16, solid(2));  // walls
    c.fill_rect(70, 104, 36, 4, solid(15));
    const Point roof[] = {{64, 93}, {78, 78}, {98, 78}, {112, 93}};
    c.fill_polygon(roof, solid(10));
    for (int x = 66; x < 112; x += 3) c.line({x + 0.0, 93.0}, {x * 0.65 + 33.0, 80.0}, 1, solid(1));
    c.fill_rect(76, 78, 24, 2, solid(1));
    c.fill_rect(84, 97, 7, 11, solid(0));  // door
    c.fill_rect(74, 96, 6, 5, solid(7));   // windows
    c.fill_rect(96, 96, 6, 5, solid(7));
    c.line({92, 78}, {92, 72}, 2, solid(15));  // chimney smoke
    c.curve({92, 70}, {97, 62}, {90, 54}, 3, 1, mix(3, 2, 8));
    draw_tree(c, 118, 108, 26);
    draw_tree(c, 58, 106, 20);
}

// The crane in the morning sun, wings raised at the top of the beat. Entry 1, the warmest
// colour the palette has, serves as its crown.
void draw_crane(Canvas& c) {
    draw_flying_crane(c, {{166, 63}, 1.2, 42, true, 0.3}, {2, 3, 0, 0, 0, 15, 1});
}

}  // namespace

std::vector<Picture> scene2_pictures() {
    Canvas land(VIEW_WIDTH, VIEW_HEIGHT);
    draw_land(land);
    draw_farmhouse(land);
    Canvas with_crane = land;
    draw_crane(with_crane);
    constexpr int BIRD_X = 128, BIRD_Y = 32, BIRD_W = 88, BIRD_H = 48;
    Canvas bird(BIRD_W, BIRD_H);
    put_frame(bird, 0, 0, with_crane, BIRD_X, BIRD_Y, BIRD_W, BIRD_H);
    return {{land}, {bird, BIRD_X, BIRD_Y}};
}

}  // namespace picture_art
