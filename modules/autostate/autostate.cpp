// SPDX-License-Identifier: GPL-3.0-or-later
/* autostate: makes the value boxes of its patcher available as named state. Each suitable box
   with a scripting name becomes a dynamic attribute of the object; cords from the include
   outlet restrict binding to their boxes, cords from the exclude outlet keep boxes out.
   Autostates of one patcher share a registry so each name has one owner. This file holds the
   class, its life cycle and its attributes. */
#include <cstdio>
#include <cstring>

#include "autostate_internal.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

// Takes each object from construction through deferred start-up and attribute changes to teardown,
// and registers the class. autostate_new records patcher and box, makes the outlets and tables and
// keeps the arguments; autostate_initialise later settles the name, joins the registry, applies
// those arguments, binds, announces and restores. It is started by init_qelem for an object made
// outside a file load, and by the patcher's loadbang_pattr notice for one made during it. While
// initialising is set, the name and greedy setters neither announce nor evaluate. autostate_naming
// is shared by the autostates: while it is not zero, their varname_set handling ignores new names.
int32_t autostate_naming = 0;

namespace {

// Null until ext_main has set up the class completely; autostate_new allocates from it.
t_class *autostate_class = nullptr;

// Exact, case-sensitive match: "long" is a type name, "longer" is not. autostate_new uses it so
// that a type given as first argument is not taken for a name.
bool is_type_name(t_symbol *s)
{
    static const char *const names[] = {"char",   "long",   "float32", "float64",
                                        "symbol", "object", "pointer", "atom"};
    for (const char *name : names)
        if (std::strcmp(s->s_name, name) == 0) return true;
    return false;
}

bool inside_file_load()
{
    return eventcontext_isloading() != 0;
}

// Subscribes x to the notices of server, which arrive in notify. A server without a registered
// name is first registered under a unique one; object_register may answer another pointer, so its
// result replaces server, and a null result means no attachment.
void attach_to(t_autostate *x, t_object *server)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (object_findregisteredbyptr(&name_space, &name, server) != ZOL_ERR_NONE || !name) {
        name = symbol_unique();
        server = static_cast<t_object *>(object_register(autostate_syms().box, name, server));
        name_space = autostate_syms().box;
    }
    if (server) object_attach(name_space, name, x);
}

// Looks the registered name up afresh, so no name has to be remembered from attach_to. An
// unregistered server is left alone.
void detach_from(t_autostate *x, t_object *server)
{
    t_symbol *name_space = nullptr;
    t_symbol *name = nullptr;
    if (server && object_findregisteredbyptr(&name_space, &name, server) == ZOL_ERR_NONE && name)
        object_detach(name_space, name, x);
}

// Takes the box's scripting name when it matches the wanted one, else gives the box that
// name; false when the box refuses it.
bool take_name(t_autostate *x, t_symbol *wanted)
{
    t_symbol *current = autostate_boxname(x->box);
    // A match need not be exact: with "dial" wanted and the box already called "dial[1]", the box
    // keeps its name and x->name becomes "dial[1]".
    if (autostate_name_matches(x, wanted, current)) {
        x->name = current;
        return true;
    }
    // An empty wish reaches this point only when the box has no usable name, and then gets a
    // generated one.
    t_symbol *name = *wanted->s_name ? wanted : symbol_unique();
    jbox_set_varname(x->box, name);
    if (autostate_boxname(x->box) != name) {
        // The box took another name in its stead: it keeps the one it had.
        jbox_set_varname(x->box, current);
        return false;
    }
    x->name = name;
    // The patcher is marked as modified only when the dirty attribute asks for it.
    if (x->dirty) autostate_set_dirty(x->patcher);
    return true;
}

}  // namespace

