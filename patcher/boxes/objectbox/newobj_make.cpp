// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box's construction: from its box dictionary to the object its text names. The
   text is one message to the object maker bound to "#N" (or to the class factory of the
   patcher's own namespace), whose answer lands in the newest-object slot; the box then holds that object and borrows
   its inlets and outlets. A text that makes nothing leaves the placeholder "jbogus", so the
   box and its cords survive and the text is saved unchanged. A typed name of a box class
   turns the box into a box of that class; while a file loads that check waits until the text
   has been tried, so saved object boxes keep what they were. While the box is made "#B"
   names it and the one-shot marker "##fresh_#B##" is raised, so the first plain object made
   learns its box; both are put back afterwards. While a document is restored, the class's
   default values stand for the keys its box dictionary lacks without being copied into it,
   unless a step needs them there. Main thread. */
#include <cstring>
#include <initializer_list>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/jbox_keys.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/document/boxes/jpatcher_classfactory_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_eventcontext.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t newobj_box_flags = 0x1c802;  // text field and atoms, background, no border
constexpr int32_t restore_context_variant = 0x2000;

// Every object box made looks these up: interned once, not per box.
struct MakeNames {
    t_symbol *newest = gensym("g_zol_newest");
    t_symbol *maker = gensym("#N");
    t_symbol *box_binding = gensym("#B");
    t_symbol *patcher_binding = gensym("#P");
    t_symbol *saved = gensym("#D");
    t_symbol *fresh = gensym("##fresh_#B##");
    t_symbol *loading = gensym("#PD");
    t_symbol *box = gensym("box");
    t_symbol *classnamespace = gensym("classnamespace");
    t_symbol *donewobj = gensym("donewobj");
    t_symbol *noeval = gensym("noeval");
    t_symbol *save = gensym("save");
    t_symbol *save2 = gensym("save2");
    t_symbol *saved_object_attributes = gensym("saved_object_attributes");
    t_symbol *frozen_object_attributes = gensym("frozen_object_attributes");
    t_symbol *saved_attribute_attributes = gensym("saved_attribute_attributes");
    t_symbol *parameter_enable = gensym("parameter_enable");
    t_symbol *jbogus = gensym("jbogus");
    t_symbol *int_selector = gensym("int");
    t_symbol *float_selector = gensym("float");
    t_symbol *list_selector = gensym("list");
    t_symbol *dictionary = gensym("dictionary");
};

const MakeNames &make_names()
{
    static const MakeNames made;
    return made;
}

// The symbol of an atom known to hold one, as atom_getsym answers it, read in place when set:
// every box made reads the first word of its text more than once.
t_symbol *word_of(const t_atom *a)
{
    return a->a_w.w_sym ? a->a_w.w_sym : atom_getsym(a);
}

// The patcher the document hands over for the box it makes next (main thread only).
struct HandedPatcher {
    t_dictionary *d;
    t_object *patcher;
};
HandedPatcher handed_patcher = {nullptr, nullptr};

t_object *newest()
{
    auto **slot = reinterpret_cast<t_object **>(make_names().newest->s_thing);
    return slot ? *slot : nullptr;
}

void set_newest(t_object *x)
{
    if (auto **slot = reinterpret_cast<t_object **>(make_names().newest->s_thing)) *slot = x;
}

// A symbol bound for a scope and put back after it: boxes are made inside boxes.
class Binding {
public:
    Binding(t_symbol *name, t_object *value) : symbol(name), was(symbol->s_thing)
    {
        symbol->s_thing = value;
    }
    ~Binding() { symbol->s_thing = was; }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

private:
    t_symbol *symbol;
    t_object *was;
};

t_atom_long read_long(t_dictionary *d, t_symbol *key)
{
    t_atom_long value = 0;
    dictionary_getlong(d, key, &value);
    return value;
}

t_object *maker()
{
    return make_names().maker->s_thing;
}

void send_maker(t_symbol *selector, int32_t ac, t_atom *av)
{
    t_atom result;
    if (t_object *m = maker()) object_method_typed(m, selector, ac, av, &result);
}

// The text as one message: a class name and its arguments; a leading number is "int" or
// "float" alone, else a "list".
void evaluate_text(t_object *patcher, t_symbol *name_space, int32_t ac, t_atom *av)
{
    t_symbol *selector = nullptr;
    int32_t n = ac;
    t_atom *args = av;
    const MakeNames &k = make_names();
    if (atom_gettype(av) == atomtype_sym) {
        selector = word_of(av);
        n = ac - 1;
        args = av + 1;
    } else if (ac == 1 && atom_gettype(av) == atomtype_long) {
        selector = k.int_selector;
    } else if (ac == 1 && atom_gettype(av) == atomtype_float) {
        selector = k.float_selector;
    } else {
        selector = k.list_selector;
    }
    t_object *factory = name_space == k.box ? nullptr : jpatcher_get_classfactory(patcher);
    if (!factory || factory == maker()) {
        send_maker(selector, n, args);
        return;
    }
    // The factory's answer does not come back through the message: it leaves it behind.
    classfactory_lastobject = nullptr;
    t_atom result;
    object_method_typed(factory, selector, n, args, &result);
    set_newest(classfactory_lastobject);
}

// Object-box text keeps "," and ";" as words: one standing alone counts as a separator.
bool has_separator(int32_t ac, const t_atom *av)
{
    static t_symbol *const comma = gensym(",");
    static t_symbol *const semicolon = gensym(";");
    for (int32_t i = 1; i < ac; ++i) {
        int16_t type = atom_gettype(&av[i]);
        if (type == atomtype_semi || type == atomtype_comma) return true;
        if (type == atomtype_sym && (atom_getsym(&av[i]) == comma || atom_getsym(&av[i]) == semicolon))
            return true;
    }
    return false;
}

// Messages with no default receiver, $N from the patcher's arguments ($0 its number).
void evaluate_saved(t_object *patcher, int32_t ac, t_atom *av)
{
    t_atombuf *copy = atombuf_new(ac, av);
    if (!copy) return;
    t_atom *args = nullptr;
    int32_t argcount = patcher ? jpatcher_getarguments(patcher, &args) : 0;
    t_atom padded[10];
    int32_t padcount = 0;
    argpad(argcount, args, &padcount, padded);
    atombuf_replaceargs(copy, padcount, padded, '$', 0);
    binbuf_eval_atoms(atombuf_count(copy), atombuf_atoms(copy), padcount, padded, nullptr);
    atombuf_free(copy);
}

void make_subpatcher(t_jbox *x, t_dictionary *d, t_object *patcher)
{
    t_dictionary *sub = nullptr;
    t_object *found = nullptr;
    bool fresh = false;
    if (dictionary_getdictionary(d, gensym("patcher"), &found) == ZOL_ERR_NONE && found) {
        sub = reinterpret_cast<t_dictionary *>(found);
        // The enclosing patcher's arguments as it holds them, its instance number first.
        t_symbol *const arguments = gensym("arguments");
        int32_t argcount = 0;
        t_atom *args = nullptr;
        if (patcher && object_attr_get(patcher, arguments) &&
            object_attr_getvalueof(patcher, arguments, &argcount, &args) == ZOL_ERR_NONE && args) {
            if (argcount > 0) {
                dictionary_deleteentry(sub, arguments);
                dictionary_appendatoms(sub, arguments, argcount, args);
            }
            sysmem_freeptr(args);
        }
        dictionary_deleteentry(sub, gensym("vol"));
        dictionary_appendlong(sub, gensym("vol"), 0);  // embedded: no file of its own
    } else {
        sub = dictionary_new();
        if (!sub) return;
        fresh = true;
        dictionary_appendlong(sub, gensym("visible"), 1);
        dictionary_appendlong(sub, gensym("locked"), 0);
        t_symbol *templ = patcher ? object_attr_getsym(patcher, gensym("subpatcher_template"))
                                  : nullptr;
        if (templ && *templ->s_name)
            dictionary_appendsym(sub, gensym("newobj_subpatcher_template"), templ);
    }
    dictionary_appendobject_flags(sub, gensym("###box###"), &x->b_ob, ZOL_DICTIONARY_FLAG_REF);
    t_atom a;
    atom_setobj(&a, sub);
    auto *made = static_cast<t_object *>(
        object_new_typed_imp(gensym("nobox"), gensym("jpatcher"), 1, &a, 0));
    set_newest(made);
    if (!fresh) dictionary_deleteentry(sub, gensym("arguments"));
    dictionary_deleteentry(sub, gensym("###box###"));
    if (fresh) object_free(sub);
}

void copy_position(t_dictionary *from, t_dictionary *to, const char *key, const char *rectkey)
{
    int32_t n = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(from, gensym(key), &n, &atoms) != ZOL_ERR_NONE || n < 1)
        if (dictionary_getatoms(from, gensym(rectkey), &n, &atoms) != ZOL_ERR_NONE || n < 1)
            return;
    dictionary_appendatoms(to, gensym(key), n < 2 ? n : 2, atoms);
}

