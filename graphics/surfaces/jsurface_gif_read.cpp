// SPDX-License-Identifier: GPL-3.0-or-later
/* The GIF decoder of image surfaces: the first image of the file, in the size its image
   descriptor gives, ARGB when a graphic control block names a transparent colour and RGB
   otherwise, as the toolkit's loader makes them. The toolkit's loader reads past its buffers
   on damaged data, and image files are outside data, so this reader checks every length and
   code and refuses a file whose data stops before the last pixel or names a colour its table
   lacks. */
#include <cstdint>
#include <vector>

#include "graphics/surfaces/jsurface_internal.h"

namespace {

struct Reader {
    const unsigned char *data;
    size_t size;
    size_t at = 0;

    bool has(size_t n) const { return n <= size - at; }
    unsigned byte() { return data[at++]; }
    unsigned little16()
    {
        unsigned v = data[at] | unsigned{data[at + 1]} << 8;
        at += 2;
        return v;
    }
    // The sub-blocks up to their terminator, appended to out (null: skipped); false if cut.
    bool sub_blocks(std::vector<unsigned char> *out)
    {
        for (;;) {
            if (!has(1)) return false;
            unsigned n = byte();
            if (n == 0) return true;
            if (!has(n)) return false;
            if (out) out->insert(out->end(), data + at, data + at + n);
            at += n;
        }
    }
};

// Decodes LZW codes into count colour indices; false on a bad code or too few indices.
bool decompress(const std::vector<unsigned char> &in, unsigned min_size, size_t count,
                std::vector<unsigned char> &out)
{
    const unsigned clear = 1u << min_size, end = clear + 1;
    std::vector<uint16_t> prefix(4096);
    std::vector<unsigned char> suffix(4096), first(4096), stack;
    stack.reserve(4096);
    for (unsigned i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<unsigned char>(i);
    unsigned size = min_size + 1, next = clear + 2;
    int previous = -1;
    size_t bit = 0, total_bits = in.size() * 8;
    out.clear();
    out.reserve(count);
    while (out.size() < count) {
        if (bit + size > total_bits) return false;
        unsigned code = 0;
        for (unsigned i = 0; i < size; ++i, ++bit)
            code |= unsigned{(in[bit >> 3] >> (bit & 7)) & 1u} << i;
        if (code == clear) {
            size = min_size + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end) return false;
        if (previous < 0) {
            if (code >= clear) return false;
            out.push_back(static_cast<unsigned char>(code));
            previous = static_cast<int>(code);
            continue;
        }
        unsigned walk = code;
        stack.clear();
        if (code == next) {  // the string of previous followed by its own first index
            stack.push_back(first[previous]);
            walk = static_cast<unsigned>(previous);
        } else if (code > next) {
            return false;
        }
        while (walk >= clear) {
            stack.push_back(suffix[walk]);
            walk = prefix[walk];
        }
        stack.push_back(static_cast<unsigned char>(walk));
        if (next < 4096) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = stack.back();
            first[next] = first[previous];
            ++next;
            if (next == (1u << size) && size < 12) ++size;
        }
        for (auto it = stack.rbegin(); it != stack.rend() && out.size() < count; ++it)
            out.push_back(*it);
        previous = static_cast<int>(code);
    }
    return true;
}

// Row y of the picture stored n-th: interlaced rows come in four passes.
int row_of(int n, int height, bool interlaced)
{
    if (!interlaced) return n;
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        int rows = starts[pass] < height ? (height - starts[pass] + steps[pass] - 1) / steps[pass]
                                         : 0;
        if (n < rows) return starts[pass] + n * steps[pass];
        n -= rows;
    }
    return -1;
}

}  // namespace

juce::Image jsurface_decode_gif(const void *data, size_t size) noexcept
{
    try {
        Reader r{static_cast<const unsigned char *>(data), size};
        if (!r.has(13)) return {};
        r.at = 10;
        unsigned screen_flags = r.byte();
        r.at = 13;
        std::vector<unsigned char> global, local, *table = nullptr;
        if (screen_flags & 0x80) {
            size_t n = 3 * (size_t{2} << (screen_flags & 7));
            if (!r.has(n)) return {};
            global.assign(r.data + r.at, r.data + r.at + n);
            r.at += n;
            table = &global;
        }
        int transparent = -1;
        for (;;) {
            if (!r.has(1)) return {};
            unsigned kind = r.byte();
            if (kind == 0x2C) break;
            if (kind != 0x21 || !r.has(1)) return {};  // the trailer, or damage, before any image
            unsigned label = r.byte();
            if (label == 0xF9 && r.has(6) && r.data[r.at] == 4) {
                if (r.data[r.at + 1] & 1) transparent = r.data[r.at + 4];
            }
            if (!r.sub_blocks(nullptr)) return {};
        }
        if (!r.has(9)) return {};
        r.at += 4;
        int width = static_cast<int>(r.little16()), height = static_cast<int>(r.little16());
        unsigned flags = r.byte();
        if (width < 1 || height < 1 || width > jsurface_max_side || height > jsurface_max_side)
            return {};
        if (flags & 0x80) {
            size_t n = 3 * (size_t{2} << (flags & 7));
            if (!r.has(n)) return {};
            local.assign(r.data + r.at, r.data + r.at + n);
            r.at += n;
            table = &local;
        }
        if (!table || !r.has(1)) return {};
        unsigned min_size = r.byte();
        if (min_size < 2 || min_size > 8) return {};
        std::vector<unsigned char> compressed, indices;
        if (!r.sub_blocks(&compressed)) return {};
        size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (!decompress(compressed, min_size, count, indices)) return {};
        const size_t colours = table->size() / 3;
        juce::Image out(transparent >= 0 ? juce::Image::ARGB : juce::Image::RGB, width, height,
                        true);
        juce::Image::BitmapData bits(out, juce::Image::BitmapData::writeOnly);
        for (int n = 0; n < height; ++n) {
            int y = row_of(n, height, (flags & 0x40) != 0);
            for (int x = 0; x < width; ++x) {
                unsigned index = indices[static_cast<size_t>(n) * width + x];
                if (static_cast<int>(index) == transparent) continue;  // cleared already
                if (index >= colours) return {};
                const unsigned char *rgb = table->data() + 3 * index;
                bits.setPixelColour(x, y, juce::Colour(rgb[0], rgb[1], rgb[2]));
            }
        }
        return out;
    } catch (...) {
        return {};
    }
}
