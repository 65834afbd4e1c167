// Scene 4, the statue wakes: in a moonlit grove the stone figure of a maiden opens her eyes,
// her colours come, she lifts her hands above her head and a flame springs up between them,
// flickering in the night air.
//
// Colours (fourth scene palette): 1 and 5 the night sky, 7 the moon and the maiden's white
// face, 8 and 9 the trees, 13 and 6 stone and ground, 15 and 14 her red robe, 12 and 11 the
// gold of her sash and of the flame, 2 the flame's core and the sparks of the waking.
#include <cmath>

#include "scenes.h"

namespace picture_art {

namespace {

constexpr double CENTRE = 124;

enum class Arms { folded, chin, cheek, overhead, together };

struct Maiden {
    bool alive_face = false;
    bool alive_body = false;
    int eyes = 0;  // 0 closed, 1 half open, 2 open
    Arms arms = Arms::folded;
    bool spark = false;
    int flame = -1;  // -1 none, 0 just lit, 1..3 flickering
    bool sparkles = false;
};

void draw_grove(Canvas& c) {
    constexpr uint8_t sky[] = {1, 1, 5};
    c.vertical_gradient(0, 150, sky);
    c.fill_ellipse(206, 34, 16, 16, mix(5, 3, 6));
    c.fill_ellipse(206, 34, 11, 11, solid(7));
    c.fill_ellipse(202, 31, 3, 2, solid(3));
    for (int x = 0; x < VIEW_WIDTH; ++x) {
        const int top = 150 + static_cast<int>(4 * std::sin(x / 19.0));
        for (int y = top; y < VIEW_HEIGHT; ++y)
            c.set(x, y, y < top + 3 ? 8 : (dither_on(x, y, (y - top) / 3) ? 13 : 8));
    }
    // Trees: dark trunks and round crowns at both sides, framing the statue.
    const double crowns[][4] = {{14, 40, 30, 36},  {44, 80, 22, 26},   {8, 120, 20, 30},
                                {238, 70, 28, 36}, {218, 118, 20, 28}, {250, 140, 14, 18}};
    for (const auto& t : crowns) {
        c.fill_rect(static_cast<int>(t[0] - 3), static_cast<int>(t[1]), 7,
                    170 - static_cast<int>(t[1]), solid(13));
        c.fill_ellipse(t[0], t[1], t[2], t[3], solid(8));
        c.fill_ellipse(t[0] + t[2] * 0.3, t[1] - t[3] * 0.3, t[2] * 0.45, t[3] * 0.4, mix(8, 9, 5));
    }
    // Stone lanterns either side.
    for (double x : {58.0, 190.0}) {
        c.fill_rect(static_cast<int>(x - 3), 150, 7, 22, solid(6));
        c.fill_rect(static_cast<int>(x - 7), 140, 15, 10, solid(6));
        c.fill_rect(static_cast<int>(x - 4), 143, 9, 5, solid(12));
        const Point roof[] = {{x - 11, 141}, {x, 132}, {x + 11, 141}};
        c.fill_polygon(roof, solid(13));
        c.fill_rect(static_cast<int>(x + 2), 150, 2, 22, solid(13));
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
    const Ink skin = solid(m.alive_face ? 7 : 6);
    const Ink hair = solid(m.alive_face ? 0 : 13);
    const Ink hand_skin = solid(m.alive_body ? 7 : 6);

    const Point body[] = {{112, 86}, {136, 86}, {144, 118}, {150, 158}, {98, 158}, {104, 118}};
    c.fill_polygon(body, robe);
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
    c.fill_ellipse(CENTRE + 0.5, 50, 7, 5, hair);               // knot
    c.fill_rect(114, 49, 21, 1, solid(m.alive_face ? 12 : 6));  // hairpin
    c.fill_ellipse(CENTRE + 0.5, 66, 10, 11, hair);
    c.fill_ellipse(CENTRE + 0.5, 68, 7.5, 9, skin);
    c.fill_rect(115, 60, 19, 3, hair);  // fringe
    c.fill_rect(114, 62, 3, 20, hair);  // side locks
    c.fill_rect(132, 62, 3, 20, hair);
    const Ink eye = solid(m.alive_face ? 0 : 13);
    for (int x : {118, 127}) {
        if (m.eyes == 0) {
            c.fill_rect(x, 67, 4, 1, eye);
        } else {
            c.fill_rect(x - 1, 63 - m.eyes, 5, 1, eye);  // brows lift
            c.fill_rect(x, 66 - m.eyes, 4, 1 + m.eyes, eye);
            if (m.eyes == 2) {
                c.set(x + 1, 65, 2);
                c.set(x + (x < CENTRE ? -1 : 4), 71, 14);  // a blush
            }
        }
    }
    c.fill_rect(123, 73, 3, 1, solid(m.alive_face ? 15 : 13));  // lips

    if (m.spark) {
        c.line({120.5, 24}, {120.5, 32}, 1, solid(2));
        c.line({116.5, 28}, {124.5, 28}, 1, solid(2));
        c.set(118, 26, 12), c.set(123, 26, 12), c.set(118, 30, 12), c.set(123, 30, 12);
    }
    if (m.flame >= 0) {
        const double heights[] = {10, 26, 21, 30};
        const double sways[] = {0, -2.5, 2.5, -0.5};
        const double h = heights[m.flame], sway = sways[m.flame];
        const Point outer[] = {{114.5, 32}, {116, 25},   {120.5 + sway, 32 - h},
                               {125, 25},   {126.5, 32}, {120.5, 35}};
        c.fill_polygon(outer, solid(15));
        const Point middle[] = {
            {116.5, 32}, {120.5 + sway * 0.7, 32 - h * 0.72}, {124.5, 32}, {120.5, 34}};
        c.fill_polygon(middle, solid(12));
        c.fill_ellipse(120.5 + sway * 0.3, 31 - h * 0.15, 2, 2.5 + h * 0.08, solid(2));
        if (m.flame > 0) c.set(static_cast<int>(119 - sway * 2), static_cast<int>(28 - h), 11);
        if (m.flame == 0) {
            // Sparks fly up as the flame catches; the flickering frames leave them behind.
            c.set(117, 18, 2), c.set(124, 17, 12), c.set(121, 20, 11), c.set(115, 21, 12);
        }
    }
    if (m.sparkles) {
        const int points[][2] = {{90, 18},  {150, 20},  {110, 19}, {138, 17}, {100, 21},
                                 {160, 19}, {104, 40},  {146, 48}, {92, 66},  {156, 74},
                                 {96, 96},  {152, 104}, {86, 132}, {160, 140}};
        for (const auto& p : points) {
            c.set(p[0], p[1], 2);
            c.set(p[0] - 1, p[1], 3), c.set(p[0] + 1, p[1], 3);
            c.set(p[0], p[1] - 1, 3), c.set(p[0], p[1] + 1, 3);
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
    // Life comes to the face first: eyes shut, half open, open.
    const int face_x[] = {120, 144, 96};
    for (int eyes = 0; eyes < 3; ++eyes)
        put_frame(frames, face_x[eyes], 160, state(grove, {true, false, eyes}), 112, 48, 24, 40);
    put_frame(frames, 0, 56, state(grove, {true, true, 2, Arms::folded, false, -1, true}), 80, 16,
              88, 144);
    put_frame(frames, 184, 56, state(grove, {true, true, 2, Arms::chin, false, -1, true}), 80, 16,
              88, 144);
    const Canvas cheek = state(grove, {true, true, 2, Arms::cheek});
    put_frame(frames, 96, 0, cheek, 80, 64, 88, 16);
    put_frame(frames, 0, 0, cheek, 104, 16, 40, 56);
    put_frame(frames, 48, 0, state(grove, {true, true, 2, Arms::overhead}), 104, 16, 40, 56);
    put_frame(frames, 184, 0, state(grove, {true, true, 2, Arms::together, true}), 112, 16, 24, 56);
    put_frame(frames, 96, 16, state(grove, {true, true, 2, Arms::together, false, 0}), 80, 16, 88,
              56);
    for (int k = 1; k <= 3; ++k)
        put_frame(frames, 192 + 24 * k, 0, state(grove, {true, true, 2, Arms::together, false, k}),
                  112, 16, 16, 56);
    // Before she wakes she is a statue on her pedestal.
    return {{state(grove, {})}, {frames}};
}

}  // namespace picture_art
