// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel object: its targets, the object it follows, its notifications, applying a
   font to the targets and showing their common font. The recent and favourite lists are in
   fontpanel_lists.cpp. Main thread. */
#include "graphics/fonts/fontpanel_internal.h"

#include <cstring>
#include <vector>

#include "graphics/fonts/fontpanel_state.h"
#include "graphics/fonts/jucefontpanel.h"
#include "patcher/document/uitext/uitext.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jfont.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// Keeps one shared panel object in step with the window in front. When the application's
// activewindow changes, the panel follows the object associated with that window and takes its
// fonttarget list as the targets. Font choices arrive as changed application attributes and are
// written to the targets, through the patcher's controller where there is one. In the other
// direction, the targets' fonts are read back and shown in the window whenever the targets are
// loaded or the window is shown.
t_class *panel_class = nullptr;
// Filled by fontpanel_get and cleared by panel_free, so the next fontpanel_get after a free makes
// a new panel.
t_fontpanel *shared = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Null while nothing is bound to the symbol, so callers test it before attaching or detaching.
t_object *application()
{
    return gensym("zol")->s_thing;
}

// Replaces the targets when the list differs; marks the change.
void set_targets(t_fontpanel *x, int32_t ac, t_atom *av)
{
    if (ac < 0 || (ac > 0 && !av)) ac = 0;
    if (ac == x->count) {
        // The comparison goes slot by slot, so the same objects in another order count as a
        // change; the order matters because the first target supplies the font shown. An atom that
        // is not an object stands for a null slot, here as in the copy below.
        bool same = true;
        for (int32_t i = 0; i < ac && same; ++i) {
            t_object *o = atom_gettype(&av[i]) == atomtype_obj
                              ? static_cast<t_object *>(atom_getobj(&av[i]))
                              : nullptr;
            same = x->targets[i] == o;
        }
        if (same) return;
    }
    if (x->targets) sysmem_freeptr(x->targets);
    x->targets = nullptr;
    x->count = 0;
    x->targets_changed = 1;
    if (ac == 0) return;
    x->targets = reinterpret_cast<t_object **>(sysmem_newptrclear(sizeof(t_object *) * ac));
    if (!x->targets) return;
    // The count is raised only once the array exists, so a count above zero means targets can be
    // read. If the allocation fails, the panel is left with no targets.
    x->count = ac;
    for (int32_t i = 0; i < ac; ++i)
        x->targets[i] = atom_gettype(&av[i]) == atomtype_obj
                            ? static_cast<t_object *>(atom_getobj(&av[i]))
                            : nullptr;
}

// With nothing followed, the present targets stay. Otherwise the followed object's answer replaces
// them, and an empty answer clears them. The atoms can be freed straight after, since set_targets
// keeps only the object pointers.
void reload_targets(t_fontpanel *x)
{
    if (!x->followed) return;
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(x->followed, sym("fonttarget"), &ac, &av);
    set_targets(x, ac, av);
    if (av) sysmem_freeptr(av);
    if (x->count > 0) fontpanel_updatewindow(x);
}

void detach(t_fontpanel *x)
{
    if (x->followed) object_detach_byptr(&x->ob, x->followed);
    x->followed = nullptr;
}

// Accepts patcher views by class name, and other objects when their class answers nonzero for the
// attribute that fontpanel_class_addattributes adds.
bool is_client_window(t_object *c)
{
    if (object_classname(c) == sym("patcherview")) return true;
    return object_attr_getlong(c, sym("fontpanel_isclientwindow")) != 0;
}

// Changes the followed object. A null c clears the targets, while an object that is not a client
// window ends the following but leaves the targets as they were. Pass refresh as false when the
// caller supplies the targets itself, as panel_set and fontpanel_new do.
void follow(t_fontpanel *x, t_object *c, bool refresh)
{
    // Covers null while nothing is followed too, so targets that were given without a followed
    // object are not cleared by it.
    if (c == x->followed) return;
    // The panel's own window coming to the front keeps the targets the user is choosing for.
    if (c && c == jucefontpanel_ifmade()) return;
    if (c) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(c, sym("owner"), &ac, &av);
        t_object *owner = ac > 0 && atom_gettype(av) == atomtype_obj
                              ? static_cast<t_object *>(atom_getobj(av))
                              : nullptr;
        if (av) sysmem_freeptr(av);
        // An owner that says it matches the current targets leaves both them and the followed
        // object unchanged. The method is looked up first because not every owner has it.
        if (owner && zgetfn(owner, sym("matchinspectees")) &&
            object_method(owner, sym("matchinspectees"), x->count, x->targets))
            return;
    }
    detach(x);
    if (!c) {
        set_targets(x, 0, nullptr);
        return;
    }
    if (!is_client_window(c)) return;
    x->followed = c;
    object_attach_byptr(&x->ob, c);
    if (refresh) reload_targets(x);
}

