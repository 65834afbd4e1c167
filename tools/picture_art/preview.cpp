// preview-pictures DATA_DIR OUT_DIR [FONT_TXT]: a look at the pictures as the intro shows
// them. Reads the twelve .scr files from DATA_DIR, writes each picture as a PNG in its scene's
// colours, and replays the intro's drawing steps on a 320 x 200 screen of its own to write one
// contact sheet per scene with the moments that matter (captions included when the font
// source is given). A frame that changes fewer than 16 pixels of the screen is reported.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<uint8_t, 3>;
using Palette = std::array<Rgb, 16>;

// Scene palettes, 6-bit components.
const std::vector<Palette> SCENE1 = {{{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {0, 0, 0},
                                       {27, 36, 45},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {36, 27, 0},
                                       {27, 36, 45},
                                       {27, 18, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {9, 0, 0},
                                       {18, 9, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {45, 36, 0},
                                       {27, 36, 45},
                                       {36, 27, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {18, 9, 0},
                                       {27, 18, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {54, 45, 0},
                                       {27, 36, 45},
                                       {45, 36, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {18, 9, 0},
                                       {27, 18, 0},
                                       {36, 27, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {63, 54, 0},
                                       {27, 36, 45},
                                       {54, 45, 0},
                                       {0, 0, 0},
                                       {9, 9, 0},
                                       {27, 18, 0},
                                       {36, 27, 0},
                                       {45, 36, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {63, 63, 0},
                                       {27, 36, 45},
                                       {63, 54, 0},
                                       {9, 9, 0},
                                       {27, 18, 0},
                                       {36, 27, 0},
                                       {45, 36, 0},
                                       {54, 45, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {63, 63, 36},
                                       {27, 36, 45},
                                       {63, 63, 0},
                                       {27, 18, 0},
                                       {36, 27, 0},
                                       {45, 36, 0},
                                       {54, 45, 0},
                                       {63, 54, 0},
                                       {45, 54, 54},
                                       {0, 0, 45}}},
                                     {{{0, 0, 0},
                                       {0, 0, 27},
                                       {63, 63, 63},
                                       {0, 18, 63},
                                       {0, 36, 63},
                                       {0, 45, 63},
                                       {63, 63, 63},
                                       {27, 36, 45},
                                       {63, 63, 27},
                                       {27, 18, 0},
                                       {36, 27, 0},
                                       {45, 36, 0},
                                       {54, 45, 0},
                                       {63, 54, 9},
                                       {45, 54, 54},
                                       {0, 0, 45}}}};
// Scene 2 has one palette because nothing in its replay fades. Entries 12 and 13 hold the same
// colour here, so pixels of those two values look alike in the PNG, although the changed-pixel
// count in blit still tells them apart.
const Palette SCENE2 = {{{0, 0, 0},
                         {45, 27, 9},
                         {63, 63, 63},
                         {45, 63, 63},
                         {0, 63, 63},
                         {0, 54, 63},
                         {18, 27, 0},
                         {0, 18, 36},
                         {63, 63, 27},
                         {27, 27, 0},
                         {36, 27, 0},
                         {45, 36, 0},
                         {54, 45, 0},
                         {54, 45, 0},
                         {63, 54, 0},
                         {36, 36, 36}}};
// Ten steps of one fade, darkest first. The replay picks steps by position (0, 2, 4, 6, 8 and 9)
// and picture PNGs use step 9, so the order and the count must stay. Entries 0, 2, 7 and 8 are the
// same in every step.
const std::vector<Palette> SCENE3 = {{{{0, 0, 0},
                                       {18, 18, 36},
                                       {63, 63, 63},
                                       {18, 18, 36},
                                       {18, 18, 27},
                                       {18, 18, 27},
                                       {18, 18, 36},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {27, 18, 36},
                                       {63, 63, 63},
                                       {36, 18, 36},
                                       {27, 18, 45},
                                       {18, 18, 27},
                                       {18, 18, 36},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {36, 18, 36},
                                       {63, 63, 63},
                                       {54, 36, 54},
                                       {36, 18, 54},
                                       {27, 18, 45},
                                       {45, 27, 45},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {45, 18, 45},
                                       {63, 63, 63},
                                       {54, 27, 54},
                                       {54, 27, 63},
                                       {45, 18, 54},
                                       {45, 18, 45},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {45, 27, 45},
                                       {63, 63, 63},
                                       {54, 36, 54},
                                       {54, 36, 63},
                                       {45, 27, 54},
                                       {45, 18, 45},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {54, 27, 54},
                                       {63, 63, 63},
                                       {54, 45, 54},
                                       {54, 36, 63},
                                       {63, 36, 63},
                                       {54, 27, 54},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {36, 36, 36},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {63, 36, 63},
                                       {63, 63, 63},
                                       {54, 45, 54},
                                       {63, 45, 63},
                                       {63, 54, 63},
                                       {54, 27, 54},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {45, 45, 45},
                                       {36, 36, 36},
                                       {27, 27, 27},
                                       {18, 18, 18},
                                       {9, 9, 9},
                                       {0, 0, 0},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {63, 54, 63},
                                       {63, 63, 63},
                                       {63, 54, 63},
                                       {63, 54, 54},
                                       {63, 63, 63},
                                       {63, 45, 63},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {45, 45, 54},
                                       {36, 36, 45},
                                       {27, 27, 36},
                                       {18, 18, 27},
                                       {9, 9, 18},
                                       {0, 0, 9},
                                       {0, 0, 0}}},
                                     {{{0, 0, 0},
                                       {54, 63, 63},
                                       {63, 63, 63},
                                       {54, 63, 63},
                                       {63, 63, 54},
                                       {63, 63, 63},
                                       {63, 45, 63},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {54, 54, 63},
                                       {45, 45, 56},
                                       {36, 36, 45},
                                       {27, 27, 36},
                                       {18, 18, 27},
                                       {9, 9, 18},
                                       {0, 0, 9}}},
                                     {{{0, 0, 0},
                                       {36, 63, 63},
                                       {63, 63, 63},
                                       {45, 63, 63},
                                       {63, 63, 45},
                                       {63, 63, 63},
                                       {63, 45, 63},
                                       {18, 9, 18},
                                       {0, 27, 63},
                                       {63, 63, 63},
                                       {54, 54, 63},
                                       {45, 45, 54},
                                       {36, 36, 45},
                                       {27, 27, 36},
                                       {18, 18, 27},
                                       {9, 9, 18}}}};
// Entry 2 is full white in this palette as in the others. Caption text relies on that in scene 1,
// since it draws by setting the bit with value 2.
const Palette SCENE4 = {{{0, 0, 0},
                         {9, 27, 63},
                         {63, 63, 63},
                         {45, 63, 63},
                         {27, 63, 63},
                         {0, 54, 63},
                         {36, 45, 54},
                         {54, 63, 53},
                         {0, 36, 0},
                         {0, 63, 0},
                         {36, 9, 9},
                         {54, 27, 0},
                         {63, 45, 0},
                         {18, 27, 27},
                         {36, 0, 0},
                         {63, 0, 0}}};
// Shared by pictures 9, 10 and 11, whose frames land on one another in the replay, so a pixel
// value has to mean the same colour in all three.
const Palette SCENE5 = {{{0, 0, 0},
                         {9, 36, 63},
                         {63, 63, 63},
                         {54, 54, 63},
                         {9, 63, 63},
                         {27, 54, 63},
                         {0, 36, 0},
                         {0, 45, 0},
                         {27, 54, 0},
                         {45, 63, 0},
                         {36, 18, 0},
                         {45, 27, 0},
                         {63, 45, 27},
                         {63, 63, 45},
                         {0, 54, 63},
                         {0, 45, 63}}};

// A decoded .scr file. The origin is the position of the picture's top left pixel in the intro's
// own coordinates, which start 32 pixels in from the left of the screen. Widths are kept in bytes
// because the format stores whole bytes of 8 pixels.
struct Picture {
    int ox = 0, oy = 0, row_bytes = 0, rows = 0;
    std::vector<uint8_t> chunky;  // one pixel value per byte
    // No bounds check: callers keep x below row_bytes * 8 and y below rows, both counted from the
    // picture's own corner and not from its origin.
    int at(int x, int y) const { return chunky[static_cast<std::size_t>(y * row_bytes * 8 + x)]; }
};

// Reads the 8 header bytes, then turns the four bit planes into one value from 0 to 15 per pixel.
// A file that cannot be opened leaves the buffer empty and so fails the first size test, just like
// a truncated one.
bool load(const std::string& path, Picture& p) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), {});
    if (b.size() < 8) return false;
    // Little-endian, low byte first: bytes 0x2c 0x01 give 300. The cast to a signed 16-bit type
    // lets a word with its top bit set come out negative.
    auto word = [&](int i) { return static_cast<int16_t>(b[i] | (b[i + 1] << 8)); };
    p.ox = word(0), p.oy = word(2), p.row_bytes = word(4), p.rows = word(6);
    // The length has to match the header exactly, and this must be settled before decoding,
    // because the loops index the buffer by the header's numbers. A picture of 32 bytes by 200
    // rows needs 8 + 32 * 200 * 4 = 25608 bytes.
    if (b.size() != 8 + static_cast<std::size_t>(p.row_bytes * p.rows * 4)) return false;
    const int w = p.row_bytes * 8;
    // Starts from zero because the loops below only OR bits in; a plane whose bit is clear writes
    // nothing.
    p.chunky.assign(static_cast<std::size_t>(w * p.rows), 0);
    for (int y = 0; y < p.rows; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int x = 0; x < w; ++x) {
                // The planes are interleaved by row: plane 0 of a row, then planes 1, 2 and 3 of
                // the same row, then the next row. With 32 bytes per row, the byte for y = 2,
                // plane 1, x = 10 is at 8 + (2 * 4 + 1) * 32 + 1 = 297.
                const uint8_t byte = b[8 + (y * 4 + plane) * p.row_bytes + x / 8];
                // The highest bit is the leftmost pixel. For x = 10 the mask is 0x80 >> 2 = 0x20,
                // and a set bit in plane 1 adds 2 to the pixel's value.
                if (byte & (0x80 >> (x % 8)))
                    p.chunky[static_cast<std::size_t>(y * w + x)] |= 1 << plane;
            }
    return true;
}

// Holds palette indices and not colours, so one and the same screen can be recorded under several
// palettes, which is how the fades are shown.
struct Screen {
    std::array<uint8_t, 320 * 200> px{};
    uint8_t& at(int x, int y) { return px[static_cast<std::size_t>(y * 320 + x)]; }
};

// Each shot owns a copy of the screen and of its palette, so drawing that goes on afterwards
// leaves earlier shots as they were.
struct Sheet {
    std::vector<std::pair<Screen, Palette>> shots;
};

// Writes 8-bit RGB rows from top to bottom. The buffer must hold w * h * 3 bytes with no padding
// between rows. The false result stands for a file that could not be opened for writing, for
// instance because its directory does not exist.
bool write_png(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // The image header has to be set before png_write_info sends it out, and the rows may follow
    // only after that.
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<std::size_t>(y * w * 3)]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// Scales 0..63 to 0..255, with 31 added so the division rounds to the nearest value instead of
// down: 63 gives 255, and 54 gives (13770 + 31) / 63 = 219, where plain truncation would give 218.
Rgb to8(const Rgb& c) {
    return {static_cast<uint8_t>((c[0] * 255 + 31) / 63),
            static_cast<uint8_t>((c[1] * 255 + 31) / 63),
            static_cast<uint8_t>((c[2] * 255 + 31) / 63)};
}

// Replays drawing steps on one screen that carries over from step to step, so the order of calls
// decides what is seen and what each changed-pixel count is measured against. Horizontal positions
// are given in the 256-pixel picture area and moved right by 32 pixels, or 4 byte columns, when
// drawn.
class Player {
  public:
    // The pictures are held by reference and must outlive the player; the font is taken over by
    // value, so a temporary map will do.
    Player(const std::vector<Picture>& pics, std::map<int, std::array<uint8_t, 8>> font)
        : pics_(pics), font_(std::move(font)) {}

    void clear_screen() { screen_.px.fill(0); }
    // Puts a picture at its own origin by using that origin as both source and destination. The
    // changed-pixel report is switched off, since this sets up a scene and is not an animation
    // frame. Screen outside the picture's rectangle keeps its contents.
    void whole(int p) {
        const Picture& pic = pics_[static_cast<std::size_t>(p)];
        blit(pic.ox, pic.oy, pic.ox, pic.oy, pic.row_bytes * 8, pic.rows, p, false);
    }
    // Copies a rectangle of picture p, with sx and sy given in the same coordinates as the
    // picture's origin. Everything horizontal works in whole bytes: positions and widths are cut
    // down to multiples of 8, so a width of 84 copies 80 pixels and one of 36 copies 32.
    void blit(int sx, int sy, int dx, int dy, int w, int h, int p, bool check = true) {
        const Picture& pic = pics_[static_cast<std::size_t>(p)];
        // For dx = 60 the column is 60 / 8 + 4 = 11, so the copy starts at screen x 88 and not at
        // 92. A caller that later covers the same spot has to arrive at the same column.
        const int scol = (sx - pic.ox) / 8, dcol = dx / 8 + 4, n = w / 8;
        // The horizontal test counts byte columns, the vertical one rows. With an origin of 0, a
        // 48-pixel frame at sx = 192 takes columns 24 to 29 and so needs a picture at least 30
        // bytes wide.
        if (scol < 0 || scol + n > pic.row_bytes || sy - pic.oy < 0 || sy - pic.oy + h > pic.rows)
            std::fprintf(stderr, "picture %d: source %d,%d %dx%d lies outside it\n", p, sx, sy, w,
                         h);
        int changed = 0;
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < n * 8; ++i) {
                const int v = pic.at(scol * 8 + i, sy - pic.oy + r);
                uint8_t& d = screen_.at(dcol * 8 + i, dy + r);
                // Compared before the pixel is overwritten, and by index: two entries of equal
                // colour still count as a change.
                changed += d != v;
                d = static_cast<uint8_t>(v);
            }
        // A frame this close to what is already on the screen usually means a wrong source
        // rectangle or two identical frames. Callers that expect few changes pass check = false.
        if (check && changed < 16)
            std::fprintf(stderr, "picture %d: frame %d,%d %dx%d changes only %d pixels\n", p, sx,
                         sy, w, h, changed);
    }
    // Copies one part of the screen over another, used to cover a figure with matching background.
    // It runs top to bottom and left to right in place, so a destination that overlapped its
    // source further down or to the right would read pixels already replaced; the calls in main
    // keep the two apart.
    void copy_box(int sx, int sy, int dx, int dy, int w, int h) {
        // Both positions are rounded down to byte columns separately. Copying from x = 124 to x =
        // 128 uses columns 15 + 4 and 16 + 4, a shift of 8 pixels and not of 4.
        const int s = sx / 8 + 4, d = dx / 8 + 4, n = w / 8;
        int changed = 0;
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < n * 8; ++i) {
                uint8_t& t = screen_.at(d * 8 + i, dy + r);
                const uint8_t v = screen_.at(s * 8 + i, sy + r);
                changed += t != v;
                t = v;
            }
        // Seam check: the result must match the background that belongs here.
        int wrong = 0;
        // The reference is picture 0 whatever scene is playing, so this check has meaning for
        // scene 1 alone. It also reads rows and columns without subtracting an origin, which takes
        // picture 0 to start at 0,0 and to reach down to the last copied row.
        const Picture& bg = pics_[0];
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < n * 8; ++i) {
                // Back from screen to picture coordinates: destination column 19 starts at screen
                // x 152, which is x 120 in the picture. Pixels in the side borders have no
                // counterpart there and are skipped.
                const int lx = d * 8 + i - 32;
                if (lx >= 0 && lx < bg.row_bytes * 8 &&
                    screen_.at(d * 8 + i, dy + r) != bg.at(lx, dy + r))
                    ++wrong;
            }
        if (wrong)
            std::fprintf(stderr, "copy %d,%d -> %d,%d: %d pixels differ from the background\n", sx,
                         sy, dx, dy, wrong);
    }
    // Both edges are rounded down to byte columns after the shift by 32. For x = 0 and w = 256 it
    // clears columns 4 to 35, screen x 32 to 287, which is the full picture area without the
    // borders.
    void clear_box(int x, int y, int w, int h) {
        for (int r = y; r < y + h; ++r)
            for (int c = (x + 32) / 8; c < (x + w + 32) / 8; ++c)
                for (int i = 0; i < 8; ++i) screen_.at(c * 8 + i, r) = 0;
    }
    // Glyphs in byte mode set or clear bit 1; marks write colour 2.
    void text(const std::vector<uint8_t>& t, int y0) {
        // The codes 0xde and 0xdf are sound marks that sit on the letter before them, so they take
        // no column. CAPTION1 has 18 bytes, two of them marks: 16 columns, starting at x = 160 - 8
        // * 8 = 96. With an odd count the text ends up 4 pixels right of centre.
        int columns = 0;
        for (uint8_t c : t) columns += c != 0xde && c != 0xdf;
        int x = 160 - (columns / 2) * 8;
        for (uint8_t c : t) {
            // Looking up a missing code adds an empty glyph to the map, so without a font the
            // captions come out blank instead of failing. This lookup is also why the font cannot
            // be const.
            const auto& g = font_[c];
            if (c == 0xde || c == 0xdf) {
                // By now x has moved past the letter, so the mark starts 2 pixels inside the
                // letter's right edge and 2 pixels above its top. Only inked pixels are written,
                // which keeps the letter underneath intact, and x stays put for the next letter.
                for (int i = 0; i < 8; ++i)
                    for (int j = 0; j < 8; ++j)
                        if (g[i] & (0x80 >> j)) screen_.at(x - 2 + j, y0 - 2 + i) = 2;
                continue;
            }
            for (int i = 0; i < 8; ++i)
                for (int j = 0; j < 8; ++j) {
                    // Only bit 1 changes and the other three planes keep their contents. On a
                    // cleared box ink becomes 0 | 2 = 2, the white entry; over a pixel of value 5
                    // it would become 7, so captions need a cleared background to look right.
                    uint8_t& p = screen_.at(x + j, y0 + i);
                    p = static_cast<uint8_t>((g[i] & (0x80 >> j)) ? (p | 2) : (p & ~2));
                }
            x += 8;
        }
    }
    // Records the present state without altering it, so several shots in a row may differ in
    // palette alone.
    void shot(Sheet& sheet, const Palette& palette) { sheet.shots.push_back({screen_, palette}); }

  private:
    const std::vector<Picture>& pics_;
    std::map<int, std::array<uint8_t, 8>> font_;
    Screen screen_;
};

// Reads glyph art: a header line such as "glyph 0xb1", then eight rows where '#' is ink. Anything
// between glyphs, such as notes or blank lines, is passed over. A file that cannot be opened
// yields an empty map, which text treats as all blanks.
std::map<int, std::array<uint8_t, 8>> read_font(const std::string& path) {
    std::map<int, std::array<uint8_t, 8>> font;
    std::ifstream f(path);
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("glyph 0x", 0) != 0) continue;
        // The prefix is 8 characters long, so the two hex digits are at positions 8 and 9.
        const int code = std::stoi(line.substr(8, 2), nullptr, 16);
        std::array<uint8_t, 8> rows{};
        // The next eight lines are taken as rows whatever they contain, so a glyph with fewer rows
        // would swallow the header of the one after it. A row shorter than 8 characters is blank
        // on its right side.
        for (int r = 0; r < 8 && std::getline(f, line); ++r)
            for (int j = 0; j < 8 && j < static_cast<int>(line.size()); ++j)
                if (line[static_cast<std::size_t>(j)] == '#')
                    rows[static_cast<std::size_t>(r)] |= static_cast<uint8_t>(0x80 >> j);
        // If a code occurs twice, the later glyph replaces the earlier one, so corrected glyphs
        // can be appended.
        font[code] = rows;
    }
    return font;
}

