// SPDX-License-Identifier: GPL-3.0-or-later
/* The two legacy colour palettes older documents name colours by: the box colour palette
   (16-bit channels, matched exactly after rounding a colour to 16 bits) and the palette by
   index. Only the sixteen entries documents are known to use are kept; any other index reads
   white. Alpha plays no part. Any thread: the tables are constant. */
#include "zol_patcher.h"

#include <cstdint>
#include <cstring>

namespace {

struct Triple {
    uint16_t red, green, blue;
};

const Triple box_palette[16] = {
    {43690, 43690, 43690}, {52428, 39976, 24903}, {65535, 48495, 39976}, {52428, 36044, 36044},
    {65535, 39976, 39976}, {65535, 58326, 5898},  {10485, 52428, 36044}, {19005, 39976, 24903},
    {24903, 39976, 39976}, {39976, 45874, 65535}, {49806, 46529, 53083}, {39321, 39321, 65535},
    {26214, 26214, 52428}, {39321, 26214, 39321}, {65535, 23592, 44563}, {65535, 35388, 55049},
};

const Triple index_palette[16] = {
    {65535, 65535, 65535}, {0, 0, 0},             {52736, 39936, 25344}, {65535, 26214, 13107},
    {10496, 52224, 36096}, {0, 48059, 0},         {12544, 39936, 25344}, {13107, 26214, 26214},
    {39321, 65535, 65535}, {0, 39321, 65535},     {0, 0, 56797},         {13107, 0, 39321},
    {49920, 46592, 53504}, {39321, 39321, 65535}, {26214, 26214, 52428}, {13107, 13107, 26214},
};

// value x 65535 + 0.5, its integer part kept to 16 bits.
uint16_t channel(double value)
{
    double scaled = value * 65535.0 + 0.5;
    if (!(scaled >= 0.0) || scaled >= 4294967296.0) return 0;  // NaN and out of range
    return static_cast<uint16_t>(static_cast<uint32_t>(scaled));
}

}  // namespace

int32_t get_boxcolor_index_from_jrgba(t_jrgba *color) noexcept
{
    if (!color) return -1;
    uint16_t red = channel(color->red);
    uint16_t green = channel(color->green);
    uint16_t blue = channel(color->blue);
    for (int32_t i = 0; i < 16; ++i) {
        const Triple &t = box_palette[i];
        if (t.red == red && t.green == green && t.blue == blue) return i;
    }
    return -1;
}

t_atom_long set_jrgba_from_palette_index(int32_t index, t_jrgba *color) noexcept
{
    const double one = 1.0;
    t_atom_long bits = 0;
    std::memcpy(&bits, &one, sizeof bits);
    if (!color) return bits;
    const Triple &t = index >= 0 && index < 16 ? index_palette[index] : index_palette[0];
    color->red = t.red / 65535.0;
    color->green = t.green / 65535.0;
    color->blue = t.blue / 65535.0;
    color->alpha = 1.0;
    return bits;
}
