/*
 * Reduces a rectangle of a picture to a table of at most 256 colours and one byte for each pixel,
 * and looks up such a table's colours in another. index_colours first gives each pixel the slot of
 * its distinct colour, then ranks the slots by use and rewrites them as table positions.
 */
#include "host/record/palette_map.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "machine/render.h"

namespace host {

namespace {

constexpr size_t MAX_COLOURS = 256;

// The squared distance, which ranks colours just as the root would. It is at most 3 * 255 * 255 =
// 195075, well within an int.
int distance(uint32_t a, uint32_t b) {
    const auto [red_a, green_a, blue_a] = machine::unpack_rgba(a);
    const auto [red_b, green_b, blue_b] = machine::unpack_rgba(b);
    auto square = [](int d) { return d * d; };
    return square(red_a - red_b) + square(green_a - green_b) + square(blue_a - blue_b);
}

}  // namespace

IndexedArea index_colours(std::span<const uint32_t> picture, int width, Rectangle area) {
    // First each distinct colour by first appearance, with its count.
    std::unordered_map<uint32_t, uint32_t> slot_of;
    std::vector<uint32_t> distinct;
    std::vector<size_t> counts;
    std::vector<uint32_t> slots(static_cast<size_t>(area.width) * area.height);
    uint32_t recent_colour[2] = {0, 0};
    // The maximum marks an entry as empty, so that a real colour 0 is not taken for one already
    // seen.
    uint32_t recent_slot[2] = {std::numeric_limits<uint32_t>::max(),
                               std::numeric_limits<uint32_t>::max()};
    uint32_t* out = slots.data();
    for (int y = 0; y < area.height; ++y) {
        const uint32_t* row =
            picture.data() + static_cast<size_t>(area.top + y) * width + area.left;
        for (int x = 0; x < area.width; ++x) {
            const uint32_t colour = row[x];
            uint32_t slot;
            // Dithering alternates two colours, so the last two seen answer most pixels.
            if (colour == recent_colour[0] && recent_slot[0] != UINT32_MAX) {
                slot = recent_slot[0];
            } else if (colour == recent_colour[1] && recent_slot[1] != UINT32_MAX) {
                slot = recent_slot[1];
            } else {
                auto [found, added] =
                    slot_of.try_emplace(colour, static_cast<uint32_t>(distinct.size()));
                if (added) {
                    distinct.push_back(colour);
                    counts.push_back(0);
                }
                slot = found->second;
                // Only a colour in neither entry gets here, so the older entry drops out and the
                // two stay different: after A, B, C they hold C and B.
                recent_colour[1] = recent_colour[0];
                recent_slot[1] = recent_slot[0];
                recent_colour[0] = colour;
                recent_slot[0] = slot;
            }
            ++counts[slot];
            *out++ = slot;
        }
    }
    // Most used first, so that a table cut at 256 keeps what shows most.
    std::vector<uint32_t> order(distinct.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so equally used colours keep their order of appearance and the hash map's order
    // never shows. Counts of 3, 9 and 1 give the order 1, 0, 2, which puts slot 1 at table
    // position 0.
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return counts[a] > counts[b]; });
    IndexedArea indexed;
    const size_t kept = std::min(order.size(), MAX_COLOURS);
    for (size_t i = 0; i < kept; ++i) indexed.colours.push_back(distinct[order[i]]);
    std::vector<uint8_t> index_of(distinct.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (i < kept) {
            index_of[order[i]] = static_cast<uint8_t>(i);
            continue;
        }
        // Reached only when the table is full. On a tie the lower position wins, which is a colour
        // used at least as much.
        size_t nearest = 0;
        for (size_t k = 1; k < kept; ++k) {
            if (distance(distinct[order[i]], indexed.colours[k]) <
                distance(distinct[order[i]], indexed.colours[nearest]))
                nearest = k;
        }
        index_of[order[i]] = static_cast<uint8_t>(nearest);
    }
    indexed.indexes.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) indexed.indexes[i] = index_of[slots[i]];
    return indexed;
}

// Gives nothing as soon as one colour is missing. `table` must have at most 256 entries for a
// position to fit its byte. Colours {C, A} looked up in {A, B, C} give {2, 0}.
std::optional<std::vector<uint8_t>> positions_in(const std::vector<uint32_t>& colours,
                                                 const std::vector<uint32_t>& table) {
    std::vector<uint8_t> positions;
    for (uint32_t colour : colours) {
        auto found = std::find(table.begin(), table.end(), colour);
        if (found == table.end()) return std::nullopt;
        positions.push_back(static_cast<uint8_t>(found - table.begin()));
    }
    return positions;
}

}  // namespace host