// Lays the shots out three to a row in cells of 324 x 204, which leaves a margin of 2 pixels round
// each 320 x 200 screen. The row count is rounded up: 11 shots need (11 + 2) / 3 = 4 rows, a sheet
// of 972 x 816.
bool write_sheet(const std::string& path, const Sheet& sheet) {
    const int per_row = 3, n = static_cast<int>(sheet.shots.size());
    const int w = per_row * 324, h = ((n + per_row - 1) / per_row) * 204;
    // The grey fill remains visible in the margins and unused cells, so the edge of a black screen
    // can be made out.
    std::vector<uint8_t> rgb(static_cast<std::size_t>(w * h * 3), 80);
    for (int k = 0; k < n; ++k) {
        // Shot 4 is in column 1 of row 1, so its top left pixel is at 324 + 2 = 326 across and 204
        // + 2 = 206 down.
        const int ox = (k % per_row) * 324 + 2, oy = (k / per_row) * 204 + 2;
        // A copy, because Screen::at is not const and the sheet is.
        auto screen = sheet.shots[static_cast<std::size_t>(k)].first;
        const Palette& pal = sheet.shots[static_cast<std::size_t>(k)].second;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // The index stays within 0..15: load builds it from four planes, and text can only
                // set or clear one of those bits.
                const Rgb c = to8(pal[screen.at(x, y)]);
                const std::size_t o = static_cast<std::size_t>(((oy + y) * w + ox + x) * 3);
                rgb[o] = c[0], rgb[o + 1] = c[1], rgb[o + 2] = c[2];
            }
    }
    return write_png(path, w, h, rgb);
}