void copy_if(t_dictionary *from, t_dictionary *to, const char *key, int16_t type)
{
    t_symbol *k = gensym(key);
    t_atom a;
    if (dictionary_hasentry(to, k) || dictionary_getatom(from, k, &a) != ZOL_ERR_NONE) return;
    if (atom_gettype(&a) != type) return;
    dictionary_appendatom(to, k, &a);
}

// The dictionary of the box class typed into the box: its name, its @-arguments and where
// and how the object box stood.
t_dictionary *promotion_dictionary(t_jbox *x, t_dictionary *d, t_object *patcher, t_symbol *name)
{
    t_dictionary *made = dictionary_new();
    if (!made) return nullptr;
    dictionary_appendsym(made, gensym("zolclass"), name);
    int32_t ac = atombuf_count(x->b_binbuf);
    if (ac > 1) attr_args_dictionary(made, static_cast<int16_t>(ac - 1), atombuf_atoms(x->b_binbuf) + 1);
    if (patcher) dictionary_appendobject_flags(made, gensym("#P"), patcher, ZOL_DICTIONARY_FLAG_REF);
    if (!dictionary_hasentry(made, gensym("patching_position")) &&
        !dictionary_hasentry(made, gensym("patching_rect")))
        copy_position(d, made, "patching_position", "patching_rect");
    if (!dictionary_hasentry(made, gensym("presentation_position")) &&
        !dictionary_hasentry(made, gensym("presentation_rect")))
        copy_position(d, made, "presentation_position", "presentation_rect");
    copy_if(d, made, "id", atomtype_sym);
    copy_if(d, made, "varname", atomtype_sym);
    copy_if(d, made, "hidden", atomtype_long);
    copy_if(d, made, "orderfront", atomtype_long);
    copy_if(d, made, "orderbefore", atomtype_sym);
    copy_if(d, made, "presentation", atomtype_long);
    const char *text = nullptr;
    if (!dictionary_hasentry(made, gensym("boxtext")) &&
        dictionary_getstring(d, gensym("text"), &text) == ZOL_ERR_NONE && text)
        dictionary_appendstring(made, gensym("boxtext"), text);
    t_class *c = class_findbyname_casefree(gensym("box"), name);
    if (c) object_dictionary_addprototypedefaults(made, c);
    return made;
}

