// The window's picture and what lies over it: the screen scaled as chosen, then the
// subtitles, the player's display, the controls overlay and the hint, each from a
// texture of its own; and full screen, which gives the picture the display.
#include <algorithm>
#include <cstring>
#include <iostream>

#include "host/common/player_display.h"
#include "host/common/subtitles.h"
#include "host/window/screenshots.h"
#include "host/window/window_host.h"
#include "host/window/window_manager.h"

namespace host {

namespace {

// Reads a 32-bit word's colour back as SDL wants it.
SDL_Color colour_of(uint32_t rgba) {
    // The word's own alpha is dropped: the colour is always opaque.
    const auto [red, green, blue] = machine::unpack_rgba(rgba);
    return {red, green, blue, 0xFF};
}

// The largest scale of our 8-pixel font at which `columns` glyphs and half a glyph on
// either side fit in `width`, no larger than `most`.
int text_scale(int columns, int width, int most) {
    int scale = std::max(1, most);
    while (scale > 1 && OverlayFont::text_width(std::string(columns + 1, ' '), scale) > width)
        --scale;
    return scale;
}

// The longest of the captions' meanings, in glyphs: the subtitles keep the one size
// at which every one fits.
int longest_meaning() {
    size_t longest = 0;
    for (int caption = 0; caption < static_cast<int>(caption_meanings().size()); ++caption)
        longest = std::max(longest, caption_meaning(caption).size());
    return static_cast<int>(longest);
}

constexpr int OSD_ALPHA = 230;

}  // namespace

namespace {

// The screen rows [first, end) in which two frames differ; {0, 0} when none do.
std::pair<int, int> changed_rows(const machine::Frame& before, const machine::Frame& after) {
    auto row_differs = [&](int y) {
        const size_t at = static_cast<size_t>(y) * machine::SCREEN_WIDTH;
        return std::memcmp(before.data() + at, after.data() + at,
                           machine::SCREEN_WIDTH * sizeof(uint32_t)) != 0;
    };
    // Searches from the top, then from the bottom, so equal rows between two changes are included:
    // changes in rows 3 and 150 give {3, 151}.
    int first = 0;
    while (first < machine::SCREEN_HEIGHT && !row_differs(first)) ++first;
    if (first == machine::SCREEN_HEIGHT) return {0, 0};
    // Row `first` is known to differ, so the search upwards stops at first + 1 at the latest and
    // the range is never empty here.
    int end = machine::SCREEN_HEIGHT;
    while (end > first && !row_differs(end - 1)) --end;
    return {first, end};
}

}  // namespace

WindowHost::Taken WindowHost::take_shared() {
    Taken taken;
    std::lock_guard lock(mutex_);
    // A redraw of the same frame (the window exposed or resized) needs no upload.
    if (frame_serial_ != presented_serial_) {
        previous_frame_ = shown_frame_;
        shown_frame_ = frame_;
        presented_serial_ = frame_serial_;
        taken.new_frame = true;
    }
    shown_border_ = border_;
    if (status_ != shown_status_) overlay_.set_awaiting(status_.awaiting_since);
    shown_status_ = status_;
    if (new_font_) {
        font_ = *new_font_;
        new_font_.reset();
        taken.new_font = true;
    }
    return taken;
}

void WindowHost::draw_border(const Placement& place, int width, int height) {
    SDL_Color colour = colour_of(shown_border_);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 0xFF);
    // The border only: the picture covers the rest.
    const SDL_Rect borders[4] = {
        {0, 0, width, std::max(place.y, 0)},
        {0, place.y + place.height, width, height - place.y - place.height},
        {0, place.y, std::max(place.x, 0), place.height},
        {place.x + place.width, place.y, width - place.x - place.width, place.height},
    };
    for (const SDL_Rect& border : borders) {
        if (border.w > 0 && border.h > 0) SDL_RenderFillRect(renderer_, &border);
    }
}

void WindowHost::present() {
    const Taken taken = take_shared();
    // The text already drawn in the old font is drawn again in the new one.
    if (taken.new_font) release_text_layers();
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Placement place =
        options_.integer_scale ? fit_whole_rows(width, height) : fit_screen(width, height, false);
    const auto now = std::chrono::steady_clock::now();
    const PlayerOverlay::Visible shown = overlay_.visible(now);
    // SDL's software renderer draws straight into the window, which keeps what it
    // holds: when only some rows of the screen changed and nothing lies over the
    // picture, only those rows are drawn again.
    const bool overlays = overlays_shown(shown);
    const bool whole = redraw_ || !keeps_contents_ || overlays || had_overlays_ ||
                       screenshot_requested_ || place != drawn_place_;
    redraw_ = false;
    had_overlays_ = overlays;
    drawn_place_ = place;
    std::pair<int, int> rows{0, machine::SCREEN_HEIGHT};
    if (taken.new_frame && !whole) rows = changed_rows(previous_frame_, shown_frame_);
    if (whole) draw_border(place, width, height);
    draw_picture(place, taken.new_frame, rows, whole);
    // Read back before anything is laid over the picture.
    if (screenshot_requested_) {
        screenshot_requested_ = false;
        take_screenshot(place);
    }
    draw_overlays(shown, place, width, height, now);
    SDL_RenderPresent(renderer_);
}

