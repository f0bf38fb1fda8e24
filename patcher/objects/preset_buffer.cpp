// SPDX-License-Identifier: GPL-3.0-or-later
/* The buffer of the preset being stored. One process-wide pointer, set by whoever collects a
   preset around the "preset" messages it sends; objects only append to it. Main thread. */
#include "patcher/objects/preset_buffer_internal.h"

namespace {

t_binbuf *collecting = nullptr;  // main thread

}  // namespace

t_binbuf *preset_getbuffer(void) noexcept
{
    return collecting;
}

t_binbuf *preset_setbuffer(t_binbuf *b) noexcept
{
    t_binbuf *previous = collecting;
    collecting = b;
    return previous;
}

void preset_int(t_object *x, t_atom_long value) noexcept
{
    if (!collecting || !x) return;
    t_atom line[4];
    atom_setobj(&line[0], x);
    atom_setsym(&line[1], object_classname(x));
    atom_setsym(&line[2], gensym("int"));
    atom_setlong(&line[3], value);
    binbuf_insert(collecting, nullptr, 4, line);
}
