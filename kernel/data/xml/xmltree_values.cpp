// SPDX-License-Identifier: GPL-3.0-or-later
/* Typed value calls of XML nodes and element attributes: each setter stores atoms of one type,
   each getter reads the stored value as atoms (a string is split into atoms first) and
   converts them. At most 2048 values either way. */
#include "kernel/data/xml/xmltree_internal.h"

#include <algorithm>
#include <vector>

namespace {

// store cuts longer arrays to this count without reporting it: of 3000 values the first 2048 are
// kept, and the result is that of the plain store.
constexpr t_atom_long max_values = 2048;

/* The node's value as atoms (empty for a null node or no value). */
std::vector<t_atom> read_atoms(t_xmltree_node *x)
{
    std::vector<t_atom> out;
    if (!x) return out;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    if (xmltree_node_getnodevalue(x, nullptr, &ac, &av) == 0 && av) out.assign(av, av + ac);
    sysmem_freeptr(av);
    return out;
}

// Shared path of all setters: checks the arguments, converts each value into an atom with set, and
// hands the array to the node in one call. A count of 0 is accepted and stores no atoms, but
// values must be non-null even then.
template <class T, class Set>
t_zol_err store(t_xmltree_node *x, t_atom_long count, const T *values, Set set)
{
    if (!x || !values || count < 0) return ZOL_ERR_GENERIC;
    count = std::min(count, max_values);
    std::vector<t_atom> atoms(static_cast<size_t>(count));
    for (t_atom_long i = 0; i < count; ++i) set(&atoms[size_t(i)], values[i]);
    return xmltree_node_nodevalue(x, nullptr, count, atoms.data());
}

// Returns how many values the node has, not how many were written, so a caller can spot a short
// buffer: 5 stored values with a capacity of 3 write 3 and return 5. A null out only counts, and a
// negative capacity is treated as 0.
template <class T, class Get>
t_atom_long fetch(t_xmltree_node *x, t_atom_long capacity, T *out, Get get)
{
    std::vector<t_atom> atoms = read_atoms(x);
    t_atom_long n = std::min(t_atom_long(atoms.size()), std::max<t_atom_long>(capacity, 0));
    for (t_atom_long i = 0; out && i < n; ++i) out[i] = get(&atoms[size_t(i)]);
    return t_atom_long(atoms.size());
}

void set_long(t_atom *a, t_atom_long v)
{
    atom_setlong(a, v);
}

void set_float(t_atom *a, float v)
{
    atom_setfloat(a, v);
}

// A null symbol is swapped for gensym(""), so no null pointer gets into an atom.
void set_sym(t_atom *a, t_symbol *v)
{
    atom_setsym(a, v ? v : gensym(""));
}

float get_float(const t_atom *a)
{
    return static_cast<float>(atom_getfloat(a));
}

// Finds the attribute or creates it without a value, then looks it up again to get its node. The
// result is null for a null argument or when the attribute could not be made; store turns that
// null into ZOL_ERR_GENERIC, so the setters below need no check of their own.
t_xmltree_node *attribute_for_set(t_xmltree_element *x, t_symbol *name)
{
    if (!x || !name) return nullptr;
    t_xmltree_node *a = xmltree_element_getattributenode(x, name);
    if (a) return a;
    xmltree_element_setattribute(x, name, 0, nullptr);
    return xmltree_element_getattributenode(x, name);
}

}  // namespace

// The single-value setters pass the address of their argument as an array of one, and so replace a
// longer value with a single atom.
t_zol_err xmltree_node_nodevalue_long(t_xmltree_node *x, t_atom_long v) noexcept
{
    return store(x, 1, &v, set_long);
}

t_zol_err xmltree_node_nodevalue_float(t_xmltree_node *x, float v) noexcept
{
    return store(x, 1, &v, set_float);
}

t_zol_err xmltree_node_nodevalue_sym(t_xmltree_node *x, t_symbol *v) noexcept
{
    return store(x, 1, &v, set_sym);
}

// A negative count or a null array is refused before the node is touched.
t_zol_err xmltree_node_nodevalue_long_array(t_xmltree_node *x, t_atom_long count,
                                            const t_atom_long *v) noexcept
{
    return store(x, count, v, set_long);
}

t_zol_err xmltree_node_nodevalue_float_array(t_xmltree_node *x, t_atom_long count,
                                             const float *v) noexcept
{
    return store(x, count, v, set_float);
}

t_zol_err xmltree_node_nodevalue_sym_array(t_xmltree_node *x, t_atom_long count,
                                           t_symbol *const *v) noexcept
{
    return store(x, count, v, set_sym);
}

// Reads the first atom only. A node without a value gives 0, the same answer as a stored 0; the
// array getter tells them apart by its count.
t_atom_long xmltree_node_getnodevalue_long(t_xmltree_node *x) noexcept
{
    std::vector<t_atom> atoms = read_atoms(x);
    return atoms.empty() ? 0 : atom_getlong(&atoms[0]);
}

