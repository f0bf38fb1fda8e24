// SPDX-License-Identifier: GPL-3.0-or-later
/* Decoding image files held in memory. Image files are outside data: before the toolkit's
   decoders see the bytes, the size the file declares is read from its header (PNG's first
   chunk, a JPEG's frame header, a GIF's screen and first image) and anything above
   jsurface_max_side pixels on a side is refused, so a few hostile bytes cannot ask for gigabytes.
   Bytes in none of the three formats are refused as well: the toolkit reads no other. The
   toolkit's own readers are not used: on damaged files they crash or read out of bounds, so
   PNG and JPEG go to libpng and libjpeg directly and GIF to a reader of our own. */
#include <cstdint>
#include <cstring>

#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/surfaces/jsurface_internal.h"

namespace {

struct Bytes {
    const unsigned char *data;
    size_t size;

    bool has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    uint32_t big32(size_t at) const
    {
        return uint32_t{data[at]} << 24 | uint32_t{data[at + 1]} << 16 |
               uint32_t{data[at + 2]} << 8 | data[at + 3];
    }
    uint32_t big16(size_t at) const { return uint32_t{data[at]} << 8 | data[at + 1]; }
    uint32_t little16(size_t at) const { return uint32_t{data[at + 1]} << 8 | data[at]; }
};

bool small_enough(uint32_t width, uint32_t height)
{
    return width <= jsurface_max_side && height <= jsurface_max_side;
}

bool png_size_fits(const Bytes &b)
{
    return b.has(8, 16) && std::memcmp(b.data + 12, "IHDR", 4) == 0 &&
           small_enough(b.big32(16), b.big32(20));
}

// Walks the marker segments to the first frame header.
bool jpeg_size_fits(const Bytes &b)
{
    size_t at = 2;
    while (b.has(at, 4)) {
        if (b.data[at] != 0xFF) return false;
        unsigned marker = b.data[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                     marker != 0xCC;
        if (frame) return b.has(at, 9) && small_enough(b.big16(at + 7), b.big16(at + 5));
        if (marker == 0xD9 || marker == 0xDA) return false;  // image data before any frame
        at += 2 + b.big16(at + 2);
    }
    return false;
}

// Skips the sub-blocks that follow an extension, answering the offset after the terminator.
size_t skip_sub_blocks(const Bytes &b, size_t at)
{
    while (b.has(at, 1) && b.data[at] != 0) at += 1 + size_t{b.data[at]};
    return at + 1;
}

// The logical screen and the first image descriptor, the one the toolkit decodes.
bool gif_size_fits(const Bytes &b)
{
    if (!b.has(0, 13) || !small_enough(b.little16(6), b.little16(8))) return false;
    size_t at = 13;
    if (b.data[10] & 0x80) at += 3 * (size_t{2} << (b.data[10] & 7));
    while (b.has(at, 1)) {
        if (b.data[at] == 0x2C) return b.has(at, 10) &&
                                      small_enough(b.little16(at + 5), b.little16(at + 7));
        if (b.data[at] != 0x21) return false;
        at = skip_sub_blocks(b, at + 2);
    }
    return false;
}

bool is_png(const Bytes &b)
{
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.has(0, 8) && std::memcmp(b.data, png, 8) == 0;
}

bool is_jpeg(const Bytes &b)
{
    return b.has(0, 3) && b.data[0] == 0xFF && b.data[1] == 0xD8 && b.data[2] == 0xFF;
}

bool is_gif(const Bytes &b)
{
    return b.has(0, 6) &&
           (std::memcmp(b.data, "GIF87a", 6) == 0 || std::memcmp(b.data, "GIF89a", 6) == 0);
}

bool declared_size_fits(const Bytes &b)
{
    if (is_png(b)) return png_size_fits(b);
    if (is_jpeg(b)) return jpeg_size_fits(b);
    if (is_gif(b)) return gif_size_fits(b);
    return false;
}

}  // namespace

juce::Image jsurface_decode(const void *data, size_t size) noexcept
{
    if (!data || size == 0) return {};
    Bytes bytes{static_cast<const unsigned char *>(data), size};
    if (!declared_size_fits(bytes)) return {};
    if (is_png(bytes)) return jsurface_decode_png(data, size);
    if (is_jpeg(bytes)) return jsurface_decode_jpeg(data, size);
    return jsurface_decode_gif(data, size);
}

juce::Image jgraphics_image_decode(const void *data, size_t size) noexcept
{
    return jsurface_decode(data, size);
}