// The patcher's edit controller when the first target is a box in a patcher that has one.
t_object *controller_of_targets(t_fontpanel *x)
{
    if (x->count == 0 || !x->targets[0]) return nullptr;
    t_object *box = x->targets[0];
    if (object_namespace(box) != sym("box")) return nullptr;
    t_object *patcher = nullptr;
    object_obex_lookup(box, sym("#P"), &patcher);
    if (!patcher) return nullptr;
    return jpatcher_get_controller(patcher);
}

// A value that cannot be read counts as different, so the target is still set. Symbols must match
// in type and value; other atoms are compared as floats, so an integer 12 equals 12.0.
bool same_value(t_object *target, t_symbol *attribute, int32_t ac, t_atom *av)
{
    int32_t n = 0;
    t_atom *now = nullptr;
    if (object_attr_getvalueof(target, attribute, &n, &now) != 0 || !now) return false;
    bool same = n == ac;
    for (int32_t i = 0; same && i < n; ++i) {
        if (atom_gettype(&now[i]) == atomtype_sym || atom_gettype(&av[i]) == atomtype_sym)
            same = atom_getsym(&now[i]) == atom_getsym(&av[i]) &&
                   atom_gettype(&now[i]) == atom_gettype(&av[i]);
        else
            same = atom_getfloat(&now[i]) == atom_getfloat(&av[i]);
    }
    sysmem_freeptr(now);
    return same;
}

void *panel_set(t_fontpanel *x, t_atom_long ac, t_atom *av, t_object *followed) noexcept
{
    // Following comes first because follow clears the targets when followed is null; in the other
    // order it would empty the list just set.
    follow(x, followed, false);
    set_targets(x, static_cast<int32_t>(ac), av);
    if (x->count > 0) fontpanel_updatewindow(x);
    return nullptr;
}

void *panel_show(t_fontpanel *x) noexcept
{
    // The window has to be visible first, since fontpanel_updatewindow does nothing for a hidden
    // one.
    object_method(jucefontpanel_get(), sym("vis"), 1);
    fontpanel_updatewindow(x);
    return nullptr;
}

void *panel_hide(t_fontpanel *) noexcept
{
    // A panel never made is not made to be hidden.
    if (t_object *window = jucefontpanel_ifmade()) object_method(window, sym("invis"));
    return nullptr;
}

t_symbol *attribute_name(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, sym("getname"))) : nullptr;
}

// Translates one changed application attribute into the matching attribute of the targets. A name
// that fits no route, null included, does nothing.
void apply_from_application(t_fontpanel *x, t_object *app, t_symbol *name)
{
    struct Route {
        const char *from;
        const char *to;
        int32_t count;  // atoms taken; -1 all
    };
    static const Route routes[] = {{"fontpanelfontname", "fontname", 1},
                                   {"fontpanelfontsize", "fontsize", 1},
                                   {"fontpanelfontface", "fontface", 1},
                                   {"fontpanelfontcolor", "textcolor", -1}};
    for (const Route &r : routes) {
        if (name != sym(r.from)) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(app, name, &ac, &av);
        // Takes at most the route's count: two atoms for fontpanelfontsize are cut to one, while
        // four for fontpanelfontcolor all go on. With no atoms n is 0 and nothing is applied.
        int32_t n = r.count < 0 ? ac : (ac < r.count ? ac : r.count);
        // Once anything was applied, each target that is not null is told, including those skipped
        // because they already had the value.
        if (n > 0 && fontpanel_apply(x, sym(r.to), n, av))
            for (int32_t i = 0; i < x->count; ++i)
                if (x->targets[i]) object_method(x->targets[i], sym("fontinfochanged"));
        if (av) sysmem_freeptr(av);
        return;
    }
}