float xmltree_node_getnodevalue_float(t_xmltree_node *x) noexcept
{
    std::vector<t_atom> atoms = read_atoms(x);
    return atoms.empty() ? 0.0f : get_float(&atoms[0]);
}

// Falls back to gensym("") both for a missing value and for an atom without a symbol, so the
// result is never null.
t_symbol *xmltree_node_getnodevalue_sym(t_xmltree_node *x) noexcept
{
    std::vector<t_atom> atoms = read_atoms(x);
    t_symbol *s = atoms.empty() ? nullptr : atom_getsym(&atoms[0]);
    return s ? s : gensym("");
}

// Call it with a null out to learn the count, then again with a buffer of that size.
t_atom_long xmltree_node_getnodevalue_long_array(t_xmltree_node *x, t_atom_long capacity,
                                                 t_atom_long *out) noexcept
{
    return fetch(x, capacity, out, atom_getlong);
}

t_atom_long xmltree_node_getnodevalue_float_array(t_xmltree_node *x, t_atom_long capacity,
                                                  float *out) noexcept
{
    return fetch(x, capacity, out, get_float);
}

// Entries without a symbol are filled with gensym(""), so callers can use every written entry
// without a null check.
t_atom_long xmltree_node_getnodevalue_sym_array(t_xmltree_node *x, t_atom_long capacity,
                                                t_symbol **out) noexcept
{
    return fetch(x, capacity, out, [](const t_atom *a) {
        t_symbol *s = atom_getsym(a);
        return s ? s : gensym("");
    });
}

// When the lookup finds no attribute, its null node reads as an empty value and the result is 0.
t_atom_long xmltree_element_getattribute_long(t_xmltree_element *x, t_symbol *name) noexcept
{
    return xmltree_node_getnodevalue_long(xmltree_element_getattributenode(x, name));
}

float xmltree_element_getattribute_float(t_xmltree_element *x, t_symbol *name) noexcept
{
    return xmltree_node_getnodevalue_float(xmltree_element_getattributenode(x, name));
}

// An attribute that is not found gives gensym("") instead of null.
t_symbol *xmltree_element_getattribute_sym(t_xmltree_element *x, t_symbol *name) noexcept
{
    return xmltree_node_getnodevalue_sym(xmltree_element_getattributenode(x, name));
}

// Returns the attribute's full number of values, or 0 when there is no such attribute, and then
// leaves out untouched.
t_atom_long xmltree_element_getattribute_long_array(t_xmltree_element *x, t_symbol *name,
                                                    t_atom_long capacity,
                                                    t_atom_long *out) noexcept
{
    return xmltree_node_getnodevalue_long_array(xmltree_element_getattributenode(x, name),
                                                capacity, out);
}

t_atom_long xmltree_element_getattribute_float_array(t_xmltree_element *x, t_symbol *name,
                                                     t_atom_long capacity, float *out) noexcept
{
    return xmltree_node_getnodevalue_float_array(xmltree_element_getattributenode(x, name),
                                                 capacity, out);
}

t_atom_long xmltree_element_getattribute_sym_array(t_xmltree_element *x, t_symbol *name,
                                                   t_atom_long capacity, t_symbol **out) noexcept
{
    return xmltree_node_getnodevalue_sym_array(xmltree_element_getattributenode(x, name),
                                               capacity, out);
}

// Creates the attribute if the element has none of that name; otherwise the existing node is kept
// and only its value is replaced.
t_zol_err xmltree_element_setattribute_long(t_xmltree_element *x, t_symbol *name,
                                            t_atom_long v) noexcept
{
    return xmltree_node_nodevalue_long(attribute_for_set(x, name), v);
}

t_zol_err xmltree_element_setattribute_float(t_xmltree_element *x, t_symbol *name,
                                             float v) noexcept
{
    return xmltree_node_nodevalue_float(attribute_for_set(x, name), v);
}

t_zol_err xmltree_element_setattribute_sym(t_xmltree_element *x, t_symbol *name,
                                           t_symbol *v) noexcept
{
    return xmltree_node_nodevalue_sym(attribute_for_set(x, name), v);
}

// The attribute is looked up or created before store checks count and v, so it exists on the
// element even when those are refused.
t_zol_err xmltree_element_setattribute_long_array(t_xmltree_element *x, t_symbol *name,
                                                  t_atom_long count,
                                                  const t_atom_long *v) noexcept
{
    return xmltree_node_nodevalue_long_array(attribute_for_set(x, name), count, v);
}

t_zol_err xmltree_element_setattribute_float_array(t_xmltree_element *x, t_symbol *name,
                                                   t_atom_long count, const float *v) noexcept
{
    return xmltree_node_nodevalue_float_array(attribute_for_set(x, name), count, v);
}

// Null entries in v are stored as gensym(""), while a null v itself is refused.
t_zol_err xmltree_element_setattribute_sym_array(t_xmltree_element *x, t_symbol *name,
                                                 t_atom_long count,
                                                 t_symbol *const *v) noexcept
{
    return xmltree_node_nodevalue_sym_array(attribute_for_set(x, name), count, v);
}
