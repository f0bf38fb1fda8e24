// SPDX-License-Identifier: GPL-3.0-or-later
/* The banks window's controlling object: it makes the window's patcher and its table box for a
   hub, takes the hub's row changes to the box, forwards the box's cell edits to the hub, runs
   the window's commands and goes with its patcher or its hub. The rectangle of the last window
   closed is where the next one opens (not saved). */
#include "ui/windows/parambanks/param_banks_window_internal.h"

#include <cstdio>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_jdataview.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Ties several lifetimes together: the controller attaches to its hub, patcher, view and table
// box, and bw_notify turns the freeing of the hub or the patcher into the freeing of the
// controller. Row changes arrive as methods that pass straight on to the param_banks_windata
// functions; cell edits leave as a bankschanged notification, and the bank commands leave as
// newbank or deletebank messages to the hub, without touching the rows here. The class pointer and
// the last rectangle are shared by all instances.
t_class *banks_window_class = nullptr;
double banks_window_rect_now[4] = {50, 100, 1050, 300};

using BW = t_param_banks_window;

// Packs an integer into a pointer-sized word, the form in which object_method arguments and void *
// results carry numbers here; -1 travels as a number, not an address.
void *bw_word(t_ptr_int v)
{
    return reinterpret_cast<void *>(v);
}

// Use only while x->windata is set; callers test it first. The cast relies on bw_build having made
// the box from the param_banks_windata class.
t_param_banks_windata *bw_windata(BW *x)
{
    return reinterpret_cast<t_param_banks_windata *>(x->windata);
}

t_symbol *bw_name(t_object *o)
{
    t_symbol *s = o ? object_attr_getsym(o, gensym("name")) : nullptr;
    // An empty name counts as none, so that bw_build can fall back to the next candidate.
    return s && *s->s_name ? s : nullptr;
}

void bw_build(BW *x)
{
    t_object *owner = x->hub ? static_cast<t_object *>(object_method(x->hub, gensym("getowner")))
                             : nullptr;
    t_object *device = nullptr;
    if (owner) object_obex_lookup(owner, gensym("##plugdevice##"), &device);
    // The hub's owner is asked for a name first, then the object found under ##plugdevice##; with
    // neither, the title ends in [unknown].
    t_symbol *name = bw_name(owner);
    if (!name) name = bw_name(device);
    char title[256];
    strnformat_tr(title, sizeof title, "Parameter Banks in %s", name ? name->s_name : "[unknown]");
    char text[256];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor 1. 1. 1. 1. @presentation 0 @noedit 1 "
                  "@toolbarid parameterbankswindow",
                  banks_window_rect_now[0], banks_window_rect_now[1], banks_window_rect_now[2],
                  banks_window_rect_now[3]);
    x->patcher = windowpatcher_new(text, gensym(title));
    if (!x->patcher) return;
    // Being attached is what brings the patcher's free message to bw_notify; the box, view and hub
    // are attached for the same reason.
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    // Only the size of the saved rectangle is used here: with the starting values the box lies at
    // 0, 0 and is 1050 by 300, while 50, 100 places the window.
    x->windata = newobject_strformat(
        x->patcher,
        "@zolclass param_banks_windata @patching_rect 0. 0. %.6f %.6f @fontname Arial "
        "@fontsize 12 @rowheight 18 @selectcolor 0.57 0.54 0.31 1",
        banks_window_rect_now[2], banks_window_rect_now[3]);
    if (x->windata) object_attach_byptr_register(x, x->windata, gensym("box"));
    object_method(x->patcher, gensym("vis"));
    // Looked up after vis has been sent. This is the view whose rect is saved when the window
    // closes.
    x->view = static_cast<t_object *>(object_attr_getobj(x->patcher, gensym("firstview")));
    if (x->view) object_attach_byptr_register(x, x->view, gensym("nobox"));
    if (x->windata) object_attr_setobj(x->windata, gensym("owner"), &x->ob);
    if (x->view) object_attr_setobj(x->view, gensym("owner"), &x->ob);
}

void *bw_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The first argument must be an object, the hub; otherwise no window is made.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return nullptr;
    auto *x = static_cast<BW *>(object_alloc(banks_window_class));
    if (!x) return nullptr;
    x->hub = static_cast<t_object *>(atom_getobj(av));
    bw_build(x);
    if (x->hub) object_attach_byptr_register(x, x->hub, gensym("nobox"));
    return x;
}

