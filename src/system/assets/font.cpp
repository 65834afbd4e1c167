/*
 * Blanks the shared glyph table, then fills it straight from the file record by record, so a
 * failed open leaves no old glyphs behind.
 */
#include "system/assets/font.h"

#include <string>

#include "platform/platform.h"
#include "system/assets/load_faults.h"
#include "system/system_state.h"

void load_font(const char* path) {
    font_glyphs = {};
    std::string error;
    auto file = platform::InputFile::open(path, error);
    if (!file) {
        load_faults.push_back({path, "cannot be opened: " + error});
        return;
    }
    for (GlyphRecord& record : font_glyphs) {
        if (file->read(record) < record.size()) break;
    }
    if (file->failed()) load_faults.push_back({path, "cannot be read"});
}
