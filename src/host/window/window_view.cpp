// The window's picture and what lies over it: the screen scaled as chosen, then the
// subtitles, the player's display, the controls overlay and the hint, each from a
// texture of its own.
#include <algorithm>
#include <iostream>

#include "host/common/player_display.h"
#include "host/common/subtitles.h"
#include "host/window/screenshots.h"
#include "host/window/window_host.h"

namespace host {

namespace {

// Reads a 32-bit word's colour back as SDL wants it.
SDL_Color colour_of(uint32_t rgba) {
    const auto [red, green, blue] = machine::unpack_rgba(rgba);
    return {red, green, blue, 0xFF};
}

// The largest scale of our 8-pixel font at which `columns` glyphs fit in `width`,
// no larger than `most`.
int text_scale(int columns, int width, int most) {
    int scale = std::max(1, most);
    while (scale > 1 && OverlayFont::text_width(std::string(columns + 2, ' '), scale) > width)
        --scale;
    return scale;
}

constexpr int OSD_ALPHA = 230;
constexpr int HINT_ALPHA = 150;
constexpr auto FADE_FRAME = std::chrono::milliseconds(33);
constexpr auto CLOCK_FRAME = std::chrono::milliseconds(100);

}  // namespace

void WindowHost::present() {
    bool new_frame = false;
    {
        std::lock_guard lock(mutex_);
        // A redraw of the same frame (the window exposed or resized) needs no upload.
        if (frame_serial_ != presented_serial_) {
            shown_frame_ = frame_;
            presented_serial_ = frame_serial_;
            new_frame = true;
        }
        shown_border_ = border_;
        shown_status_ = status_;
        if (new_font_) {
            font_ = *new_font_;
            new_font_.reset();
        }
    }
    redraw_ = false;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    Placement place =
        options_.integer_scale ? fit_whole_rows(width, height) : fit_screen(width, height, false);
    SDL_Color colour = colour_of(shown_border_);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 0xFF);
    SDL_RenderClear(renderer_);
    draw_picture(place, new_frame);
    // Read back before anything is laid over the picture.
    if (screenshot_requested_) {
        screenshot_requested_ = false;
        take_screenshot(place);
    }
    draw_overlays(place, width, height, std::chrono::steady_clock::now());
    SDL_RenderPresent(renderer_);
}

void WindowHost::draw_picture(const Placement& place, bool new_frame) {
    const bool nearest = options_.scaling == Scaling::Nearest;
    const int want_width = nearest ? machine::SCREEN_WIDTH : std::max(place.width, 1);
    const int want_height = nearest ? machine::SCREEN_HEIGHT : std::max(place.height, 1);
    if (texture_ == nullptr || texture_width_ != want_width || texture_height_ != want_height) {
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     want_width, want_height);
        texture_width_ = texture_ != nullptr ? want_width : 0;
        texture_height_ = texture_ != nullptr ? want_height : 0;
        if (texture_ == nullptr) return;
        if (!nearest) {
            scaler_ =
                SharpScaler(machine::SCREEN_WIDTH, machine::SCREEN_HEIGHT, want_width, want_height);
            crt_ = CrtLook(machine::SCREEN_HEIGHT, want_width, want_height);
            scaled_.assign(static_cast<size_t>(want_width) * want_height, 0);
        }
        new_frame = true;
    }
    if (new_frame) {
        if (nearest) {
            SDL_UpdateTexture(texture_, nullptr, shown_frame_.data(), machine::SCREEN_WIDTH * 4);
        } else {
            scaler_.scale(shown_frame_, scaled_, want_width);
            if (options_.scaling == Scaling::Crt)
                crt_.apply(RgbaImage{scaled_, want_width, want_height, want_width});
            SDL_UpdateTexture(texture_, nullptr, scaled_.data(), want_width * 4);
        }
    }
    SDL_Rect shown{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &shown);
}

void WindowHost::take_screenshot(const Placement& place) {
    std::vector<uint32_t> read_back;
    std::span<const uint32_t> shown = scaled_;
    if (options_.scaling == Scaling::Nearest ||
        scaled_.size() != static_cast<size_t>(place.width) * place.height) {
        read_back.resize(static_cast<size_t>(place.width) * place.height);
        SDL_Rect rect{place.x, place.y, place.width, place.height};
        if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, read_back.data(),
                                 place.width * 4) != 0) {
            std::cerr << "window: cannot read the window back: " << SDL_GetError() << "\n";
            return;
        }
        shown = read_back;
    }
    std::filesystem::path directory =
        options_.screenshots ? *options_.screenshots : default_screenshot_directory();
    ScreenshotResult saved =
        save_screenshots(directory, shown_frame_, place.width, place.height, shown);
    if (!saved.error.empty()) std::cerr << saved.error << "\n";
    std::string message =
        !saved.screen_path.empty() ? "saved " + saved.screen_path : "screenshot not saved";
    if (!options_.show.osd) {
        if (!saved.screen_path.empty()) std::cerr << "window: " << message << "\n";
        return;
    }
    show_message(message);
}

