// SPDX-License-Identifier: GPL-3.0-or-later
/* The buffer of the preset being stored: the thing bound to "_preset", set by whoever collects
   a preset around the "preset" messages it sends. Objects only append to it, through these
   calls or through the binding itself, so both ways meet in one buffer. Main thread. */
#include "patcher/objects/preset_buffer_internal.h"

#include <cstdarg>

#include "kernel/data/atoms/binbuf_internal.h"
#include "zol_preset.h"

namespace {

t_symbol *preset_binding()
{
    static t_symbol *const bound = gensym("_preset");
    return bound;
}

void preset_line(t_object *x, const char *selector, t_atom_long value)
{
    t_binbuf *collecting = preset_getbuffer();
    if (!collecting || !x) return;
    t_atom line[4];
    atom_setobj(&line[0], x);
    atom_setsym(&line[1], object_classname(x));
    atom_setsym(&line[2], gensym(selector));
    atom_setlong(&line[3], value);
    binbuf_insert(collecting, nullptr, 4, line);
}

}  // namespace

t_binbuf *preset_getbuffer(void) noexcept
{
    return reinterpret_cast<t_binbuf *>(preset_binding()->s_thing);
}

t_binbuf *preset_setbuffer(t_binbuf *b) noexcept
{
    t_binbuf *previous = preset_getbuffer();
    preset_binding()->s_thing = reinterpret_cast<t_object *>(b);
    return previous;
}

void preset_int(t_object *x, t_atom_long n) noexcept
{
    preset_line(x, "int", n);
}

void preset_set(t_object *x, t_atom_long n) noexcept
{
    preset_line(x, "set", n);
}

void preset_store(const char *format, ...) noexcept
{
    t_binbuf *collecting = preset_getbuffer();
    if (!collecting || !format) return;
    va_list args;
    va_start(args, format);
    binbuf_vinsert_list(collecting, format, args);
    va_end(args);
}
