// SPDX-License-Identifier: GPL-3.0-or-later
/* The stops of a tour: each change tears the shown stop down whole before the next is loaded
   from its file, laid over the tour window in a holder, and scanned for the masks that cut
   holes and the buttons that name commands. Main thread. */
#include <cstring>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_loader.h"
#include "zol_patcheraccess.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Moves a guided tour from stop to stop. A change records the new index, tears down the shown
// stop, then loads the next stop's file and picks the patcher in it to show. A view of that
// patcher gives the origin that plain masks are placed by, so view and origin must be ready before
// the scan for masks. The scans attach the guide to the masks and buttons they take, and the next
// teardown detaches it before the file's patcher is freed.
t_hashtab *new_command_table()
{
    t_hashtab *t = hashtab_new(0);
    if (t) hashtab_flags(t, ZOL_OBJ_FLAG_DATA);
    return t;
}

// Key and value are the same symbol, so the table serves as a set. Null and empty commands are
// skipped, which lets mask_hole pass on a missing companion unchecked.
void table_add_command(t_hashtab *t, t_symbol *command)
{
    if (t && command && *command->s_name)
        hashtab_storeflags(t, command, reinterpret_cast<t_object *>(command), ZOL_OBJ_FLAG_DATA);
}

// Takes the field's address so that it ends up null: a second call does nothing, and a rescan can
// start from here.
void free_command_table(t_hashtab **t)
{
    if (*t) object_free(*t);
    *t = nullptr;
}

// The boxes of the patcher's top level, in box order.
template <typename Fn>
void each_top_box(t_object *patcher, Fn fn)
{
    // The next box is asked of b after fn has run, so fn must not free or remove the box it is
    // given. A null patcher has no boxes to visit.
    for (t_object *b = patcher ? jpatcher_get_firstobject(patcher) : nullptr; b;
         b = jbox_get_nextobject(b))
        fn(b);
}

// What the box holds, or the box itself when it holds nothing.
t_object *box_object(t_object *box)
{
    t_object *o = jbox_get_object(box);
    return o ? o : box;
}

void lock_window(t_tourguide *x, t_atom_long locked)
{
    if (!x->windowpatcher) return;
    object_attr_setlong(x->windowpatcher, gensym("locked"), locked ? 1 : 0);
    // The window patcher has no sub-patchers: its noedit state is its own.
    if (locked)
        object_method(x->windowpatcher, gensym("noedit"));
    else
        object_method(x->windowpatcher, gensym("allowedit"), gensym("please"));
}

// Found along the usual road of a file lookup; false leaves name and path as they were.
bool locate_stop_file(t_symbol *file, char *name, int16_t *path)
{
    if (!file || !*file->s_name) return false;
    // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
    // hand; a longer name is cut.
    std::strncpy(name, file->s_name, ZOL_PATH_MAX - 1);
    name[ZOL_PATH_MAX - 1] = '\0';
    t_fourcc type = 0;
    return locatefile_extended(name, path, &type, nullptr, 0) == 0;
}

void copy_locked_colour(t_object *from, t_object *to)
{
    double c[4] = {0, 0, 0, 1};
    object_attr_getdouble_array(from, gensym("locked_bgcolor"), 4, c);
    object_attr_setdouble_array(to, gensym("locked_bgcolor"), 4, c);
    object_attr_setdouble_array(to, gensym("editing_bgcolor"), 4, c);
}

void set_stop_colours(t_tourguide *x, t_atom_long transparent)
{
    if (!x->windowpatcher || !x->stoppatcher) return;
    if (transparent) {
        // The stop's colour must go to the window before the stop is made clear, or the window
        // would get the clear one. With the stop's own background gone, the window behind shows
        // that colour instead.
        copy_locked_colour(x->stoppatcher, x->windowpatcher);
        double clear[4] = {0, 0, 0, 0};
        object_attr_setdouble_array(x->stoppatcher, gensym("locked_bgcolor"), 4, clear);
        return;
    }
    object_attr_setdouble_array(x->windowpatcher, gensym("locked_bgcolor"), 4, x->bgcolor);
    object_attr_setdouble_array(x->windowpatcher, gensym("editing_bgcolor"), 4, x->bgcolor);
}

