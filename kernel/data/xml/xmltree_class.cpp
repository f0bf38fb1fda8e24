// SPDX-License-Identifier: GPL-3.0-or-later
/* The XML node classes: their constructors and free methods, the node fields as attributes and
   the node operations as messages. All six classes share one record, so any node can be read
   through any node call; the class decides which messages and attributes a node answers.
   The link attributes only read: a link written from outside would break the tree's own
   bookkeeping (a child list set by hand would be freed twice). */
#include "kernel/data/xml/xmltree_internal.h"

#include <cstddef>
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"

// Builds the node classes on first use and makes nodes from them. Each constructor first runs
// xmltree_init, which fills this symbol table, creates the classes, gives them their attributes
// and messages, and stores them in the classes record. Only then does the constructor pass a class
// and a type symbol to alloc_node, which resets the fields common to the record; fields used by
// one class are set on the way or by that constructor. Later calls arrive through the registered
// wrappers and setters, and destruction runs through the free function registered with each class.
xmltree_symbols xmltree_sym{};

namespace {

// xmltree_init fills this record by position, so the order of the members here has to match the
// order of the values there.
struct NodeClasses {
    t_class *document, *element, *attribute, *text, *comment, *cdata;
};
// Stays all null until xmltree_init has succeeded as a whole. A null document member is also the
// sign that the setup still has to run.
NodeClasses classes{};

// The attribute interface counts atoms in int32_t, the node call in t_atom_long, so the count goes
// through a local of the wider type. It is copied back even when the call returns an error.
t_zol_err nodevalue_get(t_xmltree_node *x, t_object *, int32_t *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    t_atom_long n = *ac;
    t_zol_err rc = xmltree_node_getnodevalue(x, nullptr, &n, av);
    *ac = static_cast<int32_t>(n);
    return rc;
}

// Passes the atoms to the same function that serves the setnodevalueasatoms message, so the
// attribute and the message store a value in the same way. The attribute has no message selector,
// hence the nullptr.
t_zol_err nodevalue_set(t_xmltree_node *x, t_object *, int32_t ac, t_atom *av)
{
    return xmltree_node_nodevalue(x, nullptr, ac, av);
}

t_zol_err filename_set(t_xmltree_document *x, t_object *, int32_t ac, t_atom *av)
{
    return xmltree_document_filename(x, nullptr, ac, av);
}

// Setter for the read-only fields: it reports an error and leaves the node as it was. The first
// parameter is void * because it touches no field.
t_zol_err refuse_set(void *, t_object *, int32_t, t_atom *)
{
    return ZOL_ERR_GENERIC;
}

/* Names are written and printed as they are: only a symbol is taken. */
t_zol_err name_set(t_xmltree_node *x, t_object *, int32_t ac, t_atom *av)
{
    // An empty list, a null pointer or a first atom that is a number all end as null here, and the
    // old name is kept. Atoms after the first are ignored.
    t_symbol *s = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (!s) return ZOL_ERR_GENERIC;
    x->nodename = s;
    return ZOL_ERR_NONE;
}

// Changes only the type symbol. The object keeps its class, and with it the messages it answers
// and the free function it was created with, so a text node relabelled "element" is still freed as
// a text node.
t_zol_err type_set(t_xmltree_node *x, t_object *, int32_t ac, t_atom *av)
{
    t_symbol *s = ac > 0 && av && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (!s) return ZOL_ERR_GENERIC;
    x->nodetype = s;
    return ZOL_ERR_NONE;
}

constexpr int32_t read_only = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;

// Publishes one field of the record by its byte offset. A writable field gets no flags and no
// accessors, so it is read and stored directly. A read-only field gets both flags and also
// refuse_set, so a write that reaches the setter still changes nothing.
void add_field(t_class *c, const char *name, const char *type, size_t offset, bool writable)
{
    class_addattr(c, attr_offset_new(name, gensym(type), writable ? 0 : read_only, nullptr,
                                     writable ? nullptr : as_method(refuse_set),
                                     static_cast<int32_t>(offset)));
}

// Publishes nodename under a name of the caller's choice. An element has it as both nodename and
// tagname, an attribute as nodename and name: setting tagname to "b" makes nodename read "b" too,
// because both use the same offset.
void add_name(t_class *c, const char *name)
{
    class_addattr(c, attr_offset_new(name, gensym("symbol"), 0, nullptr, as_method(name_set),
                                     static_cast<int32_t>(offsetof(t_xmltree_node, nodename))));
}

// In the wrapped entries, the template arguments after the function are its parameter types with
// the receiver first: appendchild takes the node and one more node, insertbefore the node and two
// more. When a signature changes, its list here must change with it.
void add_node_messages(t_class *c)
{
    using N = t_xmltree_node *;
    using L = t_atom_long;
    using C = const char *;
    class_addcodemethod(c, as_method(answer_word<xmltree_node_appendchild, N, N>), "appendchild");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_insertbefore, N, N, N>),
                        "insertbefore");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_replacechild, N, N, N>),
                        "replacechild");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_removechild, N, N>), "removechild");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_haschildnodes, N>), "haschildnodes");
    class_addcodemethod(c, as_method(xmltree_node_clonenode), "clonenode");
    class_addcodemethod(c, as_method(answer_null<xmltree_node_removeallchildren, N>),
                        "removeallchildren");
    class_addcodemethod(c, as_method(answer_null<xmltree_node_setnodevalasstring, N, C>),
                        "setnodevalueasstring");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_getnodevalasstring, N, L *, char **>),
                        "getnodevalueasstring");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_nodevalue, N, t_symbol *, L,
                                         const t_atom *>),
                        "setnodevalueasatoms");
    class_addcodemethod(
        c, as_method(answer_word<xmltree_node_getnodevalue, N, t_symbol *, L *, t_atom **>),
        "getnodevalueasatoms");
    class_addcodemethod(c, as_method(answer_word<xmltree_node_sortchildnodes, N, t_cmpfn>),
                        "sortchildnodes");
}

