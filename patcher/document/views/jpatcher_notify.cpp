// SPDX-License-Identifier: GPL-3.0-or-later
/* What a patcher tells its views and what it hears from them. `patchernotify` passes a symbol
   to every view, moved to the main thread when called from another. A change of a patcher
   attribute the boxes draw with (colours, fonts) makes them lay out and draw again. Notifications from the
   patcher's views keep the selection of views in different presentation modes in step: a
   selection is passed on (tinged) to the other views, except while a drag is in progress, when
   only the drag's end passes the final one on. Obtrusive errors are the errors shown inside
   the patcher's window: a queue of error dictionaries, each text at most once; the owner of
   an error hears "errordismissed" when the user clears it. With no window to show it in an
   error goes to the console; it is still queued so its owner hears the dismissal. Main thread
   unless a call says otherwise. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

t_jpatcher *as_patcher(t_object *x)
{
    return jpatcher_record(x);
}

void send_to_views(t_jpatcher *x, int32_t ac, t_atom *av)
{
    if (!x->viewlist) return;
    t_symbol *patchernotify = gensym("patchernotify");
    jpatcher_list_each(x->viewlist, [&](t_object *view) {
        typedmess(view, patchernotify, ac, av);
        return false;
    });
}

bool is_untitled(t_jpatcher *x)
{
    return (!x->filename || !*x->filename->s_name) && x->name &&
           std::strncmp(x->name->s_name, "Untitled", 8) == 0;
}

void delete_untitled_snapshots(t_jpatcher *x)
{
    t_object *list = nullptr;
    if (object_obex_lookup(x, gensym("jpatcher_snaphotlist"), &list) != ZOL_ERR_NONE || !list)
        return;
    if (!is_untitled(x)) return;
    t_symbol *deleteall = gensym("deleteallsnapshots");
    if (liveobject_check(list) && zgetfn(list, deleteall)) object_method(list, deleteall);
}

void deferred_patchernotify(t_jpatcher *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    jpatcher_patchernotify(&x->ob, ac, av);
}

void *patcher_patchernotify_method(t_jpatcher *x, t_symbol *s) noexcept
{
    if (!s) return nullptr;
    t_atom atoms[2];
    atom_setsym(&atoms[0], s);
    atom_setobj(&atoms[1], x);
    jpatcher_patchernotify(&x->ob, 2, atoms);
    return nullptr;
}

void *patcher_snaptogrid_notify(t_jpatcher *x) noexcept
{
    return patcher_patchernotify_method(x, gensym("snaptogrid"));
}

t_symbol *attribute_name(t_object *attribute)
{
    if (!attribute || !liveobject_check(attribute)) return nullptr;
    return static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
}

bool view_is_locked(t_object *view)
{
    t_symbol *locked = gensym("locked");
    return object_attr_get(view, locked) && object_attr_getlong(view, locked) != 0;
}

// Passes the sender's selection on to the unlocked views in the other presentation mode; when
// recording, the answers become the new tinge pair list.
void pass_on_selection(t_jpatcher *x, t_object *sender, bool recording)
{
    t_symbol *presentation = gensym("presentation");
    t_atom_long mode = object_attr_getlong(sender, presentation);
    std::vector<t_object *> others;
    jpatcher_list_each(x->viewlist, [&](t_object *view) {
        if (view != sender && !view_is_locked(view) &&
            object_attr_getlong(view, presentation) != mode)
            others.push_back(view);
        return false;
    });
    if (others.empty()) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(sender, gensym("selectedboxes"), &ac, &av) != ZOL_ERR_NONE || !av)
        return;
    if (ac > 0) {
        t_linklist *pairs = recording ? linklist_new() : nullptr;
        auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
        for (t_object *view : others) {
            // No per-box data, not scrolled, not animated; a recorded tinge is kept to fade.
            auto answer = reinterpret_cast<t_ptr_int>(object_method(
                view, gensym("tinge"), word(ac), av, nullptr, word(0), word(0), word(recording)));
            if (pairs) {
                t_atom pair[2];
                atom_setobj(&pair[0], view);
                atom_setlong(&pair[1], answer);
                linklist_append(pairs, atomarray_new(2, pair));
            }
        }
        if (pairs) {
            if (x->tingepairs) object_free(x->tingepairs);
            x->tingepairs = reinterpret_cast<t_object *>(pairs);
        }
    }
    sysmem_freeptr(av);
}

void fade_tinges(t_jpatcher *x)
{
    if (!x->tingepairs) return;
    auto *pairs = reinterpret_cast<t_linklist *>(x->tingepairs);
    x->tingepairs = nullptr;
    jpatcher_list_each(pairs, [&](t_object *entry) {
        t_atom pair[2];
        auto *array = reinterpret_cast<t_atomarray *>(entry);
        if (atomarray_getindex(array, 0, &pair[0]) == ZOL_ERR_NONE &&
            atomarray_getindex(array, 1, &pair[1]) == ZOL_ERR_NONE) {
            auto *view = static_cast<t_object *>(atom_getobj(&pair[0]));
            if (liveobject_check(view))
                object_method(view, gensym("fadetinge"),
                              reinterpret_cast<void *>(atom_getlong(&pair[1])), nullptr);
        }
        return false;
    });
    object_free(pairs);
}

bool is_view(t_jpatcher *x, t_object *sender)
{
    bool found = false;
    jpatcher_list_each(x->viewlist, [&](t_object *view) { return found = view == sender; });
    return found;
}

void view_notify(t_jpatcher *x, t_symbol *s, t_object *sender, void *data)
{
    if (s == gensym("inspectorchange") || !x->viewlist || linklist_getsize(x->viewlist) < 2 ||
        !is_view(x, sender))
        return;
    if (s == gensym("startdrag")) {
        x->dragging = 1;
    } else if (s == gensym("attr_modified")) {
        auto *attribute = static_cast<t_object *>(data);
        t_symbol *name = attribute_name(attribute);
        if (name == gensym("selectedboxes") && !x->dragging) pass_on_selection(x, sender, false);
    } else if (s == gensym("enddrag")) {
        x->dragging = 0;
        pass_on_selection(x, sender, false);
    } else if (s == gensym("startmoveboxes")) {
        pass_on_selection(x, sender, true);
    } else if (s == gensym("endmoveboxes")) {
        fade_tinges(x);
    }
}

// The patcher attributes its boxes draw with when they have none of their own.
bool style_served(t_symbol *name)
{
    static const char *const served[] = {
        "bgcolor",         "bgfillcolor",    "color",          "elementcolor",
        "selectioncolor",  "accentcolor",    "stripecolor",    "textcolor",
        "textcolor_inverse", "darkcolor",    "lightcolor",     "patchlinecolor",
        "clearcolor",      "locked_bgcolor", "editing_bgcolor", "textjustification",
        "enabletransparentbgwithtitlebar", "fontname", "fontsize", "fontface"};
    for (const char *s : served)
        if (name == gensym(s)) return true;
    return false;
}

bool font_attribute(t_symbol *name)
{
    return name == gensym("textjustification") || name == gensym("fontface") ||
           name == gensym("fontsize") || name == gensym("fontname");
}

// A patcher attribute the boxes may draw with changed: they lay out and draw again.
void patcher_attribute_changed(t_jpatcher *x, t_symbol *name)
{
    if (name && name != gensym("style") && name != gensym("parentstyle") &&
        style_served(name)) {
        t_symbol *fontchanged = gensym("fontchanged");
        const bool font = font_attribute(name);
        jpatcher_list_each(x->boxlist, [&](t_object *box) {
            if (font && zgetfn(box, fontchanged)) object_method(box, fontchanged, name);
            jbox_redraw(reinterpret_cast<t_jbox *>(box));
            return false;
        });
        if (name == gensym("enabletransparentbgwithtitlebar"))
            patcher_patchernotify_method(x, gensym("bgcolor"));
    }
    jpatcher_redraw_deferred(&x->ob);
}

void *patcher_notify(t_jpatcher *x, t_symbol *, t_symbol *s, t_object *sender,
                     void *data) noexcept
{
    if (!s) return nullptr;
    if (sender == &x->ob) {
        if (s == gensym("patcherattrchange"))
            patcher_attribute_changed(x, static_cast<t_symbol *>(data));
        else if (s == gensym("attr_modified") &&
            attribute_name(static_cast<t_object *>(data)) == gensym("title") && x->viewlist &&
            linklist_getsize(x->viewlist) > 0) {
            auto *view = static_cast<t_object *>(linklist_getindex(x->viewlist, 0));
            if (zgetfn(view, gensym("commandupdate")))
                object_method(view, gensym("commandupdate"));
        }
        return nullptr;
    }
    if (jpatcher_defaults_notify(&x->ob, s, sender, data)) return nullptr;
    if (x->project && sender == x->project && s == gensym("free")) {
        object_detach_byptr(x, x->project);
        x->project = nullptr;
        return nullptr;
    }
    if (s == gensym("param_valuechanged")) {
        if (reinterpret_cast<t_ptr_int>(data) == 1 && zgetfn(&x->ob, gensym("devalidatesnapshot")))
            object_method(&x->ob, gensym("devalidatesnapshot"));
        return nullptr;
    }
    view_notify(x, s, sender, data);
    return nullptr;
}

// The view that shows errors for the patcher: visible and in a window frame.
t_object *error_view(t_jpatcher *x)
{
    t_object *found = nullptr;
    for (t_object *p = &x->ob; p && !found; p = jpatcher_get_parentpatcher(p)) {
        t_jpatcher *record = as_patcher(p);
        if (!record) break;
        jpatcher_list_each(record->viewlist, [&](t_object *view) {
            if (object_attr_getlong(view, gensym("visible")) != 1) return false;
            t_symbol *frame = gensym("getframecomponent_nosearch");
            // The out word is null: the answer alone tells.
            if (!zgetfn(view, frame) || !object_method(view, frame, nullptr)) return false;
            found = view;
            return true;
        });
    }
    return found;
}

bool already_queued(t_jpatcher *x, const char *text)
{
    bool found = false;
    jpatcher_list_each(x->obtrusiveerrors, [&](t_object *error) {
        return found = jpatcher_obtrusive_error_matches(reinterpret_cast<t_dictionary *>(error),
                                                        text) != 0;
    });
    return found;
}

// Live objects stay reachable through the entry: the reference form names them by id.
void store_object(t_dictionary *error, const char *key, t_object *object)
{
    if (!object) return;
    dictionary_appendobject_flags(error, gensym(key), object, ZOL_DICTIONARY_FLAG_REF);
}

}  // namespace

void jpatcher_patchernotify(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x) return;
    if (!systhread_ismainthread()) {
        defer_low(patcher, reinterpret_cast<method>(deferred_patchernotify), nullptr,
                  static_cast<int16_t>(ac), av);
        return;
    }
    send_to_views(x, ac, av);
    if (ac > 0 && av && atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("free"))
        delete_untitled_snapshots(x);
}

void jpatcher_redraw_deferred(t_object *patcher) noexcept
{
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym("redraw"));
    atom_setobj(&atoms[1], patcher);
    // From another thread the patcher is the owner: freeing it first drops the call.
    jpatcher_patchernotify(patcher, 2, atoms);
}

t_zol_err jpatcher_post_obtrusive_error(t_object *patcher, t_object *object, const char *message,
                                        t_object *owner, t_atom_long param, const char *linktext,
                                        const char *hyperlink, t_symbol *dontshowid) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !message) return ZOL_ERR_INVALID_PTR;
    t_object *view = error_view(x);
    if (!view) object_error(object ? object : patcher, "%s", message);
    if (!x->obtrusiveerrors) {
        x->obtrusiveerrors = linklist_new();
        if (!x->obtrusiveerrors) return ZOL_ERR_OUT_OF_MEMORY;
    }
    if (already_queued(x, message)) return ZOL_ERR_NONE;
    t_dictionary *error = dictionary_new();
    if (!error) return ZOL_ERR_OUT_OF_MEMORY;
    store_object(error, "object", object);
    store_object(error, "owner", owner);
    dictionary_appendlong(error, gensym("param"), param);
    dictionary_appendstring(error, gensym("message"), message);
    if (linktext) dictionary_appendstring(error, gensym("linktext"), linktext);
    if (hyperlink) dictionary_appendstring(error, gensym("hyperlink"), hyperlink);
    if (dontshowid) dictionary_appendsym(error, gensym("dontshowid"), dontshowid);
    linklist_append(x->obtrusiveerrors, error);
    if (!view) return ZOL_ERR_NONE;
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym("obtrusiveerror"));
    atom_setobj(&atoms[1], patcher);
    jpatcher_patchernotify(patcher, 2, atoms);
    object_method(view, gensym("vis"));
    return ZOL_ERR_NONE;
}

t_zol_err jpatcher_error_obtrusive(t_object *patcher, t_object *object, const char *message,
                                   const char *linktext, const char *hyperlink,
                                   t_symbol *dontshowid) noexcept
{
    return jpatcher_post_obtrusive_error(patcher, object, message, nullptr, 0, linktext,
                                         hyperlink, dontshowid);
}

t_dictionary *jpatcher_get_obtrusive_error(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->obtrusiveerrors || linklist_getsize(x->obtrusiveerrors) < 1) return nullptr;
    auto *first = static_cast<t_dictionary *>(linklist_getindex(x->obtrusiveerrors, 0));
    return first ? dictionary_clone(first) : nullptr;
}

void jpatcher_dismiss_obtrusive_error(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x) return;
    if (x->obtrusiveerrors && linklist_getsize(x->obtrusiveerrors) > 0) {
        auto *error = static_cast<t_dictionary *>(linklist_getindex(x->obtrusiveerrors, 0));
        // Out of the queue first: the owner may free itself, or post again, when told.
        linklist_chuckindex(x->obtrusiveerrors, 0);
        t_object *owner = nullptr;
        t_atom_long param = 0;
        dictionary_getobject(error, gensym("owner"), &owner);
        dictionary_getlong(error, gensym("param"), &param);
        object_free(error);
        if (owner && liveobject_check(owner))
            object_method(owner, gensym("errordismissed"), reinterpret_cast<void *>(param));
    }
    if (!x->freed) {
        t_atom atoms[2];
        atom_setsym(&atoms[0], gensym("obtrusiveerror"));
        atom_setobj(&atoms[1], patcher);
        jpatcher_patchernotify(patcher, 2, atoms);
    }
}

void jpatcher_free_obtrusive_errors(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->obtrusiveerrors) return;
    while (x->obtrusiveerrors && linklist_getsize(x->obtrusiveerrors) > 0)
        jpatcher_dismiss_obtrusive_error(patcher);
    if (x->obtrusiveerrors) object_free(x->obtrusiveerrors);
    x->obtrusiveerrors = nullptr;
}

int32_t jpatcher_obtrusive_error_matches(t_dictionary *error, const char *text) noexcept
{
    const char *message = nullptr;
    if (!error || !text ||
        dictionary_getstring(error, gensym("message"), &message) != ZOL_ERR_NONE || !message)
        return 0;
    return std::strcmp(message, text) == 0 ? 1 : 0;
}

t_atom_long jpatcher_obtrusive_error_count(t_object *patcher) noexcept
{
    t_jpatcher *x = as_patcher(patcher);
    return x && x->obtrusiveerrors ? linklist_getsize(x->obtrusiveerrors) : 0;
}

void jpatcher_notify_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_notify), "notify");
    class_addcodemethod(c, as_method(patcher_patchernotify_method), "patchernotify");
    class_addcodemethod(c, as_method(patcher_snaptogrid_notify), "snaptogrid_notify");
}
