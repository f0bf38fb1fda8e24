// SPDX-License-Identifier: GPL-3.0-or-later
/* The node record shared by the XML tree's files and tests. */
#pragma once

#include "zol_xmltree.h"

enum xmltree_valuekind : uint8_t { XMLTREE_VALUE_NONE = 0, XMLTREE_VALUE_ATOMS = 1, XMLTREE_VALUE_STRING = 2 };

struct xmltree_node {
    t_object ob;
    t_symbol *nodename;
    t_atom *atoms;          /* value as atoms (kernel block) */
    int32_t natoms;
    char *string;           /* value as a string (kernel block) */
    t_symbol *nodetype;
    t_xmltree_node *parentnode;
    t_linklist *childnodes; /* made on the first insertion; owns its nodes */
    t_xmltree_node *firstchild;
    t_xmltree_node *lastchild;
    t_xmltree_node *previoussibling;
    t_xmltree_node *nextsibling;
    t_linklist *attributes; /* elements: attribute nodes in insertion order; owns them */
    t_xmltree_node *ownerdocument;
    uint8_t valuekind;
    /* attributes */
    t_atom_long specified;
    /* character nodes */
    int32_t length;
    char *data;
    /* documents */
    t_symbol *filename;
    int16_t path;
    t_xmltree_node *current;
    int32_t depth;
    uint8_t header;
    t_symbol *encoding;
    uint8_t pi;
    t_symbol *pitarget;
    t_symbol *pidata;
};

/* Names the tree compares on every node, interned once by xmltree_init. */
struct xmltree_symbols {
    t_symbol *empty, *document, *element, *attribute, *text, *comment, *cdata, *utf8;
};
extern xmltree_symbols xmltree_sym;

/* Creates a node of the given type symbol's class, empty and unlinked. */
t_xmltree_node *xmltree_node_make(t_symbol *type, t_xmltree_node *owner) noexcept;
/* True for the type symbols of text, comment and CDATA nodes. */
inline bool xmltree_ischarnode(t_symbol *type) noexcept
{
    return type == xmltree_sym.text || type == xmltree_sym.comment || type == xmltree_sym.cdata;
}
/* The "sortchildnodes" message: sorts the child list and relinks the siblings; 0, or -1
   without a child list. */
t_zol_err xmltree_node_sortchildnodes(t_xmltree_node *x, t_cmpfn compare) noexcept;
/* Appends attribute a to the element without looking for one of its name. */
void xmltree_element_appendattribute(t_xmltree_element *x, t_xmltree_attribute *a) noexcept;
/* Appends text[0..length) to the data, growing the block in place where it can; false when
   no memory could be had (the data is then unchanged). */
bool xmltree_charnode_appendbytes(t_xmltree_charnode *x, const char *text, size_t length) noexcept;
/* Parses with the file's full name (or null) for the error messages. */
t_zol_err xmltree_document_parsenamed(t_xmltree_document *x, const char *text, t_ptr_size length,
                                      const char *fullname) noexcept;
