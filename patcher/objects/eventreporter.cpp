// SPDX-License-Identifier: GPL-3.0-or-later
/* The "eventreporter" box: whatever message it gets, it sends "event" with what the current
   event context of its thread says: kind and variant names, value, the data object's class,
   and the file and project names of the patcher the data object lies in. Names it cannot have
   are "<none>"; a patcher without a file or project gives the "untitled" names. */
#include "patcher/objects/eventreporter_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "zol_patcher.h"
#include "zol_post.h"

namespace {

// Each message to the box runs one straight path: reporter_anything takes the context from
// eventcontext_get, turns its numbers into names through two lookups, lets describe_data fill the
// last three atoms and sends all six at once. Nothing is kept between messages, so an instance
// holds only its outlet. The atom positions are fixed whatever could be found out, which lets a
// receiver pick them by index. eventreporter_classinit must have run before an instance can be
// made, since reporter_new allocates from reporter_class.
struct EventReporter {
    t_object ob;
    t_outlet *outlet;
};

t_class *reporter_class = nullptr;

const char *kind_name(int32_t kind)
{
    static const char *const names[] = {"class_unknown", "class_startup",   "class_ui",
                                        "class_queue",   "class_scheduler", "class_sysqueue",
                                        "class_audio",   "class_midi",      "class_loading"};
    // The bound must stay equal to the number of names above: 8 gives "class_loading", while 9 and
    // -1 both give "class_other".
    return kind >= 0 && kind < 9 ? names[kind] : "class_other";
}

const char *variant_name(int32_t variant)
{
    struct Name { int32_t variant; const char *name; };
    static const Name names[] = {
        {ZOL_EVENT_VARIANT_NONE, "variant_none"},
        {ZOL_EVENT_VARIANT_COMMAND, "variant_command"},
        {ZOL_EVENT_VARIANT_MOUSE, "variant_mouse"},
        {ZOL_EVENT_VARIANT_KEYBOARD, "variant_keyboard"},
        {ZOL_EVENT_VARIANT_ENTERTEXT, "variant_entertext"},
        {ZOL_EVENT_VARIANT_PAINT, "variant_paint"},
        {ZOL_EVENT_VARIANT_WINDOW, "variant_window"},
        {ZOL_EVENT_VARIANT_CONSTRUCTION, "variant_construction"},
        {ZOL_EVENT_VARIANT_LOADBANG, "variant_loadbang"},
        {ZOL_EVENT_VARIANT_ZOLTILDE, "variant_zoltilde"},
        {ZOL_EVENT_VARIANT_AZOD, "variant_azod"},
    };
    // The variants are looked up by value, so the table's order does not matter and a variant
    // without a row falls through to "variant_other".
    for (const Name &n : names) {
        if (n.variant == variant) return n.name;
    }
    return "variant_other";
}

t_symbol *named_or(t_symbol *name, const char *fallback)
{
    // An empty symbol counts as no name, just like a null one.
    return name && name->s_name[0] ? name : gensym(fallback);
}

// The data object's class, its top patcher's file name and that patcher's project name.
void describe_data(t_object *data, t_atom *out)
{
    t_symbol *none = gensym("<none>");
    // All three atoms are filled first, so every early return below leaves a complete answer.
    atom_setsym(&out[0], none);
    atom_setsym(&out[1], none);
    atom_setsym(&out[2], none);
    if (!data || object_isnogood(data)) return;
    atom_setsym(&out[0], object_classname(data));
    t_object *top = jpatcher_get_toppatcher(data);
    if (!top) {
        t_object *patcher = nullptr;
        // An object with no top patcher of its own is looked up through the patcher stored under
        // "#P".
        if (object_obex_lookup(data, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher)
            top = jpatcher_get_toppatcher(patcher);
    }
    if (!top) {
        if (object_classname_compare(data, gensym("project")))
            atom_setsym(&out[2], object_attr_getsym(data, gensym("name")));
        return;
    }
    atom_setsym(&out[1], named_or(object_attr_getsym(top, gensym("filename")),
                                  "patcher_untitled"));
    auto *project = static_cast<t_object *>(object_attr_getobj(top, gensym("project")));
    t_symbol *project_name = project && !object_isnogood(project)
                                 ? object_attr_getsym(project, gensym("name"))
                                 : nullptr;
    atom_setsym(&out[2], named_or(project_name, "project_untitled"));
}

void *reporter_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<EventReporter *>(object_alloc(reporter_class));
    // The outlet has no fixed type because outlet_anything sends a message with its own selector.
    if (x) x->outlet = outlet_new(x, nullptr);
    return x;
}

void reporter_anything(EventReporter *x, t_symbol *, int16_t, t_atom *) noexcept
{
    t_atom event[6];
    t_eventcontext *context = eventcontext_get();
    if (!context) {
        object_post(&x->ob, "no event context");
        t_symbol *none = gensym("<none>");
        for (t_atom &a : event) atom_setsym(&a, none);
        // The value atom stays a number even without a context, so its type is the same in both
        // cases.
        atom_setlong(&event[2], 0);
    } else {
        atom_setsym(&event[0], gensym(kind_name(context->kind)));
        atom_setsym(&event[1], gensym(variant_name(context->variant)));
        atom_setlong(&event[2], static_cast<t_atom_long>(context->value));
        describe_data(context->data, &event[3]);
    }
    outlet_anything(x->outlet, gensym("event"), 6, event);
}

}  // namespace

void eventreporter_classinit(void) noexcept
{
    // A second call does nothing, and as the pointer is set only after registration, a failed
    // class_new leaves the way open for another try.
    if (reporter_class) return;
    t_class *c = class_new("eventreporter", as_method(reporter_new), nullptr,
                           sizeof(EventReporter), nullptr, ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(reporter_anything), "anything", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    class_register(gensym("box"), c);
    reporter_class = c;
}