// The order matters: the registry must be there before anything is bound, or claims are not
// recorded, and the announcement must follow the name and the bindings. The saved state is applied
// last, when the attributes it addresses exist.
void autostate_initialise(t_autostate *x)
{
    x->init_scheduled = 1;
    if (!take_name(x, x->name)) object_error(&x->ob, "error instantiating object");
    autostate_attach_registry(x);
    if (x->args) {
        int32_t ac = atombuf_count(x->args);
        // Runs the setters while initialising is still set, so name and greedy only take effect in
        // the steps below. An autoname argument names boxes here, in time for autostate_bind_all
        // to find them by name.
        attr_args_process(x, static_cast<int16_t>(ac), atombuf_atoms(x->args));
    }
    bool excluded_ran = false;
    if (autostate_connected(x, 1)) {
        x->exclude_mode = 1;
        x->initialising = 0;
        // Ends with an include evaluation of its own, which is why excluded_ran keeps the include
        // branch below from doing the same work twice.
        autostate_exclude_evaluate(x);
        excluded_ran = true;
    }
    x->initialising = 0;
    if (autostate_connected(x, 0)) {
        if (!excluded_ran) {
            x->include_mode = 1;
            autostate_include_evaluate(x);
        }
    } else if (!excluded_ran) {
        // With no cord on either outlet, every suitable named box is a candidate.
        autostate_bind_all(x);
    }
    autostate_announce(x);
    autostate_apply_restore(x);
}

namespace {

// Does nothing when the object has already been initialised.
void init_qfn(t_autostate *x)
{
    if (x->initialising) autostate_initialise(x);
}

void *autostate_new(t_symbol *, int32_t ac, t_atom *av)
{
    const AutostateSymbols &k = autostate_syms();
    t_object *patcher = gensym("#P")->s_thing;
    t_object *box = gensym("#B")->s_thing;
    if (!patcher || !box) return nullptr;
    t_symbol *requested = k.empty;
    // A positive offset means there is an argument before the first attribute; only then can the
    // first atom be a name.
    if (attr_args_offset(static_cast<int16_t>(ac), av) > 0) {
        atom_arg_getsym(&requested, 0, ac, av);
        if (!requested || is_type_name(requested)) requested = k.empty;
    }
    auto *x = static_cast<t_autostate *>(object_alloc(autostate_class));
    if (!x) return nullptr;
    x->name = requested;
    x->patcher = patcher;
    x->box = box;
    auto *saved = reinterpret_cast<t_dictionary *>(gensym("#D")->s_thing);
    // The symbol may point at some other object, so its class is checked before it is used as a
    // dictionary.
    if (saved && object_classname(saved) == k.dictionary) autostate_read_saved(x, saved);
    // Outlets are made from right to left: dumpout first, includeout last. This gives include
    // index 0 and exclude index 1, the numbers that the cord functions and assist rely on.
    object_obex_store(x, k.dumpout, reinterpret_cast<t_object *>(outlet_new(x, nullptr)));
    x->passout = outlet_new(x, nullptr);
    x->excludeout = outlet_new(x, nullptr);
    x->includeout = outlet_new(x, nullptr);
    x->initialising = 1;
    x->autorestore = 1;
    x->bound = hashtab_new(0);
    x->excluded = hashtab_new(0);
    // Both tables only refer to the boxes, which belong to the patcher, so freeing a table must
    // not free its entries.
    hashtab_flags(x->bound, ZOL_OBJ_FLAG_REF);
    hashtab_flags(x->excluded, ZOL_OBJ_FLAG_REF);
    // Kept because the attribute arguments are processed only in autostate_initialise, after this
    // call has returned.
    x->args = atombuf_new(ac, av);
    x->init_qelem = qelem_new(x, module_method(init_qfn));
    x->include_qelem = qelem_new(x, module_method(autostate_include_qfn));
    x->exclude_qelem = qelem_new(x, module_method(autostate_exclude_qfn));
    gensym("#X")->s_thing = &x->ob;
    attach_to(x, patcher);
    attach_to(x, box);
    // During a file load, boxes and cords may still be missing, so the object waits for the
    // patcher's loadbang_pattr. Otherwise the queue element starts it, and init_scheduled makes
    // autostate_notify leave a loadbang_pattr alone in the meantime.
    if (!inside_file_load()) {
        x->init_scheduled = 1;
        qelem_set(x->init_qelem);
    }
    return x;
}

// The queue elements go first, so that no deferred callback can run on a freed object. Unbinding
// needs the registry pointer and the bound table, so it comes before the detachment from the
// registry and the freeing of the tables.
void autostate_free(t_autostate *x)
{
    autostate_release_dictionaries(x);
    if (x->args) atombuf_free(x->args);
    for (t_qelem *q : {x->init_qelem, x->include_qelem, x->exclude_qelem})
        if (q) qelem_free(q);
    autostate_unbind_all(x);
    detach_from(x, x->patcher);
    detach_from(x, x->box);
    if (x->registry) object_detach(autostate_syms().nobox, x->registry_name, x);
    autostate_free_restore(x);
    if (x->bound) object_free(x->bound);
    if (x->excluded) object_free(x->excluded);
}

// With an argument it stores the flag and stops if that is 0; without one it leaves the flag as it
// is and names the boxes once. autostate_naming is not raised here, so after start-up the
// varname_set notices for the new names can bind the boxes.
t_zol_err autoname_set(t_autostate *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac > 0 && av) {
        x->autoname = atom_getlong(av) ? 1 : 0;
        if (!x->autoname) return ZOL_ERR_NONE;
    }
    const AutostateSymbols &k = autostate_syms();
    autostate_each_box(x->patcher, [&](t_object *box) {
        t_object *object = autostate_box_object(box);
        // False tells autostate_each_box to go on; each path returns it, so the whole patcher is
        // visited.
        if (!object || object == &x->ob || !class_findmess(object_class(object), k.getvalueof))
            return false;
        t_symbol *cls = object_classname(object);
        if (cls == k.pattr || cls == k.pattrstorage) return false;
        if (*autostate_boxname(box)->s_name) return false;
        autostate_autoname_box(x, box);
        return false;
    });
    return ZOL_ERR_NONE;
}

