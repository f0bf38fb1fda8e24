// SPDX-License-Identifier: GPL-3.0-or-later
/* Text preference files and the box colours. Such a file is message text: reading it
   evaluates every line, so "zol boxcolor ..." reaches the application receiver, which sets the
   colour here. Writing builds the lines in a message buffer and saves it through the
   message-text writer, which replaces the file only once the new text is whole. The box
   colours keep 16-bit components; their file holds the high bytes. Main thread. */
#include "app/prefs/textprefs_internal.h"

#include <array>
#include <cstdarg>
#include <cstring>
#include <string>

#include "kernel/files/paths/path_internal.h"
#include "platform/file_os.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_prefs.h"

namespace {

// A colour's position is its index, the number written to the colour file and passed to
// boxcolor_set, so reordering entries changes what saved files mean. The array size comes from
// BOXCOLOR_COUNT: with fewer entries it would still compile and the rest would be black.
const std::array<t_boxcolor, BOXCOLOR_COUNT> start_colours = {{
    {0xAAAA, 0xAAAA, 0xAAAA}, {0xCCCC, 0x9C28, 0x6147}, {0xFFFF, 0xBD6F, 0x9C28},
    {0xCCCC, 0x8CCC, 0x8CCC}, {0xFFFF, 0x9C28, 0x9C28}, {0xFFFF, 0xE3D6, 0x170A},
    {0x28F5, 0xCCCC, 0x8CCC}, {0x4A3D, 0x9C28, 0x6147}, {0x6147, 0x9C28, 0x9C28},
    {0x9C28, 0xB332, 0xFFFF}, {0xC28E, 0xB5C1, 0xCF5B}, {0x9999, 0x9999, 0xFFFF},
    {0x6666, 0x6666, 0xCCCC}, {0x9999, 0x6666, 0x9999}, {0xFFFF, 0x5C28, 0xAE13},
    {0xFFFF, 0x8A3C, 0xD709},
}};

// Fixed colours, never written to. Entry 0, white, is also the answer palette_getcolor gives for
// an index out of range.
const std::array<t_boxcolor, PALETTE_COUNT> palette = {{
    {0xFFFF, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x0000}, {0xCE00, 0x9C00, 0x6300},
    {0xFFFF, 0x6666, 0x3333}, {0x2900, 0xCC00, 0x8D00}, {0x0000, 0xBBBB, 0x0000},
    {0x3100, 0x9C00, 0x6300}, {0x3333, 0x6666, 0x6666}, {0x9999, 0xFFFF, 0xFFFF},
    {0x0000, 0x9999, 0xFFFF}, {0x0000, 0x0000, 0xDDDD}, {0x3333, 0x0000, 0x9999},
    {0xC300, 0xB600, 0xD100}, {0x9999, 0x9999, 0xFFFF}, {0x6666, 0x6666, 0xCCCC},
    {0x3333, 0x3333, 0x6666}, {0xFFFF, 0x5D00, 0xD700}, {0x9999, 0x0000, 0x6666},
    {0x9999, 0x6666, 0x9999}, {0xFFFF, 0xFFFF, 0xCCCC}, {0xEEEE, 0xEEEE, 0xEEEE},
    {0xDDDD, 0xDDDD, 0xDDDD}, {0xCCCC, 0xCCCC, 0xCCCC}, {0xBBBB, 0xBBBB, 0xBBBB},
    {0xAAAA, 0xAAAA, 0xAAAA}, {0x8888, 0x8888, 0x8888}, {0x7777, 0x7777, 0x7777},
    {0x5555, 0x5555, 0x5555}, {0x4444, 0x4444, 0x4444}, {0x2222, 0x2222, 0x2222},
    {0x1111, 0x1111, 0x1111}, {0xFFFF, 0xBE00, 0x9D00}, {0xFFFF, 0xE500, 0x1800},
    {0xDDDD, 0x0000, 0x0000}, {0xFFFF, 0x9999, 0x9999}, {0x9C00, 0xB500, 0xFFFF},
    {0xFFFF, 0x8B00, 0xD700}, {0x6300, 0x9C00, 0x9C00}, {0xCE00, 0x8E00, 0x8E00},
    {0x7000, 0x1C69, 0x4D6B}, {0x8000, 0x3F6E, 0x394F}, {0x7657, 0x8DDD, 0x6C79},
    {0x534F, 0x5900, 0x2AB8}, {0x5586, 0x8653, 0x9000}, {0xD000, 0x8F22, 0x26B0},
    {0x8E00, 0x6DBF, 0xCDDD}, {0xBDDD, 0xA37C, 0xB0C9}, {0x5EB3, 0xCDDD, 0xCDDD},
}};

// Working copy that boxcolor_set changes and boxcolor_reset restores. Entry 0 keeps its start
// value because boxcolor_set skips it.
std::array<t_boxcolor, BOXCOLOR_COUNT> colours = start_colours;  // main thread

// The file holds 8-bit components; each is kept as its value times 256 (255 is 0xFF00).
uint16_t widen(int32_t component)
{
    // Clamped before the shift so a stray value cannot wrap: 300 becomes 255 and then 0xFF00, -5
    // becomes 0.
    auto byte = static_cast<uint16_t>(component < 0 ? 0 : component > 255 ? 255 : component);
    return static_cast<uint16_t>(byte << 8);
}

// One atom per format letter; letters the format does not know take no argument.
void append_atoms(t_binbuf *b, t_symbol *first, t_symbol *second, const char *format,
                  va_list args)
{
    constexpr int32_t most = 64;
    // Room for 66 atoms, the leading symbols included, plus the closing semicolon. The loop stops
    // at n = 66, so index 66 is still free for it, and format letters beyond that are dropped.
    t_atom atoms[most + 3];
    int32_t n = 0;
    if (first) atom_setsym(&atoms[n++], first);
    if (second) atom_setsym(&atoms[n++], second);
    for (const char *c = format ? format : ""; *c && n < most + 2; ++c) {
        switch (*c) {
        case 'f':
            // A float passed through "..." arrives as a double, so it has to be fetched as one.
            atom_setfloat(&atoms[n++], static_cast<float>(va_arg(args, double)));
            break;
        // Fetches 32 bits: shorter integers are promoted to int by the call, but a 64-bit value
        // must be cast by the caller.
        case 'l': atom_setlong(&atoms[n++], va_arg(args, int32_t)); break;
        case 'o': atom_setobj(&atoms[n++], va_arg(args, t_object *)); break;
        case 's': atom_setsym(&atoms[n++], va_arg(args, t_symbol *)); break;
        default: break;
        }
    }
    // The semicolon ends the message. Without it the next line added would run on into this one
    // when the file is evaluated.
    atoms[n].a_type = atomtype_semi;
    atoms[n].a_w.w_long = 0;
    binbuf_append(b, nullptr, n + 1, atoms);
}

void report_unsupported(int32_t report)
{
    if (report) object_bug(nullptr, "textprefernces_default: not longer supported");
}

}  // namespace

