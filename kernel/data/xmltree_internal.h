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

/* Creates a node of the given type symbol's class, empty and unlinked. */
t_xmltree_node *xmltree_node_make(t_symbol *type, t_xmltree_node *owner) noexcept;
