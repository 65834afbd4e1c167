/*
 * Turns a series of changing screens into a looping animated GIF. The timeline calls back into
 * hold with a screen and its start in centiseconds; hold enlarges it, trims it to what differs
 * from the canvas, indexes its colours and keeps it until the next start is known, when pass_held
 * queues the writing. From the first screen on, giflib is used on the encoder's thread, until
 * finish has waited for the queue and closes the GIF itself. open must succeed before a screen is
 * shown, and finish comes last.
 */
#include "host/record/gif_recorder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ostream>

#include "host/common/presentation.h"
#include "host/record/palette_map.h"
#include "host/record/recorder.h"

namespace host {

namespace {

using machine::Cycles;

// A giflib colour table; its size a power of two, as the format needs.
struct ColourMap {
    // Three colours give a table of four, the fourth black; a single colour still gives two
    // entries. The filler stands after the real colours, so an index into `colours` is the same
    // index in the table.
    explicit ColourMap(const std::vector<uint32_t>& colours) {
        const int size = static_cast<int>(std::bit_ceil(std::max<size_t>(colours.size(), 2)));
        std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType{0, 0, 0});
        for (size_t i = 0; i < colours.size(); ++i) {
            const auto [red, green, blue] = machine::unpack_rgba(colours[i]);
            entries[i] = GifColorType{red, green, blue};
        }
        map = GifMakeMapObject(size, entries.data());
    }
    ~ColourMap() { GifFreeMapObject(map); }
    ColourMap(const ColourMap&) = delete;
    ColourMap& operator=(const ColourMap&) = delete;
    ColorMapObject* map;
};

// giflib takes a count other than `size` as a failed write, so a failure is returned as 0.
// UserData is the pointer that open gave to EGifOpen.
int write_to_output(GifFileType* gif, const GifByteType* bytes, int size) {
    auto* file = static_cast<OutputFile*>(gif->UserData);
    return file->write(bytes, static_cast<size_t>(size)) ? size : 0;
}

}  // namespace

// The callback captures `this`, which holds good because an AnimatedGif can be neither copied nor
// moved. Its result tells the timeline whether the screen became a frame.
AnimatedGif::AnimatedGif()
    : timeline_(100, MIN_GIF_DELAY_CS,
                [this](const IndexedScreen& screen, long start) { return hold(screen, start); }) {}

