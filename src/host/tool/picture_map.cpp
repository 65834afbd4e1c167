/*
 * Paints one picture at twice its size into an RGBA image, with a title above it and a legend
 * beneath. The cut areas, or the whole draws when there are none, become two lists: boxes to
 * outline on the picture and legend lines to print below it. The lists and the title settle the
 * canvas size, so they must be complete before the Canvas is made. Pixels, outlines, tags and
 * legend are then painted in that order, later ones covering earlier ones. Box positions stay in
 * logical screen coordinates until two small lambdas turn them into canvas pixels.
 */
#include "host/tool/picture_map.h"

#include <algorithm>
#include <string>

#include "host/common/player_display.h"
#include "machine/render.h"
#include "system/assets/picture_file.h"
#include "system/display/primitives.h"
#include "system/text/cards.h"

namespace host {

namespace {

// Both the enlargement and the thickness of an outline, so an outline is one picture pixel thick.
constexpr int SCALE = 2;
constexpr int MARGIN = 8;
constexpr int LINE = 12;
constexpr int GLYPH = OverlayFont::GLYPH_SIZE;

uint32_t rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return machine::pack_rgba(red, green, blue);
}

const uint32_t BACKDROP = rgb(32, 32, 40);
const uint32_t INK = rgb(235, 235, 235);
const uint32_t TAG_GROUND = rgb(0, 0, 0);
// Taken in turn and reused from the start: a ninth area gets the first colour again, and only its
// number tells the two apart.
const uint32_t OUTLINES[] = {rgb(255, 80, 80),  rgb(80, 230, 80),   rgb(90, 170, 255),
                             rgb(255, 225, 60), rgb(255, 120, 255), rgb(80, 235, 235),
                             rgb(255, 165, 60), rgb(185, 145, 255)};

// The logical view every scene shows, and the band the captions of scene 1 are drawn in.
struct Box {
    int x, y, width, height;
};
constexpr Box VIEW{0, 0, VIEW_WIDTH, machine::SCREEN_HEIGHT};
constexpr Box CAPTION_BAND{0, CAPTION_BAND_TOP, VIEW_WIDTH, CAPTION_BAND_HEIGHT};

std::string pair_text(int a, int b, char between) {
    return std::to_string(a) + between + std::to_string(b);
}

// Owns the pixels but only refers to the font, so the font must outlive it.
class Canvas {
  public:
    Canvas(int width, int height, const OverlayFont& font)
        : image_{width, height,
                 std::vector<uint32_t>(static_cast<size_t>(width) * height, BACKDROP)},
          font_(font) {}

    // Clips to the image, because a box may reach past the picture on any side: with x0 = -3 and a
    // width of 5, only columns 0 and 1 are painted. Outlines rely on this, as they pass their
    // positions unchecked.
    void fill(int x0, int y0, int width, int height, uint32_t colour) {
        for (int y = std::max(y0, 0); y < std::min(y0 + height, image_.height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x0 + width, image_.width); ++x)
                image_.pixels[static_cast<size_t>(y) * image_.width + x] = colour;
        }
    }
    // A frame `thickness` wide just inside the box.
    void outline(int x, int y, int width, int height, int thickness, uint32_t colour) {
        fill(x, y, width, thickness, colour);
        fill(x, y + height - thickness, width, thickness, colour);
        fill(x, y, thickness, height, colour);
        fill(x + width - thickness, y, thickness, height, colour);
    }
    void text(int x, int y, const std::string& text, uint32_t colour) {
        RgbaImage view{image_.pixels, image_.width, image_.height, image_.width};
        font_.draw(view, x, y, text, 1, colour, TAG_GROUND);
    }
    // Moves the pixels out and leaves the width and height behind, so nothing may be drawn on the
    // canvas afterwards.
    MapImage take() { return std::move(image_); }

  private:
    MapImage image_;
    const OverlayFont& font_;
};

