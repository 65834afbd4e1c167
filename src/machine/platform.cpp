/*
 * Forwards the program's port, video, BIOS and DOS operations to whichever machine is bound at the
 * moment of the call, so a BoundMachine must be alive around them; only reading an InputFile
 * already open does without one. Key reads, tick reads and single colour changes go through the
 * machine itself because they may let time pass, while the other video calls go straight to the
 * adapter.
 */
#include "platform/platform.h"

#include <cerrno>
#include <cstring>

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
// Idles until the next retrace before the change, unlike bios_set_colour_block, which goes to the
// adapter without waiting.
void bios_set_colour_register(uint16_t index, uint8_t red, uint8_t green, uint8_t blue) {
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

std::optional<InputFile> InputFile::open(std::string_view name, std::string& error) {
    // A name found in no directory resolves to the last one, so the open fails there and `error`
    // says why.
    auto path = bound_machine().data_directory_of(name) / std::string(name);
    std::FILE* file = machine::open_regular_file(path.string(), error);
    if (file == nullptr) return std::nullopt;
    return InputFile(file);
}

// A short count can mean the end of the file or an error; failed() tells them apart.
size_t InputFile::read(std::span<uint8_t> buffer) {
    return std::fread(buffer.data(), 1, buffer.size(), file_.get());
}

bool InputFile::failed() const {
    return std::ferror(file_.get()) != 0;
}

}  // namespace platform
