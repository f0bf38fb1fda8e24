// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening the console: the model's settings record the request ("open", whether it goes to a
   patcher's sidebar, and the name of the one object whose lines it shows, empty for all).
   Without a patcher the console window of a windowed run opens; with one, the sidebar of the
   window showing it, filtered by the one object when given. Main thread. */
#include "ui/console/consoleopen_internal.h"

#include <juce_events/juce_events.h>

#include "ui/console/consolemodel_internal.h"
#include "ui/console/zolwindowcontroller_internal.h"
#include "zol_patcheraccess.h"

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
    if (patcher) {
        if (only) zolwindowcontroller_showobject(only);
        else if (t_object *view = jpatcher_get_firstview(patcher))
            object_method(view, gensym("keepopenzolsidebar"));
        return;
    }
    // A windowed run has the application object; a program without one shows no window.
    if (juce::JUCEApplicationBase::getInstance()) zolwindow_openwindow();
}
