// SPDX-License-Identifier: GPL-3.0-or-later
/* The methods a reference page shows, the orderings and searches of class descriptions. */
#include "browser/database/classinfo_methods_internal.h"

#include <cstring>
#include <initializer_list>

#include "params/param_identity.h"
#include "zol_attr.h"
#include "zol_refpage.h"
#include "zol_vyx.h"

namespace {

// Decides which entries of a class's method table belong on its reference page, and supplies the
// orderings and searches for lists of methods, names and page elements. classinfo_gather_method
// takes one table entry at a time and puts it through the tests in turn: code-only methods,
// internal and undocumented ones, the video-engine check, and last a search for a selector already
// listed. The comparisons answer non-zero for equal names too. Some depend on memory layout: a
// method entry starts with its selector, and an attribute holds its name right after the object
// header.
bool among(t_symbol *name, std::initializer_list<const char *> names)
{
    if (!name) return false;
    for (const char *n : names)
        if (std::strcmp(name->s_name, n) == 0) return true;
    return false;
}

t_messlist *entry_of(t_hashtab_entry *entry)
{
    return entry && entry->value ? method_object_getmesslist(entry->value) : nullptr;
}

bool code_only(const t_messlist *m)
{
    return m && m->m_type[0] == ZOL_ARG_CANT;
}

bool less_or_equal(const char *a, const char *b)
{
    return std::strcmp(a, b) <= 0;
}

// 0 to 4 for the selectors that lead a page, in the order of the table, and 5 for the rest, which
// are then ordered by name.
int rank_of(t_symbol *name)
{
    static const char *const first[] = {"bang", "int", "float", "list", "anything"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(name->s_name, first[i]) == 0) return i;
    return 5;
}


bool in_methods_of(t_class *c, t_symbol *name)
{
    auto *table = c ? static_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods"))) : nullptr;
    t_object *found = nullptr;
    return table && hashtab_lookup(table, name, &found) == ZOL_ERR_NONE && found;
}

// The engine's object the box wraps, when it is a live object with a class.
t_object *wrapped_of(t_object *box)
{
    auto *wrapped = static_cast<t_object *>(vyx_obex_vyxob_get(box));
    return wrapped && !object_isnogood(wrapped) && object_class(wrapped) ? wrapped : nullptr;
}

// The video-engine check: false when the method is left out.
bool passes_vyx_check(const t_classinfo_method_filter *f, t_symbol *name)
{
    t_object *box = f->object, *wrapped = wrapped_of(box);
    // The selector has to exist in the class of the wrapped object or in the class described. A
    // box that wraps nothing live is checked against the latter alone.
    if (!in_methods_of(wrapped ? object_class(wrapped) : nullptr, name) &&
        !in_methods_of(f->c, name))
        return false;
    if (vyx_method_is_attr(box, name) || vyx_method_is_undocumented(box, name)) return false;
    // Marks a method admitted by one of the name tests below; it counts at the end, where
    // CLASSINFO_VYX_SPECIALONLY drops the others.
    bool special = false;
    if (among(name, {"getattributes", "getstate", "summary", "importattrs", "exportattrs",
                     "exportsummary", "register", "vyx_matrix", "outputmatrix"})) {
        if (!f->state) return false;
        special = true;
    }
    if ((f->flags & CLASSINFO_VYX_CLEARBANG) && among(name, {"clear", "bang"})) {
        if (!f->clearbang) return false;
        special = true;
    }
    // bang can meet two tests: with both flags set it needs clearbang to get past the one above
    // and group to pass here.
    if ((f->flags & CLASSINFO_VYX_GROUPS) &&
        (among(name, {"bang", "rebuild_geometry", "vyx_gl_texture"}) ||
         vyx_method_is_groupreference(box, name)))
        return f->group != 0;
    return special || !(f->flags & CLASSINFO_VYX_SPECIALONLY);
}

}  // namespace

int32_t classinfo_method_is_internal(t_object *x, t_hashtab_entry *entry, int32_t strict) noexcept
{
    t_messlist *m = entry_of(entry);
    if (!m) return 1;
    if (code_only(m)) return 1;
    // signal is listed only for an object that answers nsiginlets with something other than zero;
    // without an object it is internal.
    if (m->m_sym == gensym("signal"))
        return x && object_method(x, gensym("nsiginlets")) ? 0 : 1;
    if (among(m->m_sym, {"assist", "preset", "enable", "userconnect", "sendbox", "stdargs",
                         "multichannelsignal"}))
        return 1;
    // Only the value 1 adds this second set; another non-zero strict leaves these methods in.
    if (strict == 1 && among(m->m_sym, {"message", "help", "reference", "openquery", "subpatcher",
                                        "understands", "bfixwidth"}))
        return 1;
    return 0;
}

