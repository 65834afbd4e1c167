/*
 * Carries the platform calls for ports, interrupts, video memory, BIOS services, ticks, keys and
 * data files over to the machine that bound_machine() returns, asking for it anew in each call.
 * The hardware calls simply forward their arguments to that machine or to its adapter. Data files
 * take more work: opening one chooses between bytes the machine already holds and a file on disk,
 * and later reads and failure checks follow that choice. When the machine records, disk reads also
 * add what they deliver to its record.
 */
#include "platform/platform.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "machine/input_open.h"
#include "machine/machine.h"

namespace platform {

using machine::bound_machine;

void port_out(uint16_t port, uint8_t value) {
    bound_machine().port_write(port, value);
}
void disable_interrupts() {
    bound_machine().set_interrupts(false);
}
void enable_interrupts() {
    bound_machine().set_interrupts(true);
}

uint8_t video_read(uint16_t offset) {
    return bound_machine().vga().read_byte(offset);
}
void video_write(uint16_t offset, uint8_t value) {
    bound_machine().vga().write_byte(offset, value);
}
void video_fill(uint16_t offset, uint8_t value, uint16_t count) {
    bound_machine().vga().fill_bytes(offset, value, count);
}
void video_write_string(uint16_t offset, std::span<const uint8_t> bytes) {
    bound_machine().vga().write_bytes(offset, bytes);
}
void video_move(uint16_t source, uint16_t destination, uint16_t count) {
    bound_machine().vga().move_bytes(source, destination, count);
}

void bios_set_video_mode(uint8_t mode) {
    bound_machine().vga().set_mode(mode);
}
void bios_set_palette_registers(std::span<const uint8_t, 17> table) {
    bound_machine().vga().set_palette_registers(table);
}
void bios_set_colour_register(uint16_t index, uint8_t red, uint8_t green, uint8_t blue) {
    // Unlike the block form below, a single register goes through the machine rather than straight
    // to the adapter.
    bound_machine().set_colour_register_at_retrace(index, red, green, blue);
}
void bios_set_colour_block(uint16_t first, uint16_t count, std::span<const uint8_t> table) {
    bound_machine().vga().set_colour_block(first, count, table);
}
void bios_write_pixel(uint16_t x, uint16_t y, uint8_t colour) {
    bound_machine().vga().write_pixel(x, y, colour);
}

uint16_t bios_tick_count() {
    return bound_machine().read_tick_count();
}
uint8_t dos_read_key() {
    return bound_machine().read_key();
}

// A data file read from the disk, its bytes kept as they are read when the machine
// records, or read again from what the machine holds.
struct InputFile::Source {
    // Set only for a source on disk, so `held` must be tested before this is used.
    machine::ReadFile file;
    // Not owned: the entry in the machine's recording must outlive this source. Null when nothing
    // is recorded.
    machine::HeldFile* record = nullptr;
    // Not owned either. When set, it alone decides that reads come from memory.
    const machine::HeldFile* held = nullptr;
    // The next held byte to deliver. It never passes the end of the bytes, which keeps the
    // subtraction in read() from wrapping.
    size_t held_at = 0;
};

std::optional<InputFile> InputFile::open(std::string_view name, std::string& error) {
    machine::Machine& machine = bound_machine();
    auto source = std::make_unique<Source>();
    if (const machine::HeldFiles* held = machine.held_files()) {
        // A name that is not among the held files falls through to the disk.
        if (auto file = held->find(name); file != held->end()) {
            // A held open error is returned as this open's own failure, without trying the disk.
            if (!file->second.open_error.empty()) {
                error = file->second.open_error;
                return std::nullopt;
            }
            source->held = &file->second;
            return InputFile(std::move(source));
        }
    }
    const auto& directory = machine.data_directory_of(name);
    machine::OpenedFile opened =
        machine::open_regular_file((directory / std::string(name)).string());
    source->file = std::move(opened.file);
    if (machine::HeldFiles* recording = machine.recording()) {
        // The entry is made before the file is checked, so that a failed open is recorded with its
        // fault too.
        machine::HeldFile& record = (*recording)[std::string(name)];
        // Assigning a fresh entry drops bytes recorded by an earlier open of the same name. The
        // fault is copied, since the failure path below still needs it.
        record = machine::HeldFile{directory, opened.fault, {}, false};
        source->record = &record;
    }
    if (!source->file) {
        error = std::move(opened.fault);
        return std::nullopt;
    }
    return InputFile(std::move(source));
}

InputFile::InputFile(std::unique_ptr<Source> source) : source_(std::move(source)) {}
// Defaulted here, where Source is complete, because unique_ptr must be able to delete it.
InputFile::InputFile(InputFile&&) noexcept = default;
InputFile& InputFile::operator=(InputFile&&) noexcept = default;
InputFile::~InputFile() = default;

size_t InputFile::read(std::span<uint8_t> buffer) {
    Source& s = *source_;
    if (s.held != nullptr) {
        // With 10 bytes held and a buffer of 4, successive reads give 4, 4, 2 and then 0.
        const size_t count = std::min(buffer.size(), s.held->bytes.size() - s.held_at);
        std::copy_n(s.held->bytes.begin() + static_cast<std::ptrdiff_t>(s.held_at), count,
                    buffer.begin());
        s.held_at += count;
        return count;
    }
    const size_t count = std::fread(buffer.data(), 1, buffer.size(), s.file.get());
    if (s.record != nullptr) {
        // Only the `count` bytes actually read are kept, not the whole buffer.
        s.record->bytes.insert(s.record->bytes.end(), buffer.begin(),
                               buffer.begin() + static_cast<std::ptrdiff_t>(count));
        s.record->read_failed = std::ferror(s.file.get()) != 0;
    }
    return count;
}

bool InputFile::failed() const {
    // A recorded failure shows only once the bytes that were read before it have all been
    // delivered.
    if (source_->held != nullptr)
        return source_->held->read_failed && source_->held_at == source_->held->bytes.size();
    return std::ferror(source_->file.get()) != 0;
}

}  // namespace platform