void WindowHost::show_message(std::string message) {
    message_ = std::move(message);
    display_since_ = std::chrono::steady_clock::now();
    redraw_ = true;
}

void WindowHost::draw_overlays(const Placement& place, int width, int height, TimePoint now) {
    const int scale = std::max(1, place.height / 240);
    // Subtitles: under the picture where there is room, else over its foot.
    std::vector<std::string> subtitle;
    if (subtitles_on_ && shown_status_.caption)
        subtitle.emplace_back(caption_meanings()[*shown_status_.caption].english);
    int subtitle_scale =
        subtitle.empty() ? 1 : text_scale(static_cast<int>(subtitle[0].size()), width, scale);
    subtitle_layer_.set(renderer_, font_, subtitle, subtitle_scale, false);
    if (subtitle_layer_.width() > 0) {
        int below = height - (place.y + place.height);
        int y = below >= subtitle_layer_.height() + 4 * subtitle_scale
                    ? place.y + place.height + (below - subtitle_layer_.height()) / 2
                    : place.y + place.height - subtitle_layer_.height() - 4 * subtitle_scale;
        subtitle_layer_.draw(renderer_, (width - subtitle_layer_.width()) / 2, y, 255);
    }
    if (!options_.show.osd) return;

    const int osd_scale = std::max(1, scale * 2 / 3);
    const int margin = 4 * osd_scale;
    if (display_since_ && now - *display_since_ < DISPLAY_SHOWN && player_ != nullptr) {
        Status s = shown_status_;
        machine::Cycles at = s.position;
        if (!s.paused && !s.awaiting_since)
            at += machine::seconds_to_cycles(std::chrono::duration<double>(now - s.at).count());
        at = std::min(at, std::max(s.length, s.position));
        std::vector<std::string> lines{position_text(at, s.length, s.paused)};
        if (!message_.empty()) lines.push_back(message_);
        display_layer_.set(renderer_, font_, lines, osd_scale, true);
        display_layer_.draw(renderer_, margin, margin,
                            display_alpha(now - *display_since_) * OSD_ALPHA / 255);
    } else if (display_since_ && !message_.empty() && now - *display_since_ < DISPLAY_SHOWN) {
        display_layer_.set(renderer_, font_, {message_}, osd_scale, true);
        display_layer_.draw(renderer_, margin, margin,
                            display_alpha(now - *display_since_) * OSD_ALPHA / 255);
    }
    if (help_on_ && player_ != nullptr) {
        std::vector<std::string> lines{"CONTROLS", ""};
        size_t keys_width = 0;
        for (const ControlLine& line : control_lines(ControlSet::Window))
            keys_width = std::max(keys_width, line.keys.size());
        for (const ControlLine& line : control_lines(ControlSet::Window))
            lines.push_back(control_line_text(line, keys_width));
        help_layer_.set(renderer_, font_, lines, osd_scale, true);
        help_layer_.draw(renderer_, (width - help_layer_.width()) / 2,
                         (height - help_layer_.height()) / 2, 255);
    }
    if (player_ != nullptr && shown_status_.awaiting_since &&
        now - *shown_status_.awaiting_since >= HINT_AFTER) {
        hint_layer_.set(renderer_, font_, {std::string(KEY_HINT)}, osd_scale, false);
        hint_layer_.draw(renderer_, width - hint_layer_.width() - margin,
                         height - hint_layer_.height() - margin, HINT_ALPHA);
    }
}

std::optional<std::chrono::milliseconds> WindowHost::next_change(TimePoint now) const {
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    if (!options_.show.osd || window_ == nullptr) return std::nullopt;
    std::optional<milliseconds> sleep;
    if (display_since_ && now - *display_since_ < DISPLAY_SHOWN) {
        bool fading = now - *display_since_ >= DISPLAY_SHOWN - DISPLAY_FADE;
        sleep = fading ? FADE_FRAME : CLOCK_FRAME;
    }
    if (player_ != nullptr && shown_status_.awaiting_since) {
        auto due = *shown_status_.awaiting_since + HINT_AFTER;
        if (due > now) {
            auto until = duration_cast<milliseconds>(due - now) + milliseconds(1);
            sleep = sleep ? std::min(*sleep, until) : until;
        }
    }
    return sleep;
}

}  // namespace host
