// SPDX-License-Identifier: GPL-3.0-or-later
/* The XML tree: tree edits, values, attributes and character data. Every node kind shares
   one record; a node's child and attribute lists own their nodes, so freeing a node frees its
   subtree. Sibling links are kept in step with the child list after every edit. */
#include "kernel/data/xml/xmltree_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical_internal.h"
#include "zol_systhread.h"

namespace {

// Builds and edits a tree of nodes whose children are held twice: in a linklist that owns them,
// and in first, last and sibling pointers that walks follow. Each edit of a child list changes
// both inside the global critical region, so a walk under that region sees them agree. Values are
// kept either as a string or as atoms and are converted when read in the other form; character
// data is a separate block with its own length. Attributes live in a second owning list and are
// found by comparing name symbols.
constexpr int32_t xmltree_max_atoms = 2048;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Leaves the node with no value at all, so a setter that fails afterwards ends in a consistent
// state.
void free_value(t_xmltree_node *x)
{
    sysmem_freeptr(x->atoms);
    sysmem_freeptr(x->string);
    x->atoms = nullptr;
    x->string = nullptr;
    x->natoms = 0;
    x->valuekind = XMLTREE_VALUE_NONE;
}

// The text may hold zero bytes, as length alone decides how much is copied; the block is
// terminated in any case.
char *copy_block(const char *text, size_t length)
{
    auto *block = reinterpret_cast<char *>(sysmem_newptr(length + 1));
    if (!block) return nullptr;
    if (length) std::memcpy(block, text, length);
    block[length] = '\0';
    return block;
}

/* Brings the parent's end links and the siblings around index in step with the list. */
void relink_around(t_xmltree_node *parent, t_atom_long index)
{
    // One insertion or removal at index disturbs at most the entries from index - 1 to index + 1.
    // Removing entry 2 of five leaves four, and entries 1, 2 and 3 get fresh links; the rest are
    // right already.
    t_linklist *list = parent->childnodes;
    t_atom_long n = linklist_getsize(list);
    parent->firstchild = n ? static_cast<t_xmltree_node *>(linklist_getindex(list, 0)) : nullptr;
    parent->lastchild = n ? static_cast<t_xmltree_node *>(linklist_getindex(list, n - 1)) : nullptr;
    for (t_atom_long i = std::max<t_atom_long>(index - 1, 0); i <= index + 1 && i < n; ++i) {
        auto *node = static_cast<t_xmltree_node *>(linklist_getindex(list, i));
        node->previoussibling =
            i > 0 ? static_cast<t_xmltree_node *>(linklist_getindex(list, i - 1)) : nullptr;
        node->nextsibling =
            i + 1 < n ? static_cast<t_xmltree_node *>(linklist_getindex(list, i + 1)) : nullptr;
    }
}

// A document is its own children's owner; under any other node the child takes over the parent's
// owner.
void adopt(t_xmltree_node *parent, t_xmltree_node *child)
{
    child->parentnode = parent;
    bool document = parent->nodetype == xmltree_sym.document;
    child->ownerdocument = document ? parent : parent->ownerdocument;
}

// The child list is made on first use, so childnodes is null for a node that never had children.
bool ensure_children(t_xmltree_node *x)
{
    if (!x->childnodes) x->childnodes = linklist_new();
    return x->childnodes != nullptr;
}

/* Replaces the data with a new block of text[0..length). */
void set_data(t_xmltree_charnode *x, const char *text, size_t length)
{
    if (length > size_t(INT32_MAX)) return;  // the length field is 32 bits
    // The copy is made before the old block goes: when memory is short the old data stays, and
    // text may point into it.
    char *block = copy_block(text, length);
    if (!block) return;
    sysmem_freeptr(x->data);
    x->data = block;
    x->length = static_cast<int32_t>(length);
}

void set_data(t_xmltree_charnode *x, const std::string &text)
{
    set_data(x, text.data(), text.size());
}

// Uses the stored length, not a terminator, so zero bytes inside the data survive an edit.
std::string data_of(const t_xmltree_charnode *x)
{
    return x->data ? std::string(x->data, static_cast<size_t>(x->length)) : std::string();
}

void append_atom_text(std::string &out, const t_atom &a)
{
    char buffer[64];
    switch (atom_gettype(&a)) {
    case atomtype_long:
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(atom_getlong(&a)));
        out += buffer;
        break;
    case atomtype_float: {
        std::snprintf(buffer, sizeof buffer, "%f", atom_getfloat(&a));
        // The point stops the stripping: 1.5 prints as "1.500000" and becomes "1.5", 2.0 becomes
        // "2." and still parses as a float.
        std::string f = buffer;
        while (!f.empty() && f.back() == '0') f.pop_back();
        out += f;
        break;
    }
    case atomtype_sym:
        out += atom_getsym(&a)->s_name;
        break;
    case atomtype_obj: {
        void *o = atom_getobj(&a);
        // An object is written as its class name, which does not lead back to the object.
        out += o && object_classname(o) ? object_classname(o)->s_name : "pointer";
        break;
    }
    default:
        break;
    }
}