void add_node_attributes(t_class *c)
{
    add_name(c, "nodename");
    // The value is not a single field: atoms, natoms, string and valuekind describe it together.
    // So this attribute has no offset and goes through functions for both reading and writing.
    class_addattr(c, attribute_new("nodevalue", gensym("atom"), 0, as_method(nodevalue_get),
                                   as_method(nodevalue_set)));
    // Read straight from the field, but written through type_set, so that only a symbol can get
    // into nodetype.
    class_addattr(c, attr_offset_new("nodetype", gensym("symbol"), 0, nullptr,
                                     as_method(type_set),
                                     static_cast<int32_t>(offsetof(t_xmltree_node, nodetype))));
    // Each entry pairs an attribute name with the offset of a pointer in the record. A new link
    // added to the table becomes read-only like the others, because the loop passes false for
    // writable.
    static const struct {
        const char *name;
        size_t offset;
    } links[] = {
        {"parentnode", offsetof(t_xmltree_node, parentnode)},
        {"childnodes", offsetof(t_xmltree_node, childnodes)},
        {"firstchild", offsetof(t_xmltree_node, firstchild)},
        {"lastchild", offsetof(t_xmltree_node, lastchild)},
        {"previoussibling", offsetof(t_xmltree_node, previoussibling)},
        {"nextsibling", offsetof(t_xmltree_node, nextsibling)},
        {"attributes", offsetof(t_xmltree_node, attributes)},
        {"ownerdocument", offsetof(t_xmltree_node, ownerdocument)},
    };
    for (const auto &link : links) add_field(c, link.name, "object", link.offset, false);
}

void add_charnode_messages(t_class *c)
{
    using N = t_xmltree_node *;
    using L = t_atom_long;
    using C = const char *;
    // Read-only because length belongs to data: the two are set and cleared together, and a length
    // written alone would no longer describe the text.
    add_field(c, "length", "long", offsetof(t_xmltree_node, length), false);
    class_addcodemethod(c, as_method(xmltree_charnode_substringdata), "substringdata");
    class_addcodemethod(c, as_method(answer_null<xmltree_charnode_appenddata, N, C>), "appenddata");
    class_addcodemethod(c, as_method(answer_null<xmltree_charnode_insertdata, N, L, C>),
                        "insertdata");
    class_addcodemethod(c, as_method(answer_null<xmltree_charnode_deletedata, N, L, L>),
                        "deletedata");
    class_addcodemethod(c, as_method(answer_null<xmltree_charnode_replacedata, N, L, L, C>),
                        "replacedata");
}

// Every class gets the size of the full record, whichever fields it uses. That is what makes the
// offsetof values valid for each class they are added to. The constructors take no arguments, so
// the argument type list is empty.
t_class *xmltree_make_class(const char *name, method constructor, method destructor)
{
    return class_new(name, constructor, destructor, sizeof(t_xmltree_node), nullptr, 0);
}