void make_stop_view(t_tourguide *x)
{
    t_dictionary *d = dictionary_new();
    if (!d) return;
    // Put in by reference, so freeing the dictionary below leaves the tour window's view alone.
    dictionary_appendobject_flags(d, gensym("ownerview"), x->windowview, ZOL_OBJ_FLAG_REF);
    t_atom args[3];
    atom_setobj(args, x->stoppatcher);
    atom_setsym(args + 1, gensym("tourholder"));
    atom_setobj(args + 2, d);
    x->stopview =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 3, args));
    object_free(d);
    if (x->stopview) object_attr_setobj(x->stopview, gensym("owner"), &x->ob);
}

void take_stop_origin(t_tourguide *x)
{
    x->holder = nullptr;
    if (x->stopview && zgetfn(x->stopview, gensym("getholder")))
        x->holder = static_cast<t_object *>(object_method(x->stopview, gensym("getholder")));
    t_rect r = {0, 0, 0, 0};
    if (x->holder && zgetfn(x->holder, gensym("getpatcherrect")))
        object_method(x->holder, gensym("getpatcherrect"), &r);
    // The casts cut toward zero: a holder rect at 10.8 gives an origin of 10. Without a holder the
    // origin is 0, 0.
    x->originx = static_cast<t_atom_long>(r.x);
    x->originy = static_cast<t_atom_long>(r.y);
}

// The command a toolbar control or menu of that name enables with it, if any.
t_symbol *companion_command(t_symbol *command)
{
    // A toolbar control comes first; one without an enabler falls through to the menu of the same
    // name.
    if (t_jcontrol *control = jcontrol_lookup(command))
        if (control->enabler && *control->enabler->s_name) return control->enabler;
    if (t_jmenu *menu = jmenu_lookup(command)) return menu->defaultcommand;
    return nullptr;
}

// A mask with a command takes the place of that command's toolbar item, relative to the frame. One
// without takes its own box, moved by the stop's origin: a box at 100, 50 with the origin at 20,
// 30 gives a hole at 120, 80 of the box's size.
bool mask_hole(t_tourguide *x, t_object *box, double *rect)
{
    t_symbol *command = object_attr_getsym(box_object(box), gensym("command"));
    if (command && *command->s_name) {
        // Checked before the tables are touched, so a command whose item is not found is not
        // listed either.
        if (tourguide_locatetoolbaritem(x, command, rect) != ZOL_ERR_NONE) return false;
        table_add_command(x->maskcommands, command);
        table_add_command(x->maskcommands, companion_command(command));
        return true;
    }
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(box, x->stopview, &r);
    rect[0] = r.x + static_cast<double>(x->originx);
    rect[1] = r.y + static_cast<double>(x->originy);
    rect[2] = r.width;
    rect[3] = r.height;
    return true;
}

}  // namespace

void tourguide_gotostop(t_tourguide *x, t_symbol *id) noexcept
{
    if (!x) return;
    t_tourstop *stop = tourguide_findstop(x, id);
    if (!stop) {
        object_error(&x->ob, "no tour stop %s", id ? id->s_name : "");
        return;
    }
    const t_atom_long index = stop - x->stops;
    // Going from stop 2 to stop 3 gives -1, going back gives 1. It has to be worked out before
    // current is overwritten.
    x->direction = x->current - index;
    x->previous = x->current = index;
    lock_window(x, stop->locked);
    tourguide_clearstop(x);
    tourguide_buildstop(x, stop->patcher, stop->subpatcher, stop->transparent, stop->lockedit);
    // Only the build sets the stop's patcher, and it stays null when the file is not found or not
    // loaded. The window's view takes the lock in either case.
    if (x->stoppatcher) object_attr_setlong(x->stoppatcher, gensym("locked"), stop->locked ? 1 : 0);
    if (x->windowview) object_attr_setlong(x->windowview, gensym("locked"), stop->locked ? 1 : 0);
}