/* The value as text, by the rules of atoms printed one by one. */
std::string value_text(const t_xmltree_node *x)
{
    if (x->valuekind == XMLTREE_VALUE_STRING) return x->string ? x->string : "";
    std::string out;
    for (int32_t i = 0; i < x->natoms; ++i) {
        const t_atom &a = x->atoms[i];
        int32_t type = atom_gettype(&a);
        // Semicolons leave no trace in the text.
        if (type == atomtype_semi) continue;
        if (type == atomtype_comma) {
            // A comma belongs to the word before it: foo, a comma and bar give "foo, bar".
            if (!out.empty() && out.back() == ' ') out.pop_back();
            out += ", ";
            continue;
        }
        if (type == atomtype_dollar) {
            out += '$';
            out += std::to_string(atom_getlong(&a));
            out += ' ';
            continue;
        }
        if (type == atomtype_dollsym) {
            out += std::string("$") + atom_getsym(&a)->s_name;
            continue;
        }
        append_atom_text(out, a);
        out += ' ';
    }
    // Takes off the separator that follows the last atom.
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

/* Hands out atoms by the atom-out convention. */
t_zol_err give_atoms(const t_atom *atoms, t_atom_long n, t_atom_long *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    // A count and a pointer both set on entry mean the caller's own array, filled up to *ac atoms;
    // otherwise a new block is made, which the caller frees.
    if (*ac && *av) {
        n = std::min(n, *ac);
    } else {
        *av = n ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(n))) : nullptr;
        // When memory is short the caller sees no atoms and a null pointer, though the answer is
        // still ZOL_ERR_NONE.
        if (n && !*av) n = 0;
    }
    if (n) std::memcpy(*av, atoms, sizeof(t_atom) * size_t(n));
    *ac = n;
    return ZOL_ERR_NONE;
}

void collect_by_name(t_xmltree_node *x, t_symbol *name, t_linklist **list)
{
    if (x->nodetype == xmltree_sym.element && x->nodename == name) {
        if (!*list) {
            *list = linklist_new();
            // The tree goes on owning the nodes, so the list is flagged to hold references and
            // freeing it leaves them alone.
            linklist_flags(*list, ZOL_OBJ_FLAG_REF);
        }
        if (*list) linklist_append(*list, x);
    }
    // A node is added before its children are searched, so the list is in document order. The
    // recursion is as deep as the tree.
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) collect_by_name(c, name, list);
}

}  // namespace

t_xmltree_element *xmltree_document_createelement(t_xmltree_document *x, t_symbol *name) noexcept
{
    // Run before xmltree_sym is read, since the node type is taken from there.
    xmltree_init();
    t_xmltree_node *e = xmltree_node_make(xmltree_sym.element, x);
    if (e) e->nodename = name ? name : xmltree_sym.empty;
    return e;
}

// Takes the address of the type symbol, not the symbol itself, so that it is read only after
// xmltree_init has run.
static t_xmltree_charnode *make_charnode(t_xmltree_document *x, t_symbol *const *type,
                                         const char *text)
{
    xmltree_init();
    t_xmltree_node *n = xmltree_node_make(*type, x);
    if (n && text) set_data(n, text, std::strlen(text));
    return n;
}

t_xmltree_charnode *xmltree_document_createtextnode(t_xmltree_document *x, const char *text) noexcept
{
    return make_charnode(x, &xmltree_sym.text, text);
}

t_xmltree_charnode *xmltree_document_createcomment(t_xmltree_document *x, const char *text) noexcept
{
    return make_charnode(x, &xmltree_sym.comment, text);
}