// Also reached from bw_notify, which has by then cleared the pointers to whatever is already
// going, so the tests here skip those objects.
void bw_free(BW *x) noexcept
{
    if (x->hub) object_detach_byptr(x, x->hub);
    if (x->windata) object_detach_byptr(x, x->windata);
    if (x->view) object_detach_byptr(x, x->view);
    x->hub = x->windata = x->view = nullptr;
    if (t_object *p = x->patcher) {
        // Cleared and detached before the free; otherwise the patcher's free message would come
        // back to bw_notify, which would free this controller a second time.
        x->patcher = nullptr;
        object_detach_byptr(x, p);
        object_free(p);  // closes the window
    }
}

void *bw_addsomerows(BW *x, t_linklist *list) noexcept
{
    if (x->windata) param_banks_windata_setrows(bw_windata(x), list);
    return nullptr;
}

void *bw_clear(BW *x) noexcept
{
    return bw_addsomerows(x, nullptr);
}

void *bw_newbank(BW *x, t_ptr_int index, t_param_bank *b) noexcept
{
    if (x->windata) param_banks_windata_insertrow(bw_windata(x), index, b);
    return nullptr;
}

void *bw_deletebank(BW *x, t_ptr_int index) noexcept
{
    if (x->windata) param_banks_windata_deleterow(bw_windata(x), index);
    return nullptr;
}

// Replaces a row by deleting and reinserting it. With three rows and index 2, the delete leaves
// two and the insert at 2 puts the new record at the end again.
void *bw_editbank(BW *x, t_ptr_int index, t_param_bank *b) noexcept
{
    bw_deletebank(x, index);
    return bw_newbank(x, index, b);
}

void *bw_notify(BW *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    // Only the box's own message is passed on, with its data unchanged; the same message from
    // another sender falls through and is ignored.
    if (msg == gensym("bankschanged") && sender == x->windata) {
        object_notify(x, gensym("bankschanged"), data);  // reaches the hub
        return nullptr;
    }
    if (msg != gensym("free") || !sender) return nullptr;
    object_detach_byptr(x, sender);
    if (sender == x->patcher) {
        t_rect r{};
        // If the view has already gone, or reports no area, the earlier rectangle stays for the
        // next window.
        if (x->view && object_attr_get_rect(x->view, gensym("rect"), &r) == ZOL_ERR_NONE &&
            r.width > 0 && r.height > 0) {
            banks_window_rect_now[0] = r.x;
            banks_window_rect_now[1] = r.y;
            banks_window_rect_now[2] = r.width;
            banks_window_rect_now[3] = r.height;
        }
        if (x->view) object_detach_byptr(x, x->view);
        if (x->windata) object_detach_byptr(x, x->windata);
        // The patcher is already being freed, so its pointer must be null before object_free, or
        // bw_free would free it again.
        x->patcher = x->view = x->windata = nullptr;
        object_free(x);
    } else if (sender == x->hub) {
        x->hub = nullptr;
        // The patcher pointer is still set on this path, so bw_free closes the window along with
        // the controller.
        object_free(x);
    } else if (sender == x->view) {
        x->view = nullptr;
    } else if (sender == x->windata) {
        x->windata = nullptr;
    }
    return nullptr;
}

void *bw_getviewer(BW *x, t_object **out) noexcept
{
    if (out) *out = x->windata;
    return x->windata;
}

void *bw_getpatcherview(BW *x) noexcept
{
    return x->view;
}

void *bw_updatecommand(BW *x, t_symbol *command, int32_t *flag) noexcept
{
    // The flag is 1 for every command; whether the command is enabled is told by the return value
    // alone.
    if (flag) *flag = 1;
    return bw_word(object_commandenabled(x, command));
}

t_object *bw_table(BW *x)
{
    return x->windata ? bw_windata(x)->dv : nullptr;
}

void *bw_addbank(BW *x) noexcept
{
    if (!x->hub) return nullptr;
    // -1 is sent when no row is selected. Otherwise the new bank goes right after the first
    // selected one: a record with index 2 gives 3.
    t_atom_long index = -1;
    if (t_object *dv = bw_table(x); dv && jdataview_selectedrowcount(dv) > 0) {
        t_rowref *rows = jdataview_getselectedrows(dv);
        if (rows && rows[0]) index = static_cast<t_param_bank *>(rows[0])->index + 1;
        // The array belongs to this caller, but the records its entries point to do not.
        sysmem_freeptr(rows);
    }
    object_method(x->hub, gensym("newbank"), x, bw_word(static_cast<t_ptr_int>(index)),
                  gensym(""), bw_word(0), nullptr);
    return nullptr;
}