// The box class the first word names, found in any case and loaded on demand; else null.
t_class *typed_box_class(t_jbox *x, t_symbol *name_space)
{
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    if (ac < 1 || atom_gettype(atombuf_atoms(x->b_binbuf)) != atomtype_sym) return nullptr;
    t_class *c = class_findbyname_casefree(name_space, atom_getsym(atombuf_atoms(x->b_binbuf)));
    return c && (c->c_flags & ZOL_CLASS_FLAG_UI) ? c : nullptr;
}

t_object *promote(t_jbox *x, t_dictionary *d, t_object *patcher, t_class *c)
{
    t_dictionary *made = promotion_dictionary(x, d, patcher, c->c_sym);
    object_free(x);
    if (!made) return nullptr;
    t_object *box = nullptr;
    if (!patcher || !jpatcher_is(patcher)) {
        object_warn(nullptr, "method %s called on invalid object", "newobject");
    } else {
        t_atom a, result;
        atom_setobj(&a, made);
        atom_setobj(&result, nullptr);
        object_method_typed(patcher, gensym("newobject"), 1, &a, &result);
        box = static_cast<t_object *>(atom_getobj(&result));
    }
    object_free(made);
    return box;
}

// The held object names this box under "#B"; one that did not, and has no patcher, gets
// the box's.
void name_box(t_jbox *x, t_object *object)
{
    if (!object || object == &x->b_ob) return;
    t_symbol *box_key = make_names().box_binding;
    t_symbol *patcher_key = make_names().patcher_binding;
    t_object *known = nullptr;
    if (object_obex_lookup(object, box_key, &known) == ZOL_ERR_NONE && known == &x->b_ob) return;
    object_obex_store(object, box_key, nullptr);
    object_obex_storeflags(object, box_key, &x->b_ob, ZOL_OBJ_FLAG_REF);
    t_object *own_patcher = nullptr;
    if ((object_obex_lookup(object, patcher_key, &own_patcher) != ZOL_ERR_NONE || !own_patcher) &&
        x->b_patcher)
        object_obex_storeflags(object, patcher_key, x->b_patcher, ZOL_OBJ_FLAG_REF);
}