t_xmltree_charnode *xmltree_document_createcdatasection(t_xmltree_document *x,
                                                        const char *text) noexcept
{
    return make_charnode(x, &xmltree_sym.cdata, text);
}

t_xmltree_attribute *xmltree_document_createattribute(t_xmltree_document *x, t_symbol *name) noexcept
{
    // The new attribute belongs to no element until one of the attribute setters attaches it.
    xmltree_init();
    t_xmltree_node *a = xmltree_node_make(xmltree_sym.attribute, x);
    if (a) a->nodename = name ? name : xmltree_sym.empty;
    return a;
}

t_symbol *xmltree_document_createheader(t_xmltree_document *x, t_symbol *encoding) noexcept
{
    if (!x) return sym("utf-8");
    // Symbols are compared by pointer, so the spelling must match exactly: "UTF-8" is not known.
    // An unknown encoding clears the header flag and falls back to utf-8.
    bool known = encoding == sym("utf-8") || encoding == sym("utf-16") ||
                 encoding == sym("iso-8859-1") || encoding == sym("us-ascii");
    x->header = known ? 1 : 0;
    x->encoding = known ? encoding : sym("utf-8");
    // The answer is utf-8 whatever was asked for; the chosen encoding is kept in the node.
    return sym("utf-8");
}

void xmltree_document_createprocessinginstruction(t_xmltree_document *x, t_symbol *target,
                                                  t_symbol *data) noexcept
{
    if (!x) return;
    // There is one set of fields, so a second call replaces the first instruction.
    x->pi = 1;
    x->pitarget = target ? target : sym("");
    x->pidata = data ? data : sym("");
}

t_linklist *xmltree_document_getelementsbytagname(t_xmltree_document *x, t_symbol *name) noexcept
{
    if (!x || !name) return nullptr;
    t_linklist *list = nullptr;
    // Starts at the children, as the document itself is no element. Null, not an empty list, when
    // nothing matches.
    for (t_xmltree_node *c = x->firstchild; c; c = c->nextsibling) collect_by_name(c, name, &list);
    return list;
}

t_linklist *xmltree_element_getelementsbytagname(t_xmltree_element *x, t_symbol *name) noexcept
{
    if (!x || !name) return nullptr;
    t_linklist *list = nullptr;
    // The search starts at x itself, so an element with the wanted name is first in its own
    // result.
    collect_by_name(x, name, &list);
    return list;
}

// The getters hand out the node's own pointers and lists, not copies: they stay valid only while
// the node and its links do, and the lists are not the caller's to free.
#define FIELD_GETTER(type, field)                                              \
    type xmltree_node_get##field(t_xmltree_node *x) noexcept                   \
    {                                                                          \
        return x ? x->field : nullptr;                                         \
    }
FIELD_GETTER(t_symbol *, nodename)
FIELD_GETTER(t_symbol *, nodetype)
FIELD_GETTER(t_xmltree_node *, parentnode)
FIELD_GETTER(t_xmltree_node *, firstchild)
FIELD_GETTER(t_xmltree_node *, lastchild)
FIELD_GETTER(t_xmltree_node *, previoussibling)
FIELD_GETTER(t_xmltree_node *, nextsibling)
FIELD_GETTER(t_linklist *, childnodes)
FIELD_GETTER(t_linklist *, attributes)
FIELD_GETTER(t_xmltree_node *, ownerdocument)
#undef FIELD_GETTER

t_symbol *xmltree_document_getencoding(t_xmltree_document *x) noexcept
{
    return x ? x->encoding : nullptr;
}

int32_t xmltree_document_hasheader(t_xmltree_document *x) noexcept
{
    return x ? x->header : 0;
}

t_zol_err xmltree_node_appendchild(t_xmltree_node *x, t_xmltree_node *child) noexcept
{
    // -1, not -2, for a null node or element, in this file's calls: the tree calls answer 0 or
    // -1, as documented.
    if (!x || !child) return ZOL_ERR_GENERIC;
    // Held until the function returns, so list and links change as one step for others using the
    // region.
    CriticalScope region;  // the global region
    t_zol_err rc = ZOL_ERR_GENERIC;
    if (ensure_children(x)) {
        // Read before the links change: the old last child becomes the new one's previous sibling.
        // Only the end is touched, so no relinking of neighbours is needed.
        t_xmltree_node *last = x->lastchild;
        linklist_append(x->childnodes, child);
        adopt(x, child);
        child->previoussibling = last;
        child->nextsibling = nullptr;
        if (last) last->nextsibling = child;
        if (!x->firstchild) x->firstchild = child;
        x->lastchild = child;
        rc = ZOL_ERR_NONE;
    }
    return rc;
}