// Fails on anything but a symbol. When the box refuses the name, x->name stays what it was and an
// error is posted.
t_zol_err name_set(t_autostate *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    t_symbol *wanted = atom_getsym(av);
    t_symbol *before = x->name;
    if (!x->box) {
        x->name = wanted;
        return ZOL_ERR_NONE;
    }
    if (!take_name(x, wanted)) {
        object_error(&x->ob, "could not change name");
        x->name = before;
        return ZOL_ERR_GENERIC;
    }
    // The name really taken is compared, not the one wanted: asking for "dial" while already being
    // "dial[1]" changes nothing, and the attachment to the box stays.
    if (x->name != before) {
        detach_from(x, x->box);
        attach_to(x, x->box);
    }
    // During start-up, autostate_initialise makes the announcement itself once binding is done.
    if (!x->initialising) autostate_announce(x);
    return ZOL_ERR_NONE;
}

// Any non-zero number counts as 1, so going from 1 to 5 is no change. A real change rebuilds the
// bindings, but greedy matters only for boxes bound through include cords; autostate_bind_all does
// not look at it.
t_zol_err greedy_set(t_autostate *x, t_object *, int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    char value = atom_getlong(av) ? 1 : 0;
    if (value == x->greedy) return ZOL_ERR_NONE;
    x->greedy = value;
    if (!x->initialising) autostate_include_evaluate(x);
    return ZOL_ERR_NONE;
}

// This and the int, float and list handlers hand their input on through the passout outlet without
// touching any binding.
void *autostate_bang(t_autostate *x)
{
    outlet_bang(x->passout);
    return nullptr;
}

void *autostate_int(t_autostate *x, t_atom_long n)
{
    outlet_int(x->passout, n);
    return nullptr;
}