// Pictures are written at twice their size, to be looked at closely.
bool write_picture(const std::string& path, const Picture& p, const Palette& pal) {
    const int w = p.row_bytes * 8;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < p.rows * 2; ++y)
        for (int x = 0; x < w * 2; ++x) {
            // Halving x and y makes each source pixel a 2 x 2 block. The coordinates count from
            // the picture's corner, so its origin plays no part in this image.
            const Rgb c = to8(pal[static_cast<std::size_t>(p.at(x / 2, y / 2))]);
            rgb.insert(rgb.end(), c.begin(), c.end());
        }
    return write_png(path, w * 2, p.rows * 2, rgb);
}

// One byte per character, with a mark code directly after the letter it belongs to. The order
// matters, since text places a mark relative to the letter just drawn.
const std::vector<uint8_t> CAPTION1 = {0xc5, 0xb6, 0xde, 0xb2, 0x20, 0xd6, 0xd9, 0xb6, 0xde,
                                       0x20, 0xb5, 0xdc, 0xd8, 0xb6, 0xb9, 0xc3, 0xb2, 0xc0};
// 33 bytes, five of them marks, give 28 columns: the line runs from x = 48 to 271 and still fits
// between the borders at 32 and 288.
const std::vector<uint8_t> CAPTION2 = {0xd4, 0xb6, 0xde, 0xc3, 0x20, 0xcb, 0xb6, 0xde, 0xbc,
                                       0xc9, 0x20, 0xbf, 0xd7, 0xb6, 0xde, 0x20, 0xca, 0xde,
                                       0xd7, 0xb2, 0xdb, 0xc6, 0x20, 0xbf, 0xcf, 0xd8, 0xca,
                                       0xbc, 0xde, 0xd2, 0xc3, 0xb2, 0xc0};