// The caller owns the buffer until textpreferences_close, which frees it. The result may be null;
// the add functions ignore a null buffer and close reports it as an error.
t_binbuf *textpreferences_open(void) noexcept
{
    return binbuf_new();
}

void textpreferences_add(t_binbuf *b, const char *format, ...) noexcept
{
    if (!b) return;
    va_list args;
    va_start(args, format);
    append_atoms(b, gensym("zol"), nullptr, format, args);
    va_end(args);
}

// Format "sl" with a symbol and 1 gives "zol setoption <symbol> 1;".
void textpreferences_addoption(t_binbuf *b, const char *format, ...) noexcept
{
    if (!b) return;
    va_list args;
    va_start(args, format);
    append_atoms(b, gensym("zol"), gensym("setoption"), format, args);
    va_end(args);
}

// Nothing is put in front, so the first argument takes the place that "zol" has in the other
// lines.
void textpreferences_addraw(t_binbuf *b, const char *format, ...) noexcept
{
    if (!b) return;
    va_list args;
    va_start(args, format);
    append_atoms(b, nullptr, nullptr, format, args);
    va_end(args);
}

// Builds its seven atoms directly: "zol", the selector, the four numbers in argument order and the
// semicolon.
void textpreferences_addrect(t_binbuf *b, const char *selector, int16_t a, int16_t b2,
                             int16_t c, int16_t d) noexcept
{
    if (!b || !selector) return;
    t_atom atoms[7];
    atom_setsym(&atoms[0], gensym("zol"));
    atom_setsym(&atoms[1], gensym(selector));
    atom_setlong(&atoms[2], a);
    atom_setlong(&atoms[3], b2);
    atom_setlong(&atoms[4], c);
    atom_setlong(&atoms[5], d);
    atoms[6].a_type = atomtype_semi;
    atoms[6].a_w.w_long = 0;
    binbuf_append(b, nullptr, 7, atoms);
}

