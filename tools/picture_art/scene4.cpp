// Scene 4, the statue wakes: in a sunlit grove the stone figure of a maiden comes to life. Colour
// rises into her face, then her eyes open and her hair darkens, her robe takes its red, she
// lifts her hands to a light that comes down to her and a flame springs up between them.
//
// Colours (fourth scene palette): 5, 4 and 3 the morning sky from the zenith down, 2 the sun,
// 1 the far hills, 8 and 9 the trees and grass, 11 and 10 bark, 13 and 6 stone, 7 the maiden's
// face, 15 and 14 her red robe, 12 and 11 the gold of her sash and of the flame, 2 the flame's
// core and the sparks of the waking. The sun stands to the upper right; lit sides face it.
#include <cmath>

#include "scenes.h"

namespace picture_art {

namespace {

constexpr double CENTRE = 124;

enum class Arms { folded, chin, cheek, overhead, together };

enum class Light { none, glint, orb };

struct Maiden {
    int face = 0;        // 0 stone, 1 colour up to the cheeks, 2 the whole face
    bool awake = false;  // eyes open, hair dark
    bool alive_body = false;
    Arms arms = Arms::folded;
    bool spark = false;
    int flame = -1;  // -1 none, 0 just lit, 1..3 flickering
    bool sparkles = false;
    Light light = Light::none;  // the light that comes down above her head
};

void draw_grove(Canvas& c) {
    constexpr uint8_t sky[] = {5, 5, 4, 3};
    c.vertical_gradient(0, 150, sky);
    c.fill_ellipse(206, 34, 15, 15, solid(3));
    c.fill_ellipse(206, 34, 11, 11, solid(2));
    // Far hills in the haze behind the grove.
    for (int x = 0; x < VIEW_WIDTH; ++x) {
        const int top = 128 + static_cast<int>(6 * std::sin(x / 27.0 + 1) + 3 * std::sin(x / 11.0));
        for (int y = top; y < 160; ++y) c.set(x, y, 1);
    }
    for (int x = 0; x < VIEW_WIDTH; ++x) {
        const int top = 150 + static_cast<int>(4 * std::sin(x / 19.0));
        for (int y = top; y < VIEW_HEIGHT; ++y)
            c.set(x, y, y < top + 2 ? 9 : (y < top + 10 && (x * 3 + y * 5) % 11 < 2 ? 9 : 8));
    }
    // Trees: brown trunks and round crowns at both sides, framing the statue, lit from the
    // upper right.
    const double crowns[][4] = {{14, 40, 30, 36},  {44, 80, 22, 26},   {8, 120, 20, 30},
                                {238, 70, 28, 36}, {218, 118, 20, 28}, {250, 140, 14, 18}};
    for (const auto& t : crowns) {
        const int trunk_x = static_cast<int>(t[0] - 3), trunk_y = static_cast<int>(t[1]);
        c.fill_rect(trunk_x, trunk_y, 7, 170 - trunk_y, solid(11));
        c.fill_rect(trunk_x, trunk_y, 2, 170 - trunk_y, solid(10));
        c.fill_ellipse(t[0], t[1], t[2], t[3], solid(8));
        // Clumps of leaves catch the sun on the crown's upper right.
        const double clumps[][3] = {
            {0.35, -0.4, 0.42}, {0.62, 0.0, 0.25}, {0.0, -0.7, 0.25}, {-0.3, -0.35, 0.2}};
        for (const auto& k : clumps)
            c.fill_ellipse(t[0] + k[0] * t[2], t[1] + k[1] * t[3], t[2] * k[2], t[3] * k[2] * 0.8,
                           solid(9));
    }
    // Stone lanterns either side.
    for (double x : {58.0, 190.0}) {
        c.fill_rect(static_cast<int>(x - 3), 150, 7, 22, solid(6));
        c.fill_rect(static_cast<int>(x - 7), 140, 15, 10, solid(6));
        c.fill_rect(static_cast<int>(x - 4), 143, 9, 5, solid(12));
        const Point roof[] = {{x - 11, 141}, {x, 132}, {x + 11, 141}};
        c.fill_polygon(roof, solid(13));
        c.fill_rect(static_cast<int>(x - 3), 150, 2, 22, solid(13));
    }
    // The pedestal.
    c.fill_rect(86, 160, 76, 8, solid(6));
    c.fill_rect(82, 168, 84, 10, solid(13));
    c.fill_rect(86, 160, 76, 1, solid(3));
    c.fill_rect(82, 168, 84, 1, solid(6));
}

void draw_arm(Canvas& c, Point shoulder, Point elbow, Point hand, const Ink& sleeve,
              const Ink& skin) {
    c.line(shoulder, elbow, 6, sleeve);
    c.line(elbow, hand, 4, sleeve);
    c.fill_ellipse(hand.x, hand.y, 2.5, 2.5, skin);
}

Point hand_position(Arms arms, bool left) {
    const double side = left ? -1 : 1;
    switch (arms) {
        case Arms::chin:
            return {CENTRE + side * 12, 76};
        case Arms::cheek:
            return {CENTRE + side * 15, 56};
        case Arms::overhead:
            return {CENTRE + side * 8, 38};
        case Arms::together:
            return {CENTRE - 3.5 + side * 3.5, 35};
        case Arms::folded:
            break;
    }
    return {CENTRE + side * 4, 114};
}

void draw_maiden(Canvas& c, const Maiden& m) {
    const Ink robe = solid(m.alive_body ? 15 : 6);
    const Ink fold = solid(m.alive_body ? 14 : 13);
    const Ink sash = solid(m.alive_body ? 12 : 13);
    // Colour rises from the neck: at the first step it reaches the cheeks.
    const Ink skin =
        m.face == 2   ? solid(7)
        : m.face == 1 ? Ink([](int x, int y) -> uint8_t { return y >= 69 + (x / 2) % 2 ? 7 : 6; })
                      : solid(6);
    const Ink hair = solid(m.awake ? 0 : 13);
    const Ink hand_skin = solid(m.alive_body ? 7 : 6);

    const Point body[] = {{112, 86}, {136, 86}, {144, 118}, {150, 158}, {98, 158}, {104, 118}};
    c.fill_polygon(body, robe);
    // The side away from the sun in the robe's shadow tone.
    const Point shade[] = {{112, 86}, {116, 86}, {110, 118}, {106, 158}, {98, 158}, {104, 118}};
    c.fill_polygon(shade, fold);
    c.line({124, 120}, {118, 158}, 1, fold);
    c.line({132, 122}, {140, 158}, 1, fold);
    c.fill_rect(103, 106, 42, 11, sash);
    c.fill_rect(103, 109, 42, 1, solid(m.alive_body ? 11 : 6));
    c.line({124, 86}, {116, 104}, 2, solid(m.alive_body ? 7 : 13));  // collar
    c.line({124, 86}, {132, 104}, 2, solid(m.alive_body ? 7 : 13));
    c.fill_rect(120, 76, 9, 11, skin);  // neck

    if (m.arms == Arms::folded) {
        for (bool left : {true, false}) {
            const double side = left ? -1 : 1;
            const Point sleeve[] = {{CENTRE + side * 12, 88},
                                    {CENTRE + side * 24, 96},
                                    {CENTRE + side * 28, 140},
                                    {CENTRE + side * 16, 142},
                                    {CENTRE + side * 14, 112}};
            c.fill_polygon(sleeve, robe);
            c.line({CENTRE + side * 25, 100}, {CENTRE + side * 26, 138}, 1, fold);
            c.line({CENTRE + side * 18, 112}, hand_position(m.arms, left), 4, robe);
        }
        c.fill_ellipse(CENTRE, 114, 5, 3, hand_skin);
    } else {
        for (bool left : {true, false}) {
            const double side = left ? -1 : 1;
            const Point shoulder{CENTRE + side * 12, 90}, elbow{CENTRE + side * 24, 84};
            // The long sleeve hangs from the raised elbow.
            const Point sleeve[] = {{elbow.x - 5, elbow.y - 3},
                                    {elbow.x + 5, elbow.y - 2},
                                    {elbow.x + side * 4, elbow.y + 26},
                                    {elbow.x - side * 6, elbow.y + 22}};
            c.fill_polygon(sleeve, robe);
            c.line({elbow.x + side * 2, elbow.y + 4}, {elbow.x, elbow.y + 22}, 1, fold);
            draw_arm(c, shoulder, elbow, hand_position(m.arms, left), robe, hand_skin);
        }
    }

    // Head and hair.
    c.fill_ellipse(CENTRE + 0.5, 50, 7, 5, hair);          // knot
    c.fill_rect(114, 49, 21, 1, solid(m.awake ? 12 : 6));  // hairpin
    c.fill_ellipse(CENTRE + 0.5, 66, 10, 11, hair);
    c.fill_ellipse(CENTRE + 0.5, 68, 7.5, 9, skin);
    c.fill_rect(115, 60, 19, 3, hair);  // fringe
    c.fill_rect(114, 62, 3, 20, hair);  // side locks
    c.fill_rect(132, 62, 3, 20, hair);
    const Ink eye = solid(m.face > 0 ? 0 : 13);
    for (int x : {118, 127}) {
        if (!m.awake) {
            c.fill_rect(x, 67, 4, 1, eye);
            continue;
        }
        c.fill_rect(x - 1, 62, 5, 1, hair);  // brows lift
        c.fill_rect(x, 65, 4, 3, eye);
        c.fill_rect(x + (x < CENTRE ? 2 : 1), 65, 1, 1, solid(2));    // the light in her eyes
        c.fill_rect(x + (x < CENTRE ? -1 : 3), 70, 2, 1, solid(14));  // a blush
    }
    c.fill_rect(123, 73, 3, 1, solid(m.face > 0 ? 15 : 13));  // lips

    switch (m.light) {
        case Light::glint:
            c.fill_rect(119, 16, 1, 6, solid(2));
            c.fill_rect(116, 18, 7, 2, solid(2));
            c.fill_rect(119, 18, 1, 2, solid(12));
            break;
        case Light::orb:
            c.fill_ellipse(119.5, 18.8, 7.5, 3, solid(12));
            c.fill_ellipse(119.5, 18.8, 4.5, 2, solid(2));
            break;
        case Light::none:
            break;
    }
    if (m.spark) {
        c.line({120.5, 24}, {120.5, 32}, 1, solid(2));
        c.line({116.5, 28}, {124.5, 28}, 1, solid(2));
        c.set(118, 26, 12), c.set(123, 26, 12), c.set(118, 30, 12), c.set(123, 30, 12);
    }
    if (m.flame >= 0) {
        // Each flicker is a different shape, with a tongue of flame breaking off above it.
        const double heights[] = {12, 28, 19, 32};
        const double sways[] = {0, -3.5, 3, 0.5};
        const double widths[] = {6, 5, 7, 4.5};
        const double h = heights[m.flame], sway = sways[m.flame], w = widths[m.flame];
        const Point outer[] = {{120.5 - w, 32},       {120.5 - w + 1, 25}, {120.5 + sway, 32 - h},
                               {120.5 + w - 1.5, 25}, {120.5 + w, 32},     {120.5, 35}};
        c.fill_polygon(outer, solid(15));
        const Point middle[] = {{120.5 - w + 2, 32},
                                {120.5 + sway * 0.7, 32 - h * 0.72},
                                {120.5 + w - 2, 32},
                                {120.5, 34}};
        c.fill_polygon(middle, solid(12));
        c.fill_ellipse(120.5 + sway * 0.3, 31 - h * 0.15, 2, 2.5 + h * 0.08, solid(2));
        if (m.flame > 0)
            c.fill_ellipse(120.5 - sway * 0.8, 26 - h, 1.5, 2.5, solid(m.flame == 2 ? 12 : 15));
    }
    if (m.sparkles) {
        const int points[][2] = {{90, 18},  {150, 26},  {107, 29}, {140, 19}, {97, 36},
                                 {162, 34}, {104, 46},  {146, 50}, {92, 66},  {156, 74},
                                 {96, 96},  {152, 104}, {86, 132}, {160, 140}};
        for (const auto& p : points) {
            c.set(p[0], p[1], 2);
            c.set(p[0] - 1, p[1], 12), c.set(p[0] + 1, p[1], 12);
            c.set(p[0], p[1] - 1, 12), c.set(p[0], p[1] + 1, 12);
        }
    }
}

Canvas state(const Canvas& grove, const Maiden& m) {
    Canvas c = grove;
    draw_maiden(c, m);
    return c;
}

}  // namespace

std::vector<Picture> scene4_pictures() {
    Canvas grove(VIEW_WIDTH, VIEW_HEIGHT);
    draw_grove(grove);
    Canvas frames(280, 200);
    // Life comes to the face first: colour rises to the cheeks, fills the face, then her eyes
    // open and her hair darkens.
    const int face_x[] = {120, 144, 96};
    const Maiden faces[] = {{1}, {2}, {2, true}};
    for (int k = 0; k < 3; ++k)
        put_frame(frames, face_x[k], 160, state(grove, faces[k]), 112, 48, 24, 40);
    // From here on the sparks of her waking glitter around her.
    Maiden m{2, true, true, Arms::folded, false, -1, true};
    put_frame(frames, 0, 56, state(grove, m), 80, 16, 88, 144);
    m.arms = Arms::chin;
    put_frame(frames, 184, 56, state(grove, m), 80, 16, 88, 144);
    // A light comes down above her head and twinkles while she reaches up to it.
    m.arms = Arms::cheek;
    m.light = Light::glint;
    const Canvas cheek = state(grove, m);
    put_frame(frames, 96, 0, cheek, 80, 64, 88, 16);
    put_frame(frames, 0, 0, cheek, 104, 16, 40, 56);
    m.arms = Arms::overhead;
    put_frame(frames, 48, 0, state(grove, m), 104, 16, 40, 56);
    m.arms = Arms::together;
    m.light = Light::orb;
    m.spark = true;
    put_frame(frames, 184, 0, state(grove, m), 112, 16, 24, 56);
    m.spark = false;
    m.flame = 0;
    put_frame(frames, 96, 16, state(grove, m), 80, 16, 88, 56);
    // The light becomes the flame.
    m.light = Light::none;
    for (int k = 1; k <= 3; ++k) {
        m.flame = k;
        put_frame(frames, 192 + 24 * k, 0, state(grove, m), 112, 16, 16, 56);
    }
    // Before she wakes she is a statue on her pedestal.
    return {{state(grove, {})}, {frames}};
}

}  // namespace picture_art
