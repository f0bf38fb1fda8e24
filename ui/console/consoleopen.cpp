// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening the console: until the console window exists, its model's settings record the
   request the window reads when it opens: "open", whether it goes to a patcher's sidebar, and
   the name of the one object whose lines it shows (empty for all). Main thread. */
#include "ui/console/consoleopen_internal.h"

#include "ui/console/consolemodel_internal.h"

void console_open(t_object *patcher, t_object *only) noexcept
{
    t_dictionary *model = console_model_settings();
    if (!model) return;
    t_symbol *filter = gensym("");
    if (only) {
        object_method(only, gensym("postname"), &filter);
        if (!filter || !filter->s_name[0]) filter = object_classname(only);
    }
    dictionary_appendlong(model, gensym("open"), 1);
    dictionary_appendlong(model, gensym("sidebar"), patcher ? 1 : 0);
    dictionary_appendsym(model, gensym("filter"), filter ? filter : gensym(""));
}