void apply_attributes(t_object *target, t_dictionary *attrs, bool freeze)
{
    t_symbol **keys = nullptr;
    int32_t count = 0;
    if (dictionary_getkeys_ordered(attrs, &count, &keys) != ZOL_ERR_NONE || !keys) return;
    t_symbol *parameter_enable = make_names().parameter_enable;
    for (int32_t i = 0; i < count; ++i) {
        if (keys[i] == parameter_enable) continue;
        dictionary_getattribute(attrs, keys[i], keys[i], target);
        if (freeze) object_attr_freeze(target, keys[i], 1);
    }
    dictionary_freekeys(attrs, count, keys);
}

t_dictionary *inner(t_dictionary *d, t_symbol *key)
{
    t_object *o = nullptr;
    if (dictionary_getdictionary(d, key, &o) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(o);
}

// What the object saved besides its text: "save2" messages, its attributes, frozen ones
// frozen again, and the attributes of its attributes. A box that saved none of them (most
// boxes) costs one walk of its keys.
void restore_saved(t_jbox *x, t_dictionary *d, const JboxKeys &keys)
{
    const MakeNames &k = make_names();
    t_object *target = x->b_firstin ? x->b_firstin : &x->b_ob;
    int32_t n = 0;
    t_atom *atoms = nullptr;
    if (keys.has(k.save2) && dictionary_getatoms(d, k.save2, &n, &atoms) == ZOL_ERR_NONE &&
        n > 0)
        evaluate_saved(x->b_patcher, n, atoms);
    t_atom_long enable = 0;
    t_dictionary *saved = keys.has(k.saved_object_attributes)
                              ? inner(d, k.saved_object_attributes)
                              : nullptr;
    if (saved) {
        dictionary_getlong(saved, k.parameter_enable, &enable);
        eventcontext_begin(8, restore_context_variant, 0, &x->b_ob);
        apply_attributes(target, saved, false);
        eventcontext_end();
    }
    t_dictionary *frozen = keys.has(k.frozen_object_attributes)
                               ? inner(d, k.frozen_object_attributes)
                               : nullptr;
    if (frozen) {
        t_atom_long frozen_enable = 0;
        if (dictionary_getlong(frozen, k.parameter_enable, &frozen_enable) == ZOL_ERR_NONE)
            enable = frozen_enable;
        apply_attributes(target, frozen, true);
    }
    t_dictionary *attrattrs = keys.has(k.saved_attribute_attributes)
                                  ? inner(d, k.saved_attribute_attributes)
                                  : nullptr;
    if (attrattrs) {
        t_symbol **names = nullptr;
        int32_t count = 0;
        if (dictionary_getkeys_ordered(attrattrs, &count, &names) == ZOL_ERR_NONE && names) {
            for (int32_t i = 0; i < count; ++i) {
                t_dictionary *values = inner(attrattrs, names[i]);
                t_object *attribute = values ? object_attr_get(target, names[i]) : nullptr;
                if (attribute) apply_attributes(attribute, values, false);
            }
            dictionary_freekeys(attrattrs, count, names);
        }
        if (enable) object_attr_setlong(target, k.parameter_enable, 1);
    }
}

// The keys read while the box was made still stand for the dictionary unless the object made
// from the text added or dropped some (then the defaults are copied in after what it added, and
// the dictionary is read afresh); a key the dictionary lacks is read from the defaults.
void process_attributes(t_jbox *x, t_dictionary *d, const JboxKeys &keys, t_dictionary *defaults)
{
    const bool same_keys = keys.list() && dictionary_getentrycount(d) == keys.held_size();
    if (!same_keys || !defaults) {
        object_dictionary_filldefaults(d, defaults);
        attr_dictionary_process_keys(x, d, same_keys ? keys.list() : nullptr,
                                     same_keys ? keys.size() : 0);
        return;
    }
    const t_atom *values[JboxKeys::capacity];
    for (int32_t i = 0; i < keys.size(); ++i) values[i] = keys.default_value_at(i);
    attr_dictionary_process_held(x, d, keys.list(), values, keys.size());
}

bool is_dictionary_object(t_dictionary *d)
{
    return d && object_classname(d) == make_names().dictionary;
}

}  // namespace