void add_element_messages(t_class *c)
{
    using E = t_xmltree_element *;
    class_addcodemethod(c,
                        as_method(answer_word<xmltree_element_getattribute, E, t_symbol *,
                                      t_atom_long *, t_atom **>),
                        "getattribute");
    class_addcodemethod(c,
                        as_method(answer_word<xmltree_element_setattribute, E, t_symbol *,
                                      t_atom_long, const t_atom *>),
                        "setattribute");
    class_addcodemethod(c, as_method(answer_word<xmltree_element_removeattribute, E, t_symbol *>),
                        "removeattribute");
    class_addcodemethod(c, as_method(xmltree_element_getattributenode), "getattributenode");
    class_addcodemethod(c, as_method(answer_word<xmltree_element_setattributenode, E, E>),
                        "setattributenode");
    class_addcodemethod(c, as_method(answer_word<xmltree_element_removeattributenode, E, E>),
                        "removeattributenode");
    class_addcodemethod(c, as_method(xmltree_element_getelementsbytagname),
                        "getelementsbytagname");
    add_name(c, "tagname");
}

void add_document_messages(t_class *d)
{
    using E = t_xmltree_document *;
    class_addcodemethod(d, as_method(xmltree_document_createelement), "createelement");
    class_addcodemethod(d, as_method(xmltree_document_createtextnode), "createtextnode");
    class_addcodemethod(d, as_method(xmltree_document_createcomment), "createcomment");
    class_addcodemethod(d, as_method(xmltree_document_createcdatasection), "createcdatasection");
    class_addcodemethod(d, as_method(xmltree_document_createattribute), "createattribute");
    class_addcodemethod(d, as_method(xmltree_document_createheader), "createheader");
    class_addcodemethod(d,
                        as_method(answer_null<xmltree_document_createprocessinginstruction, E,
                                              t_symbol *, t_symbol *>),
                        "createprocessinginstruction");
    class_addcodemethod(d, as_method(xmltree_document_getelementsbytagname),
                        "getelementsbytagname");
    class_addcodemethod(d, as_method(answer_null<xmltree_document_print, E>), "print");
    class_addcodemethod(d, as_method(answer_word<xmltree_document_parse, E, const char *,
                                         t_ptr_size>),
                        "readbuffer");
    // read and write are registered with ZOL_ARG_GIMME, so they receive the selector, an atom
    // count and the atoms, and work out their optional arguments themselves. The final 0 ends the
    // argument type list.
    class_addmethod(d, as_method(answer_word<xmltree_document_read, E, t_symbol *, t_atom_long,
                                     t_atom *>),
                    "read", ZOL_ARG_GIMME, 0);
    class_addmethod(d, as_method(answer_word<xmltree_document_write, E, t_symbol *, t_atom_long,
                                     t_atom *>),
                    "write", ZOL_ARG_GIMME, 0);
    // Reading takes the symbol from the field. Writing goes through filename_set, which turns a
    // missing name into the empty symbol.
    class_addattr(d, attr_offset_new("filename", gensym("symbol"), 0, nullptr,
                                     as_method(filename_set),
                                     static_cast<int32_t>(offsetof(t_xmltree_node, filename))));
}

/* Allocates a node of class c and gives it the type; null before xmltree_init. */
t_xmltree_node *alloc_node(t_class *c, t_symbol *type)
{
    // The class is null when xmltree_init could not create the full set, so the constructors
    // return null in that case as well as when the allocation fails.
    if (!c) return nullptr;
    auto *x = static_cast<t_xmltree_node *>(object_alloc(c));
    if (!x) return nullptr;
    // Character nodes take the longer route, which also clears data and length. For other types
    // those two fields are not set here.
    if (xmltree_ischarnode(type)) {
        xmltree_charnode_new(x, type);
    } else {
        xmltree_node_new(x, type);
    }
    return x;
}

}  // namespace

