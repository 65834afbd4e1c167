// The PC's operations as the presentation uses them: byte port writes, the CPU's byte
// and string accesses to video memory at A000h, the video BIOS services, the BIOS tick
// count, the DOS key read and binary file reads from the current directory. Nothing
// else of the machine is visible to the presentation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

void port_out(uint16_t port, uint8_t value);
void disable_interrupts();
void enable_interrupts();

// The ports the presentation writes. The timer: channel 0's counter and the mode
// register, with the mode it sets there (channel 0, low byte then high byte, square
// wave, binary).
inline constexpr uint16_t PIT_CHANNEL0_PORT = 0x40;
inline constexpr uint16_t PIT_CONTROL_PORT = 0x43;
inline constexpr uint8_t PIT_CHANNEL0_SQUARE_WAVE = 0x36;
// The adapter's sequencer and graphics controller: a register's index to the address
// port, then its value to the data port.
inline constexpr uint16_t SEQ_INDEX_PORT = 0x3C4;
inline constexpr uint16_t SEQ_DATA_PORT = 0x3C5;
inline constexpr uint16_t GC_INDEX_PORT = 0x3CE;
inline constexpr uint16_t GC_DATA_PORT = 0x3CF;
inline constexpr uint8_t SEQ_MAP_MASK = 2;
inline constexpr uint8_t GC_READ_MAP = 4;
inline constexpr uint8_t GC_GRAPHICS_MODE = 5;
inline constexpr uint8_t GC_BIT_MASK = 8;

uint8_t video_read(uint16_t offset);
void video_write(uint16_t offset, uint8_t value);
// `rep stosb`: `count` writes of `value`.
void video_fill(uint16_t offset, uint8_t value, uint16_t count);
// `rep movsb` from system memory into video memory.
void video_write_string(uint16_t offset, std::span<const uint8_t> bytes);
// `rep movsb` inside video memory: every byte read just before it is written.
void video_move(uint16_t source, uint16_t destination, uint16_t count);

// Interrupt 10h. The modes the presentation sets: 16-colour planar graphics, and the
// text mode the PC starts in and is left in.
inline constexpr uint8_t MODE_PLANAR_320X200 = 0x0D;
inline constexpr uint8_t MODE_TEXT_80X25 = 0x03;
void bios_set_video_mode(uint8_t mode);
void bios_set_palette_registers(std::span<const uint8_t, 17> table);
void bios_set_colour_register(uint16_t index, uint8_t red, uint8_t green, uint8_t blue);
void bios_set_colour_block(uint16_t first, uint16_t count, std::span<const uint8_t> table);
void bios_write_pixel(uint16_t x, uint16_t y, uint8_t colour);

// The low word of the BIOS tick count.
uint16_t bios_tick_count();
// Interrupt 21h function 08h: one character of standard input, without echo.
uint8_t dos_read_key();

// A file of the current directory opened for binary reading.
class InputFile {
  public:
    // Empty when the file cannot be opened; `error` then says why.
    static std::optional<InputFile> open(std::string_view name, std::string& error);
    InputFile(InputFile&&) noexcept;
    InputFile& operator=(InputFile&&) noexcept;
    ~InputFile();
    // Up to `buffer.size()` bytes; fewer only at the end of the file or on an error.
    size_t read(std::span<uint8_t> buffer);
    bool failed() const;

  private:
    struct Source;
    explicit InputFile(std::unique_ptr<Source> source);
    std::unique_ptr<Source> source_;
};

}  // namespace platform
