// A block of text lines drawn in our font into a texture of its own, which the window
// lays over its picture: the picture's texture, and so its screenshots, never hold it.
// The texture is made again only when the text or its size changes.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "host/common/overlay_text.h"

namespace host {

// The text's colour, and the ground behind it (RGBA in memory order, alpha highest):
// black, a little seen through, yet dark enough that white on it over a white picture
// keeps a contrast of 4.5:1.
inline constexpr uint32_t TEXT_INK = 0xFFFFFFFFu;
inline constexpr uint32_t TEXT_GROUND = 0xD0000000u;

class TextLayer {
  public:
    TextLayer() = default;
    ~TextLayer();
    TextLayer(const TextLayer&) = delete;
    TextLayer& operator=(const TextLayer&) = delete;

    // Sets the lines (each drawn at `scale`, on a translucent dark ground when `ground`).
    void set(SDL_Renderer* renderer, const OverlayFont& font, const std::vector<std::string>& lines,
             int scale, bool ground);
    int width() const { return width_; }
    int height() const { return height_; }
    // Draws it with its top left at (x, y), `alpha` 0 to 255.
    void draw(SDL_Renderer* renderer, int x, int y, int alpha) const;
    // Lets go of the texture, before its renderer goes.
    void release();
    // Lets go of it without a word to SDL: its window is gone from outside.
    void forget() {
        texture_ = nullptr;
        release();
    }

  private:
    SDL_Texture* texture_ = nullptr;
    std::vector<std::string> lines_;
    int scale_ = 0;
    bool ground_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace host