t_zol_err xmltree_node_insertbefore(t_xmltree_node *x, t_xmltree_node *child,
                                    t_xmltree_node *reference) noexcept
{
    if (!x || !child) return ZOL_ERR_GENERIC;
    CriticalScope region;  // the global region
    t_zol_err rc = ZOL_ERR_GENERIC;
    if (ensure_children(x)) {
        t_atom_long index = reference ? linklist_objptr2index(x->childnodes, reference) : -1;
        // With no reference, or one that is not a child of x, the new child goes to the front, not
        // the end.
        if (index < 0) index = 0;
        linklist_insertindex(x->childnodes, child, index);
        adopt(x, child);
        relink_around(x, index);
        rc = ZOL_ERR_NONE;
    }
    return rc;
}

t_zol_err xmltree_node_replacechild(t_xmltree_node *x, t_xmltree_node *child,
                                    t_xmltree_node *old) noexcept
{
    if (!x || !x->childnodes || !old || !child) return ZOL_ERR_GENERIC;
    CriticalScope region;  // the global region
    t_atom_long index = linklist_objptr2index(x->childnodes, old);
    if (index >= 0) {
        // The new child goes in while old still holds its index, and pushes it one place on; once
        // old is deleted, child stands exactly where old stood.
        linklist_insertindex(x->childnodes, child, index);
        adopt(x, child);
        linklist_deleteobject(x->childnodes, old);
        // Must follow the deletion, or the neighbour's links would still name old.
        relink_around(x, index);
    }
    // An old node that is not in the list changes nothing and is not reported.
    return ZOL_ERR_NONE;
}

t_zol_err xmltree_node_removechild(t_xmltree_node *x, t_xmltree_node *child) noexcept
{
    if (!x || !x->childnodes || !child) return ZOL_ERR_GENERIC;
    CriticalScope region;  // the global region
    t_atom_long index = linklist_objptr2index(x->childnodes, child);
    if (index >= 0) {
        linklist_deleteindex(x->childnodes, index);
        // After the removal, index names the node that followed, so this joins the two neighbours,
        // or corrects lastchild when the last one went.
        relink_around(x, index);
    }
    return ZOL_ERR_NONE;
}

int32_t xmltree_node_haschildnodes(t_xmltree_node *x) noexcept
{
    return x && x->childnodes && linklist_getsize(x->childnodes) > 0 ? 1 : 0;
}

void xmltree_node_removeallchildren(t_xmltree_node *x) noexcept
{
    if (!x) return;
    CriticalScope region;  // the global region
    // The list owns the children, so this frees each subtree; the end links are cleared before the
    // region is left.
    if (x->childnodes) object_free(x->childnodes);
    x->childnodes = nullptr;
    x->firstchild = x->lastchild = nullptr;
}

void xmltree_node_setnodevalasstring(t_xmltree_node *x, const char *text) noexcept
{
    if (!x) return;
    free_value(x);
    if (!text) return;
    x->string = copy_block(text, std::strlen(text));
    // The kind is set only once the block exists, so a string value always has its text. When
    // memory is short the node is left without a value.
    if (x->string) x->valuekind = XMLTREE_VALUE_STRING;
}

t_zol_err xmltree_node_getnodevalasstring(t_xmltree_node *x, t_atom_long *length,
                                          char **text) noexcept
{
    if (!x || !length || !text) return ZOL_ERR_GENERIC;
    std::string value = value_text(x);
    // *length going in is the room in the caller's buffer, terminator included: with 4, "hello"
    // comes back as "hel" and *length becomes 3. With no room or no buffer given, a new block is
    // made for the caller to free.
    if (*length > 0 && *text) {
        size_t n = std::min(value.size(), size_t(*length - 1));
        std::memcpy(*text, value.data(), n);
        (*text)[n] = '\0';
        *length = static_cast<t_atom_long>(n);
        return ZOL_ERR_NONE;
    }
    *text = copy_block(value.data(), value.size());
    *length = *text ? static_cast<t_atom_long>(value.size()) : 0;
    return ZOL_ERR_NONE;
}