// Stays put at the last stop: with 5 stops and current at 4, 4 + 1 is not below 5.
void tourguide_next(t_tourguide *x) noexcept
{
    if (x && x->current + 1 < x->stopcount) tourguide_gotostop(x, x->stops[x->current + 1].id);
}

void tourguide_prev(t_tourguide *x) noexcept
{
    if (x && x->current > 0 && x->current < x->stopcount)
        tourguide_gotostop(x, x->stops[x->current - 1].id);
}

void tourguide_clearstop(t_tourguide *x) noexcept
{
    if (!x) return;
    // The detaching comes first, while the view, masks and buttons still exist and the fields that
    // lead to them are still set.
    if (x->stopview) object_detach_byptr(x, x->stopview);
    if (x->masks)
        for (long i = 0; i < linklist_getsize(x->masks); ++i)
            if (auto *mask = static_cast<t_object *>(linklist_getindex(x->masks, i)))
                object_detach_byptr(x, mask);
    // No list of buttons is kept, so they are found again by the same walk that attached them.
    each_top_box(x->stoppatcher, [x](t_object *box) {
        if (object_classname(box_object(box)) == gensym("tourbutton")) object_detach_byptr(x, box_object(box));
    });
    t_object *file = x->stopfilepatcher;
    // The fields are emptied before the free, so code that runs while the patcher goes finds no
    // stop in the guide. The file's top patcher is the one freed, since stoppatcher may be a
    // sub-patcher inside it.
    x->stopfilepatcher = nullptr;
    x->stoppatcher = nullptr;
    x->stopview = nullptr;
    x->holder = nullptr;
    if (file) object_free(file);
    tourguide_freeholes(x);
    free_command_table(&x->maskcommands);
    free_command_table(&x->buttoncommands);
    if (x->listeners) {
        // Frees the list but not the listeners in it, which the guide does not own.
        linklist_chuck(x->listeners);
        x->listeners = nullptr;
    }
}

void tourguide_buildstop(t_tourguide *x, t_symbol *file, t_symbol *subpatcher,
                         t_atom_long transparent, t_atom_long lockedit) noexcept
{
    if (!x) return;
    // Made before the load, so the list is there while the file's boxes are being created.
    x->listeners = linklist_new();
    if (x->listeners) linklist_flags(x->listeners, ZOL_OBJ_FLAG_REF);
    char name[ZOL_PATH_MAX];
    int16_t path = 0;
    if (!locate_stop_file(file, name, &path)) return;
    t_symbol *bound = gensym("__tourguide__");
    void *was = bound->s_thing;
    // During the load the guide can be reached through this symbol. The earlier binding is put
    // back straight afterwards, even when the load fails.
    bound->s_thing = &x->ob;
    // Loaded without a window of its own: the stop shows only in the tour window's holder.
    t_object *top = jpatcher_load(name, path, 0, nullptr);
    bound->s_thing = static_cast<t_object *>(was);
    if (!top) return;
    x->stopfilepatcher = top;
    x->stoppatcher = subpatcher && *subpatcher->s_name ? tourguide_findsubpatcher(top, subpatcher)
                                                        : top;
    set_stop_colours(x, transparent);
    // The symbol is no longer bound to the guide after the load, so the stop's patcher carries a
    // reference to it under the same name.
    object_obex_storeflags(x->stoppatcher, bound, &x->ob, ZOL_OBJ_FLAG_REF);
    make_stop_view(x);
    if (lockedit) object_method(x->stoppatcher, gensym("noedit"));
    if (x->windowview) object_attr_setlong(x->windowview, gensym("overridelockedcommandenable"), 1);
    take_stop_origin(x);
    tourguide_scanmasks(x);
    tourguide_scanbuttons(x);
    if (x->stopview) object_attach_byptr(x, x->stopview);
}