// With Nearest the texture has the screen's size and the renderer stretches it. Otherwise it has
// the size of the picture in the window, the scaling is done here, and the copy to the window is
// one to one.
void WindowHost::draw_picture(const Placement& place, bool new_frame, std::pair<int, int> rows,
                              bool whole) {
    const bool nearest = options_.scaling == Scaling::Nearest;
    const int want_width = nearest ? machine::SCREEN_WIDTH : std::max(place.width, 1);
    const int want_height = nearest ? machine::SCREEN_HEIGHT : std::max(place.height, 1);
    // Nearest keeps one texture for good; the other scalings need a new one, with a scaler and CRT
    // look to match, whenever the picture's size changes.
    if (texture_ == nullptr || texture_width_ != want_width || texture_height_ != want_height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     want_width, want_height);
        // If creation fails, this call draws no picture and the next one tries again.
        texture_width_ = texture_ != nullptr ? want_width : 0;
        texture_height_ = texture_ != nullptr ? want_height : 0;
        if (texture_ == nullptr) return;
        if (!nearest) {
            scaler_ =
                SharpScaler(machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, want_width, want_height);
            crt_ = CrtLook(machine::SCREEN_HEIGHT, want_width, want_height);
        }
        // A new texture holds nothing yet, so the frame is uploaded in full even if it is an old
        // one, as after a resize.
        new_frame = true;
        rows = {0, machine::SCREEN_HEIGHT};
        whole = true;
    }
    // The texture's rows that show the screen rows that changed.
    std::pair<int, int> band{0, want_height};
    if (!nearest) band = scaler_.rows_showing(rows.first, rows.second);
    if (new_frame && band.second > band.first) {
        if (nearest) {
            SDL_UpdateTexture(texture_, nullptr, shown_frame_.data(), machine::SCREEN_WIDTH * 4);
        } else {
            // Scaled straight into the texture: no copy of the picture in between.
            SDL_Rect locked{0, band.first, want_width, band.second - band.first};
            void* pixels = nullptr;
            int pitch = 0;
            // The pointer SDL gives is to the first locked row, not to the texture's row 0. That
            // is why band.first is passed along with it to the scaler and the CRT look.
            if (SDL_LockTexture(texture_, &locked, &pixels, &pitch) == 0) {
                auto* out = static_cast<uint32_t*>(pixels);
                // The pitch is in bytes and may be wider than the row; the stride is the same
                // distance in pixels.
                const int stride = pitch / 4;
                scaler_.scale_rows(shown_frame_, band.first, band.second, out, stride);
                if (options_.scaling == Scaling::Crt) {
                    std::span<uint32_t> area(out, static_cast<size_t>(locked.h) * stride);
                    crt_.apply(RgbaImage{area, want_width, locked.h, stride}, band.first);
                }
                SDL_UnlockTexture(texture_);
            }
        }
    }
    SDL_Rect shown{place.x, place.y, place.width, place.height};
    // With Nearest, the band counts screen rows, which are not window rows, so the whole texture
    // is copied each time. Otherwise texture row n is window row place.y + n: with place.y at 20,
    // band {100, 140} goes to window rows 120 to 159.
    if (whole || nearest) {
        SDL_RenderCopy(renderer_, texture_, nullptr, &shown);
    } else if (new_frame && band.second > band.first) {
        SDL_Rect from{0, band.first, want_width, band.second - band.first};
        SDL_Rect to{place.x, place.y + band.first, place.width, band.second - band.first};
        SDL_RenderCopy(renderer_, texture_, &from, &to);
    }
}

bool WindowHost::overlays_shown(const PlayerOverlay::Visible& shown) const {
    return (shown.subtitles && shown_status_.caption) || shown.display || !shown.message.empty() ||
           shown.help || shown.hint;
}

void WindowHost::take_screenshot(const Placement& place) {
    std::vector<uint32_t> shown(static_cast<size_t>(place.width) * place.height);
    SDL_Rect rect{place.x, place.y, place.width, place.height};
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, shown.data(),
                             place.width * 4) != 0) {
        std::cerr << "window: cannot read the window back: " << SDL_GetError() << "\n";
        return;
    }
    std::filesystem::path directory =
        options_.screenshots ? *options_.screenshots : default_screenshot_directory();
    Result<SavedScreenshots> saved =
        save_screenshots(directory, shown_frame_, place.width, place.height, shown);
    if (!saved)
        std::cerr << saved.fault() << "\n";
    else if (!saved->window)
        std::cerr << saved->window.fault() << "\n";
    std::string message = saved ? "saved " + saved->screen_path : "screenshot not saved";
    if (!overlay_.osd()) {
        if (saved) std::cerr << "window: " << message << "\n";
        return;
    }
    overlay_.message(message, std::chrono::steady_clock::now());
}