void *panel_notify(t_fontpanel *x, t_symbol *, t_symbol *message, void *sender,
                   void *data) noexcept
{
    if (message == sym("free")) {
        // Lets go of the followed object when it is freed, so no later call reaches it through the
        // panel.
        if (x->followed && sender == x->followed) {
            detach(x);
            set_targets(x, 0, nullptr);
        }
        return nullptr;
    }
    if (message == sym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        t_object *app = application();
        if (sender && sender == app) {
            if (name == sym("activewindow")) {
                int32_t ac = 0;
                t_atom *av = nullptr;
                object_attr_getvalueof(app, name, &ac, &av);
                t_object *window = ac > 0 && atom_gettype(av) == atomtype_obj
                                       ? static_cast<t_object *>(atom_getobj(av))
                                       : nullptr;
                if (av) sysmem_freeptr(av);
                t_object *assoc =
                    window && zgetfn(window, sym("getassoc"))
                        ? static_cast<t_object *>(object_method(window, sym("getassoc")))
                        : nullptr;
                // A window without an associated object, or no window at all, gives null here,
                // which clears the followed object and its targets.
                follow(x, assoc, true);
            } else {
                apply_from_application(x, app, name);
            }
            return nullptr;
        }
        // During a drag these changes are passed over; enddrag then reloads the targets once.
        if (sender && sender == x->followed && !x->dragging &&
            (name == sym("fonttarget") || name == sym("selectedboxes") ||
             name == sym("editbox")))
            reload_targets(x);
        return nullptr;
    }
    if (sender && sender == x->followed) {
        if (message == sym("startdrag")) {
            x->dragging = 1;
        } else if (message == sym("enddrag")) {
            x->dragging = 0;
            reload_targets(x);
        }
    }
    return nullptr;
}

void panel_free(t_fontpanel *x) noexcept
{
    detach(x);
    if (t_object *app = application()) object_detach_byptr(&x->ob, app);
    if (x->targets) sysmem_freeptr(x->targets);
    x->targets = nullptr;
    fontpanel_lists_free(x);
    // Other panels can be made with fontpanel_new, so only the shared one clears the pointer.
    if (x == shared) shared = nullptr;
}

}  // namespace

