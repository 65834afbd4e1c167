// Everything of the system that changes as it runs, in one object: the tables the
// loaders fill (the font's glyphs, the pictures, the faults found), the texts (and
// captions' meanings) a host puts in place of built-in ones, and the step watcher with its depth.
// The presentation's code reads them under their own names, which are this object's members. A
// probe or a measurement that must leave them as they were plays inside a `SystemStateScope`.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "system/assets/font.h"
#include "system/assets/load_faults.h"
#include "system/assets/pictures.h"
#include "system/text/texts.h"

class StepWatcher;

struct SystemState {
    std::array<GlyphRecord, GLYPH_COUNT> font_glyphs{};
    std::array<Picture, PICTURE_COUNT> picture_table{};
    std::vector<LoadFault> load_faults;
    // Texts shown in place of built-in ones (a translation), by the index of the text
    // they replace in `built_in_texts`, each ended by its FFh; an empty entry replaces
    // nothing. Only a host sets them, and only before the presentation starts.
    std::array<std::vector<uint8_t>, built_in_texts.size()> replaced_texts;
    // The captions' meanings in place of `caption_english` ("" for none), where a
    // translation gives them or translates a caption without one; the presentation
    // never shows them, a host's subtitles do.
    std::array<std::optional<std::string>, caption_english.size()> replaced_meanings;
    StepWatcher* step_watcher = nullptr;
    int step_depth = 0;
    friend bool operator==(const SystemState&, const SystemState&) = default;
};

inline SystemState system_state;

inline auto& font_glyphs = system_state.font_glyphs;
inline auto& picture_table = system_state.picture_table;
inline auto& load_faults = system_state.load_faults;
inline auto& replaced_texts = system_state.replaced_texts;
inline auto& replaced_meanings = system_state.replaced_meanings;
inline auto& step_watcher = system_state.step_watcher;
inline auto& step_depth = system_state.step_depth;

// Installs `state` (by default an empty one: no data, no replaced texts, no watcher)
// for as long as the scope lives, and puts back the state it replaced when it ends.
class SystemStateScope {
  public:
    explicit SystemStateScope(SystemState state = {})
        : saved_(std::exchange(system_state, std::move(state))) {}
    ~SystemStateScope() { system_state = std::move(saved_); }
    SystemStateScope(const SystemStateScope&) = delete;
    SystemStateScope& operator=(const SystemStateScope&) = delete;

  private:
    SystemState saved_;
};