// Needs at least one cut, since it reads the first and last without a check.
std::string cuts_text(const CutArea& area) {
    const Cut& first = area.cuts.front();
    const Cut& last = area.cuts.back();
    std::string text;
    if (area.cuts.size() == 1) {
        text = "frame " + std::to_string(first.frame) + " at " + clock_text(first.at);
    } else {
        // The range is read off the two ends without a search for the smallest and largest, so it
        // is right only when the cuts are in order of frame and time.
        text = std::to_string(area.cuts.size()) + " frames, " + std::to_string(first.frame) +
               " to " + std::to_string(last.frame) + ", " + clock_text(first.at) + " to " +
               clock_text(last.at);
    }
    // With cuts that land in different places only the first target is printed, and "first onto"
    // tells the reader that there are others.
    bool one_place = std::all_of(area.cuts.begin(), area.cuts.end(), [&](const Cut& cut) {
        return cut.to_x == first.to_x && cut.to_y == first.to_y;
    });
    text += one_place ? ", onto " : ", first onto ";
    return text + pair_text(first.to_x, first.to_y, ',');
}

std::string drawn_text(const PictureUse& use) {
    std::string text = "drawn whole at";
    for (size_t i = 0; i < use.drawn_whole.size(); ++i)
        text += (i == 0 ? " " : ", ") + clock_text(use.drawn_whole[i]);
    return text;
}

// One line beneath the picture. The tag repeats the one on its box, and is empty for a line that
// has no box.
struct Legend {
    std::string tag;
    std::string text;
    uint32_t colour;
};

}  // namespace

// The index is not checked: it must be at least 0 and below PICTURE_COUNT.
const char* picture_role(int index) {
    static constexpr const char* ROLES[PICTURE_COUNT] = {"scene 1 background",
                                                         "scene 1 frame picture",
                                                         "scene 1 frame picture",
                                                         "scene 2 background",
                                                         "scene 2, drawn whole over op2001.scr",
                                                         "scene 3 background",
                                                         "scene 3 frame picture",
                                                         "scene 4 background",
                                                         "scene 4 frame picture",
                                                         "scene 5 background",
                                                         "scene 5 frame picture",
                                                         "scene 5 frame picture"};
    return ROLES[index];
}