void WindowHost::draw_subtitle(const Placement& place, int width, int height) {
    // Under the picture where there is room, else over its foot.
    std::vector<std::string> subtitle;
    if (shown_status_.caption && !caption_meaning(*shown_status_.caption).empty())
        subtitle.emplace_back(caption_meaning(*shown_status_.caption));
    const int scale = std::max(1, place.height / 240);
    const int subtitle_scale = text_scale(longest_meaning(), width, scale);
    subtitle_layer_.set(renderer_, font_, subtitle, subtitle_scale, false);
    if (subtitle_layer_.width() == 0) return;
    int below = height - (place.y + place.height);
    int y = below >= subtitle_layer_.height() + 4 * subtitle_scale
                ? place.y + place.height + (below - subtitle_layer_.height()) / 2
                : place.y + place.height - subtitle_layer_.height() - 4 * subtitle_scale;
    subtitle_layer_.draw(renderer_, (width - subtitle_layer_.width()) / 2, y, 255);
}

void WindowHost::draw_display(const PlayerOverlay::Visible& shown, int scale, TimePoint now) {
    std::vector<std::string> lines;
    if (shown.display) {
        // The program's thread tells the position when its state changes: in between
        // the time runs on by itself.
        const Status& s = shown_status_;
        machine::Cycles at = s.position;
        if (!s.paused && !s.awaiting_since)
            at += machine::seconds_to_cycles(std::chrono::duration<double>(now - s.at).count());
        at = std::min(at, std::max(s.length, s.position));
        lines.push_back(position_text(at, s.length, s.paused));
    }
    if (!shown.message.empty()) lines.emplace_back(shown.message);
    if (lines.empty()) return;
    display_layer_.set(renderer_, font_, lines, scale, true);
    display_layer_.draw(renderer_, 4 * scale, 4 * scale, shown.alpha * OSD_ALPHA / 255);
}

void WindowHost::draw_help(int scale, int width, int height) {
    std::vector<std::string> lines{"CONTROLS", ""};
    size_t keys_width = 0;
    const std::vector<ControlLine> controls = control_lines(KeyHost::Window);
    for (const ControlLine& line : controls) keys_width = std::max(keys_width, line.keys.size());
    for (const ControlLine& line : controls) lines.push_back(control_line_text(line, keys_width));
    help_layer_.set(renderer_, font_, lines, scale, true);
    help_layer_.draw(renderer_, (width - help_layer_.width()) / 2,
                     (height - help_layer_.height()) / 2, 255);
}

void WindowHost::draw_hint(const Placement& place, int scale) {
    // On its own dark ground inside the picture's corner: readable over any picture.
    const int margin = 4 * scale;
    hint_layer_.set(renderer_, font_, {std::string(KEY_HINT)}, scale, true);
    hint_layer_.draw(renderer_, place.x + place.width - hint_layer_.width() - margin,
                     place.y + place.height - hint_layer_.height() - margin, 255);
}

void WindowHost::draw_overlays(const PlayerOverlay::Visible& shown, const Placement& place,
                               int width, int height, TimePoint now) {
    if (shown.subtitles) {
        draw_subtitle(place, width, height);
    } else {
        subtitle_layer_.set(renderer_, font_, {}, 1, false);
    }
    const int osd_scale = std::max(1, std::max(1, place.height / 240) * 2 / 3);
    draw_display(shown, osd_scale, now);
    if (shown.help) draw_help(osd_scale, width, height);
    if (shown.hint) draw_hint(place, osd_scale);
}

std::optional<std::chrono::milliseconds> WindowHost::next_change(TimePoint now) const {
    if (window_ == nullptr) return std::nullopt;
    auto next = overlay_.next_change(now, true);
    if (!next) return std::nullopt;
    // Rounded up: woken early, the window would find nothing changed and sleep again.
    return std::chrono::ceil<std::chrono::milliseconds>(
        std::max(*next - now, TimePoint::duration{}));
}

void WindowHost::set_fullscreen(bool full) {
    // Without a window manager nobody answers SDL's request for full screen: the
    // window takes the display's place itself, without a frame, and its own back.
    const bool managed = window_manager_running(window_);
    if (full) {
        if (!windowed_) {
            SDL_Rect place{};
            SDL_GetWindowPosition(window_, &place.x, &place.y);
            SDL_GetWindowSize(window_, &place.w, &place.h);
            windowed_ = place;
        }
        SDL_Rect display{};
        int index = SDL_GetWindowDisplayIndex(window_);
        if (managed) {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, display.x, display.y);
            SDL_SetWindowSize(window_, display.w, display.h);
            SDL_RaiseWindow(window_);
        }
        fullscreen_ = true;
    } else {
        if (managed) {
            SDL_SetWindowFullscreen(window_, 0);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
        }
        if (windowed_) {
            SDL_SetWindowSize(window_, windowed_->w, windowed_->h);
            SDL_SetWindowPosition(window_, windowed_->x, windowed_->y);
        }
        windowed_.reset();
        fullscreen_ = false;
    }
    // Full screen is for watching: the pointer would sit in the middle of the picture.
    SDL_ShowCursor(full ? SDL_DISABLE : SDL_ENABLE);
    redraw_ = true;
}

}  // namespace host