// Frees b whether or not the write succeeds, and also when name is null or empty, so it must not
// be used afterwards. Only a null b returns earlier.
t_zol_err textpreferences_close(t_binbuf *b, const char *name, int16_t path) noexcept
{
    if (!b) return ZOL_ERR_INVALID_PTR;
    t_zol_err result = ZOL_ERR_INVALID_PTR;
    if (name && *name)
        result = binbuf_write(b, name, path, 0) == 0 ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    object_free(b);
    return result;
}

int32_t textpreferences_read(const char *name, int16_t path, int32_t report) noexcept
{
    // Only path 0 leads to a read; any other value returns 0 without touching a file.
    if (path != 0) return 0;
    if (!name || !*name || std::strchr(name, '/')) return -1;  // never outside the folder
    int16_t folder = 0;
    if (int32_t failed = preferences_path("", 1, &folder)) {
        report_unsupported(report);
        // With report set, a failure here is always -1; otherwise the code from preferences_path
        // is passed on.
        return report ? -1 : failed;
    }
    const t_pathrecord *record = path_indexlookup(folder);
    if (!record) return -1;
    // Building the string can throw, and an exception leaving a noexcept function would end the
    // program.
    try {
        std::string fullname = std::string(record->name) + "/" + std::string(name, strnlen(name, 256));
        if (os_file_kind(fullname.c_str()) != OS_FILE_FILE) {
            report_unsupported(report);
            return -1;
        }
    } catch (...) {
        return -1;
    }
    t_binbuf *messages = binbuf_new();
    if (!messages) return -1;
    int32_t result = binbuf_read(messages, name, folder, 0) == 0 ? 0 : -1;
    // Runs only after a successful read. Each line acts as a message here, so the settings have
    // taken effect by the time the buffer is freed.
    if (result == 0) binbuf_eval(messages, 0, nullptr, nullptr);
    object_free(messages);
    return result;
}

// Callers outside these tables get index 0's colour rather than a read past their end.
uint16_t box_getcolor(t_object *, int32_t index, t_boxcolor *colour) noexcept
{
    object_bug(nullptr, "box_getcolor: we need a simple way to do this.");
    const t_boxcolor &entry = colours[index >= 0 && index < BOXCOLOR_COUNT ? index : 0];
    if (colour) *colour = entry;
    return entry.blue;
}

// The return value is the blue component alone; the whole colour goes to *colour, which may be
// null.
uint16_t palette_getcolor(t_object *, int32_t index, t_boxcolor *colour) noexcept
{
    const t_boxcolor &entry = palette[index >= 0 && index < PALETTE_COUNT ? index : 0];
    if (colour) *colour = entry;
    return entry.blue;
}

t_zol_err boxcolor_set(int32_t index, int32_t red, int32_t green, int32_t blue) noexcept
{
    if (index < 0 || index >= BOXCOLOR_COUNT) return ZOL_ERR_INVALID_PTR;
    // Reported as success, because the file written by boxcolor_writeprefs has a line for index 0
    // too and reading it back is no error.
    if (index == 0) return ZOL_ERR_NONE;  // the neutral colour never changes
    colours[index] = {widen(red), widen(green), widen(blue)};
    return ZOL_ERR_NONE;
}

// Compares all 16 bits of each component, so 0xCC00 does not match 0xCCCC. When several entries
// hold the same colour the lowest index wins; -1 means none does.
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
    t_binbuf *lines = textpreferences_open();
    if (!lines) return -1;
    for (int32_t i = 0; i < BOXCOLOR_COUNT; ++i) {
        // Start colour 1, {0xCCCC, 0x9C28, 0x6147}, is written as "zol boxcolor 1 204 156 97 0;".
        // Passing those numbers to boxcolor_set gives {0xCC00, 0x9C00, 0x6100}, as the low bytes
        // are not saved.
        textpreferences_add(lines, "slllll", gensym("boxcolor"), i, colours[i].red >> 8,
                            colours[i].green >> 8, colours[i].blue >> 8, 0);
    }
    return textpreferences_close(lines, "zolboxcolors.txt", folder) == ZOL_ERR_NONE ? 0 : -1;
}

// Changes memory only; a colour file already written stays as it is until boxcolor_writeprefs
// runs.
void boxcolor_reset(void) noexcept
{
    colours = start_colours;
}
