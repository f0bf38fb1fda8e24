// SPDX-License-Identifier: GPL-3.0-or-later
/* The methods a reference page shows, the orderings and searches of class descriptions. */
#include "browser/database/classinfo_methods_internal.h"

#include <cstring>
#include <initializer_list>

#include "zol_attr.h"
#include "zol_refpage.h"

namespace {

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

int rank_of(t_symbol *name)
{
    static const char *const first[] = {"bang", "int", "float", "list", "anything"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(name->s_name, first[i]) == 0) return i;
    return 5;
}

t_symbol *name_attribute(void *node)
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
    if (av) sysmem_freeptr(av);
    return name;
}

}  // namespace

int32_t classinfo_method_is_internal(t_object *x, t_hashtab_entry *entry, int32_t strict) noexcept
{
    t_messlist *m = entry_of(entry);
    if (!m) return 1;
    if (code_only(m)) return 1;
    if (m->m_sym == gensym("signal"))
        return x && object_method(x, gensym("nsiginlets")) ? 0 : 1;
    if (among(m->m_sym, {"assist", "preset", "enable", "userconnect", "sendbox", "stdargs",
                         "multichannelsignal"}))
        return 1;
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
    if (!*filter->result) {
        *filter->result = linklist_new();
        if (!*filter->result) return 0;
        linklist_flags(*filter->result, ZOL_OBJ_FLAG_DATA);
    }
    if (linklist_findfirst(*filter->result, nullptr, classinfo_same_symbol, m->m_sym) < 0)
        linklist_append(*filter->result, m);
    return 0;
}

void classinfo_object_refpagename(t_object *x, char *buffer) noexcept
{
    object_refpagename(x, nullptr, buffer);
}

int32_t classinfo_classname_matches(t_symbol *a, t_symbol *b) noexcept
{
    return a && b && (a == b || refpage_classname(a) == b) ? 1 : 0;
}

int32_t classinfo_compare_methods(void *a, void *b) noexcept
{
    t_symbol *x = *static_cast<t_symbol **>(a), *y = *static_cast<t_symbol **>(b);
    const int rx = rank_of(x), ry = rank_of(y);
    if (rx != ry) return rx < ry;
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

int32_t classinfo_compare_elements(void *a, void *b) noexcept
{
    t_symbol *x = name_attribute(a), *y = name_attribute(b);
    return x && y && less_or_equal(x->s_name, y->s_name);
}

int32_t classinfo_same_symbol(void *entry, void *symbol) noexcept
{
    return entry && *static_cast<t_symbol **>(entry) == symbol;
}

int32_t refpage_element_named(void *node, void *symbol) noexcept
{
    t_symbol *name = name_attribute(node);
    return name && name == symbol;
}

int32_t classinfo_node_owner_named(void *node, void *symbol) noexcept
{
    auto *n = static_cast<t_xmltree_node *>(node);
    if (!n || object_isnogood(n)) return 0;
    return refpage_element_named(xmltree_node_getparentnode(n), symbol);
}