MapImage draw_picture_map(int index, const Picture& picture, const DacPalette& palette,
                          const PictureUse& use, const OverlayFont& font) {
    // Each byte of a row stands for eight pixels, so 40 bytes make a width of 320.
    const int width = picture.row_bytes * 8;
    const int height = picture.rows;
    // Takes off the picture's origin before enlarging: with an origin of 4, logical x 10 lands at
    // 8 + (10 - 4) * 2 = 20.
    auto screen_x = [&](int logical_x) { return MARGIN + (logical_x - picture.origin_x) * SCALE; };
    const int top = MARGIN + 2 * LINE;
    auto screen_y = [&](int logical_y) { return top + (logical_y - picture.origin_y) * SCALE; };

    std::vector<Legend> legend;
    std::vector<std::pair<Box, Legend>> boxes;
    for (size_t i = 0; i < use.areas.size(); ++i) {
        const CutArea& area = use.areas[i];
        // The first area, if 64 by 48 at 16,8, gets the tag "1" and a text that starts "64x48 from
        // 16,8: ".
        Legend line{std::to_string(i + 1),
                    pair_text(area.width, area.height, 'x') + " from " +
                        pair_text(area.x, area.y, ',') + ": " + cuts_text(area),
                    OUTLINES[i % std::size(OUTLINES)]};
        boxes.push_back({{area.x, area.y, area.width, area.height}, line});
        legend.push_back(line);
    }
    if (use.areas.empty()) {
        legend.push_back({"", drawn_text(use), INK});
        // A picture wholly within the view needs no V box. One 320 wide at 0,0 ends at 320, past
        // the view's 256, and gets one.
        const bool inside_view = picture.origin_x >= VIEW.x && picture.origin_y >= VIEW.y &&
                                 picture.origin_x + width <= VIEW.x + VIEW.width &&
                                 picture.origin_y + height <= VIEW.y + VIEW.height;
        if (!inside_view) {
            Legend line{"V", "the screen's view, 256x200 from 0,0", INK};
            boxes.push_back({VIEW, line});
            legend.push_back(line);
        }
        if (index == 0) {
            // The sizes in this text and in the V line are typed out, while the boxes come from
            // constants, so a change to one needs the same change to the other.
            Legend line{"C",
                        "the caption band, 256x32 from 0,166: colour 0 here, or the captions "
                        "will not read",
                        OUTLINES[2]};
            boxes.push_back({CAPTION_BAND, line});
            legend.push_back(line);
        }
    }

    const std::string title = std::string(picture_names[index]) + "  " + picture_role(index) +
                              "  " + pair_text(width, height, 'x') + " at " +
                              pair_text(picture.origin_x, picture.origin_y, ',');
    size_t widest = title.size();
    // The 4 allows for a tag of two characters and the two-glyph gap after it, matching where the
    // legend text starts below.
    for (const Legend& line : legend) widest = std::max(widest, 4 + line.text.size());
    const int canvas_width = std::max(width * SCALE, static_cast<int>(widest) * GLYPH) + 2 * MARGIN;
    // Must add up to what is painted further down: 200 rows and three legend lines give 32 + 400 +
    // 6 + 36 + 8 = 482.
    const int canvas_height =
        top + height * SCALE + LINE / 2 + static_cast<int>(legend.size()) * LINE + MARGIN;
    Canvas canvas(canvas_width, canvas_height, font);
    canvas.text(MARGIN, MARGIN, title, INK);

    const std::vector<uint8_t> values = picture_values(picture);
    // The sixteen colours are worked out once, not per pixel, and the & 15 below keeps each value
    // within this table.
    uint32_t colours[16];
    for (int entry = 0; entry < 16; ++entry) {
        colours[entry] = machine::rgba_of(machine::colour_in_block(palette, entry));
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            canvas.fill(MARGIN + x * SCALE, top + y * SCALE, SCALE, SCALE,
                        colours[values[static_cast<size_t>(y) * width + x] & 15]);
        }
    }

    // Outlines first, then every tag over them, each moved right off the tags before it.
    for (const auto& [box, line] : boxes)
        canvas.outline(screen_x(box.x), screen_y(box.y), box.width * SCALE, box.height * SCALE,
                       SCALE, line.colour);
    // Holds the tags already placed, in their final positions, for the overlap test.
    std::vector<Box> tags;
    for (const auto& [box, line] : boxes) {
        // Starts inside the outline's corner so that the outline stays visible. The extra 2 leaves
        // a pixel of ground on each side of the glyphs.
        Box tag{screen_x(box.x) + SCALE, screen_y(box.y) + SCALE,
                static_cast<int>(line.tag.size()) * GLYPH + 2, GLYPH + 2};
        // Tags that merely touch do not overlap, so a tag moved by its own width can sit right
        // beside an equal one: two areas with the same corner show "1" and "2" side by side. The
        // tag is captured by reference, so each test sees its latest position.
        auto overlaps = [&](const Box& other) {
            return tag.x < other.x + other.width && other.x < tag.x + tag.width &&
                   tag.y < other.y + other.height && other.y < tag.y + tag.height;
        };
        while (std::any_of(tags.begin(), tags.end(), overlaps)) tag.x += tag.width;
        tags.push_back(tag);
        canvas.fill(tag.x, tag.y, tag.width, tag.height, TAG_GROUND);
        canvas.text(tag.x + 1, tag.y + 1, line.tag, line.colour);
    }

    int y = top + height * SCALE + LINE / 2;
    // The texts line up behind the longest tag: with tags up to "12" they all start four glyphs
    // in.
    size_t tag_column = 0;
    for (const Legend& line : legend) tag_column = std::max(tag_column, line.tag.size());
    for (const Legend& line : legend) {
        canvas.text(MARGIN, y, line.tag, line.colour);
        canvas.text(MARGIN + static_cast<int>(tag_column + 2) * GLYPH, y, line.text, INK);
        y += LINE;
    }
    return canvas.take();
}

}  // namespace host
