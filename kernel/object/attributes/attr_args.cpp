// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes from creation arguments and dictionaries. An attribute argument is a symbol "@"
   plus a name, followed by its values up to the next one; such arguments follow the ordinary
   ones and are applied once the object is made, each as the message of its name. A dictionary
   (a creation dictionary, a saved box) is applied entry by entry, skipping the common box
   attributes, and the set marks are cleared afterwards so they show only later changes. The
   dictionary is read key by key, so no dictionary lock is held while setters and clients run. */
#include "kernel/object/attributes/attr_internal.h"

#include "kernel/object/objects/liveobject.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct ArgsNames {
    t_symbol *style = gensym("style");
    t_symbol *parameter_enable = gensym("parameter_enable");
    t_symbol *atomarray = gensym("atomarray");
    t_symbol *patcher_key = gensym("#P");
};

const ArgsNames &args_names()
{
    static const ArgsNames all;
    return all;
}

// attr_find_found's answer when it is the class's, as for most names of most objects: no
// attribute of the object's own, nothing changed since the read. Asked here, that spares a
// call per name.
bool class_answer_stands(const t_attr_found_at &at, t_symbol *name)
{
    return name && !at.own && attr_edition() == at.edition;
}

bool is_attribute_argument(const t_atom &a)
{
    return a.a_type == atomtype_sym && a.a_w.w_sym && a.a_w.w_sym->s_name[0] == '@' &&
           a.a_w.w_sym->s_name[1] != '\0';
}

// Calls visit(name, count, values) for every attribute argument and the values after it.
template <class Visit>
void for_each_argument(int16_t ac, t_atom *av, Visit visit)
{
    if (!av) return;
    int32_t i = attr_args_offset(ac, av);
    while (i < ac) {
        int32_t next = i + 1;
        while (next < ac && !is_attribute_argument(av[next])) ++next;
        visit(gensym(av[i].a_w.w_sym->s_name + 1), next - i - 1, av + i + 1);
        i = next;
    }
}

// Attributes a dictionary may set on a live object: not the common box attributes.
t_object *settable(t_object *attribute)
{
    return attribute && !(attr_flags(attribute) & ZOL_ATTR_BOX) ? attribute : nullptr;
}

t_object *settable_attribute(t_object *x, t_symbol *name)
{
    return settable(attr_find(x, name));
}

// Whether an attribute's "atomarray" says it takes a list whole; most attributes lack it. Boxes
// made one after another ask it of the same attribute: the last answer stands while the
// attribute edition does (it moves when an attribute's own attributes may answer otherwise, and
// when an attribute goes, so its address cannot come back meanwhile).
struct WholeAnswer {
    t_object *attribute;
    uint64_t edition;  // 0 is never an edition: nothing is answered before the first ask
    bool whole;
};
__attribute__((tls_model("initial-exec"))) thread_local constinit WholeAnswer last_whole = {
    nullptr, 0, false};

bool takes_list_whole(t_object *attribute)
{
    const uint64_t edition = attr_edition();  // read first: a change meanwhile asks again
    WholeAnswer &last = last_whole;
    if (last.attribute == attribute && last.edition == edition) return last.whole;
    t_symbol *key = args_names().atomarray;
    const bool whole = attr_find(attribute, key) && object_attr_getlong(attribute, key) != 0;
    last = {attribute, edition, whole};
    return whole;
}

// Only an object atom can be a string or a list: the numbers and symbols a box loads with are
// answered without the class test.
bool holds_object(const t_atom *a)
{
    return a->a_type == atomtype_obj;
}

// A list of a dictionary that is only read (a class's prototype) reaches the setter as a copy,
// as a list copied from it would: the setter may work on what it is handed.
void apply_shared_list(t_object *x, t_symbol *key, t_object *attribute, t_atom_long count,
                       const t_atom *atoms)
{
    constexpr t_atom_long room_size = 16;
    t_atom room[room_size];
    t_atom *copy = count <= room_size ? room
                                      : reinterpret_cast<t_atom *>(sysmem_newptr(
                                            sizeof(t_atom) * static_cast<size_t>(count)));
    if (!copy) return;
    for (t_atom_long i = 0; i < count; ++i) {
        copy[i] = atoms[i];
        if (holds_object(&copy[i]) && atomisstring(&copy[i]))
            atom_setsym(&copy[i], atom_getsym(&atoms[i]));
    }
    const auto n = static_cast<int32_t>(count);
    if (!attr_set_unchanged_unheard(x, key, attribute, n, copy))
        attr_setvalue_found(x, key, attribute, n, copy);
    if (copy != room) sysmem_freeptr(copy);
}