// Does its work once and returns at once on later calls, so any entry point may call it first. If
// one class cannot be created, nothing is stored in classes: constructors then return null, and
// the next call starts the setup again.
void xmltree_init(void) noexcept
{
    if (classes.document) return;
    // Filled by position, so the order must follow the members of xmltree_symbols. This comes
    // before the class record is set, because each constructor reads both.
    xmltree_sym = {gensym(""),     gensym("document"), gensym("element"), gensym("attribute"),
                   gensym("text"), gensym("comment"),  gensym("cdata"),   gensym("utf-8")};
    t_class *element = xmltree_make_class("xmltree_element", as_method(xmltree_element_new),
                                  as_method(xmltree_element_free));
    t_class *attribute = xmltree_make_class("xmltree_attribute", as_method(xmltree_attribute_new),
                                    as_method(xmltree_attribute_free));
    t_class *text = xmltree_make_class("xmltree_text", as_method(xmltree_text_new),
                               as_method(xmltree_text_free));
    t_class *comment = xmltree_make_class("xmltree_comment", as_method(xmltree_comment_new),
                                  as_method(xmltree_comment_free));
    t_class *cdata = xmltree_make_class("xmltree_cdata", as_method(xmltree_cdata_new),
                                as_method(xmltree_cdata_free));
    t_class *document = xmltree_make_class("xmltree_document", as_method(xmltree_document_new),
                                   as_method(xmltree_node_free));
    // No class gets attributes or is registered unless all six exist.
    if (!element || !attribute || !text || !comment || !cdata || !document) return;
    // Text, comment and cdata take the character interface, which adds the node interface itself.
    // Listing them in both loops would add the node attributes and messages twice.
    for (t_class *c : {element, attribute, document}) xmltree_node_addinterface(c);
    for (t_class *c : {text, comment, cdata}) xmltree_charnode_addinterface(c);
    add_element_messages(element);
    add_name(attribute, "name");
    // The one field published through add_field as writable, so a new value is stored directly
    // without a setter.
    add_field(attribute, "specified", "atom_long", offsetof(t_xmltree_node, specified), true);
    class_addcodemethod(text, as_method(answer_word<xmltree_text_splittext, t_xmltree_node *,
                                            t_atom_long>),
                        "splittext");
    class_addcodemethod(cdata, as_method(answer_word<xmltree_cdata_splittext, t_xmltree_node *,
                                             t_atom_long>),
                        "splittext");
    add_document_messages(document);
    // Registration comes after the attributes and messages are in place, so a class is complete by
    // the time it can be found by name.
    for (t_class *c : {element, attribute, text, comment, cdata, document})
        class_register(gensym("nobox"), c);
    // Stored last, because a non-null document member makes later calls return early: it must not
    // be set before the rest is ready.
    classes = {document, element, attribute, text, comment, cdata};
}

t_zol_err xmltree_node_addinterface(t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    add_node_attributes(c);
    add_node_messages(c);
    return ZOL_ERR_NONE;
}

// The node interface goes on first, and its only failure is a null class. Past that check c is
// therefore valid for the character messages.
t_zol_err xmltree_charnode_addinterface(t_class *c) noexcept
{
    if (xmltree_node_addinterface(c) != ZOL_ERR_NONE) return ZOL_ERR_INVALID_PTR;
    add_charnode_messages(c);
    return ZOL_ERR_NONE;
}

// Resets the common fields without freeing what they held, so it is meant for a freshly allocated
// node; on a node in use, its value and links would be lost. It leaves specified, data, length and
// the document fields alone: the constructors of the classes that use them set those.
void xmltree_node_new(t_xmltree_node *x, t_symbol *type) noexcept
{
    if (!x) return;
    xmltree_init();
    x->nodename = xmltree_sym.empty;
    // A null type becomes the empty symbol, so name and type both start as real symbols rather
    // than null.
    x->nodetype = type ? type : xmltree_sym.empty;
    x->atoms = nullptr;
    x->natoms = 0;
    x->string = nullptr;
    x->valuekind = XMLTREE_VALUE_NONE;
    x->parentnode = x->firstchild = x->lastchild = nullptr;
    x->previoussibling = x->nextsibling = x->ownerdocument = nullptr;
    x->childnodes = x->attributes = nullptr;
}

void xmltree_charnode_new(t_xmltree_charnode *x, t_symbol *type) noexcept
{
    if (!x) return;
    xmltree_node_new(x, type);
    // Must follow xmltree_node_new, which sets the name to the empty symbol. A text node ends up
    // with the name "text". Copying nodetype rather than the parameter means a null type gives an
    // empty name, not a null one.
    x->nodename = x->nodetype;
    x->length = 0;
    x->data = nullptr;
}

// Releases the character data first, then leaves the rest to the common node cleanup. data and
// length are cleared in between, so that cleanup sees no pointer to freed memory.
void xmltree_charnode_free(t_xmltree_charnode *x) noexcept
{
    if (!x) return;
    sysmem_freeptr(x->data);
    x->data = nullptr;
    x->length = 0;
    xmltree_node_free(x);
}

t_xmltree_element *xmltree_element_new(void) noexcept
{
    // Needed although xmltree_node_new also calls it: classes.element and xmltree_sym.element are
    // read as arguments before alloc_node starts. Without this line the first call would pass two
    // nulls and get no node. The other constructors do the same.
    xmltree_init();
    return alloc_node(classes.element, xmltree_sym.element);
}

