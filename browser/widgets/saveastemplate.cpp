// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-as-template dialog's state. Its field tells it the name ("searchtext") and its
   check box the default choice ("modified"); it hears them as notifications, so it holds no
   pointer into either beyond the choice it asks. Freeing removes the root view's click screen
   first, then the table entry, then the window, and marks the dialog closing so that a click
   arriving while the window goes does not free it twice. Main thread. */
#include "browser/widgets/saveastemplate.h"

#include "app/prefs/templates/templates.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace saveastemplate_local {

typedef struct saveastemplate {
    t_object ob;
    t_object *window;   /* owned; freed with the dialog */
    t_object *view;     /* the view the dialog belongs to; its key in the table */
    t_object *button;   /* the save button */
    t_object *choice;   /* answers "getvalueof" with the default choice */
    t_symbol *name;     /* the typed template name */
    char makedefault;
    char closing;       /* set while the dialog is being freed */
} t_saveastemplate;

t_class *dialog_class = nullptr;
t_hashtab *open_dialogs = nullptr;  /* view -> dialog, not owned */

t_symbol *key_of(t_object *view)
{
    return reinterpret_cast<t_symbol *>(view);  // the table hashes and compares the pointer
}

t_saveastemplate *check(t_object *x)
{
    return x && dialog_class && object_class(x) == dialog_class
               ? reinterpret_cast<t_saveastemplate *>(x)
               : nullptr;
}

void *dialog_new() noexcept
{
    auto *x = static_cast<t_saveastemplate *>(object_alloc(dialog_class));
    if (!x) return nullptr;
    x->name = gensym("");
    return x;
}

void dialog_free(t_saveastemplate *x) noexcept
{
    x->closing = 1;
    if (x->view && !object_isnogood(x->view)) {
        t_object *root = nullptr;
        object_method(x->view, gensym("rootpatcherview"), &root);
        if (root) object_method(root, gensym("removeclickscreen"));
    }
    if (x->view && open_dialogs) {
        t_object *listed = nullptr;
        if (hashtab_lookup(open_dialogs, key_of(x->view), &listed) == ZOL_ERR_NONE &&
            listed == &x->ob)
            hashtab_chuckkey(open_dialogs, key_of(x->view));
    }
    if (x->window) {
        t_object *window = x->window;
        x->window = nullptr;
        object_free(window);
    }
}

void *dialog_notify(t_saveastemplate *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (msg == gensym("searchtext")) {
        // A name arrives as a symbol; anything else leaves the name as it was.
        if (data) x->name = static_cast<t_symbol *>(data);
    } else if (msg == gensym("modified") && x->choice && !object_isnogood(x->choice)) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (object_getvalueof(x->choice, &ac, &av) == ZOL_ERR_NONE && ac > 0 && av)
            x->makedefault = atom_getlong(av) != 0;
        if (av) sysmem_freeptr(av);
    }
    return nullptr;
}

void *dialog_clickinscreen(t_saveastemplate *x) noexcept
{
    if (!x->closing) object_free(x);
    return nullptr;
}

void *dialog_clickscreen_mouseup(t_saveastemplate *x, t_object *released) noexcept
{
    if (x->closing) return nullptr;
    if (released && released == x->button) saveastemplate_save(&x->ob);
    object_free(x);
    return nullptr;
}

}  // namespace saveastemplate_local
}  // namespace

void saveastemplate_initclass(void) noexcept
{
    using namespace saveastemplate_local;
    if (dialog_class) return;
    t_class *c = class_new("saveastemplatewindow", as_method(dialog_new), as_method(dialog_free),
                           sizeof(t_saveastemplate), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(dialog_notify), "notify");
    class_addcodemethod(c, as_method(dialog_clickinscreen), "clickinscreen");
    class_addcodemethod(c, as_method(dialog_clickscreen_mouseup), "clickscreen_mouseup");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    open_dialogs = hashtab_new(0);
    if (open_dialogs) hashtab_flags(open_dialogs, ZOL_OBJ_FLAG_REF);
    dialog_class = c;
}

t_zol_err saveastemplate_attach(t_object *dialog, t_object *view, t_object *window,
                                t_object *button, t_object *choice) noexcept
{
    using namespace saveastemplate_local;
    t_saveastemplate *x = check(dialog);
    if (!x || !view || !open_dialogs) return ZOL_ERR_INVALID_PTR;
    if (saveastemplate_findbyview(view)) return ZOL_ERR_DUPLICATE;
    x->view = view;
    x->window = window;
    x->button = button;
    x->choice = choice;
    return hashtab_store(open_dialogs, key_of(view), dialog);
}

t_object *saveastemplate_findbyview(t_object *view) noexcept
{
    using namespace saveastemplate_local;
    t_object *found = nullptr;
    if (!view || !open_dialogs) return nullptr;
    return hashtab_lookup(open_dialogs, key_of(view), &found) == ZOL_ERR_NONE ? found : nullptr;
}

void saveastemplate_save(t_object *dialog) noexcept
{
    using namespace saveastemplate_local;
    t_saveastemplate *x = check(dialog);
    if (!x || !x->view || object_isnogood(x->view)) return;
    // The operation itself reports a blank name or a folder it cannot make.
    template_create(patcherview_get_patcher(x->view), x->name, x->makedefault);
    object_method(x->view, gensym("commandupdate"));
}
