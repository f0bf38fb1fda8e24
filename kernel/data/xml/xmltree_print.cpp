// SPDX-License-Identifier: GPL-3.0-or-later
/* Console printout of an XML tree and lookups of children by name. Lines are cut at 2047
   bytes and attribute values at 1023 characters. */
#include "kernel/data/xml/xmltree_internal.h"

#include <string>

#include "zol_post.h"

namespace {

constexpr size_t line_limit = 2047;
constexpr size_t value_limit = 1023;

// The cut applies to the finished line, indent included, so a long tag can lose its closing
// bracket.
void post_line(std::string line)
{
    if (line.size() > line_limit) line.resize(line_limit);
    poststring(line.c_str());
}

// Each level indents by four spaces. Text, comment and CDATA nodes go the same way as elements, so
// they appear as a tag with their nodename and without their data.
void print_node(t_xmltree_node *x, int level)
{
    std::string indent(size_t(level) * 4, ' ');
    std::string line = indent + "<" + x->nodename->s_name;
    t_atom_long n = x->attributes ? linklist_getsize(x->attributes) : 0;
    for (t_atom_long i = 0; i < n; ++i) {
        auto *a = static_cast<t_xmltree_node *>(linklist_getindex(x->attributes, i));
        t_atom_long size = 0;
        char *text = nullptr;
        xmltree_node_getnodevalasstring(a, &size, &text);
        std::string value = text ? text : "";
        sysmem_freeptr(text);
        if (value.size() > value_limit) value.resize(value_limit);
        line += std::string(" ") + a->nodename->s_name + "=\"" + value + "\"";
    }
    if (!x->firstchild) {
        post_line(line + " />");
        return;
    }
    post_line(line + ">");
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) print_node(c, level + 1);
    post_line(indent + "</" + x->nodename->s_name + ">");
}

}  // namespace

void xmltree_document_print(t_xmltree_document *x) noexcept
{
    if (!x) return;
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) print_node(c, 0);
}

// Looks at direct children only and matches names by symbol pointer. *list must be null or an
// existing list, which is then added to; with no match, a null stays null.
t_zol_err xmltree_element_collectbytagname(t_xmltree_element *x, t_symbol *name,
                                           t_linklist **list) noexcept
{
    // -1, not -2, for a null argument: the documented answer, as the other tree calls'.
    if (!x || !name || !list) return ZOL_ERR_GENERIC;
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) {
        if (c->nodename != name) continue;
        if (!*list) {
            if (!(*list = linklist_new())) return ZOL_ERR_GENERIC;
            // The nodes still belong to their parent's childnodes, so the new list is flagged as
            // holding references.
            linklist_flags(*list, ZOL_OBJ_FLAG_REF);
        }
        linklist_append(*list, c);
    }
    return ZOL_ERR_NONE;
}

// Null stands for no match, a null argument and a failed allocation alike.
t_linklist *xmltree_node_collectbyname(t_xmltree_node *x, t_symbol *name) noexcept
{
    t_linklist *list = nullptr;
    xmltree_element_collectbytagname(x, name, &list);
    return list;
}