t_object *tourguide_findsubpatcher(t_object *patcher, t_symbol *name) noexcept
{
    // Starting from the patcher itself makes it the answer when nothing matches. The walk does not
    // stop at a match, so a later one replaces an earlier one.
    t_object *found = patcher;
    each_top_box(patcher, [&](t_object *box) {
        t_object *o = jbox_get_object(box);
        if (!o || !zgetfn(o, gensym("subpatcher"))) return;
        int32_t index = 0;
        t_object *sub = object_subpatcher(o, &index, nullptr);
        if (!sub) return;
        if (object_attr_getsym(sub, gensym("name")) == name ||
            object_attr_getsym(sub, gensym("title")) == name)
            found = sub;
    });
    return found;
}

void tourguide_scanmasks(t_tourguide *x) noexcept
{
    if (!x) return;
    tourguide_clearholes(x);
    free_command_table(&x->maskcommands);
    x->maskcommands = new_command_table();
    each_top_box(x->stoppatcher, [x](t_object *box) {
        t_object *mask = box_object(box);
        if (object_classname(mask) != gensym("tourmask")) return;
        double rect[4] = {0, 0, 0, 0};
        if (!mask_hole(x, box, rect)) return;  // its toolbar item is not there: no hole
        tourguide_addhole(x, rect, mask);
        // Only masks that got a hole are attached, and these are the ones in the masks list that
        // tourguide_clearstop detaches.
        object_attach_byptr(x, mask);
    });
}

void tourguide_scanbuttons(t_tourguide *x) noexcept
{
    if (!x) return;
    free_command_table(&x->buttoncommands);
    x->buttoncommands = new_command_table();
    static const char prefix[] = "localvar_";
    each_top_box(x->stoppatcher, [x](t_object *box) {
        t_object *button = box_object(box);
        if (object_classname(button) != gensym("tourbutton")) return;
        object_attach_byptr(x, button);
        t_symbol *id = object_attr_getsym(button, gensym("identifier"));
        // sizeof counts the terminator, so 9 characters are compared: "localvar_play" adds "play".
        // The bare prefix leaves an empty name, which is not added.
        if (id && std::strncmp(id->s_name, prefix, sizeof prefix - 1) == 0)
            table_add_command(x->buttoncommands, gensym(id->s_name + sizeof prefix - 1));
    });
}

t_zol_err tourguide_locatetoolbaritem(t_tourguide *x, t_symbol *command, double *rect) noexcept
{
    juce::Component *frame = nullptr;
    if (!x || !rect || !x->windowview || !zgetfn(x->windowview, gensym("getframecomponent")))
        return ZOL_ERR_GENERIC;
    object_method(x->windowview, gensym("getframecomponent"), &frame);
    auto *patcherFrame = dynamic_cast<PatcherFrameComponent *>(frame);
    juce::Component *item = patcherFrame ? patcherFrame->findToolbarItem(command) : nullptr;
    // An item of no width has no area to cut out and counts as not found.
    if (!item || item->getWidth() == 0) return ZOL_ERR_GENERIC;
    // Screen positions are compared because the item may be nested deeper than the frame's direct
    // children: an item at 640, 300 in a frame at 600, 200 gives 40, 100.
    const juce::Point<int> at = item->getScreenPosition() - frame->getScreenPosition();
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = item->getWidth();
    rect[3] = item->getHeight();
    return ZOL_ERR_NONE;
}

void tourguide_refreshmasks(t_tourguide *x) noexcept
{
    if (!x || !x->holes || !x->masks) return;
    for (long i = 0; i < linklist_getsize(x->holes); ++i) {
        auto *hole = static_cast<double *>(linklist_getindex(x->holes, i));
        auto *mask = static_cast<t_object *>(linklist_getindex(x->masks, i));
        t_symbol *command = mask ? object_attr_getsym(mask, gensym("command")) : nullptr;
        // Located into a copy first, so a hole keeps its last place when the item is not found.
        // Masks without a command are passed over.
        double rect[4];
        if (hole && command && *command->s_name &&
            tourguide_locatetoolbaritem(x, command, rect) == ZOL_ERR_NONE)
            std::memcpy(hole, rect, sizeof rect);
    }
}
