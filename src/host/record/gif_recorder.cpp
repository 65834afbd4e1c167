#include "host/record/gif_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <ostream>

#include "host/common/presentation.h"

namespace host {

namespace {

using machine::Cycles;
using machine::SCREEN_HEIGHT;
using machine::SCREEN_WIDTH;

GifColorType gif_colour(uint32_t rgba) {
    const auto [red, green, blue] = machine::unpack_rgba(rgba);
    return GifColorType{red, green, blue};
}

struct ColourMap {
    explicit ColourMap(const std::array<uint32_t, 16>& colours) {
        GifColorType entries[16];
        for (int i = 0; i < 16; ++i) entries[i] = gif_colour(colours[i]);
        map = GifMakeMapObject(16, entries);
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
    ColorMapObject* map;
};

// Bit v set when some pixel has value v.
uint16_t values_present(const IndexedScreen& screen) {
    std::array<bool, 16> present{};
    for (uint8_t value : screen.values) present[value] = true;
    uint16_t mask = 0;
    for (int value = 0; value < 16; ++value) mask |= present[value] << value;
    return static_cast<uint16_t>(mask);
}

}  // namespace

void IndexedScreen::read(const machine::Vga& vga) {
    if (!vga.planar()) {
        values.fill(0);
        colours.fill(machine::pack_rgba(0, 0, 0));
        return;
    }
    machine::screen_values(vga, values);
    colours = machine::screen_colours(vga);
}

Rectangle changed_rectangle(const IndexedScreen& before, const IndexedScreen& after) {
    // Whether a pixel's colour differs, by its value before (high nibble) and after.
    std::array<uint8_t, 256> differs;
    for (int value = 0; value < 256; ++value)
        differs[value] = before.colours[value >> 4] != after.colours[value & 0x0F];
    const bool same_colours = before.colours == after.colours;
    int top = SCREEN_HEIGHT, bottom = -1, left = SCREEN_WIDTH, right = -1;
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const uint8_t* old_row = before.values.data() + y * SCREEN_WIDTH;
        const uint8_t* new_row = after.values.data() + y * SCREEN_WIDTH;
        if (same_colours && std::memcmp(old_row, new_row, SCREEN_WIDTH) == 0) continue;
        auto changed = [&](int x) { return differs[old_row[x] << 4 | new_row[x]] != 0; };
        int x = 0;
        while (x < SCREEN_WIDTH && !changed(x)) ++x;
        if (x == SCREEN_WIDTH) continue;
        int last = SCREEN_WIDTH - 1;
        while (!changed(last)) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

long cycles_to_centiseconds(Cycles cycles) {
    return static_cast<long>((cycles * 100 + machine::PIT_HZ / 2) / machine::PIT_HZ);
}

ScreenChanges::ScreenChanges(Cycles from, Cycles to, Report report)
    : from_(from), to_(to), report_(std::move(report)) {}

void ScreenChanges::idle(machine::Machine& machine, Cycles deadline) {
    const Cycles begin = std::max(machine.now(), from_);
    const Cycles end = std::min(deadline, to_);
    const machine::Vga& vga = machine.vga();
    const bool untouched = seen_ && vga.version() == version_;
    if (begin < end && !untouched) {
        // A change of colours alone leaves the values as they were, and shows only if
        // a value whose colour changed is on the screen.
        const bool colours_only = seen_ && vga.version().memory == version_.memory && vga.planar();
        if (colours_only) {
            latest_.colours = machine::screen_colours(vga);
        } else {
            latest_.read(vga);
            values_on_screen_.reset();
        }
        version_ = vga.version();
        bool visible;
        if (!seen_) {
            visible = true;
        } else if (colours_only && values_as_reported_) {
            if (!values_on_screen_) values_on_screen_ = values_present(latest_);
            uint16_t recoloured = 0;
            for (int value = 0; value < 16; ++value) {
                if (latest_.colours[value] != last_.colours[value]) recoloured |= 1 << value;
            }
            visible = (recoloured & *values_on_screen_) != 0;
        } else {
            visible = !changed_rectangle(last_, latest_).empty();
        }
        if (visible) {
            last_ = latest_;
            seen_ = true;
            values_as_reported_ = true;
            report_(last_, begin);
        } else if (!colours_only) {
            values_as_reported_ = false;
        }
    }
    machine.clock().idle_until(deadline);
}

AnimatedGif::~AnimatedGif() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

namespace {
int write_to_output(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file->write(bytes, static_cast<size_t>(size)) ? size : 0;
}
}  // namespace

bool AnimatedGif::open(const std::string& path, int scale, std::string& error) {
    file_ = OutputFile::create(path, error);
    if (!file_) return false;
    int status = 0;
    gif_ = EGifOpen(&*file_, write_to_output, &status);
    if (gif_ == nullptr) {
        file_.reset();
        error = GifErrorString(status);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    scale_ = scale;
    return true;
}

bool AnimatedGif::check(int status) {
    if (status == GIF_ERROR && !failed_) {
        failed_ = true;
        last_error_ = gif_->Error;
    }
    return status != GIF_ERROR;
}

void AnimatedGif::show(const IndexedScreen& screen, Cycles at) {
    if (!started_) {
        started_ = true;
        start_ = at;
    } else {
        settle(cycles_to_centiseconds(at - start_));
    }
    pending_ = screen;
}

void AnimatedGif::show_last(const IndexedScreen& screen, Cycles end) {
    const long boundary_cs = cycles_to_centiseconds(end - start_) - MIN_GIF_DELAY_CS;
    if (boundary_cs - position_cs_ >= MIN_GIF_DELAY_CS) {
        settle(boundary_cs);
    } else if (held_ && boundary_cs < position_cs_) {
        // The pending screen gives way, and so does the end of the held frame, which is
        // not written yet.
        position_cs_ = std::max(boundary_cs, held_->start_cs + MIN_GIF_DELAY_CS);
    }
    pending_ = screen;
}

// The pending screen ends at `boundary_cs`: it becomes a frame if it lasts long
// enough, and is dropped otherwise, the next screen starting where it would have.
void AnimatedGif::settle(long boundary_cs) {
    if (boundary_cs - position_cs_ < MIN_GIF_DELAY_CS) return;
    encode_pending();
    position_cs_ = boundary_cs;
}

// Makes the pending screen the held frame, written once its end is known. A screen
// that looks like the canvas only lengthens the held frame.
void AnimatedGif::encode_pending() {
    Rectangle area{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
    if (held_) {
        area = changed_rectangle(canvas_, pending_);
        if (area.empty()) return;
        write_held(position_cs_);
    } else {
        global_colours_ = pending_.colours;
        const int width = SCREEN_WIDTH * scale_;
        const int height = SCREEN_HEIGHT * scale_;
        ColourMap global(global_colours_);
        if (check(EGifPutScreenDesc(gif_, width, height, 8, 0, global.map))) {
            // Loop forever: the application extension of NETSCAPE2.0 with count 0.
            static const GifByteType application[] = "NETSCAPE2.0";
            static const GifByteType loop[] = {1, 0, 0};
            check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
            check(EGifPutExtensionBlock(gif_, 11, application));
            check(EGifPutExtensionBlock(gif_, 3, loop));
            check(EGifPutExtensionTrailer(gif_));
        }
    }
    Held held;
    held.area = area;
    held.start_cs = position_cs_;
    if (pending_.colours != global_colours_) held.local_colours = pending_.colours;
    const int width = area.width * scale_;
    held.pixels.resize(static_cast<size_t>(width) * area.height * scale_);
    GifPixelType* out = held.pixels.data();
    for (int y = 0; y < area.height; ++y) {
        const uint8_t* row = pending_.values.data() + (area.top + y) * SCREEN_WIDTH + area.left;
        GifPixelType* first = out;
        for (int x = 0; x < area.width; ++x) out = std::fill_n(out, scale_, row[x]);
        for (int copy = 1; copy < scale_; ++copy) out = std::copy_n(first, width, out);
    }
    held_ = std::move(held);
    canvas_ = pending_;
}

void AnimatedGif::write_held(long end_cs) {
    const Held& held = *held_;
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(std::min<long>(end_cs - held.start_cs, 0xFFFF));
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension));
    std::optional<ColourMap> local;
    if (held.local_colours) {
        local.emplace(*held.local_colours);
    } else if (gif_->Image.ColorMap != nullptr) {
        // giflib forgets the previous frame's table, without freeing it, when a frame
        // has none.
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    const int width = held.area.width * scale_;
    const int height = held.area.height * scale_;
    if (check(EGifPutImageDesc(gif_, held.area.left * scale_, held.area.top * scale_, width, height,
                               false, local ? local->map : nullptr))) {
        for (int y = 0; y < height && !failed_; ++y) {
            check(EGifPutLine(gif_, const_cast<GifPixelType*>(held.pixels.data()) + y * width,
                              width));
        }
    }
    ++frames_written_;
}

bool AnimatedGif::finish(Cycles end, std::string& error) {
    const long end_cs = cycles_to_centiseconds(end - start_);
    if (!held_ || end_cs - position_cs_ >= MIN_GIF_DELAY_CS) encode_pending();
    write_held(end_cs);
    int status = 0;
    if (EGifCloseFile(gif_, &status) == GIF_ERROR && !failed_) {
        failed_ = true;
        last_error_ = status;
    }
    gif_ = nullptr;
    // The file's own reason, such as a full disk, says more than giflib's.
    if (failed_ && !file_->failed()) file_->fail(GifErrorString(last_error_));
    const bool written = file_->commit(error);
    file_.reset();
    return written;
}

void print_window_past_end(std::ostream& err, double from_seconds, Cycles end) {
    err << "record: --from " << from_seconds << " is not before the end of the presentation ("
        << machine::cycles_to_seconds(end) << " s)\n";
}

std::optional<GifRecording> record_gif(machine::Machine& machine, const std::string& path,
                                       int scale, double from_seconds,
                                       std::optional<double> to_seconds, std::ostream& err) {
    std::optional<AnimatedGif> gif(std::in_place);
    std::string error;
    if (!gif->open(path, scale, error)) {
        err << path << ": cannot be written: " << error << "\n";
        return std::nullopt;
    }
    // Whatever fails, the target stays as it was: only the temporary goes.
    auto fail = [&] {
        gif.reset();
        return std::nullopt;
    };
    if (!load_presentation(err)) return fail();
    const Cycles from = machine::seconds_to_cycles(from_seconds);
    const Cycles to =
        to_seconds ? machine::seconds_to_cycles(*to_seconds) : std::numeric_limits<Cycles>::max();
    ScreenChanges changes(
        from, to, [&gif](const IndexedScreen& screen, Cycles at) { gif->show(screen, at); });
    machine.set_host(&changes);
    play_to_last_frame();
    if (!changes.seen_any()) {
        print_window_past_end(err, from_seconds, machine.now());
        return fail();
    }
    const Cycles end = std::min(to, machine.now());
    if (to >= machine.now()) {
        IndexedScreen last;
        last.read(machine.vga());
        if (!changed_rectangle(changes.last(), last).empty()) gif->show_last(last, end);
    }
    if (!gif->finish(end, error)) {
        err << path << ": cannot be written: " << error << "\n";
        return fail();
    }
    return GifRecording{static_cast<double>(cycles_to_centiseconds(end - from)) / 100,
                        gif->frames_written()};
}

}  // namespace host