t_zol_err xmltree_node_nodevalue(t_xmltree_node *x, t_symbol *, t_atom_long ac,
                                 const t_atom *av) noexcept
{
    if (!x || (ac > 0 && !av)) return ZOL_ERR_GENERIC;
    free_value(x);
    // Atoms beyond the limit are dropped without an error, and a negative count is taken as none.
    ac = std::clamp<t_atom_long>(ac, 0, xmltree_max_atoms);
    if (!ac) {
        // An empty list is still a value of the atom kind, unlike a node whose value was never
        // set.
        x->valuekind = XMLTREE_VALUE_ATOMS;
        return ZOL_ERR_NONE;
    }
    x->atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(ac)));
    if (!x->atoms) return ZOL_ERR_GENERIC;
    std::memcpy(x->atoms, av, sizeof(t_atom) * size_t(ac));
    // Set after the copy, so natoms never counts atoms that are not there.
    x->natoms = static_cast<int32_t>(ac);
    x->valuekind = XMLTREE_VALUE_ATOMS;
    return ZOL_ERR_NONE;
}

t_zol_err xmltree_node_getnodevalue(t_xmltree_node *x, t_symbol *, t_atom_long *ac,
                                    t_atom **av) noexcept
{
    if (!x) return ZOL_ERR_GENERIC;
    if (x->valuekind != XMLTREE_VALUE_STRING) return give_atoms(x->atoms, x->natoms, ac, av);
    int32_t n = 0;
    t_atom *parsed = nullptr;
    // A string value is parsed afresh at each call; the node keeps its string form.
    atom_setparse(&n, &parsed, x->string);
    t_zol_err rc = give_atoms(parsed, std::min(n, xmltree_max_atoms), ac, av);
    // give_atoms made its own copy, so the parsed block can go.
    sysmem_freeptr(parsed);
    return rc;
}

t_xmltree_attribute *xmltree_element_getattributenode(t_xmltree_element *x, t_symbol *name) noexcept
{
    if (!x || !x->attributes || !name) return nullptr;
    t_atom_long n = linklist_getsize(x->attributes);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *a = static_cast<t_xmltree_node *>(linklist_getindex(x->attributes, i));
        // Names are symbols, so comparing pointers is enough; the first match wins.
        if (a && a->nodename == name) return a;
    }
    return nullptr;
}

t_zol_err xmltree_element_getattribute(t_xmltree_element *x, t_symbol *name, t_atom_long *ac,
                                       t_atom **av) noexcept
{
    // Also covers a null x or name, for which the lookup finds nothing.
    t_xmltree_node *a = xmltree_element_getattributenode(x, name);
    if (!a) return ZOL_ERR_GENERIC;
    return xmltree_node_getnodevalue(a, nullptr, ac, av);
}

t_zol_err xmltree_element_setattributenode(t_xmltree_element *x, t_xmltree_attribute *a) noexcept
{
    if (!x || !a) return ZOL_ERR_GENERIC;
    if (!x->attributes && !(x->attributes = linklist_new())) return ZOL_ERR_GENERIC;
    t_xmltree_node *old = xmltree_element_getattributenode(x, a->nodename);
    // Setting an attribute that is there already must stop here: going on would delete the very
    // node being set.
    if (old == a) return ZOL_ERR_NONE;
    if (old) {
        t_atom_long index = linklist_objptr2index(x->attributes, old);
        // An attribute of the same name gives up its place to the new one, so names stay unique
        // and the order is kept.
        linklist_insertindex(x->attributes, a, index);
        linklist_deleteobject(x->attributes, old);
    } else {
        linklist_append(x->attributes, a);
    }
    a->parentnode = x;
    return ZOL_ERR_NONE;
}

t_zol_err xmltree_element_setattribute(t_xmltree_element *x, t_symbol *name, t_atom_long ac,
                                       const t_atom *av) noexcept
{
    if (!x || !name) return ZOL_ERR_GENERIC;
    t_xmltree_node *a = xmltree_element_getattributenode(x, name);
    // An existing attribute keeps its node and its place; only its value changes.
    if (a) return xmltree_node_nodevalue(a, nullptr, ac, av);
    a = xmltree_document_createattribute(x->ownerdocument, name);
    if (!a) return ZOL_ERR_GENERIC;
    xmltree_node_nodevalue(a, nullptr, ac, av);
    return xmltree_element_setattributenode(x, a);
}