// 11 columns with no marks: 11 / 2 = 5, so the line starts at x = 120.
const std::vector<uint8_t> CAPTION3 = {0xb1, 0xc0, 0xd7, 0xbc, 0xb2, 0x20,
                                       0xb2, 0xc1, 0xc6, 0xc1, 0xcd};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview-pictures DATA_DIR OUT_DIR [FONT_TXT]\n");
        return 2;
    }
    const std::string in = argv[1], out = argv[2];
    // A name's position here is the picture number used by every blit below and by the own table,
    // so reordering the list would send the replay to the wrong pictures.
    const char* names[] = {"op1001", "op1002", "op1003", "op2001", "op2002", "op3001",
                           "op3002", "op4001", "op4002", "op9001", "op9002", "op9003"};
    std::vector<Picture> pics(12);
    // All pictures are needed before anything is drawn, so the first one that fails to load ends
    // the run before any PNG is written.
    for (int i = 0; i < 12; ++i)
        if (!load(in + "/" + names[i] + ".scr", pics[static_cast<std::size_t>(i)])) {
            std::fprintf(stderr, "%s/%s.scr: missing or not a picture file\n", in.c_str(),
                         names[i]);
            return 1;
        }
    // Runs parallel to names. Pictures 0 and 1 use the last step of scene 1, where entries 8 to 13
    // are lit; in step 0 those entries are black and anything drawn in them would vanish.
    const Palette* own[] = {&SCENE1[7], &SCENE1[7], &SCENE1[0], &SCENE2, &SCENE2, &SCENE3[9],
                            &SCENE3[9], &SCENE4,    &SCENE4,    &SCENE5, &SCENE5, &SCENE5};
    for (int i = 0; i < 12; ++i)
        write_picture(out + "/" + names[i] + ".png", pics[static_cast<std::size_t>(i)], *own[i]);

    Player play(pics, argc > 3 ? read_font(argv[3]) : std::map<int, std::array<uint8_t, 8>>{});
    Sheet s1, s2, s3, s4, s5;
    play.clear_screen();
    play.whole(0);
    play.shot(s1, SCENE1[0]);
    // The frames lie side by side, 48 pixels apart, and land on the same box. One shot is taken
    // after the last, but each frame is still compared with the one before it.
    for (int k = 0; k < 5; ++k) play.blit(48 * k, 0, 120, 16, 48, 122, 2);
    play.text(CAPTION1, 168);
    play.shot(s1, SCENE1[0]);
    // Starts 2 rows above the text at 168 because the sound marks reach up to row 166; clearing
    // from 168 would leave their tops behind.
    play.clear_box(0, 166, 256, 32);
    play.shot(s1, SCENE1[3]);
    play.text(CAPTION2, 168);
    play.shot(s1, SCENE1[7]);
    play.clear_box(0, 166, 256, 32);
    play.text(CAPTION3, 168);
    play.shot(s1, SCENE1[7]);
    play.clear_box(0, 166, 256, 32);
    play.shot(s1, SCENE1[4]);
    // Frame 4 is still on the screen, so the way back starts at 3. Drawing 4 again would change no
    // pixels and be reported.
    for (int k = 3; k >= 0; --k) play.blit(48 * k, 0, 120, 16, 48, 122, 2);
    play.blit(208, 0, 120, 16, 48, 122, 1);
    play.shot(s1, SCENE1[0]);
    play.blit(0, 0, 120, 16, 48, 122, 1);
    play.shot(s1, SCENE1[0]);
    // The old figure has to be covered before the next one is drawn: the boxes overlap in x 120 to
    // 167 and rows 64 to 92, so the other order would wipe out part of the new figure.
    play.copy_box(48, 16, 120, 16, 48, 122);
    play.blit(56, 171, 60, 64, 144, 29, 1);
    play.shot(s1, SCENE1[0]);
    // Source and destination share the same x of 60, which rounds to column 11 just as in the blit
    // above, so the copy covers exactly the box that blit drew.
    play.copy_box(60, 0, 60, 64, 144, 29);
    play.blit(4, 140, 128, 72, 36, 14, 1);
    play.shot(s1, SCENE1[0]);
    // Takes rows 58 to 71, part of which the previous copy_box has just restored. The last shot is
    // then background again, apart from the cleared caption strip.
    play.copy_box(124, 58, 128, 72, 36, 14);
    play.shot(s1, SCENE1[0]);

    play.clear_screen();
    play.whole(3);
    play.shot(s2, SCENE2);
    // No clear in between: picture 4 replaces only its own rectangle, and whatever of picture 3
    // lies outside it stays.
    play.whole(4);
    play.shot(s2, SCENE2);

    play.clear_screen();
    play.whole(5);
    play.shot(s3, SCENE3[0]);
    // Three small frames stacked in the leftmost 24 pixels of picture 6. Only the middle one is
    // recorded.
    for (int y = 0; y < 72; y += 24) {
        play.blit(0, y, 56, 104, 24, 24, 6);
        if (y == 24) play.shot(s3, SCENE3[0]);
    }
    // The wide frames start where the small ones end, at x = 24, and are drawn at the same corner,
    // so the first of them covers the last small frame completely.
    for (int y = 0; y < 72; y += 24) {
        play.blit(24, y, 56, 104, 176, 24, 6);
        if (y != 24) play.shot(s3, SCENE3[0]);
    }
    // Nothing is drawn any more; these shots differ in palette only and sample the fade up to its
    // final step.
    for (int k : {2, 4, 6, 8, 9}) play.shot(s3, SCENE3[static_cast<std::size_t>(k)]);

    play.clear_screen();
    play.whole(7);
    play.shot(s4, SCENE4);
    // The frames play in the order 120, 144, 96, not in the order they are stored. The shot shows
    // the last of them.
    for (int x : {120, 144, 96}) play.blit(x, 160, 112, 48, 24, 40, 8);
    play.shot(s4, SCENE4);
    for (int x : {0, 184}) {
        play.blit(x, 56, 80, 16, 88, 144, 8);
        play.shot(s4, SCENE4);
    }
    // These two strips go down before the frames in the loop below, whose box at x 104 to 143 and
    // rows 16 to 71 overlaps both.
    play.blit(96, 16, 80, 16, 88, 6, 8);
    play.blit(96, 0, 80, 64, 88, 16, 8);
    for (int x : {0, 48}) {
        play.blit(x, 0, 104, 16, 40, 56, 8);
        play.shot(s4, SCENE4);
    }
    // The same strip was drawn above, and since then only x 104 to 143 of its 6 rows has been
    // drawn over. Few pixels may change, so the report is switched off.
    play.blit(96, 16, 80, 16, 88, 6, 8, false);
    play.blit(184, 0, 112, 16, 24, 56, 8);
    play.shot(s4, SCENE4);
    // This time the full 56 rows, which covers the 24-pixel frame before the narrower 16-pixel
    // frames follow; otherwise its right-hand 8 pixels would stay visible beside them.
    play.blit(96, 16, 80, 16, 88, 56, 8);
    play.shot(s4, SCENE4);
    for (int x : {216, 240, 264}) {
        play.blit(x, 0, 112, 16, 16, 56, 8);
        play.shot(s4, SCENE4);
    }

    play.clear_screen();
    play.whole(9);
    play.shot(s5, SCENE5);
    // Picture 11 holds these frames in two columns 88 pixels apart, four to a column. Every second
    // one is recorded.
    for (int half : {0, 88})
        for (int k = 0; k < 4; ++k) {
            play.blit(half, 32 * k, 80, 96, 88, 32, 11);
            if (k == 0 || k == 2) play.shot(s5, SCENE5);
        }
    for (int k = 0; k < 4; ++k) play.blit(0, 72 + 32 * k, 80, 96, 88, 32, 10);
    play.shot(s5, SCENE5);
    // From here on the figure is built from an upper part out of picture 10 and a lower part out
    // of picture 11. The upper strip fills rows 64 to 95 and meets the lower one at row 96.
    play.blit(0, 0, 80, 64, 88, 32, 10);
    for (int k = 0; k < 4; ++k) play.blit(176, 32 * k, 80, 96, 88, 32, 11);
    play.shot(s5, SCENE5);
    // The upper part now reaches row 103 and the lower frames begin at 112, so rows 104 to 111
    // keep what the previous step left there.
    play.blit(0, 32, 80, 64, 88, 40, 10);
    play.blit(0, 144, 80, 112, 88, 16, 11);
    play.blit(0, 176, 80, 112, 88, 16, 11);
    play.blit(88, 144, 80, 112, 88, 16, 11);
    play.shot(s5, SCENE5);
    // A width of 84 copies 80 pixels, so x 160 to 167 keeps its earlier contents.
    play.blit(176, 0, 80, 56, 84, 48, 10);
    play.blit(88, 176, 80, 112, 88, 16, 11);
    play.blit(176, 144, 80, 112, 84, 16, 11);
    play.shot(s5, SCENE5);
    play.blit(176, 48, 80, 56, 88, 56, 10);
    play.blit(176, 176, 80, 112, 88, 16, 11);
    // One frame of 72 rows replaces both parts at once, rows 56 to 127. It is 80 pixels wide after
    // rounding, so the last 8 columns of the two blits before it remain.
    play.blit(88, 128, 80, 56, 84, 72, 10);
    play.shot(s5, SCENE5);
    // The boxes have grown upwards from row 96 to row 32 while the bottom edge stayed at row 127,
    // so each full-width frame covers the one before it without a clear.
    play.blit(176, 104, 80, 32, 88, 96, 10);
    play.shot(s5, SCENE5);
    play.blit(88, 32, 80, 32, 88, 96, 10);
    play.shot(s5, SCENE5);

    // Pointers, because a list of sheets by value would copy every recorded screen, 64000 bytes
    // per shot.
    const std::pair<const char*, const Sheet*> sheets[] = {
        {"scene1", &s1}, {"scene2", &s2}, {"scene3", &s3}, {"scene4", &s4}, {"scene5", &s5}};
    for (const auto& [name, sheet] : sheets) write_sheet(out + "/" + name + ".png", *sheet);
    return 0;
}
