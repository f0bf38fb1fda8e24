// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's document messages: its name, the modified state announced to its clients,
   writes that belong to the saving code, freeing it (or its box) later, the folder of its top
   patcher, putting it into a box, and opening an enclosing abstraction for editing. Main
   thread. */
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace {

// Sends the clients a notification whose single atom names what changed.
void notify(t_jpatcher *x, const char *what)
{
    t_atom a;
    atom_setsym(&a, gensym(what));
    jpatcher_patchernotify(&x->ob, 1, &a);
}

// The attribute layer tells the clients "attr_modified", so windows read the state again.
void announce(t_jpatcher *x, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    object_attr_setvalueof(x, gensym("dirty"), 1, &a);
}

void *patcher_dirty(t_jpatcher *x) noexcept
{
    announce(x, 1);
    return nullptr;
}

void *patcher_clean(t_jpatcher *x) noexcept
{
    announce(x, 0);
    return nullptr;
}

// Saving is the document layer's job; these stay for older patcher text.
void *patcher_write(t_jpatcher *) noexcept
{
    return nullptr;
}

void *patcher_name(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // With a zero size and a null pointer the conversion allocates the text itself, so it is freed
    // below once the symbol holds it. All arguments become one name; no arguments, or a failed
    // conversion, give the empty name.
    t_atom_long size = 0;
    char *text = nullptr;
    if (ac > 0 && atom_gettext_precision(ac, av, &size, &text, 2, -1) == ZOL_ERR_NONE && text) {
        x->name = gensym(text);
        sysmem_freeptr(text);
    } else {
        x->name = gensym("");
    }
    // The name field is written directly rather than through its attribute, so the title change is
    // announced by hand.
    notify(x, "title");
    return nullptr;
}

// Frees one of the two: the box when the patcher sits in a live one, otherwise the patcher itself.
void dispose_routine(t_jpatcher *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (x->box && liveobject_check(x->box)) object_free(x->box);
    else object_free(x);
}

void *patcher_dispose(t_jpatcher *x) noexcept
{
    // Put at the back of the main thread's queue, so the message now running on this patcher
    // returns before the patcher is freed.
    defer_low(x, as_method(dispose_routine), nullptr, 0, nullptr);
    return nullptr;
}

// A top patcher without a file has no folder to name: nothing is replied.
void *patcher_path(t_jpatcher *x) noexcept
{
    // The reply leaves by the first outlet of the object that forwarded the message; without a
    // live forwarder there is nowhere to send it.
    t_object *forwarder = jpatcher_getforwarder();
    if (!forwarder || !liveobject_check(forwarder)) return nullptr;
    t_object *top = jpatcher_outermost(&x->ob);
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (!top || object_attr_getvalueof(top, gensym("pathname"), &ac, &av) != ZOL_ERR_NONE)
        return nullptr;
    t_symbol *folder = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    // The atoms were allocated by the attribute call. The symbol read from them stays valid after
    // they are freed.
    sysmem_freeptr(av);
    // Besides skipping the reply, this guarantees at least one character, which the text[n - 1]
    // test below relies on.
    if (!folder || !*folder->s_name) return nullptr;
    char text[ZOL_PATH_MAX];
    // Two bytes are held back, one for a slash and one for the terminator. strncpy leaves a full
    // buffer unterminated, hence the explicit zero.
    std::strncpy(text, folder->s_name, sizeof text - 2);
    text[sizeof text - 2] = 0;
    size_t n = std::strlen(text);
    // The reply ends in a separator: "/tmp/work" becomes "/tmp/work/", while "disk:" stays as it
    // is.
    if (text[n - 1] != '/' && text[n - 1] != ':' && text[n - 1] != '\\') {
        text[n] = '/';
        text[n + 1] = 0;
    }
    if (t_outlet *out = outlet_nth(forwarder, 0)) outlet_anything(out, gensym(text), 0, nullptr);
    return nullptr;
}

// Can only raise a flag: a parent's 0 never clears one the patcher has already set.
void inherit_flag(char *own, char parents)
{
    if (!*own) *own = parents;
}

// Binds the patcher to a box, then tells its own boxes, its clients and the tab code, and last
// takes over flags from the patcher around the box.
void *patcher_imbed(t_jpatcher *x, t_object *box) noexcept
{
    // A second box is refused, except for an abstraction opened for editing, which may move to
    // another one.
    if (x->box && !x->editedabstraction) {
        object_error(&x->ob, "patcher: already in a box");
        return nullptr;
    }
    // Set before anything is told, so that whoever reacts to "imbed" already finds the new box.
    x->box = box;
    t_symbol *imbed = gensym("imbed");
    jpatcher_list_each(x->boxlist, [&](t_object *b) {
        if (zgetfn(b, imbed)) object_method(b, imbed, box);
        return false;
    });
    notify(x, "imbed");
    object_notify(x, imbed, box);
    jpatcher_tab_imbedded(&x->ob);
    // A null box, or one outside a patcher, gives no parent, and the flags stay as they are.
    if (t_jpatcher *p = box ? jpatcher_record(jbox_get_patcher(box)) : nullptr) {
        inherit_flag(&x->noedit, p->noedit);
        inherit_flag(&x->abstraction, p->abstraction);
        inherit_flag(&x->editedabstraction, p->editedabstraction);
    }
    return nullptr;
}

// A subpatcher with path 0 has no file of its own and is stored with the patcher around it, so it
// becomes editable too. One with its own file keeps its flag.
t_atom_long mark_fileless(t_object *sub, void *) noexcept
{
    t_jpatcher *s = jpatcher_record(sub);
    if (s && s->pathid == 0) s->editedabstraction = 1;
    return 0;
}

// Climbs to the nearest patcher that has a file, or to the top if none has, and opens that one for
// editing. For a subpatcher inside an abstraction, this is the abstraction.
void *patcher_allowmod(t_jpatcher *x) noexcept
{
    t_object *at = &x->ob;
    // The bound, with the test for a patcher that is its own parent, ends the climb even if the
    // parent links form a loop.
    for (int guard = 0; guard < 10000; ++guard) {
        t_jpatcher *p = jpatcher_record(at);
        if (!p || p->pathid != 0) break;
        t_object *up = jpatcher_get_parentpatcher(at);
        if (!up || up == at) break;
        at = up;
    }
    t_jpatcher *filed = jpatcher_record(at);
    if (!filed) return nullptr;
    filed->editedabstraction = 1;
    jpatcher_subpatcherwalk(at, mark_fileless, nullptr, 0, nullptr);
    // Only documents in the old format bring up the warning, and only if the clue text has one.
    if (filed->oldformat) {
        const char *warning =
            view_hooks.jclue_classtext(gensym("jpatcher"), gensym("allowmodwarning"));
        if (warning) jpatcher_post_obtrusive_error(at, nullptr, warning, nullptr, 0, nullptr,
                                                   nullptr, nullptr);
    }
    return nullptr;
}

void *patcher_setclassnamespace(t_jpatcher *x, t_symbol *name_space) noexcept
{
    // Null and the empty symbol both fall back to "box", the namespace that the file type and
    // module dependency code compare with.
    x->classnamespace = name_space && *name_space->s_name ? name_space : gensym("box");
    return nullptr;
}

// Runs inside a device host when the hub holder's device is the host's own kind.
void *patcher_isinzoltilde(t_jpatcher *x) noexcept
{
    t_object *holder = jpatcher_get_hubholder(&x->ob);
    // Stays null when there is no holder or the lookup finds nothing, and the answer is then 0.
    t_object *device = nullptr;
    if (holder) object_obex_lookup(holder, gensym("##plugdevice##"), &device);
    bool inside = device && liveobject_check(device) &&
                  object_classname(device) == gensym("zoltilde_plugdevice");
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(inside ? 1 : 0));
}

