// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's font messages: "fontinfo" number name enters a font number,
   the four font map messages set or keep a replacement of a font name. They often come from
   the message files run at start-up. Main thread. */
#include "graphics/fonts/receiver_fonts_internal.h"

#include "app/shell/receiver/receiver_handler_table.h"
#include "graphics/fonts/fontinfo_internal.h"
#include "graphics/fonts/fontmap_internal.h"
#include "kernel/object/classes/method_cast.h"

namespace {

void receiver_fontinfo(t_object *, t_atom_long number, t_symbol *name) noexcept
{
    fontinfo_set(static_cast<int16_t>(number), name);
}

void receiver_fontmap(t_object *, t_symbol *from, t_symbol *to) noexcept
{
    fontmap_set(from, to, 0);
}

void receiver_genericfontmap(t_object *, t_symbol *from, t_symbol *to) noexcept
{
    fontmap_set(from, to, 1);
}

void receiver_savefontmap(t_object *, t_symbol *from, t_symbol *to) noexcept
{
    fontmap_save(from, to, 0);
}

void receiver_genericsavefontmap(t_object *, t_symbol *from, t_symbol *to) noexcept
{
    fontmap_save(from, to, 1);
}

const receiver_handler handlers[] = {
    {"fontinfo", as_method(receiver_fontinfo)},
    {"fontmap", as_method(receiver_fontmap)},
    {"genericfontmap", as_method(receiver_genericfontmap)},
    {"savefontmap", as_method(receiver_savefontmap)},
    {"genericsavefontmap", as_method(receiver_genericsavefontmap)},
};

}  // namespace

method receiver_font_handler(const char *name) noexcept
{
    return receiver_handler_find(handlers, name);
}