t_zol_err xmltree_element_removeattribute(t_xmltree_element *x, t_symbol *name) noexcept
{
    t_xmltree_node *a = xmltree_element_getattributenode(x, name);
    if (!a) return ZOL_ERR_GENERIC;
    linklist_deleteobject(x->attributes, a);
    return ZOL_ERR_NONE;
}

t_atom_long xmltree_charnode_getlength(t_xmltree_charnode *x) noexcept
{
    return x ? x->length : 0;
}

const char *xmltree_charnode_getdata(t_xmltree_charnode *x) noexcept
{
    return x ? x->data : nullptr;
}

char *xmltree_charnode_substringdata(t_xmltree_charnode *x, t_atom_long offset,
                                     t_atom_long count) noexcept
{
    if (!x || !x->data) return nullptr;
    t_atom_long length = x->length;
    // The offset is held to the last byte and the count to what is left: from "hello", offset 3
    // with count 10 gives "lo", and offset 9 gives "o". Offsets are bytes, not characters.
    offset = std::clamp<t_atom_long>(offset, 0, std::max<t_atom_long>(length - 1, 0));
    count = std::clamp<t_atom_long>(count, 0, length - offset);
    return copy_block(x->data + offset, static_cast<size_t>(count));
}

void xmltree_charnode_insertdata(t_xmltree_charnode *x, t_atom_long offset, const char *text) noexcept
{
    if (!x || !text) return;
    std::string data = data_of(x);
    // Offsets outside the data are taken to its nearer end.
    size_t at = static_cast<size_t>(std::clamp<t_atom_long>(offset, 0, t_atom_long(data.size())));
    // The edit is made on a copy, and set_data swaps it in whole.
    data.insert(at, text);
    set_data(x, data);
}

void xmltree_charnode_appenddata(t_xmltree_charnode *x, const char *text) noexcept
{
    // The length as offset is the end of the data, so nothing is moved.
    if (x) xmltree_charnode_insertdata(x, x->length, text);
}

void xmltree_charnode_deletedata(t_xmltree_charnode *x, t_atom_long offset,
                                 t_atom_long count) noexcept
{
    if (!x || count <= 0) return;
    std::string data = data_of(x);
    size_t at = static_cast<size_t>(std::clamp<t_atom_long>(offset, 0, t_atom_long(data.size())));
    // The clamp keeps at within the string, as erase requires, and erase itself stops at the end:
    // "hello" with offset 3 and count 9 leaves "hel".
    data.erase(at, static_cast<size_t>(count));
    set_data(x, data);
}

void xmltree_charnode_replacedata(t_xmltree_charnode *x, t_atom_long offset, t_atom_long count,
                                  const char *text) noexcept
{
    // Deleting first lets the same offset serve both steps; if it now lies past the end, the
    // insertion goes to the end. A null text makes this a plain deletion, a count of 0 a plain
    // insertion.
    xmltree_charnode_deletedata(x, offset, count);
    xmltree_charnode_insertdata(x, offset, text);
}

// Frees what the node owns, its subtree included, but does not unlink it from its parent: a child
// still in a tree is taken out through xmltree_node_removechild.
void xmltree_node_free(t_xmltree_node *x) noexcept
{
    if (!x) return;
    if (x->childnodes) object_free(x->childnodes);
    if (x->attributes) object_free(x->attributes);
    free_value(x);
    sysmem_freeptr(x->data);
    x->data = nullptr;
    x->length = 0;
    x->childnodes = x->attributes = nullptr;
    x->firstchild = x->lastchild = x->previoussibling = x->nextsibling = nullptr;
    x->parentnode = x->ownerdocument = nullptr;
    x->nodename = x->nodetype = nullptr;
}

