// The scene palettes' properties that the rest of the presentation relies on.
#include <gtest/gtest.h>

#include <vector>

#include "system/intro/palettes.h"

namespace {

// Pointers follow scene order. The component test below depends on that, because it compares the
// odd values it gathers as a sequence.
std::vector<const DacPalette*> all_scene_palettes() {
    std::vector<const DacPalette*> all;
    for (const DacPalette& p : scene1_palettes) all.push_back(&p);
    all.push_back(&scene2_palette);
    for (const DacPalette& p : scene3_palettes) all.push_back(&p);
    all.push_back(&scene4_palette);
    all.push_back(&scene5_palette);
    return all;
}

struct Entry {
    uint8_t r, g, b;
    friend bool operator==(const Entry&, const Entry&) = default;
};
// Each entry takes three consecutive bytes, so entry 7 is read from bytes 21, 22 and 23.
Entry entry(const DacPalette& p, int n) {
    return {p[3 * n], p[3 * n + 1], p[3 * n + 2]};
}

TEST(Palettes, EveryScenePaletteHasBlackGroundAndWhiteText) {
    auto all = all_scene_palettes();
    // Three single palettes plus the two series make 21, so the series must hold 18 palettes
    // between them.
    ASSERT_EQ(all.size(), 21u);
    for (const DacPalette* p : all) {
        EXPECT_EQ(entry(*p, 0), (Entry{0, 0, 0}));
        EXPECT_EQ(entry(*p, 2), (Entry{63, 63, 63}));
    }
}

TEST(Palettes, ComponentsAreNinthStepsButForTwoExactExceptions) {
    std::vector<std::string> off_steps;
    for (const DacPalette* p : all_scene_palettes()) {
        for (int i = 0; i < 48; ++i) {
            // The accepted values are 0, 9, 18 and so on up to 63. Anything else is kept as
            // decimal text, which a failure prints as a number and not as a character.
            if ((*p)[i] % 9 != 0 || (*p)[i] > 63) off_steps.push_back(std::to_string((*p)[i]));
        }
    }
    // 56 is found in scene 3 and 53 in scene 4, in gathering order. A third odd value, or a repeat
    // of either, makes the lists differ.
    EXPECT_EQ(off_steps, (std::vector<std::string>{"56", "53"}));
    EXPECT_EQ(entry(scene3_palettes[8], 10), (Entry{45, 45, 56}));
    EXPECT_EQ(entry(scene4_palette, 7), (Entry{54, 63, 53}));
    EXPECT_EQ(entry(scene2_palette, 12), entry(scene2_palette, 13));
}

// Entries that `fixed` lists stay the same through the series, the entries that
// `rising` lists never lose a component from one palette to the next.
template <size_t N>
void expect_series(const std::array<DacPalette, N>& series, std::vector<int> fixed,
                   std::vector<int> rising) {
    // Palette 0 has no predecessor, so the loop starts at 1. Fixed entries are compared with
    // palette 0, rising ones with the palette just before.
    for (size_t k = 1; k < N; ++k) {
        for (int n : fixed)
            EXPECT_EQ(entry(series[k], n), entry(series[0], n)) << k << " entry " << n;
        for (int n : rising) {
            for (int c = 0; c < 3; ++c)
                EXPECT_GE(series[k][3 * n + c], series[k - 1][3 * n + c]) << k << " entry " << n;
        }
    }
}

TEST(Palettes, Scene1BrightensItsDawnEntriesFromBlack) {
    // The two lists together cover all 16 entries, so none can change unnoticed.
    expect_series(scene1_palettes, {0, 1, 2, 3, 4, 5, 7, 14, 15}, {6, 8, 9, 10, 11, 12, 13});
    for (int n : {6, 8, 9, 10, 11, 12, 13})
        EXPECT_EQ(entry(scene1_palettes[0], n), (Entry{0, 0, 0}));
}

TEST(Palettes, Scene3ChangesTwelveEntriesAndKeepsFour) {
    // Entries 1, 3, 4 and 6 are in neither list: they may fall as well as rise, and only have to
    // differ between palettes 0 and 9.
    expect_series(scene3_palettes, {0, 2, 7, 8}, {5, 9, 10, 11, 12, 13, 14, 15});
    for (int n : {1, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15}) {
        EXPECT_NE(entry(scene3_palettes[0], n), entry(scene3_palettes[9], n)) << n;
    }
}

TEST(Palettes, IdentityRegistersMapEachValueOntoItsOwnEntry) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(identity_palette_registers[i], i);
    EXPECT_EQ(identity_palette_registers[16], 0);
    EXPECT_EQ(black_palette, DacPalette{});
}

}  // namespace