void *autostate_float(t_autostate *x, double f)
{
    outlet_float(x->passout, f);
    return nullptr;
}

void *autostate_list(t_autostate *x, t_symbol *s, int32_t ac, t_atom *av)
{
    outlet_list(x->passout, s, static_cast<int16_t>(ac), av);
    return nullptr;
}

void *autostate_anything_method(t_autostate *x, t_symbol *s, int32_t ac, t_atom *av)
{
    autostate_anything(x, s, ac, av);
    return nullptr;
}

void *autostate_getattributes_method(t_autostate *x)
{
    autostate_getattributes(x);
    return nullptr;
}

void *autostate_getstate_method(t_autostate *x)
{
    autostate_getstate(x);
    return nullptr;
}

// Any non-null answer would do; callers use it to tell this class from others.
void *answer_true(t_autostate *)
{
    return reinterpret_cast<void *>(1);
}

void *getp(t_autostate *x)
{
    return x->patcher;
}

void *getn(t_autostate *x)
{
    return x->name;
}

// Hands out the live table, not a copy: callers must not free it, and its contents change with
// each binding.
void *getattachtab(t_autostate *x)
{
    return x->bound;
}

// A greedy name such as "dial::size" answers the box "dial", since the table stores the box for
// attribute names too.
void *resolvename(t_autostate *x, t_symbol *name)
{
    t_object *box = nullptr;
    if (name && hashtab_lookup(x->bound, name, &box) == ZOL_ERR_NONE) return box;
    return nullptr;
}

// Ignored during start-up, which ends with an announcement anyway.
void *bubble_now(t_autostate *x)
{
    if (!x->initialising) autostate_announce(x);
    return nullptr;
}

// The error code travels in the pointer-sized return value, here and in ap_getvalueof; it is not
// an address.
void *ap_setvalueof(t_autostate *x, t_symbol *name, t_atom_long ac, t_atom *av)
{
    return reinterpret_cast<void *>(autostate_ap_setvalueof(x, name, ac, av));
}

void *ap_getvalueof(t_autostate *x, t_symbol *name, t_atom_long *ac, t_atom **av)
{
    return reinterpret_cast<void *>(autostate_ap_getvalueof(x, name, ac, av));
}

void *patchlineupdate(t_autostate *x, t_object *line, t_atom_long kind, t_object *source,
                      t_atom_long outlet, t_object *destination, t_atom_long inlet)
{
    autostate_patchlineupdate(x, line, kind, source, outlet, destination, inlet);
    return nullptr;
}

void *notify(t_autostate *x, t_symbol *sender_name, t_symbol *message, void *sender,
             void *data)
{
    autostate_notify(x, sender_name, message, sender, data);
    return nullptr;
}

void *appendtodictionary(t_autostate *x, t_dictionary *d)
{
    autostate_appendtodictionary(x, d);
    return nullptr;
}

void *assist(t_autostate *, void *, t_atom_long io, t_atom_long index, char *text)
{
    static const char *const outlets[] = {"include connection", "exclude connection",
                                          "passout", "dumpout"};
    if (io == ZOL_ASSIST_INLET) std::snprintf(text, ZOL_ASSIST_SIZE, "messages or data in");
    else if (index >= 0 && index < 4) std::snprintf(text, ZOL_ASSIST_SIZE, "%s", outlets[index]);
    return nullptr;
}

// The "char" attributes need one-byte fields in t_autostate, as values are read and written at the
// given offset. autorestore and dirty have no setter, so changing them has no immediate effect.
void add_attributes(t_class *c)
{
    t_symbol *chr = gensym("char");
    class_addattr(c, attr_offset_new("autorestore", chr, 0, nullptr, nullptr,
                                     offsetof(t_autostate, autorestore)));
    class_addattr(c, attr_offset_new("autoname", chr, 0, nullptr, module_method(autoname_set),
                                     offsetof(t_autostate, autoname)));
    class_addattr(c, attr_offset_new("dirty", chr, 0, nullptr, nullptr,
                                     offsetof(t_autostate, dirty)));
    class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr,
                                     module_method(name_set), offsetof(t_autostate, name)));
    class_addattr(c, attr_offset_new("greedy", chr, 0, nullptr, module_method(greedy_set),
                                     offsetof(t_autostate, greedy)));
}

