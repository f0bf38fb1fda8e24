// SPDX-License-Identifier: GPL-3.0-or-later
/* An XML document tree: a document holds element, text, comment and CDATA nodes, elements hold
   attribute nodes in insertion order, and every node's value is either atoms or a string. The
   node kinds are kernel classes of "nobox" ("xmltree_document", "xmltree_element",
   "xmltree_attribute", "xmltree_text", "xmltree_comment", "xmltree_cdata").

   A node is owned by the list that holds it: freeing a node frees its children and attributes.
   Nodes made by the document's create calls belong to nobody until inserted. Tree edits run in
   the global critical region; a document is parsed or written by one thread at a time.
   Reading decodes the document's declared encoding to UTF-8; writing encodes to it again. */
#pragma once

#include "zol_atom.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

typedef struct xmltree_node t_xmltree_node;
typedef t_xmltree_node t_xmltree_document;
typedef t_xmltree_node t_xmltree_element;
typedef t_xmltree_node t_xmltree_attribute;
typedef t_xmltree_node t_xmltree_charnode;

ZOL_API void xmltree_init(void) ZOL_NOEXCEPT;

ZOL_API t_xmltree_document *xmltree_document_new(void) ZOL_NOEXCEPT;
ZOL_API void xmltree_document_free(t_xmltree_document *x) ZOL_NOEXCEPT;
/* Parses text[0..length) into the document, after the children it has; 0, -1 on a parse error
   (posted with its line), -4 without memory for the parser. */
ZOL_API t_zol_err xmltree_document_parse(t_xmltree_document *x, const char *text,
                                         t_ptr_size length) ZOL_NOEXCEPT;
/* The document as text (declaration, processing instruction, nodes) into the handle,
   NUL-terminated; 0 or -1. */