// x was checked by the caller and stays live: nothing here frees it. A value handed in (given)
// is another dictionary's, only read; else the value is d's. A value handed in that x already
// holds, where no one would hear of the set, is passed over: a box made from a document gets
// its class's defaults so, and mostly holds them already. The marks are cleared afterwards.
void apply_entry(t_object *x, t_dictionary *d, t_symbol *key, t_object *found,
                 const t_atom *given)
{
    t_object *attribute = settable(found);
    if (!attribute) return;
    const bool shared = given != nullptr;
    t_atom value;
    if (given) value = *given;
    else if (dictionary_getatom(d, key, &value) != ZOL_ERR_NONE) return;
    // Only a list asks whether the attribute takes it whole; few attributes say either way.
    if (holds_object(&value) && atomisatomarray(&value) && !takes_list_whole(attribute)) {
        auto *array = reinterpret_cast<t_atomarray *>(value.a_w.w_obj);
        t_atom_long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(array, &count, &atoms);
        if (shared) {
            apply_shared_list(x, key, attribute, count, atoms);
            return;
        }
        for (t_atom_long i = 0; i < count; ++i) atom_stringtosym(atoms + i);
        attr_setvalue_found(x, key, attribute, static_cast<int32_t>(count), atoms);
        return;
    }
    if (holds_object(&value) && atomisstring(&value)) {
        atom_setsym(&value, atom_getsym(&value));
    } else if (value.a_type == atomtype_sym && !value.a_w.w_sym) {
        atom_setsym(&value, attr_symbols()->empty);
    }
    if (shared && attr_set_unchanged_unheard(x, key, attribute, 1, &value)) return;
    attr_setvalue_found(x, key, attribute, 1, &value);
}

}  // namespace

int32_t attr_args_offset(int16_t ac, t_atom *av) noexcept
{
    if (!av) return ac;
    for (int32_t i = 0; i < ac; ++i) {
        if (is_attribute_argument(av[i])) return i;
    }
    return ac;
}

void attr_args_process(void *x, int16_t ac, t_atom *av) noexcept
{
    if (!x || !liveobject_check(x)) return;
    auto *object = static_cast<t_object *>(x);
    for_each_argument(ac, av, [object](t_symbol *name, int32_t count, t_atom *values) {
        if (object_attr_usercanset(object, name)) {
            object_method(object, name, reinterpret_cast<void *>(static_cast<t_ptr_int>(count)),
                          values);
        } else {
            error("%s: \"%s\" is not a valid attribute argument",
                  object_classname(object)->s_name, name->s_name);
        }
    });
}

void attr_args_dictionary(t_dictionary *d, int16_t ac, t_atom *av) noexcept
{
    if (!d) return;
    for_each_argument(ac, av, [d](t_symbol *name, int32_t count, t_atom *values) {
        if (count == 1) {
            dictionary_appendatom(d, name, values);
        } else if (count > 1) {
            dictionary_appendatoms(d, name, count, values);
        }
    });
}

void attr_dictionary_process(void *x, t_dictionary *d) noexcept
{
    attr_dictionary_process_keys(x, d, nullptr, 0);
}

void attr_dictionary_process_keys(void *x, t_dictionary *d, t_symbol *const *given,
                                  int32_t count) noexcept
{
    attr_dictionary_process_held(x, d, given, nullptr, count);
}

void attr_dictionary_process_held(void *x, t_dictionary *d, t_symbol *const *given,
                                  const t_atom *const *values, int32_t count) noexcept
{
    if (!x || !d || !liveobject_check(x)) return;
    auto *object = static_cast<t_object *>(x);
    const ArgsNames &k = args_names();
    t_symbol **read = nullptr;
    if (!given) {
        values = nullptr;
        count = 0;
        dictionary_getkeys_ordered(d, &count, &read);
        given = read;
    }
    t_symbol *const *keys = given;
    // The class's attributes of all the names are read at once, not one look-up per name.
    constexpr int32_t batch = 64;
    t_object *found[batch];
    t_attr_found_at at = {};
    const bool batched =
        keys && count <= batch && attr_find_each(object, keys, count, found, &at) != 0;
    bool enabling_given = false;  // a value d lacks: the class's, which d's absence reads
    for (int32_t i = 0; i < count; ++i) {
        const t_atom *value = values ? values[i] : nullptr;
        if (keys[i] == k.parameter_enable) enabling_given = value != nullptr;
        if (keys[i] == k.style || keys[i] == k.parameter_enable) continue;
        t_object *attribute = !batched ? attr_find(object, keys[i])
                              : class_answer_stands(at, keys[i])
                                  ? found[i]
                                  : attr_find_found(object, keys[i], found[i], &at);
        apply_entry(object, d, keys[i], attribute, value);
    }
    if (read) dictionary_freekeys(d, count, read);
    if (attr_find(object, k.parameter_enable) &&
        (enabling_given || dictionary_hasentry(d, k.parameter_enable)))
        dictionary_getattribute(d, k.parameter_enable, k.parameter_enable, object);
    attr_clear_setmarks(object);
}

void attr_dictionary_check(void *x, t_dictionary *d) noexcept
{
    if (!x || !d || !liveobject_check(x)) return;
    auto *object = static_cast<t_object *>(x);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (int32_t i = 0; i < count; ++i) {
        if (keys[i] == args_names().patcher_key) continue;
        if (!settable_attribute(object, keys[i]))
            object_error(object, "invalid attribute %s", keys[i]->s_name);
    }
    if (keys) dictionary_freekeys(d, count, keys);
}