void *bw_removebank(BW *x) noexcept
{
    t_object *dv = bw_table(x);
    if (!x->hub || !dv) return nullptr;
    const int32_t n = jdataview_selectedrowcount(dv);
    t_rowref *rows = n > 0 ? jdataview_getselectedrows(dv) : nullptr;
    if (!rows) return nullptr;
    // Each by its record's index at that moment: a delete renumbers the later records (and
    // frees only its own).
    std::vector<t_param_bank *> banks;
    for (int32_t i = 0; i < n; ++i)
        if (rows[i]) banks.push_back(static_cast<t_param_bank *>(rows[i]));
    sysmem_freeptr(rows);
    // The index must be read inside the loop. With records 1 and 3 selected, deleting 1 moves the
    // other to 2, so 2 is what the second message must carry.
    for (t_param_bank *b : banks)
        object_method(x->hub, gensym("deletebank"), x, bw_word(static_cast<t_ptr_int>(b->index)));
    return nullptr;
}

t_object *bw_devicepatcherview(BW *x)
{
    t_object *p = x->hub ? static_cast<t_object *>(object_method(x->hub, gensym("getowner")))
                         : nullptr;
    // Undo and redo act on the patcher that owns the hub, not on the banks window; an owner of
    // another class gives no view.
    if (!p || object_classname(p) != gensym("jpatcher")) return nullptr;
    return jpatcher_get_firstview(p);
}

void *bw_undo(BW *x) noexcept
{
    t_object *view = bw_devicepatcherview(x);
    // -1 is the answer when there is no view to undo in.
    return view ? object_method(view, gensym("undo")) : bw_word(-1);
}

void *bw_redo(BW *x) noexcept
{
    t_object *view = bw_devicepatcherview(x);
    return view ? object_method(view, gensym("redo")) : bw_word(-1);
}

void *bw_always(BW *, t_symbol *) noexcept
{
    return bw_word(1);
}

void *bw_selected(BW *x, t_symbol *) noexcept
{
    t_object *dv = bw_table(x);
    return bw_word(dv && jdataview_selectedrowcount(dv) > 0);
}

// Enables both undo and redo: s names the command, and the owner's view answers for it. The method
// is looked up first, so a view without updatecommand reads as disabled.
void *bw_canundo(BW *x, t_symbol *s) noexcept
{
    t_object *view = bw_devicepatcherview(x);
    int32_t flag = 0;
    return view && zgetfn(view, gensym("updatecommand"))
               ? object_method(view, gensym("updatecommand"), s, &flag)
               : bw_word(0);
}

}  // namespace

void param_banks_window_rect(double out[4]) noexcept
{
    for (int i = 0; i < 4; ++i) out[i] = banks_window_rect_now[i];
}

void param_banks_window_initclass(void) noexcept
{
    if (banks_window_class) return;
    // The box class comes first because bw_build creates a box of that class by name.
    param_banks_windata_initclass();
    t_class *c = class_new("param_banks_window", as_method(bw_new), as_method(bw_free),
                           sizeof(BW), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(bw_addsomerows), "addsomerows");
    class_addcodemethod(c, as_method(bw_clear), "clear");
    class_addcodemethod(c, as_method(bw_newbank), "newbank");
    class_addcodemethod(c, as_method(bw_deletebank), "deletebank");
    class_addcodemethod(c, as_method(bw_editbank), "editbank");
    class_addcodemethod(c, as_method(bw_notify), "notify");
    class_addcodemethod(c, as_method(bw_getviewer), "getviewer");
    class_addcodemethod(c, as_method(bw_getpatcherview), "getpatcherview");
    class_addcodemethod(c, as_method(bw_updatecommand), "updatecommand");
    // Each command pairs its action with the function that says whether it is enabled.
    class_addcommand(c, as_method(bw_addbank), as_method(bw_always), nullptr, "addbank");
    class_addcommand(c, as_method(bw_removebank), as_method(bw_selected), nullptr, "removebank");
    class_addcommand(c, as_method(bw_undo), as_method(bw_canundo), nullptr, "undo");
    class_addcommand(c, as_method(bw_redo), as_method(bw_canundo), nullptr, "redo");
    // Set only once registration succeeds, so after a failure a later call tries again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) banks_window_class = c;
}