ZOL_API t_zol_err xmltree_document_writetext(t_xmltree_document *x, t_handle out) ZOL_NOEXCEPT;
ZOL_API t_xmltree_element *xmltree_document_createelement(t_xmltree_document *x,
                                                          t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_xmltree_charnode *xmltree_document_createtextnode(t_xmltree_document *x,
                                                            const char *text) ZOL_NOEXCEPT;
ZOL_API t_xmltree_charnode *xmltree_document_createcomment(t_xmltree_document *x,
                                                           const char *text) ZOL_NOEXCEPT;
ZOL_API t_xmltree_charnode *xmltree_document_createcdatasection(t_xmltree_document *x,
                                                                const char *text) ZOL_NOEXCEPT;
ZOL_API t_xmltree_attribute *xmltree_document_createattribute(t_xmltree_document *x,
                                                              t_symbol *name) ZOL_NOEXCEPT;
/* "utf-8", "utf-16", "iso-8859-1", "us-ascii" set the declaration and encoding; anything else
   clears the declaration. Answers the symbol "utf-8". */
ZOL_API t_symbol *xmltree_document_createheader(t_xmltree_document *x,
                                                t_symbol *encoding) ZOL_NOEXCEPT;
ZOL_API void xmltree_document_createprocessinginstruction(t_xmltree_document *x,
                                                          t_symbol *target,
                                                          t_symbol *data) ZOL_NOEXCEPT;
ZOL_API t_linklist *xmltree_document_getelementsbytagname(t_xmltree_document *x,
                                                          t_symbol *name) ZOL_NOEXCEPT;

/* Node fields. */
ZOL_API t_symbol *xmltree_node_getnodename(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_symbol *xmltree_node_getnodetype(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_node *xmltree_node_getparentnode(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_node *xmltree_node_getfirstchild(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_node *xmltree_node_getlastchild(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_node *xmltree_node_getprevioussibling(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_node *xmltree_node_getnextsibling(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_linklist *xmltree_node_getchildnodes(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_linklist *xmltree_node_getattributes(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_document *xmltree_node_getownerdocument(t_xmltree_node *x) ZOL_NOEXCEPT;
/* The encoding of a document and whether it writes a declaration. */
ZOL_API t_symbol *xmltree_document_getencoding(t_xmltree_document *x) ZOL_NOEXCEPT;
ZOL_API int32_t xmltree_document_hasheader(t_xmltree_document *x) ZOL_NOEXCEPT;

/* Tree edits: 0 or -1. */
ZOL_API t_zol_err xmltree_node_appendchild(t_xmltree_node *x, t_xmltree_node *child) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_insertbefore(t_xmltree_node *x, t_xmltree_node *child,
                                            t_xmltree_node *reference) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_replacechild(t_xmltree_node *x, t_xmltree_node *child,
                                            t_xmltree_node *old) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_removechild(t_xmltree_node *x, t_xmltree_node *child) ZOL_NOEXCEPT;
ZOL_API int32_t xmltree_node_haschildnodes(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API void xmltree_node_removeallchildren(t_xmltree_node *x) ZOL_NOEXCEPT;

/* Values. The getters follow the atom-out convention: with both set on entry the caller's
   array is filled up to its size, else a block is made that the caller frees. 0, or -1 for a
   null node or pointer argument or no memory. */
ZOL_API void xmltree_node_setnodevalasstring(t_xmltree_node *x, const char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_getnodevalasstring(t_xmltree_node *x, t_atom_long *length,
                                                  char **text) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_nodevalue(t_xmltree_node *x, t_symbol *s, t_atom_long ac,
                                         const t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_getnodevalue(t_xmltree_node *x, t_symbol *s, t_atom_long *ac,
                                            t_atom **av) ZOL_NOEXCEPT;

/* Elements. Result codes: 0, or -1 for a null element or argument, a missing attribute or no
   memory. */
ZOL_API t_zol_err xmltree_element_getattribute(t_xmltree_element *x, t_symbol *name,
                                               t_atom_long *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute(t_xmltree_element *x, t_symbol *name,
                                               t_atom_long ac, const t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_removeattribute(t_xmltree_element *x,
                                                  t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_xmltree_attribute *xmltree_element_getattributenode(t_xmltree_element *x,
                                                              t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattributenode(t_xmltree_element *x,
                                                   t_xmltree_attribute *a) ZOL_NOEXCEPT;
ZOL_API t_linklist *xmltree_element_getelementsbytagname(t_xmltree_element *x,
                                                         t_symbol *name) ZOL_NOEXCEPT;

/* Character data of text, comment and CDATA nodes. */
ZOL_API t_atom_long xmltree_charnode_getlength(t_xmltree_charnode *x) ZOL_NOEXCEPT;
/* The data, or null before any is stored; still the node's. */
ZOL_API const char *xmltree_charnode_getdata(t_xmltree_charnode *x) ZOL_NOEXCEPT;
ZOL_API char *xmltree_charnode_substringdata(t_xmltree_charnode *x, t_atom_long offset,
                                             t_atom_long count) ZOL_NOEXCEPT;
ZOL_API void xmltree_charnode_appenddata(t_xmltree_charnode *x, const char *text) ZOL_NOEXCEPT;
ZOL_API void xmltree_charnode_insertdata(t_xmltree_charnode *x, t_atom_long offset,
                                         const char *text) ZOL_NOEXCEPT;
ZOL_API void xmltree_charnode_deletedata(t_xmltree_charnode *x, t_atom_long offset,
                                         t_atom_long count) ZOL_NOEXCEPT;
ZOL_API void xmltree_charnode_replacedata(t_xmltree_charnode *x, t_atom_long offset,
                                          t_atom_long count, const char *text) ZOL_NOEXCEPT;

/* text with & < > " escaped in a new block (sysmem_freeptr) and its length in *length, or null
   when nothing needs escaping. *length is the text's length on entry. */
ZOL_API char *xmltree_escape(const char *text, t_atom_long *length) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

ZOL_EXTERN_C_BEGIN

/* Typed values: setters store atoms of one type (0, or -1 for a null node or values); getters
   convert the first stored atom (0, 0 or the empty symbol when there is none) or copy at most
   capacity values and answer the stored count. */
ZOL_API t_zol_err xmltree_node_nodevalue_long(t_xmltree_node *x, t_atom_long v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_nodevalue_float(t_xmltree_node *x, float v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_nodevalue_sym(t_xmltree_node *x, t_symbol *v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_nodevalue_long_array(t_xmltree_node *x, t_atom_long count,
                                                    const t_atom_long *v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_nodevalue_float_array(t_xmltree_node *x, t_atom_long count,
                                                     const float *v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_nodevalue_sym_array(t_xmltree_node *x, t_atom_long count,
                                                   t_symbol *const *v) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_node_getnodevalue_long(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API float xmltree_node_getnodevalue_float(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_symbol *xmltree_node_getnodevalue_sym(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_node_getnodevalue_long_array(t_xmltree_node *x, t_atom_long capacity,
                                                         t_atom_long *out) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_node_getnodevalue_float_array(t_xmltree_node *x, t_atom_long capacity,
                                                          float *out) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_node_getnodevalue_sym_array(t_xmltree_node *x, t_atom_long capacity,
                                                        t_symbol **out) ZOL_NOEXCEPT;

/* The same for an element's attribute of the given name; setters make it when missing. */
ZOL_API t_atom_long xmltree_element_getattribute_long(t_xmltree_element *x,
                                                      t_symbol *name) ZOL_NOEXCEPT;
ZOL_API float xmltree_element_getattribute_float(t_xmltree_element *x,
                                                 t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_symbol *xmltree_element_getattribute_sym(t_xmltree_element *x,
                                                   t_symbol *name) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_element_getattribute_long_array(t_xmltree_element *x, t_symbol *name,
                                                            t_atom_long capacity,
                                                            t_atom_long *out) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_element_getattribute_float_array(t_xmltree_element *x, t_symbol *name,
                                                             t_atom_long capacity,
                                                             float *out) ZOL_NOEXCEPT;
ZOL_API t_atom_long xmltree_element_getattribute_sym_array(t_xmltree_element *x, t_symbol *name,
                                                           t_atom_long capacity,
                                                           t_symbol **out) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute_long(t_xmltree_element *x, t_symbol *name,
                                                    t_atom_long v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute_float(t_xmltree_element *x, t_symbol *name,
                                                     float v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute_sym(t_xmltree_element *x, t_symbol *name,
                                                   t_symbol *v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute_long_array(t_xmltree_element *x, t_symbol *name,
                                                          t_atom_long count,
                                                          const t_atom_long *v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute_float_array(t_xmltree_element *x, t_symbol *name,
                                                           t_atom_long count,
                                                           const float *v) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_element_setattribute_sym_array(t_xmltree_element *x, t_symbol *name,
                                                         t_atom_long count,
                                                         t_symbol *const *v) ZOL_NOEXCEPT;

/* Posts the tree, one line per node, four spaces per level; character data is not shown. */
ZOL_API void xmltree_document_print(t_xmltree_document *x) ZOL_NOEXCEPT;
/* A new list (owning nothing) of the node's direct children with that name, or null. */
ZOL_API t_linklist *xmltree_node_collectbyname(t_xmltree_node *x, t_symbol *name) ZOL_NOEXCEPT;
/* Appends the element's direct children with that name to *list, making the list (owning
   nothing) on the first match; 0, or -1 for a null argument. */
ZOL_API t_zol_err xmltree_element_collectbytagname(t_xmltree_element *x, t_symbol *name,
                                                   t_linklist **list) ZOL_NOEXCEPT;

/* Files. xmltree_document_read and _write take the file name as their first atom, a name
   found in the collective of the patcher being loaded, through the current project or along
   the search path (or a full name) for reading, a name in the default path (or a full name)
   for writing; without one the open or save dialog asks for the file (cancelled: -1 for
   reading, 0 for writing). 0 or -1. Writing replaces the file in one step: a failed write
   leaves the old file whole. Main thread. */
ZOL_API t_zol_err xmltree_document_read(t_xmltree_document *x, t_symbol *s, t_atom_long ac,
                                        t_atom *av) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_document_write(t_xmltree_document *x, t_symbol *s, t_atom_long ac,
                                         t_atom *av) ZOL_NOEXCEPT;
/* Reads file name in folder path into *x, which is made when null (the caller frees it, also
   after a failed parse); the document's children are replaced and the file's own declaration
   decides its encoding. 0, -1, or -4 without memory for the parser. */
ZOL_API t_zol_err xmltree_document_readfromfile(const char *name, int16_t path,
                                                t_xmltree_document **x) ZOL_NOEXCEPT;
/* The "filename" setter: the first atom's symbol, or the empty symbol. */
ZOL_API t_zol_err xmltree_document_filename(t_xmltree_document *x, t_symbol *s, t_atom_long ac,
                                            t_atom *av) ZOL_NOEXCEPT;

/* Node classes. The _new and _free calls of a class are its constructor and its free method
   (called by object_free, which then releases the node); xmltree_node_new and
   xmltree_charnode_new initialise a record that object_alloc made, and xmltree_node_free and
   xmltree_charnode_free empty it. The _addinterface calls give a class of that record the
   node's attributes and messages. Classes are built on the main thread. */
ZOL_API void xmltree_node_new(t_xmltree_node *x, t_symbol *type) ZOL_NOEXCEPT;
ZOL_API void xmltree_node_free(t_xmltree_node *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_node_addinterface(t_class *c) ZOL_NOEXCEPT;
ZOL_API void xmltree_charnode_new(t_xmltree_charnode *x, t_symbol *type) ZOL_NOEXCEPT;
ZOL_API void xmltree_charnode_free(t_xmltree_charnode *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_charnode_addinterface(t_class *c) ZOL_NOEXCEPT;
ZOL_API t_xmltree_element *xmltree_element_new(void) ZOL_NOEXCEPT;
ZOL_API void xmltree_element_free(t_xmltree_element *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_attribute *xmltree_attribute_new(void) ZOL_NOEXCEPT;
ZOL_API void xmltree_attribute_free(t_xmltree_attribute *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_charnode *xmltree_text_new(void) ZOL_NOEXCEPT;
ZOL_API void xmltree_text_free(t_xmltree_charnode *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_charnode *xmltree_comment_new(void) ZOL_NOEXCEPT;
ZOL_API void xmltree_comment_free(t_xmltree_charnode *x) ZOL_NOEXCEPT;
ZOL_API t_xmltree_charnode *xmltree_cdata_new(void) ZOL_NOEXCEPT;
ZOL_API void xmltree_cdata_free(t_xmltree_charnode *x) ZOL_NOEXCEPT;

/* Nodes are not cloned: always null. */
ZOL_API t_xmltree_node *xmltree_node_clonenode(t_xmltree_node *x) ZOL_NOEXCEPT;
/* Text is not split: nothing happens, 0. */
ZOL_API t_zol_err xmltree_text_splittext(t_xmltree_charnode *x, t_atom_long offset) ZOL_NOEXCEPT;
ZOL_API t_zol_err xmltree_cdata_splittext(t_xmltree_charnode *x, t_atom_long offset) ZOL_NOEXCEPT;
/* Removes and frees the element's attribute of a's name; 0, or -1 for a null argument. */
ZOL_API t_zol_err xmltree_element_removeattributenode(t_xmltree_element *x,
                                                      t_xmltree_attribute *a) ZOL_NOEXCEPT;
/* List match functions (t_cmpfn): 1 when the node's name is that non-null name. */
ZOL_API int32_t xmltree_attr_symcompare(t_xmltree_attribute *x, t_symbol *name) ZOL_NOEXCEPT;
ZOL_API int32_t xmltree_element_symcompare(t_xmltree_element *x, t_symbol *name) ZOL_NOEXCEPT;

/* A caller's text buffer for xmltree_text_appendcollapsed: count characters used of capacity,
   always NUL-terminated. */
typedef struct xmltree_textbuffer {
    char *text;
    t_atom_long count;
    t_atom_long capacity;
} t_xmltree_textbuffer;
/* A list callback (linklist_funall): appends a text node's data with white space collapsed to
   single spaces, leading white space dropped, a space between pieces and double quotes as
   single quotes, up to capacity - 1 characters. Other nodes and text holding "TEXT_HERE" add
   nothing. */
ZOL_API void xmltree_text_appendcollapsed(t_xmltree_charnode *x,
                                          t_xmltree_textbuffer *buffer) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