void fontpanel_initclass(void) noexcept
{
    if (panel_class) return;
    t_class *c = class_new("fontpanel", nullptr, as_method(panel_free), sizeof(t_fontpanel),
                           nullptr, 0);
    class_addmethod(c, as_method(panel_set), "set", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(panel_show), "show", 0);
    class_addmethod(c, as_method(panel_hide), "hide", 0);
    class_addmethod(c, as_method(panel_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    gensym("fontpanel_isfixedwidth");
    panel_class = c;
}

t_fontpanel *fontpanel_new(int32_t ac, t_atom *av, t_object *followed) noexcept
{
    fontpanel_initclass();
    auto *x = static_cast<t_fontpanel *>(object_alloc(panel_class));
    if (!x) return nullptr;
    set_targets(x, ac, av);
    x->targets_changed = 0;  // the first targets are no change of selection
    if (t_object *app = application()) object_attach_byptr(&x->ob, app);
    // No refresh, so the targets passed in are kept and not replaced by the followed object's own.
    if (followed) follow(x, followed, false);
    fontpanel_lists_read(x);
    return x;
}

t_fontpanel *fontpanel_get(void) noexcept
{
    // The pointer is set only after fontpanel_new returns. Code that runs during construction must
    // use the panel it is given, because calling this function there would start another one. If
    // creation fails, the next call tries again.
    if (!shared) shared = fontpanel_new(0, nullptr, nullptr);
    return shared;
}

t_object *fontpanel_object(void) noexcept
{
    return &fontpanel_get()->ob;
}

t_fontpanel *fontpanel_ifmade(void) noexcept
{
    return shared;
}

int32_t fontpanel_targetcount(t_fontpanel *x) noexcept
{
    return x ? x->count : 0;
}

t_object *fontpanel_target(t_fontpanel *x, int32_t index) noexcept
{
    return x && index >= 0 && index < x->count ? x->targets[index] : nullptr;
}

t_object *fontpanel_followed(t_fontpanel *x) noexcept
{
    return x ? x->followed : nullptr;
}

// Returns 1 when a change was sent to at least one target, else 0. With a controller, targets that
// already have the value are left out; without one, each target that is not null is set.
int32_t fontpanel_apply(t_fontpanel *x, t_symbol *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!x || !attribute || ac < 0 || (ac > 0 && !av)) return 0;
    if (t_object *controller = controller_of_targets(x)) {
        std::vector<t_atom> atoms;
        try {
            // The message is the attribute, a 0, the value count, the values, then the targets.
            // Setting fontsize to 18 on three boxes, one already at 18, gives fontsize, 0, 1, 18
            // and two boxes: head is 4 and the final size 6.
            atoms.resize(3);
            atom_setsym(&atoms[0], attribute);
            atom_setlong(&atoms[1], 0);
            atom_setlong(&atoms[2], ac);
            atoms.insert(atoms.end(), av, av + ac);
            const size_t head = atoms.size();
            for (int32_t i = 0; i < x->count; ++i) {
                if (!x->targets[i] || same_value(x->targets[i], attribute, ac, av)) continue;
                t_atom a;
                atom_setobj(&a, x->targets[i]);
                atoms.push_back(a);
            }
            // No target was added, so no transaction is opened for a change that would do nothing.
            if (atoms.size() == head) return 0;
        } catch (...) {
            return 0;
        }
        const char *name = nullptr;
        uitext_lookup(sym("transactions"), sym("changefont"), &name);
        // The atoms are complete before this point, so running out of memory cannot leave a
        // transaction begun and not ended.
        object_method(controller, sym("begintransaction"), name);
        t_atom result;
        object_method_typed(controller, sym("setattr"), static_cast<int32_t>(atoms.size()),
                            atoms.data(), &result);
        object_method(controller, sym("endtransaction"));
        return 1;
    }
    int32_t set = 0;
    for (int32_t i = 0; i < x->count; ++i) {
        if (!x->targets[i]) continue;
        object_attr_setvalueof(x->targets[i], attribute, ac, av);
        set = 1;
    }
    return set;
}

void fontpanel_updatewindow(t_fontpanel *x) noexcept
{
    t_object *window = jucefontpanel_ifmade();
    if (!x || !window || !jucefontpanel_isvisible(window) || x->count == 0) return;
    t_object *first = x->targets[0];
    if (!first) return;
    t_symbol *family = nullptr;
    double size = 0;
    char face = 0;
    fontpanel_object_getfont(first, &family, &size, &face);
    const auto fixed =
        static_cast<int32_t>(object_attr_getlong(first, sym("fontpanel_isfixedwidth")));
    // One bit for each property that is not common to all targets: 1 family, 2 face, 4 size. Arial
    // 12 plain beside Arial 14 bold gives 2 + 4 = 6. At 7 everything differs, so the loop stops
    // early.
    int32_t differ = 0;
    for (int32_t i = 1; i < x->count && differ != 7; ++i) {
        t_symbol *f = nullptr;
        double s = 0;
        char c = 0;
        fontpanel_object_getfont(x->targets[i], &f, &s, &c);
        if (f != family) differ |= 1;
        if (c != face) differ |= 2;
        if (s != size) differ |= 4;
    }
    fontpanel_addrecentfont(family);
    fontpanel_setcurrentfont(family ? family->s_name : nullptr, size, fixed, differ);
}

void fontpanel_object_setfont(t_object *x, t_symbol *family, double size,
                              t_atom_long face) noexcept
{
    if (!x) return;
    object_attr_setsym(x, sym("fontname"), family);
    object_attr_setfloat(x, sym("fontsize"), size);
    // Keeps the low byte of face, so 0x103 is stored as 3.
    object_attr_setchar(x, sym("fontface"), static_cast<t_atom_long>(face & 0xff));
    // Refreshes the window only when x is the shared panel's single target. Reading the pointer
    // directly avoids making a panel just for this.
    if (shared && shared->count == 1 && shared->targets[0] == x) fontpanel_updatewindow(shared);
}

// Each property is read on its own, and one that is missing stays null or 0 without affecting the
// others. Any of the three output pointers may be null.
void fontpanel_object_getfont(t_object *x, t_symbol **family, double *size, char *face) noexcept
{
    t_symbol *f = nullptr;
    double s = 0;
    char c = 0;
    if (x) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (object_attr_getvalueof(x, sym("fontname"), &ac, &av) == 0 && ac > 0 &&
            atom_gettype(av) == atomtype_sym)
            f = atom_getsym(av);
        if (av) sysmem_freeptr(av);
        // Both are reset before each read. A getter such as get_self writes into the buffer it is
        // handed, and av still points at the memory just freed.
        ac = 0;
        av = nullptr;
        if (object_attr_getvalueof(x, sym("fontsize"), &ac, &av) == 0 && ac > 0)
            s = atom_getfloat(av);
        if (av) sysmem_freeptr(av);
        ac = 0;
        av = nullptr;
        if (object_attr_getvalueof(x, sym("fontface"), &ac, &av) == 0 && ac > 0)
            c = static_cast<char>(atom_getlong(av));
        if (av) sysmem_freeptr(av);
    }
    if (family) *family = f;
    if (size) *size = s;
    if (face) *face = c;
}