t_zol_err xmltree_node_sortchildnodes(t_xmltree_node *x, t_cmpfn compare) noexcept
{
    if (!x || !x->childnodes || !compare) return ZOL_ERR_GENERIC;
    CriticalScope region;  // the global region
    linklist_sort(x->childnodes, compare);
    // Every position may have changed: relink the whole chain.
    t_xmltree_node *previous = nullptr;
    t_atom_long n = linklist_getsize(x->childnodes);
    for (t_atom_long i = 0; i < n; ++i) {
        auto *c = static_cast<t_xmltree_node *>(linklist_getindex(x->childnodes, i));
        // A null entry is passed over, so the sibling chain runs only through real nodes.
        if (!c) continue;
        c->previoussibling = previous;
        c->nextsibling = nullptr;
        // The first node met has no predecessor and becomes firstchild; the one left in previous
        // after the loop is the last.
        if (previous) previous->nextsibling = c;
        else x->firstchild = c;
        previous = c;
    }
    // With no nodes the loop never set firstchild, so it is cleared here.
    if (!previous) x->firstchild = nullptr;
    x->lastchild = previous;
    return ZOL_ERR_NONE;
}

t_zol_err xmltree_element_removeattributenode(t_xmltree_element *x, t_xmltree_attribute *a) noexcept
{
    if (!x || !a) return ZOL_ERR_GENERIC;
    t_xmltree_node *own = xmltree_element_getattributenode(x, a->nodename);
    if (own) linklist_deleteobject(x->attributes, own);
    return ZOL_ERR_NONE;
}

// Answers 1 for a match and 0 otherwise, unlike a sort comparison, where 0 means equal.
int32_t xmltree_attr_symcompare(t_xmltree_attribute *x, t_symbol *name) noexcept
{
    return x && name && x->nodename == name ? 1 : 0;
}

int32_t xmltree_element_symcompare(t_xmltree_element *x, t_symbol *name) noexcept
{
    return x && name && x->nodename == name ? 1 : 0;
}

void xmltree_text_appendcollapsed(t_xmltree_charnode *x, t_xmltree_textbuffer *buffer) noexcept
{
    if (!x || !buffer || !buffer->text || buffer->capacity <= 0) return;
    if (x->nodetype != xmltree_sym.text || !x->data) return;
    const char *data = x->data;
    const char *end = data + x->length;
    const std::string_view placeholder = "TEXT_HERE";
    // A text holding the placeholder anywhere adds nothing, not even a space.
    if (std::search(data, end, placeholder.begin(), placeholder.end()) != end) return;
    auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (data < end && white(*data)) ++data;
    if (data == end) return;
    // One byte is kept for the terminator.
    t_atom_long limit = buffer->capacity - 1;
    t_atom_long count = std::clamp<t_atom_long>(buffer->count, 0, limit);
    char *out = buffer->text;
    // Parts a new run of text from what the buffer holds. With "a" in it, data of two blanks, b, a
    // newline and c makes it "a b c".
    if (count > 0 && out[count - 1] != ' ' && count < limit) out[count++] = ' ';
    for (; data < end && count < limit; ++data) {
        if (white(*data)) {
            // Looking back one byte is sound even from an empty buffer: leading white space was
            // skipped, so the first character written is a visible one.
            if (out[count - 1] != ' ') out[count++] = ' ';
            continue;
        }
        // A double quote becomes a single one, so the collapsed text holds none from the data.
        out[count++] = *data == '"' ? '\'' : *data;
    }
    out[count] = '\0';
    buffer->count = count;
}

void xmltree_element_appendattribute(t_xmltree_element *x, t_xmltree_attribute *a) noexcept
{
    if (!x->attributes && !(x->attributes = linklist_new())) {
        // The attribute is taken over in either case: with no list to hold it, it is freed here
        // and the caller must not use it again.
        object_free(a);
        return;
    }
    // Appends without looking for the same name, so keeping names unique is up to the caller.
    linklist_append(x->attributes, a);
    a->parentnode = x;
}

bool xmltree_charnode_appendbytes(t_xmltree_charnode *x, const char *text, size_t length) noexcept
{
    size_t old = x->data ? static_cast<size_t>(x->length) : 0;
    // Written as a subtraction so that the check itself cannot overflow; it also bounds old +
    // length + 1 below.
    if (length > size_t(INT32_MAX) - old) return false;  // the length field is 32 bits
    auto *block = static_cast<char *>(x->data ? sysmem_resizeptr(x->data, old + length + 1)
                                              : sysmem_newptr(length + 1));
    // On failure data and length are left as they were.
    if (!block) return false;
    // Exactly length bytes are taken, so text needs no terminator; the old one is overwritten and
    // a new one set behind the added bytes.
    std::memcpy(block + old, text, length);
    block[old + length] = '\0';
    x->data = block;
    x->length = static_cast<int32_t>(old + length);
    return true;
}