void newobj_namesubpatcher(t_object *patcher, int32_t ac, t_atom *av) noexcept
{
    if (!patcher) return;
    t_symbol *name = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
    object_attr_setsym(patcher, gensym("name"), name);
    // An untitled sub-patcher is titled by its name: a window already made for it shows it.
    t_atom title;
    atom_setsym(&title, gensym("title"));
    jpatcher_patchernotify(patcher, 1, &title);
    jpatcher_tab_titlechanged(patcher);
}

void newobj_handpatcher(t_dictionary *d, t_object *patcher) noexcept
{
    handed_patcher = {d, patcher};
}

void *newobj_construct(t_class *c, t_dictionary *d) noexcept
{
    if (!is_dictionary_object(d)) return nullptr;
    const MakeNames &k = make_names();
    // Taken before anything made here can be handed a patcher of its own.
    t_object *patcher = nullptr;
    if (d == handed_patcher.d) patcher = handed_patcher.patcher;
    else dictionary_getobject(d, k.patcher_binding, &patcher);
    handed_patcher = {nullptr, nullptr};
    // Before anything made here can make ready a dictionary of its own.
    t_dictionary *defaults = object_dictionary_takedefaults(d);
    auto *x = static_cast<t_jbox *>(object_alloc(c));
    if (!x) {
        object_dictionary_filldefaults(d, defaults);  // the caller may keep the dictionary
        return nullptr;
    }
    Binding box_binding(k.box_binding, &x->b_ob);
    Binding patcher_binding(k.patcher_binding, patcher ? patcher : k.patcher_binding->s_thing);
    // The held object may read what was saved with its box.
    Binding saved_binding(k.saved, reinterpret_cast<t_object *>(d));
    t_symbol *fresh = k.fresh;
    fresh->s_thing = reinterpret_cast<t_object *>(1);
    t_atom a = atom_fromobj(d);
    jbox_processlegacydefaults(x, d, 0);
    // The keys as jbox_new leaves them: it may add some ("patching_rect").
    JboxKeys keys(nullptr);
    if (jbox_new_keys(x, newobj_box_flags, 1, &a, &keys, defaults, patcher) != ZOL_ERR_NONE) {
        fresh->s_thing = nullptr;
        object_free(x);
        object_dictionary_filldefaults(d, defaults);
        return nullptr;
    }
    if (!keys.any_defaulted()) defaults = nullptr;  // copied in meanwhile, or none lacking
    newobj_paint_init(x);
    // A patcher's namespace is a plain field behind its attribute: read it directly.
    const t_jpatcher *record = jpatcher_record(patcher);
    t_symbol *name_space = record    ? record->classnamespace
                           : patcher ? object_attr_getsym(patcher, k.classnamespace)
                                     : nullptr;
    if (!name_space || !*name_space->s_name) name_space = k.box;
    const t_atom_long noeval = keys.has(k.noeval) ? read_long(d, k.noeval) : 0;
    const t_atom_long donewobj = keys.has(k.donewobj) ? read_long(d, k.donewobj) : 0;
    if (!donewobj) set_newest(nullptr);

    // While a file loads, the text is tried before the box may become a box of another class.
    bool check_promotion = k.loading->s_thing == nullptr;
    bool empty_placeholder = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (check_promotion) {
            if (t_class *boxclass = typed_box_class(x, name_space)) {
                fresh->s_thing = nullptr;
                object_dictionary_filldefaults(d, defaults);  // read as the object box's
                return promote(x, d, patcher, boxclass);
            }
        }
        int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
        t_atom *av = ac > 0 ? atombuf_atoms(x->b_binbuf) : nullptr;
        int32_t saved_count = 0;
        t_atom *saved = nullptr;
        if (!donewobj && ac > 0 && av->a_type == atomtype_sym &&
            newobj_is_subpatcher_word(word_of(av)) && name_space == k.box) {
            make_subpatcher(x, d, patcher);
        } else if (keys.has(k.save) &&
                   dictionary_getatoms(d, k.save, &saved_count, &saved) == ZOL_ERR_NONE &&
                   saved_count > 0) {
            evaluate_saved(patcher, saved_count, saved);
        } else if (donewobj) {
            // made beforehand: already the newest object
        } else if (has_separator(ac, av)) {
            object_error(&x->b_ob, "object box has comma or semicolon");
        } else if (!noeval && ac > 0) {
            evaluate_text(patcher, name_space, ac, av);
        } else {
            send_maker(k.jbogus, 0, nullptr);
            empty_placeholder = true;
        }
        if (!newest() && !empty_placeholder) {
            send_maker(k.jbogus, 0, nullptr);
            x->b_placeholder = 1;
        }
        t_object *made = newest();
        t_class *madeclass = made ? object_class(made) : nullptr;
        if (!madeclass || !(madeclass->c_flags & ZOL_CLASS_FLAG_UI)) break;
        // A box class made from the text: the box itself becomes one, once.
        object_free(made);
        set_newest(nullptr);
        check_promotion = true;
        if (pass == 1) {
            send_maker(k.jbogus, 0, nullptr);
            x->b_placeholder = 1;
        }
    }
    fresh->s_thing = nullptr;

    jbox_adoptobject(x);
    name_box(x, x->b_firstin);
    if (empty_placeholder) {
        jbox_grow_inlet(x, 0);
        jbox_grow_outlet(x, 0);
    }
    set_newest(nullptr);
    restore_saved(x, d, keys);
    process_attributes(x, d, keys, defaults);
    // The field is new: "editonclick" and "wantsreturn" are already off.
    newobj_setuptextfield(x);
    int32_t ac = x->b_binbuf ? atombuf_count(x->b_binbuf) : 0;
    t_atom *av = ac > 0 ? atombuf_atoms(x->b_binbuf) : nullptr;
    // The word is asked first: it answers for nearly every box without a look at the object.
    if (ac > 0 && av->a_type == atomtype_sym && newobj_is_subpatcher_word(word_of(av)) &&
        x->b_firstin && jpatcher_is(x->b_firstin))
        newobj_namesubpatcher(x->b_firstin, ac - 1, av + 1);
    jbox_ready(x);
    return x;
}