// Handlers marked ZOL_ARG_CANT may take raw pointers, such as the t_atom ** of ap_getvalueof, so
// their signatures must agree with the code that calls them.
void add_methods(t_class *c)
{
    class_addmethod(c, module_method(autostate_bang), "bang", ZOL_ARG_NOTHING);
    class_addmethod(c, module_method(autostate_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(autostate_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(autostate_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(autostate_anything_method), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(autostate_getattributes_method), "getattributes",
                    ZOL_ARG_NOTHING);
    class_addmethod(c, module_method(autostate_getstate_method), "getstate", ZOL_ARG_NOTHING);
    class_addmethod(c, module_method(answer_true), "isautostate", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(getp), "getp", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(getn), "getn", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(getattachtab), "getattachtab", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(resolvename), "resolvename", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(bubble_now), "bubble_now", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(ap_setvalueof), "ap_setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(ap_getvalueof), "ap_getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(patchlineupdate), "patchlineupdate", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(appendtodictionary), "appendtodictionary", ZOL_ARG_CANT,
                    0);
    class_addmethod(c, module_method(assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(object_obex_dumpout), "dumpout", ZOL_ARG_CANT, 0);
}

}  // namespace

// Built on the first call and shared from then on. The values fill the members of AutostateSymbols
// by position, and a misplaced one still compiles because they are all symbols, so both lists must
// change together.
const AutostateSymbols &autostate_syms()
{
    static const AutostateSymbols k = {
        gensym(""), gensym("pattr"), gensym("pattrstorage"), gensym("outlet"),
        gensym("restore"), gensym("prestore"), gensym("varname_set"), gensym("varname_unset"),
        gensym("loadbang_pattr"), gensym("autostate_new"), gensym("autostate_notify_new"),
        gensym("autostate_notify_free"), gensym("getp"), gensym("getn"), gensym("<<top>>"),
        gensym("box"), gensym("nobox"), gensym("varname"), gensym("getvalueof"),
        gensym("dumpout"), gensym("hashtab_entry_new"), gensym("hashtab_entry_free"),
        gensym("free"), gensym("dictionary"), gensym("zolclass"), gensym("disconnect"),
        gensym("getnamedbox"), gensym("getboxnames"), gensym("firstobject"),
        gensym("nextobject"), gensym("firstline"), gensym("nextline"), gensym("box1"),
        gensym("box2"), gensym("outletnum"), gensym("inletnum"), gensym("object"),
        gensym("dirty"), gensym("name"), gensym("getassoc")};
    return k;
}

void ext_main(void *) noexcept
{
    module_common_init();
    const AutostateSymbols &k = autostate_syms();
    for (const char *word : {"#X", "ispattr", "ispattrstorage", "autostate", "isautostate",
                             "pattr_new", "bpatcher", "poly~", "pname", "resolvename",
                             "invisible"})
        gensym(word);
    // The obex class is shared, so it is set up only if nothing has loaded it yet.
    if (!class_getifloaded(k.nobox, gensym("pattr_obex"))) pattr_obex_initclass();
    t_class *c = class_new("autostate", module_method(autostate_new),
                           module_method(autostate_free), sizeof(t_autostate), nullptr,
                           ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Must be set for object_obex_store in autostate_new to find where the object keeps its obex.
    class_obexoffset_set(c, offsetof(t_autostate, obex));
    add_attributes(c);
    add_methods(c);
    class_register(k.box, c);
    autostate_class = c;
}