// The outside audio engine's mixer, once it exists, gets one owner per top patcher.
void make_mixer_owner(t_jpatcher *x) noexcept
{
    t_object *engine = gensym("##mixerengineinstance##")->s_thing;
    if (!engine || !liveobject_check(engine)) return;
    t_object *top = jpatcher_outermost(&x->ob);
    t_object *owner = nullptr;
    // A successful lookup means the top patcher already has its owner, so nothing more is made.
    if (!top || object_obex_lookup(top, gensym("##mixerpatcherowner##"), &owner) == ZOL_ERR_NONE)
        return;
    // Checked first because the owner class may not be registered.
    if (class_findbyname(gensym("nobox"), gensym("mixerpatcherowner")))
        object_new(gensym("nobox"), gensym("mixerpatcherowner"), engine, top);
}

// The queue element is made once and kept. Several calls before it runs lead to a single run of
// make_mixer_owner, outside the caller's own call.
void *patcher_makemixerpatcherowner(t_jpatcher *x) noexcept
{
    if (!x->mixerqelem)
        x->mixerqelem = reinterpret_cast<t_object *>(qelem_new(x, as_method(make_mixer_owner)));
    if (x->mixerqelem) qelem_set(reinterpret_cast<t_qelem *>(x->mixerqelem));
    return nullptr;
}

}  // namespace

void jpatcher_document_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(patcher_dirty), "dirty", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_clean), "clean", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_write), "write", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_write), "writeas", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_dispose), "dispose", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_name), "patcher", ZOL_ARG_GIMME, 0);
    // "p" is a short form of "patcher"; both reach the same handler, as "write" and "writeas" do.
    class_addmethod(c, as_method(patcher_name), "p", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_path), "path", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(patcher_imbed), "imbed");
    class_addcodemethod(c, as_method(patcher_allowmod), "allowmod");
    class_addmethod(c, as_method(patcher_setclassnamespace), "setclassnamespace", ZOL_ARG_SYM,
                    0);
    class_addcodemethod(c, as_method(patcher_isinzoltilde), "isinzoltilde");
    class_addcodemethod(c, as_method(patcher_makemixerpatcherowner), "makemixerpatcherowner");
}
