// Screenshots for the browser build, which has no libpng or zlib: an 8-bit RGB PNG whose
// picture data is a zlib stream of stored (uncompressed) deflate blocks. Every PNG reader
// takes it; it is only larger than a compressed one.
#include "host/web/png_stored.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "host/png.hpp"
#include "platform/fault.hpp"

namespace kib {

namespace {

// The register starts as all ones and is inverted at the end, so zero bytes at the front still
// change the result; with no data at all the result is 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // Each entry holds the eight shift steps for one byte value, low bit first, so the
            // loop over the data needs one lookup a byte. The table is built once, on the first
            // call.
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Taking the remainder at every step keeps both sums below 65521, so each fits its 16-bit half of
// the result. A single byte 5 gives a = 6 and b = 6, hence 0x00060006.
std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    constexpr std::uint32_t modulus = 65521;
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % modulus;
        b = (b + a) % modulus;
    }
    return (b << 16) | a;
}

// Highest byte first, as PNG and the zlib checksum need: 258 goes out as 0, 0, 1, 2.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               const std::vector<std::uint8_t>& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    // The length counts the data alone, while the CRC covers type and data but not the length, so
    // the CRC's range begins here.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream (deflate, 32 KiB window, no dictionary) of stored blocks.
std::vector<std::uint8_t> stored_zlib(const std::vector<std::uint8_t>& raw) {
    constexpr std::size_t largest_block = 65535;
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a stream must have.
    // 70000 bytes become blocks of 65535 and 4465, and only the second is marked last.
    do {
        const std::size_t length = std::min(largest_block, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);  // BFINAL, then BTYPE 00 and padding to the byte
        // A stored block gives its length and the complement low byte first, unlike the checksum
        // below. The limit of 65535 keeps the cast from losing bits.
        const auto size = static_cast<std::uint16_t>(length);
        const auto complement = static_cast<std::uint16_t>(~size);
        out.insert(
            out.end(),
            {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
             static_cast<std::uint8_t>(complement), static_cast<std::uint8_t>(complement >> 8)});
        const auto begin = raw.begin() + static_cast<std::ptrdiff_t>(at);
        out.insert(out.end(), begin, begin + static_cast<std::ptrdiff_t>(length));
        at += length;
    } while (at < raw.size());
    put_u32(out, adler32(raw));
    return out;
}

}  // namespace

// rgb must hold width * height * 3 bytes, top row first, with no padding between rows. A row 2
// pixels wide takes 7 bytes in the stream: the filter byte and 6 of colour.
std::vector<std::uint8_t> stored_png(int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // Each row starts with its filter type, 0 (none).
    std::vector<std::uint8_t> rows;
    rows.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        const auto line =
            rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        rows.insert(rows.end(), line, line + static_cast<std::ptrdiff_t>(row));
    }
    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace

    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "IDAT", stored_zlib(rows));
    put_chunk(file, "IEND", {});
    return file;
}

std::vector<std::uint8_t> screenshot_png(const Video& video) {
    std::vector<std::uint8_t> rgb;
    video.render_rgb(rgb);
    return stored_png(video.shown_width(), video.shown_height(), rgb);
}

// The picture is complete in memory before the file is opened, so an exception while making it
// leaves an existing file untouched.
void write_png(const std::filesystem::path& path, const Video& video) {
    const std::vector<std::uint8_t> file = screenshot_png(video);
    // Cleared so that an error left by an earlier call is not given as the reason.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closing writes out what is still buffered, so the check must come after it. A failed open
    // ends at the same check, since the stream stays in its failed state.
    out.close();
    if (!out) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "the write failed";
        throw FileError(path.string() + ": cannot write the screenshot (" + reason + ")");
    }
}

}  // namespace kib