t_xmltree_attribute *xmltree_attribute_new(void) noexcept
{
    xmltree_init();
    t_xmltree_node *x = alloc_node(classes.attribute, xmltree_sym.attribute);
    // Set here because xmltree_node_new does not touch this field.
    if (x) x->specified = 0;
    return x;
}

t_xmltree_charnode *xmltree_text_new(void) noexcept
{
    xmltree_init();
    return alloc_node(classes.text, xmltree_sym.text);
}

t_xmltree_charnode *xmltree_comment_new(void) noexcept
{
    xmltree_init();
    return alloc_node(classes.comment, xmltree_sym.comment);
}

t_xmltree_charnode *xmltree_cdata_new(void) noexcept
{
    xmltree_init();
    return alloc_node(classes.cdata, xmltree_sym.cdata);
}

// Registered as the destructor of the element class. An element adds no cleanup of its own, so the
// common node cleanup does the work.
void xmltree_element_free(t_xmltree_element *x) noexcept
{
    xmltree_node_free(x);
}

void xmltree_attribute_free(t_xmltree_attribute *x) noexcept
{
    xmltree_node_free(x);
}

// Text, comment and cdata nodes own a data buffer, so their destructors go through
// xmltree_charnode_free. Calling xmltree_node_free directly would skip the release of data done
// there.
void xmltree_text_free(t_xmltree_charnode *x) noexcept
{
    xmltree_charnode_free(x);
}

void xmltree_comment_free(t_xmltree_charnode *x) noexcept
{
    xmltree_charnode_free(x);
}

void xmltree_cdata_free(t_xmltree_charnode *x) noexcept
{
    xmltree_charnode_free(x);
}

// Picks the constructor by comparing symbol pointers, which works because gensym returns the same
// pointer for the same name. An unknown type gives null. The new node only records its owner: it
// has no parent and is in no child list yet.
t_xmltree_node *xmltree_node_make(t_symbol *type, t_xmltree_node *owner) noexcept
{
    // Before the setup the symbols in the table are null, so a null type would match element.
    // Afterwards a null type matches none of them and the result is null.
    xmltree_init();
    t_xmltree_node *x = type == xmltree_sym.element     ? xmltree_element_new()
                        : type == xmltree_sym.text      ? xmltree_text_new()
                        : type == xmltree_sym.attribute ? xmltree_attribute_new()
                        : type == xmltree_sym.comment   ? xmltree_comment_new()
                        : type == xmltree_sym.cdata     ? xmltree_cdata_new()
                        : type == xmltree_sym.document  ? xmltree_document_new()
                                                        : nullptr;
    if (x) x->ownerdocument = owner;
    return x;
}

// Adds the document fields to the common ones. Symbol fields start as the empty symbol instead of
// null, and the encoding starts as utf-8. ownerdocument stays null unless the document was made by
// xmltree_node_make with an owner.
t_xmltree_document *xmltree_document_new(void) noexcept
{
    xmltree_init();
    t_xmltree_node *x = alloc_node(classes.document, xmltree_sym.document);
    if (!x) return nullptr;
    x->filename = xmltree_sym.empty;
    x->path = 0;
    x->current = nullptr;
    x->depth = 0;
    x->header = 0;
    x->encoding = xmltree_sym.utf8;
    x->pi = 0;
    x->pitarget = x->pidata = xmltree_sym.empty;
    return x;
}

// Entry point for callers that hold a document; null is ignored. object_free in turn runs the
// destructor registered for the class, which is xmltree_node_free. This function must not be
// registered in its place, as it would then call object_free on an object already being freed.
void xmltree_document_free(t_xmltree_document *x) noexcept
{
    if (x) object_free(x);
}

t_zol_err xmltree_document_filename(t_xmltree_document *x, t_symbol *, t_atom_long ac,
                                    t_atom *av) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    // No atoms, or a null list, clears the name: the field then holds the empty symbol, so readers
    // of filename do not meet a null. Only the first atom counts.
    t_symbol *name = ac > 0 && av ? atom_getsym(av) : nullptr;
    x->filename = name ? name : xmltree_sym.empty;
    return ZOL_ERR_NONE;
}

t_xmltree_node *xmltree_node_clonenode(t_xmltree_node *) noexcept
{
    return nullptr;
}

t_zol_err xmltree_text_splittext(t_xmltree_charnode *, t_atom_long) noexcept
{
    return ZOL_ERR_NONE;
}

t_zol_err xmltree_cdata_splittext(t_xmltree_charnode *, t_atom_long) noexcept
{
    return ZOL_ERR_NONE;
}
