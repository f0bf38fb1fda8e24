// SPDX-License-Identifier: GPL-3.0-or-later
/* The object palette of a patcher view: the "showobjectpalette" command makes the view's
   palette on first use, aimed at the view, with the description the interfaces folder holds
   ("objectpalette.json"), and brings its window up; the palette's choices come back as
   "insertincenter". The palette is reached by class name, the browser being a neighbour of
   this layer. The view owns the palette and the description. Main thread. */
#include "app/shell/receiver/interfacesfolder.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_windows.h"

namespace {
namespace view_palette {

constexpr const char *description_file = "objectpalette.json";

// The bundled description; an empty one (a palette without icons) when it cannot be read.
t_dictionary *read_description(PatcherView *x)
{
    t_dictionary *d = nullptr;
    const int16_t folder = interface_findfolder();
    if (folder == 0 || dictionary_read(description_file, folder, &d) != ZOL_ERR_NONE || !d) {
        if (d) object_free(d);
        object_warn(&x->ob, "%s: cannot read the object palette's description", description_file);
        d = dictionary_new();
    }
    return d;
}

void *show(PatcherView *x, t_symbol *command, t_ptr_int, t_atom *, void *) noexcept
{
    if (!x->patcher) return nullptr;
    if (!x->palette) {
        x->palette = static_cast<t_object *>(object_new(gensym("box"), gensym("palettepopup")));
        if (!x->palette) {
            object_error(&x->ob, "no object palette");
            return nullptr;
        }
        if (!x->palettedescription) x->palettedescription = reinterpret_cast<t_object *>(read_description(x));
        object_attr_setobj(x->palette, gensym("target"), &x->ob);
        object_attr_setobj(x->palette, gensym("description"), x->palettedescription);
    }
    // The palette forgets its command when its window goes; each opening names it again.
    object_attr_setsym(x->palette, gensym("command"), command);
    jmenu_command_setstate(command, 1);
    object_method(x->palette, gensym("dblclick"));
    return nullptr;
}

// Any editable patcher's view; not the palette's own window, nor a view mapping parameters.
void *enable_show(PatcherView *x, t_symbol *) noexcept
{
    return patcherview_answer(x->patcher && !x->ismappingenabled &&
                              !object_attr_getlong(x->patcher, gensym("noedit")));
}

}  // namespace view_palette
}  // namespace

void patcherview_addpalettemessages(t_class *c) noexcept
{
    patcherview_addclasscommand(c, "showobjectpalette", as_method(view_palette::show),
                                as_method(view_palette::enable_show), 0);
}

void patcherview_freepalette(PatcherView *x) noexcept
{
    if (x->palette) object_free(x->palette);
    x->palette = nullptr;
    if (x->palettedescription) object_free(x->palettedescription);
    x->palettedescription = nullptr;
}
