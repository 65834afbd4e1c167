/*
 * Records each step as text with a digest of the screen it left. StepTracer fills one pending
 * record in step_begin, completes it in step_end and hands it to the handler, so the two calls
 * must come in pairs.
 */
#include "host/common/step_trace.h"

#include <cstdio>

#include "host/common/table_names.h"

namespace host {

uint64_t screen_digest(const machine::Vga& vga) {
    // FNV-1a: xor, then multiply, for each byte. The order of planes and colours is part of the
    // result, so changing it changes the digests.
    uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    };
    for (int p = 0; p < machine::PLANE_COUNT; ++p) {
        for (int offset = 0; offset < machine::SCREEN_BYTES; ++offset) mix(vga.plane(p)[offset]);
    }
    for (int entry = 0; entry < 16; ++entry) {
        const machine::Rgb6& colour = vga.colour_table()[entry];
        mix(colour.red);
        mix(colour.green);
        mix(colour.blue);
    }
    return hash;
}

std::string TraceStep::line() const {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return std::to_string(ticks) + " " + call + " " + hex;
}

namespace {

std::string arg_text(TableArg arg) {
    return table_name(arg.table);
}
std::string arg_text(int32_t value) {
    return std::to_string(value);
}

}  // namespace

std::string step_call(const Step& step) {
    std::string call = std::string(step_name(step_op(step))) + "(";
    // Visits whichever step is held and joins its fields in order; tables and numbers choose their
    // arg_text overload.
    std::visit(
        [&call](const auto& args) {
            std::apply(
                [&call](const auto&... field) {
                    // Empty before the first field and a comma afterwards; a step with no fields
                    // leaves it unused.
                    [[maybe_unused]] const char* separator = "";
                    ((call += separator, call += arg_text(field), separator = ","), ...);
                },
                args.fields());
        },
        step);
    return call + ")";
}

void StepTracer::step_begin(const Step& step) {
    // Taken at the start, so ticks reported during this step count only from the next record.
    pending_.ticks = ticks_;
    pending_.step = step;
    pending_.call = step_call(step);
}

void StepTracer::step_end() {
    // A step that changed neither memory nor colours (most waits) has the digest of
    // the step before it.
    if (!digest_ || vga_.version() != digest_version_) {
        digest_ = screen_digest(vga_);
        digest_version_ = vga_.version();
    }
    pending_.digest = *digest_;
    on_step_(pending_);
    // Raised after the handler has run, so the first record is number 0 and steps() counts
    // finished steps.
    ++pending_.number;
}

}  // namespace host