int32_t classinfo_gather_method(t_hashtab_entry *entry, t_classinfo_method_filter *filter) noexcept
{
    t_messlist *m = entry_of(entry);
    if (!m || !filter || !filter->result) return 0;
    t_object *method = entry->value;
    // Code-only methods need codeonly set. The input, mouse and drag ones then go through the
    // undocumented test like ordinary methods, while the others stay only when their documentable
    // attribute is non-zero.
    if (code_only(m)) {
        if (!filter->codeonly) return 0;
        if (among(m->m_sym, {"input1", "input", "dblclick", "mousedoubleclick", "mousedown",
                             "mousedrag", "mouseup", "dropfiles", "acceptsdrag_unlocked",
                             "acceptsdrag_locked"})) {
            if (object_refpage_method_is_undocumented(filter->object, method, filter->flags))
                return 0;
        } else if (!object_attr_getlong(method, gensym("documentable"))) {
            return 0;
        }
    } else if (!filter->object ||
               classinfo_method_is_internal(filter->object, entry, filter->strict) ||
               object_refpage_method_is_undocumented(filter->object, method, filter->flags)) {
        return 0;
    }
    if (filter->vyx && !passes_vyx_check(filter, m->m_sym)) return 0;
    // Made for the first method kept, so a walk that keeps nothing leaves the result null.
    if (!*filter->result) {
        *filter->result = linklist_new();
        if (!*filter->result) return 0;
        linklist_flags(*filter->result, ZOL_OBJ_FLAG_DATA);
    }
    // A negative index means the selector is not listed yet; when one turns up twice, the first
    // entry met stays.
    if (linklist_findfirst(*filter->result, nullptr, classinfo_same_symbol, m->m_sym) < 0)
        linklist_append(*filter->result, m);
    return 0;
}

t_linklist *classinfo_class_attrnames(t_class *c) noexcept
{
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (class_attr_getnames(c, &count, &names) != ZOL_ERR_NONE || !count) return nullptr;
    t_linklist *list = linklist_new();
    if (list) {
        linklist_flags(list, ZOL_OBJ_FLAG_DATA);
        for (t_atom_long i = 0; i < count; ++i) linklist_append(list, names[i]);
        linklist_sort(list, classinfo_compare_names);
    }
    // Only the block of pointers is freed; the list goes on holding the symbols themselves.
    sysmem_freeptr(names);
    return list;
}

int32_t classinfo_object_groups(t_object *x, t_symbol **groups, int32_t max) noexcept
{
    int32_t n = 0;
    auto add = [&](const char *group) {
        // A group beyond max is neither written nor counted: with max 1, a parameter box that also
        // wraps a vyx.group-gl object gives 1 and paraminspector alone.
        if (groups && n < max) groups[n++] = gensym(group);
    };
    if (!x || object_isnogood(x)) return 0;
    if (object_parameter_is_parameter(x)) add("paraminspector");
    t_object *wrapped = vyx_hooks_bind() ? wrapped_of(x) : nullptr;
    if (wrapped) {
        if (class_adornment_get(object_class(wrapped), gensym("vyx_mop"))) add("vyx.group-mop");
        method gl = object_getmethod(wrapped, gensym("this_is_the_vyx_class3d"));
        // A class that answers with method_false has the method but is not counted in the group.
        if (gl && gl != reinterpret_cast<method>(method_false)) add("vyx.group-gl");
    }
    return n;
}

void classinfo_object_refpagename(t_object *x, char *buffer) noexcept
{
    object_refpagename(x, nullptr, buffer);
}

int32_t classinfo_classname_matches(t_symbol *a, t_symbol *b) noexcept
{
    // One way only: b may be the page of a, but a being the page of b is no match.
    return a && b && (a == b || refpage_classname(a) == b) ? 1 : 0;
}

int32_t classinfo_compare_methods(void *a, void *b) noexcept
{
    t_symbol *x = *static_cast<t_symbol **>(a), *y = *static_cast<t_symbol **>(b);
    const int rx = rank_of(x), ry = rank_of(y);
    if (rx != ry) return rx < ry;
    // Two equal leading selectors count as in order; the rest compare by name, so clear comes
    // before size.
    return rx < 5 || less_or_equal(x->s_name, y->s_name);
}

int32_t classinfo_compare_names(void *a, void *b) noexcept
{
    return less_or_equal(static_cast<t_symbol *>(a)->s_name, static_cast<t_symbol *>(b)->s_name);
}

int32_t classinfo_compare_attrs(void *a, void *b) noexcept
{
    // The name follows the object header.
    auto name = [](void *attribute) {
        return *reinterpret_cast<t_symbol **>(static_cast<char *>(attribute) + sizeof(t_object));
    };
    return less_or_equal(name(a)->s_name, name(b)->s_name);
}

t_symbol *refpage_element_name(void *node) noexcept
{
    auto *n = static_cast<t_xmltree_node *>(node);
    if (!n || object_isnogood(n) ||
        xmltree_node_getnodetype(n) != gensym("element"))
        return nullptr;
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    t_symbol *name = nullptr;
    if (xmltree_element_getattribute(n, gensym("name"), &ac, &av) == ZOL_ERR_NONE && ac > 0)
        name = atom_getsym(av);
    // The atoms are this function's to free; the symbol taken from them does not depend on the
    // block.
    if (av) sysmem_freeptr(av);
    return name;
}

int32_t classinfo_compare_elements(void *a, void *b) noexcept
{
    t_symbol *x = refpage_element_name(a), *y = refpage_element_name(b);
    return x && y && less_or_equal(x->s_name, y->s_name);
}

int32_t classinfo_same_symbol(void *entry, void *symbol) noexcept
{
    return entry && *static_cast<t_symbol **>(entry) == symbol;
}

int32_t refpage_element_named(void *node, void *symbol) noexcept
{
    t_symbol *name = refpage_element_name(node);
    return name && name == symbol;
}

int32_t classinfo_node_owner_named(void *node, void *symbol) noexcept
{
    auto *n = static_cast<t_xmltree_node *>(node);
    if (!n || object_isnogood(n)) return 0;
    return refpage_element_named(xmltree_node_getparentnode(n), symbol);
}
