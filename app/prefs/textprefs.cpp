// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files and the box colours. Such a file is message text: reading it
   evaluates every line, so "zol boxcolor ..." reaches the application receiver, which sets the
   colour here. Writing saves through the message-text writer, which replaces the file only
   once the new text is whole. */
#include "app/prefs/textprefs_internal.h"

#include <array>
#include <cstring>
#include <string>

#include "app/prefs/prefsfile_internal.h"
#include "kernel/files/path_internal.h"
#include "platform/file_os.h"
#include "zol_binbuf.h"

namespace {

const std::array<t_boxcolor, BOXCOLOR_COUNT> start_colours = {{
    {0xAAAA, 0xAAAA, 0xAAAA}, {0xCCCC, 0x9C28, 0x6147}, {0xFFFF, 0xBD6F, 0x9C28},
    {0xCCCC, 0x8CCC, 0x8CCC}, {0xFFFF, 0x9C28, 0x9C28}, {0xFFFF, 0xE3D6, 0x170A},
    {0x28F5, 0xCCCC, 0x8CCC}, {0x4A3D, 0x9C28, 0x6147}, {0x6147, 0x9C28, 0x9C28},
    {0x9C28, 0xB332, 0xFFFF}, {0xC28E, 0xB5C1, 0xCF5B}, {0x9999, 0x9999, 0xFFFF},
    {0x6666, 0x6666, 0xCCCC}, {0x9999, 0x6666, 0x9999}, {0xFFFF, 0x5C28, 0xAE13},
    {0xFFFF, 0x8A3C, 0xD709},
}};

std::array<t_boxcolor, BOXCOLOR_COUNT> colours = start_colours;  // main thread

uint16_t widen(int32_t component)
{
    auto byte = static_cast<uint16_t>(component < 0 ? 0 : component > 255 ? 255 : component);
    return static_cast<uint16_t>(byte << 8 | byte);
}

}  // namespace

int32_t textpreferences_read(const char *name, int16_t path) noexcept
{
    if (path != 0) return 0;
    if (!name || !*name || std::strchr(name, '/')) return -1;  // never outside the folder
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return -1;
    const t_pathrecord *record = path_indexlookup(folder);
    if (!record) return -1;
    try {
        std::string fullname = std::string(record->name) + "/" + name;
        if (os_file_kind(fullname.c_str()) != OS_FILE_FILE) return -1;
    } catch (...) {
        return -1;
    }
    t_binbuf *messages = binbuf_new();
    if (!messages) return -1;
    int32_t result = binbuf_read(messages, name, folder, 0) == 0 ? 0 : -1;
    if (result == 0) binbuf_eval(messages, 0, nullptr, nullptr);
    object_free(messages);
    return result;
}

t_zol_err box_getcolor(int32_t index, t_boxcolor *out) noexcept
{
    if (!out || index < 0 || index >= BOXCOLOR_COUNT) return ZOL_ERR_INVALID_PTR;
    *out = colours[index];
    return ZOL_ERR_NONE;
}

t_zol_err boxcolor_set(int32_t index, int32_t red, int32_t green, int32_t blue) noexcept
{
    if (index < 0 || index >= BOXCOLOR_COUNT) return ZOL_ERR_INVALID_PTR;
    colours[index] = {widen(red), widen(green), widen(blue)};
    return ZOL_ERR_NONE;
}

int32_t boxcolor_rgb2index(const t_boxcolor *colour) noexcept
{
    if (!colour) return -1;
    for (int32_t i = 0; i < BOXCOLOR_COUNT; ++i) {
        if (colours[i].red == colour->red && colours[i].green == colour->green &&
            colours[i].blue == colour->blue)
            return i;
    }
    return -1;
}

int32_t boxcolor_writeprefs(void) noexcept
{
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return -1;
    t_binbuf *lines = binbuf_new();
    if (!lines) return -1;
    for (int32_t i = 0; i < BOXCOLOR_COUNT; ++i) {
        t_atom message[8];
        atom_setsym(&message[0], gensym("zol"));
        atom_setsym(&message[1], gensym("boxcolor"));
        atom_setlong(&message[2], i);
        atom_setlong(&message[3], colours[i].red >> 8);
        atom_setlong(&message[4], colours[i].green >> 8);
        atom_setlong(&message[5], colours[i].blue >> 8);
        atom_setlong(&message[6], 0);
        message[7].a_type = atomtype_semi;
        message[7].a_w.w_long = 0;
        binbuf_append(lines, nullptr, 8, message);
    }
    int32_t result = binbuf_write(lines, "zolboxcolors.txt", folder, 0) == 0 ? 0 : -1;
    object_free(lines);
    return result;
}

void boxcolor_reset(void) noexcept
{
    colours = start_colours;
}