AnimatedGif::~AnimatedGif() {
    // Destroying the worker runs the jobs still queued, and those use gif_, so this must come
    // before the close. The close writes through file_, which as a member outlives this body.
    encoder_.reset();
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

Result<void> AnimatedGif::open(const std::string& path, OutputSize size) {
    auto file = OutputFile::create(path);
    if (!file) return std::move(file).fault();
    file_ = std::move(*file);
    int status = 0;
    // giflib keeps this address, so the file is moved into file_ first and must stay there until
    // the GIF is closed.
    gif_ = EGifOpen(&*file_, write_to_output, &status);
    if (gif_ == nullptr) {
        file_.reset();
        return Fault{path, std::string("cannot be written: ") + GifErrorString(status)};
    }
    // Selects GIF89a, the version that defines the delay and application extensions written later.
    EGifSetGifVersion(gif_, true);
    scaler_.emplace(size);
    return done();
}

// Keeps the first error only, as later ones may merely follow from it. The result speaks of this
// call alone; failed_ tells whether an earlier one went wrong.
bool AnimatedGif::check(int status) {
    if (status == GIF_ERROR && !failed_) {
        failed_ = true;
        last_error_ = gif_->Error;
    }
    return status != GIF_ERROR;
}

void AnimatedGif::start_file(const std::vector<uint32_t>& colours) {
    const OutputSize size = scaler_->size();
    ColourMap global(colours);
    if (check(EGifPutScreenDesc(gif_, size.width, size.height, 8, 0, global.map))) {
        // Loop forever: the application extension of NETSCAPE2.0 with count 0.
        static const GifByteType application[] = "NETSCAPE2.0";
        // The sub-block's identifier 1, then the count as two bytes, low byte first.
        static const GifByteType loop[] = {1, 0, 0};
        check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
        check(EGifPutExtensionBlock(gif_, 11, application));
        check(EGifPutExtensionBlock(gif_, 3, loop));
        check(EGifPutExtensionTrailer(gif_));
    }
}

// Makes `screen` the held frame, written once its end is known. A screen that looks
// like the canvas only lengthens the held frame.
bool AnimatedGif::hold(const IndexedScreen& screen, long start_cs) {
    const OutputSize size = scaler_->size();
    const size_t width = static_cast<size_t>(size.width);
    // The encoder is made with the first frame, so its absence marks the first call, which must
    // fill the whole canvas.
    const bool first = encoder_ == nullptr;
    // Only the rows that show screen rows that changed can differ from the canvas, so
    // only they are enlarged and compared.
    std::pair<int, int> rows{0, size.height};
    Rectangle area{0, 0, size.width, size.height};
    machine::Frame rgba;
    screen.render(rgba);
    if (first) {
        picture_.resize(width * size.height);
        canvas_.resize(picture_.size());
        scaler_->scale_rows(rgba, 0, machine::SCREEN_HEIGHT, picture_);
    } else {
        // The comparison is with the screen that made the canvas. A screen turned away below
        // leaves that one in place, so the next is still measured against what the GIF shows.
        const Rectangle changed = changed_rectangle(canvas_screen_, screen);
        if (changed.empty()) return false;
        rows = scaler_->scale_rows(rgba, changed.top, changed.top + changed.height, picture_);
        const size_t from = rows.first * width, to = rows.second * width;
        area = changed_rectangle(std::span(canvas_).subspan(from, to - from),
                                 std::span(picture_).subspan(from, to - from), size.width);
        if (area.empty()) return false;
        // The rectangle was found in a slice of the picture: if the slice starts at row 96, its
        // row 3 is row 99 of the GIF.
        area.top += rows.first;
        // The held frame ends where this one starts. Passing it before the returns above would end
        // it for a screen that changes nothing.
        pass_held(start_cs);
    }
    const std::span<const uint32_t> picture = picture_;
    IndexedArea indexed = index_colours(picture, size.width, area);
    if (first) {
        // The first frame's colours, and the rest of its screen's sixteen, serve every
        // frame they cover.
        global_colours_ = indexed.colours;
        for (uint32_t colour : screen.colours) {
            // A pixel's index is one byte, so the table stops at 256 colours; one left out here
            // can still come in a frame's local table.
            if (global_colours_.size() < 256 &&
                std::find(global_colours_.begin(), global_colours_.end(), colour) ==
                    global_colours_.end())
                global_colours_.push_back(colour);
        }
        encoder_ = std::make_unique<OrderedWorker>();
        // The job gets its own copy of the colours, since this thread goes on reading
        // global_colours_ for later frames.
        encoder_->run([this, colours = global_colours_] { start_file(colours); });
    }
    Held held;
    held.area = area;
    held.start_cs = start_cs;
    // When the global table has all the colours, indexes are translated: if the frame's colour 0
    // stands at 5 there, each 0 becomes 5. Otherwise they stay as they are and the frame takes its
    // table along. The first frame always finds its colours, as the global table begins with them.
    if (auto positions = positions_in(indexed.colours, global_colours_)) {
        for (uint8_t& index : indexed.indexes) index = (*positions)[index];
    } else {
        held.local_colours = std::move(indexed.colours);
    }
    held.pixels = std::move(indexed.indexes);
    held_ = std::move(held);
    // Rows outside this range already match, so copying these makes the canvas equal to the
    // picture again.
    std::copy(picture_.begin() + rows.first * width, picture_.begin() + rows.second * width,
              canvas_.begin() + rows.first * width);
    canvas_screen_ = screen;
    return true;
}

// Needs a held frame. Its pixels move into the job, so the two threads share none of them; the
// call blocks while the queue is full.
void AnimatedGif::pass_held(long end_cs) {
    encoder_->run([this, held = std::move(*held_), end_cs] { write(held, end_cs); });
    held_.reset();
}

void AnimatedGif::write(const Held& held, long end_cs) {
    GraphicsControlBlock control{};
    // Each frame stays in place under the next, which is why a frame may cover just its changed
    // rectangle.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // The delay field has 16 bits: 70000 cs is stored as 65535, about 655 seconds.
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
    const Rectangle& area = held.area;
    if (check(EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false,
                               local ? local->map : nullptr))) {
        for (int y = 0; y < area.height && !failed_; ++y) {
            check(EGifPutLine(gif_, const_cast<GifPixelType*>(held.pixels.data()) + y * area.width,
                              area.width));
        }
    }
    ++frames_written_;
}

Result<void> AnimatedGif::finish(Cycles end) {
    pass_held(timeline_.finish(end));
    // After this no job touches gif_, and what the jobs stored in failed_ and last_error_ can be
    // read here.
    encoder_->wait();
    int status = 0;
    // Closing writes the end of the GIF and can fail too. It frees gif_, so the error comes back
    // through `status` and not through check.
    if (EGifCloseFile(gif_, &status) == GIF_ERROR && !failed_) {
        failed_ = true;
        last_error_ = status;
    }
    // Cleared whether or not the close succeeded, so that the destructor does not close it again.
    gif_ = nullptr;
    // The file's own reason, such as a full disk, says more than giflib's.
    if (failed_ && !file_->failed()) file_->fail(GifErrorString(last_error_));
    auto written = file_->commit();
    file_.reset();
    return written;
}

Result<Recording, Faults> record_gif(machine::Machine& machine, const std::string& path,
                                     const RecordWindow& window, OutputSize size) {
    return record_changes<AnimatedGif>(machine, path, window, size);
}

}  // namespace host
