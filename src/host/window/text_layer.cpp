/*
 * Renders text lines into a pixel buffer on the processor, uploads them as one SDL texture and
 * blends that over the window's picture. Setting does the costly work; drawing only copies the
 * texture, so a fade needs no new upload.
 */
#include "host/window/text_layer.h"

#include <algorithm>

namespace host {

namespace {

constexpr uint32_t INK = TEXT_INK;
constexpr uint32_t SHADOW = 0xFF000000u;
constexpr uint32_t GROUND = TEXT_GROUND;

}  // namespace

TextLayer::~TextLayer() {
    release();
}

// Safe to repeat, since the pointer is cleared after the texture is destroyed.
void TextLayer::release() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    lines_.clear();
    width_ = height_ = 0;
}

void TextLayer::set(SDL_Renderer* renderer, const OverlayFont& font,
                    const std::vector<std::string>& lines, int scale, bool ground) {
    // The renderer and font are not compared: a change of either shows only after release(). A
    // missing texture is always tried again.
    if (texture_ != nullptr && lines == lines_ && scale == scale_ && ground == ground_) return;
    release();
    lines_ = lines;
    scale_ = scale;
    ground_ = ground;
    if (lines.empty() || scale <= 0) return;
    const int margin = ground ? 2 * scale : 0;
    const int pitch = (OverlayFont::GLYPH_SIZE + 3) * scale;
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // At scale 2 with a ground the margin is 4, so the width is the longest line's glyphs plus 2
    // plus 8.
    width_ = static_cast<int>(longest) * OverlayFont::GLYPH_SIZE * scale + scale + 2 * margin;
    height_ = static_cast<int>(lines.size()) * pitch + 2 * margin;
    pixels_.assign(static_cast<size_t>(width_) * height_, ground ? GROUND : 0);
    RgbaImage image{pixels_, width_, height_, width_};
    for (size_t i = 0; i < lines.size(); ++i)
        font.draw(image, margin, margin + static_cast<int>(i) * pitch, lines[i], scale, INK,
                  SHADOW);
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_,
                                 height_);
    if (texture_ == nullptr) return;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    // The row length is in bytes, four to a pixel.
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), width_ * 4);
}

void TextLayer::draw(SDL_Renderer* renderer, int x, int y, int alpha) const {
    if (texture_ == nullptr || alpha <= 0) return;
    // Without the clamp, 256 would wrap to 0 and vanish.
    SDL_SetTextureAlphaMod(texture_, static_cast<uint8_t>(std::min(alpha, 255)));
    SDL_Rect where{x, y, width_, height_};
    SDL_RenderCopy(renderer, texture_, nullptr, &where);
}

}  // namespace host
