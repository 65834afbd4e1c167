// Lets a watcher see the presentation's operations one by one, as the timeline calls
// them. Each traced operation opens a `StepScope` with its arguments as a typed record;
// only the outermost scope is reported, so what an operation does inside (a card's
// clear and fades, a picture's blit inside `show_picture`) is part of its own step.
// Without a watcher a scope costs one test.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>
#include <variant>

#include "system/system_state.h"

// A constant table an operation takes (a palette, a text), named by the watcher.
struct TableArg {
    const void* table = nullptr;
};

// The traced operations, in the order of `Step`'s alternatives.
enum class StepOp : uint8_t {
    SetVideoMode,
    SetPaletteRegisters,
    SetDacBlock,
    ClearScreen,
    ClearBox,
    BlitPicture,
    CopyScreenBox,
    BlitWholePicture,
    ShowPicture,
    ShowTextCard,
    DrawCaption,
    WaitTicks,
};

// Each operation's arguments, in the order it takes them; `fields()` gives them so.
// Coordinates are the logical ones the operation was called with.
namespace steps {
struct SetVideoMode {
    int16_t mode;
    auto fields() const { return std::tuple(mode); }
};
struct SetPaletteRegisters {
    TableArg table;
    auto fields() const { return std::tuple(table); }
};
struct SetDacBlock {
    int16_t first, count;
    TableArg table;
    auto fields() const { return std::tuple(first, count, table); }
};
struct ClearScreen {
    auto fields() const { return std::tuple(); }
};
struct ClearBox {
    int16_t x, y, width, height;
    auto fields() const { return std::tuple(x, y, width, height); }
};
struct BlitPicture {
    int16_t src_x, src_y, dst_x, dst_y, width, height, picture;
    auto fields() const { return std::tuple(src_x, src_y, dst_x, dst_y, width, height, picture); }
};
struct CopyScreenBox {
    int16_t src_x, src_y, dst_x, dst_y, width, height;
    auto fields() const { return std::tuple(src_x, src_y, dst_x, dst_y, width, height); }
};
struct BlitWholePicture {
    int16_t picture;
    auto fields() const { return std::tuple(picture); }
};
struct ShowPicture {
    int16_t picture;
    auto fields() const { return std::tuple(picture); }
};
struct ShowTextCard {
    TableArg text;
    auto fields() const { return std::tuple(text); }
};
struct DrawCaption {
    TableArg text;
    auto fields() const { return std::tuple(text); }
};
struct WaitTicks {
    uint16_t ticks;
    auto fields() const { return std::tuple(ticks); }
};
}  // namespace steps

using Step = std::variant<steps::SetVideoMode, steps::SetPaletteRegisters, steps::SetDacBlock,
                          steps::ClearScreen, steps::ClearBox, steps::BlitPicture,
                          steps::CopyScreenBox, steps::BlitWholePicture, steps::ShowPicture,
                          steps::ShowTextCard, steps::DrawCaption, steps::WaitTicks>;

constexpr StepOp step_op(const Step& step) {
    return static_cast<StepOp>(step.index());
}

// The operation's name, as the system calls it: "blit_picture".
constexpr std::string_view step_name(StepOp op) {
    constexpr std::string_view NAMES[] = {
        "set_video_mode", "set_palette_registers", "set_dac_block",   "clear_screen",
        "clear_box",      "blit_picture",          "copy_screen_box", "blit_whole_picture",
        "show_picture",   "show_text_card",        "draw_caption",    "wait_ticks"};
    static_assert(std::size(NAMES) == std::variant_size_v<Step>);
    return NAMES[static_cast<size_t>(op)];
}

class StepWatcher {
  public:
    virtual ~StepWatcher() = default;
    virtual void step_begin(const Step& step) = 0;
    virtual void step_end() = 0;
    // Every `wait_ticks` as it starts counting, nested or not: the tick count it
    // counts from and how many ticks it waits. Until then the program only reads the
    // tick count.
    virtual void ticks_wait_begins(uint16_t /*start*/, uint16_t /*ticks*/) {}
    // Every completed `wait_ticks`, nested or not.
    virtual void ticks_waited(uint16_t ticks) = 0;
};

class StepScope {
  public:
    explicit StepScope(const Step& step) {
        if (step_depth++ == 0 && step_watcher != nullptr) {
            reported_ = step_watcher;
            reported_->step_begin(step);
        }
    }
    ~StepScope() {
        --step_depth;
        if (reported_ != nullptr) reported_->step_end();
    }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;

  private:
    StepWatcher* reported_ = nullptr;
};
