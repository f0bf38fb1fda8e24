// SPDX-License-Identifier: GPL-3.0-or-later
/* The XML node classes: node fields read as attributes (links read-only), the value and the
   document's file name through their attribute accessors, constructors and free methods of
   each class, the node interface on a class of one's own, and the messages that sort children,
   refuse to clone or split, and remove attribute nodes. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/xml/xmltree_internal.h"
#include "zol_attr.h"

namespace {
namespace xmltree_class_test {

namespace {

// Builds small trees, by parsing text or through constructors, and checks that the attribute and
// message interface agrees with the direct node functions. Names are compared as symbols: gensym
// hands back one pointer per spelling, so EXPECT_EQ on pointers is a comparison of names. Nodes
// linked into a tree are left to their owner, while nodes that were created but never attached are
// freed by the test itself. The two classes registered near the end stay in file-level pointers,
// because their constructors need them to allocate.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Frees the document in the destructor, so a failed ASSERT that returns early does not leak it.
// Node pointers taken from the tree must not be used after the Doc goes out of scope.
struct Doc {
    t_xmltree_document *x = xmltree_document_new();
    ~Doc() { xmltree_document_free(x); }
    t_zol_err parse(const std::string &text)
    {
        return xmltree_document_parse(x, text.data(), text.size());
    }
};

// Follows the sibling links instead of the child list, so the result shows the order that the
// links give.
std::vector<t_symbol *> child_names(t_xmltree_node *n)
{
    std::vector<t_symbol *> out;
    for (t_xmltree_node *c = xmltree_node_getfirstchild(n); c; c = xmltree_node_getnextsibling(c))
        out.push_back(xmltree_node_getnodename(c));
    return out;
}

// Message arguments and results travel as pointer-sized values, so integers are cast both to pass
// an offset and to compare an answer such as -1.
void *arg(t_atom_long v)
{
    return reinterpret_cast<void *>(v);
}

}  // namespace

TEST(XmlTreeClass, FieldsReadAsAttributes)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<a k=\"v\"><b/>hello<c/></a>"));
    t_xmltree_node *a = xmltree_node_getfirstchild(doc.x);
    t_xmltree_node *b = xmltree_node_getfirstchild(a);
    // The children of a are b, the text "hello" and c, in that order, so t has a neighbour on both
    // sides.
    t_xmltree_node *t = xmltree_node_getnextsibling(b);
    t_xmltree_node *c = xmltree_node_getlastchild(a);
    t_xmltree_node *k = xmltree_element_getattributenode(a, sym("k"));
    // The pointers are void * because the expected values include the child and attribute lists as
    // well as nodes.
    struct Link {
        void *node;
        const char *name;
        void *expected;
    } links[] = {
        {a, "parentnode", doc.x},       {a, "firstchild", b},
        {a, "lastchild", c},            {t, "previoussibling", b},
        {t, "nextsibling", c},          {t, "ownerdocument", doc.x},
        {a, "childnodes", xmltree_node_getchildnodes(a)},
        {a, "attributes", xmltree_node_getattributes(a)},
        {b, "firstchild", nullptr},     {k, "parentnode", a},
    };
    for (const Link &l : links) {
        EXPECT_EQ(l.expected, object_attr_getobj(l.node, sym(l.name))) << l.name;
    }
    struct Name {
        void *node;
        const char *attribute;
        const char *expected;
    } names[] = {
        {a, "nodename", "a"},      {a, "tagname", "a"},        {a, "nodetype", "element"},
        {t, "nodename", "text"},   {t, "nodetype", "text"},    {k, "name", "k"},
        {k, "nodetype", "attribute"}, {doc.x, "nodename", ""}, {doc.x, "nodetype", "document"},
    };
    for (const Name &n : names) {
        EXPECT_EQ(sym(n.expected), object_attr_getsym(n.node, sym(n.attribute)))
            << n.attribute << " of " << n.expected;
    }
    EXPECT_EQ(5, object_attr_getlong(t, sym("length")));
    // An attribute that came from parsed text counts as specified; one made by
    // xmltree_document_createattribute, below, does not.
    EXPECT_EQ(1, object_attr_getlong(k, sym("specified")));
    t_xmltree_node *made = xmltree_document_createattribute(doc.x, sym("m"));
    EXPECT_EQ(0, object_attr_getlong(made, sym("specified")));
    // made was never attached to an element, so freeing doc would not reach it.
    object_free(made);
    // Each class answers only its own extra attributes.
    EXPECT_EQ(nullptr, object_attr_get(a, sym("length")));
    EXPECT_EQ(nullptr, object_attr_get(t, sym("tagname")));
    EXPECT_EQ(nullptr, object_attr_get(a, sym("filename")));
}

TEST(XmlTreeClass, LinksAndLengthAreReadOnly)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<a><b/>text</a>"));
    t_xmltree_node *a = xmltree_node_getfirstchild(doc.x);
    t_xmltree_node *b = xmltree_node_getfirstchild(a);
    t_xmltree_node *t = xmltree_node_getlastchild(a);
    for (const char *name : {"parentnode", "childnodes", "firstchild", "lastchild",
                             "previoussibling", "nextsibling", "attributes", "ownerdocument"}) {
        // The value offered is a real node, so the refusal is about the attribute and not about a
        // bad pointer. The checks after the loop make sure that b's links did not change despite
        // the error.
        EXPECT_NE(ZOL_ERR_NONE, object_attr_setobj(b, sym(name), a)) << name;
    }
    EXPECT_EQ(a, xmltree_node_getparentnode(b));
    EXPECT_EQ(t, xmltree_node_getnextsibling(b));
    // A node without children has no list at all, so callers must expect null here and not an
    // empty list.
    EXPECT_EQ(nullptr, xmltree_node_getchildnodes(b));
    EXPECT_EQ(0, object_attr_usercanset(b, sym("firstchild")));
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setlong(t, sym("length"), 100));
    EXPECT_EQ(4, xmltree_charnode_getlength(t));
    // The name is the node's own to change.
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(b, sym("tagname"), sym("renamed")));
    EXPECT_EQ(sym("renamed"), xmltree_node_getnodename(b));
    // ... but only to a name: the writer prints it.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setlong(b, sym("nodename"), 5));
    // An empty value is refused too, so a name cannot be cleared this way; the document's
    // filename, in contrast, accepts a count of 0 and becomes empty.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(b, sym("tagname"), 0, nullptr));
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setlong(b, sym("nodetype"), 5));
    EXPECT_EQ(sym("renamed"), xmltree_node_getnodename(b));
    EXPECT_EQ(sym("element"), xmltree_node_getnodetype(b));
}

TEST(XmlTreeClass, NodeValueAndFileNameAttributes)
{
    Doc doc;
    t_xmltree_node *e = xmltree_document_createelement(doc.x, sym("e"));
    t_atom in[3];
    atom_setlong(&in[0], 7);
    atom_setfloat(&in[1], 0.5);
    atom_setsym(&in[2], sym("z"));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(e, sym("nodevalue"), 3, in));
    // The value holds three atoms, and the long getter answers from the first one, 7.
    EXPECT_EQ(7, xmltree_node_getnodevalue_long(e));
    // The string is split at the spaces and each piece gets its own type: 4 becomes a long, five a
    // symbol and 6.25 a float.
    xmltree_node_setnodevalasstring(e, "4 five 6.25");
    int32_t ac = 0;
    // With a count of 0 and a null pointer going in, the getter allocates the atoms, and the
    // caller has to free them with sysmem_freeptr.
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(e, sym("nodevalue"), &ac, &av));
    ASSERT_EQ(3, ac);
    EXPECT_EQ(4, atom_getlong(&av[0]));
    EXPECT_EQ(sym("five"), atom_getsym(&av[1]));
    EXPECT_DOUBLE_EQ(6.25, atom_getfloat(&av[2]));
    sysmem_freeptr(av);
    object_free(e);

    EXPECT_EQ(sym(""), object_attr_getsym(doc.x, sym("filename")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(doc.x, sym("filename"), sym("a.xml")));
    EXPECT_EQ(sym("a.xml"), object_attr_getsym(doc.x, sym("filename")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(doc.x, sym("filename"), 0, nullptr));
    EXPECT_EQ(sym(""), object_attr_getsym(doc.x, sym("filename")));
    t_atom number;
    atom_setlong(&number, 3);
    // Calls the method directly with an atom that is not a symbol: the number must not be turned
    // into a file name, so the name stays empty.
    xmltree_document_filename(doc.x, nullptr, 1, &number);
    EXPECT_EQ(sym(""), object_attr_getsym(doc.x, sym("filename")));
}

TEST(XmlTreeClass, ConstructorsMakeEmptyUnlinkedNodes)
{
    struct Case {
        t_xmltree_node *(*make)();
        const char *classname;
        const char *type;
        const char *name;
    } cases[] = {
        {xmltree_element_new, "xmltree_element", "element", ""},
        {xmltree_attribute_new, "xmltree_attribute", "attribute", ""},
        {xmltree_text_new, "xmltree_text", "text", "text"},
        {xmltree_comment_new, "xmltree_comment", "comment", "comment"},
        {xmltree_cdata_new, "xmltree_cdata", "cdata", "cdata"},
        {xmltree_document_new, "xmltree_document", "document", ""},
    };
    for (const Case &c : cases) {
        // The first pass calls the C constructor and the second creates the object by class name,
        // so both routes must give the same starting state.
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(std::string(c.classname) + (way ? " by name" : ""));
            auto *n = static_cast<t_xmltree_node *>(
                way ? object_new(sym("nobox"), sym(c.classname)) : c.make());
            ASSERT_NE(nullptr, n);
            EXPECT_EQ(sym(c.classname), object_classname(n));
            EXPECT_EQ(sym(c.type), xmltree_node_getnodetype(n));
            EXPECT_EQ(sym(c.name), xmltree_node_getnodename(n));
            EXPECT_EQ(nullptr, xmltree_node_getparentnode(n));
            // This holds for the document class as well: a new document does not name itself as
            // its owner.
            EXPECT_EQ(nullptr, xmltree_node_getownerdocument(n));
            EXPECT_EQ(0, xmltree_node_haschildnodes(n));
            object_free(n);
        }
    }
    // A character node's data goes with it (the sanitizer sees a leak otherwise).
    t_xmltree_node *t = xmltree_text_new();
    xmltree_charnode_appenddata(t, "abc");
    EXPECT_EQ(3, xmltree_charnode_getlength(t));
    object_free(t);
}

namespace {

// Kept for the life of the process, so that running a test again in the same process reuses the
// class instead of registering its name twice.
t_class *own_class = nullptr;
t_class *own_charclass = nullptr;

// Allocates from own_class, which must be registered first, and then lets xmltree_node_new set up
// the node part; the symbol passed becomes the node type.
void *own_new()
{
    auto *x = static_cast<t_xmltree_node *>(object_alloc(own_class));
    xmltree_node_new(x, gensym("element"));
    return x;
}

// Does the same for a character node, through xmltree_charnode_new. The "text" given here is also
// what the node later answers as its name.
void *own_charnew()
{
    auto *x = static_cast<t_xmltree_node *>(object_alloc(own_charclass));
    xmltree_charnode_new(x, gensym("text"));
    return x;
}

}  // namespace

TEST(XmlTreeClass, InterfaceOnAClassOfOnesOwn)
{
    if (!own_class) {
        // The instance size is that of t_xmltree_node because the node functions work on the
        // object as one. Using xmltree_node_free as the free method is what lets object_free
        // release the children.
        own_class = class_new("xmltree_test_own", reinterpret_cast<method>(own_new),
                              reinterpret_cast<method>(xmltree_node_free),
                              sizeof(t_xmltree_node), nullptr, 0);
        ASSERT_EQ(ZOL_ERR_NONE, xmltree_node_addinterface(own_class));
    }
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, xmltree_node_addinterface(nullptr));
    auto *x = static_cast<t_xmltree_node *>(own_new());
    t_xmltree_node *child = xmltree_text_new();
    // A null answer is the method's 0, meaning success. From here on child belongs to x and must
    // not be freed separately.
    EXPECT_EQ(nullptr, object_method(x, sym("appendchild"), child));
    EXPECT_EQ(x, object_attr_getobj(child, sym("parentnode")));
    EXPECT_EQ(child, object_attr_getobj(x, sym("firstchild")));
    EXPECT_EQ(sym("element"), object_attr_getsym(x, sym("nodetype")));
    object_free(x);  // frees the child with it

    if (!own_charclass) {
        own_charclass = class_new("xmltree_test_owntext", reinterpret_cast<method>(own_charnew),
                                  reinterpret_cast<method>(xmltree_charnode_free),
                                  sizeof(t_xmltree_node), nullptr, 0);
        ASSERT_EQ(ZOL_ERR_NONE, xmltree_charnode_addinterface(own_charclass));
    }
    auto *t = static_cast<t_xmltree_node *>(own_charnew());
    EXPECT_EQ(sym("text"), xmltree_node_getnodename(t));
    object_method(t, sym("appenddata"), const_cast<char *>("four"));
    EXPECT_EQ(4, object_attr_getlong(t, sym("length")));
    EXPECT_EQ(nullptr, object_attr_getobj(t, sym("parentnode")));
    object_free(t);
}

TEST(XmlTreeClass, SortChildNodesRelinksTheSiblings)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<r><d/><b/><a/><c/></r>"));
    t_xmltree_node *r = xmltree_node_getfirstchild(doc.x);
    // Answers nonzero when a may stand before b, equal names included, rather than a negative,
    // zero or positive order. It captures nothing, so it converts to the plain function pointer
    // the message takes.
    t_cmpfn by_name = [](void *a, void *b) -> int32_t {
        return std::string(xmltree_node_getnodename(static_cast<t_xmltree_node *>(a))->s_name) <=
               xmltree_node_getnodename(static_cast<t_xmltree_node *>(b))->s_name;
    };
    EXPECT_EQ(nullptr, object_method(r, sym("sortchildnodes"), reinterpret_cast<void *>(by_name)));
    EXPECT_EQ((std::vector<t_symbol *>{sym("a"), sym("b"), sym("c"), sym("d")}), child_names(r));
    // The links agree with the list both ways.
    std::vector<t_xmltree_node *> forward;
    for (t_xmltree_node *c = xmltree_node_getfirstchild(r); c; c = xmltree_node_getnextsibling(c))
        forward.push_back(c);
    std::vector<t_xmltree_node *> backward;
    for (t_xmltree_node *c = xmltree_node_getlastchild(r); c;
         c = xmltree_node_getprevioussibling(c))
        backward.insert(backward.begin(), c);
    EXPECT_EQ(forward, backward);
    // The sort has to keep two structures in step, the sibling links and the child list, so each
    // position is compared in both.
    for (size_t i = 0; i < forward.size(); ++i)
        EXPECT_EQ(forward[i], linklist_getindex(xmltree_node_getchildnodes(r), t_atom_long(i)));
    t_xmltree_node *leaf = xmltree_node_getfirstchild(r);
    // A node with no children has nothing to sort and answers -1, not 0.
    EXPECT_EQ(arg(-1),
              object_method(leaf, sym("sortchildnodes"), reinterpret_cast<void *>(by_name)));
}

TEST(XmlTreeClass, CloneAndSplitDoNothing)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<r>abcdef<![CDATA[xyz]]><!--c--></r>"));
    t_xmltree_node *r = xmltree_node_getfirstchild(doc.x);
    t_xmltree_node *text = xmltree_node_getfirstchild(r);
    t_xmltree_node *cdata = xmltree_node_getnextsibling(text);
    t_xmltree_node *comment = xmltree_node_getlastchild(r);
    EXPECT_EQ(nullptr, object_method(r, sym("clonenode")));
    EXPECT_EQ(nullptr, xmltree_node_clonenode(text));
    // An offset of 2 would cut "abcdef" into "ab" and "cdef"; the data and the child count below
    // show that no cut took place.
    for (t_xmltree_node *n : {text, cdata})
        EXPECT_EQ(nullptr, object_method(n, sym("splittext"), arg(2)));
    EXPECT_EQ(std::string("abcdef"), xmltree_charnode_getdata(text));
    EXPECT_EQ(std::string("xyz"), xmltree_charnode_getdata(cdata));
    EXPECT_EQ(3u, child_names(r).size());
    // The message exists on text nodes even though it does nothing, while a comment node does not
    // have it at all.
    EXPECT_NE(nullptr, zgetfn(reinterpret_cast<t_object *>(text), sym("splittext")));
    EXPECT_EQ(nullptr, zgetfn(reinterpret_cast<t_object *>(comment), sym("splittext")));
}

TEST(XmlTreeClass, RemoveAttributeNodeByItsName)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<e x=\"1\" y=\"2\"/>"));
    t_xmltree_node *e = xmltree_node_getfirstchild(doc.x);
    // Another node of the same name removes the element's own.
    t_xmltree_node *stranger = xmltree_document_createattribute(doc.x, sym("x"));
    // Matching goes by name and not by pointer: stranger is not in e's list, yet e's own x is the
    // node that goes, leaving only y.
    EXPECT_EQ(nullptr, object_method(e, sym("removeattributenode"), stranger));
    EXPECT_EQ(nullptr, xmltree_element_getattributenode(e, sym("x")));
    EXPECT_EQ(1, linklist_getsize(xmltree_node_getattributes(e)));
    EXPECT_EQ(0, xmltree_element_removeattributenode(e, stranger));  // none left: nothing
    // A null node is an error, -1, whereas a name that is not present answers 0 just as a removal
    // does.
    EXPECT_EQ(-1, xmltree_element_removeattributenode(e, nullptr));
    // stranger was only used for its name and never joined the element, so it is still the test's
    // to free. The test does not free own, which did belong to the element.
    object_free(stranger);
    t_xmltree_node *own = xmltree_element_getattributenode(e, sym("y"));
    EXPECT_EQ(0, xmltree_element_removeattributenode(e, own));
    EXPECT_EQ(0, linklist_getsize(xmltree_node_getattributes(e)));
}

TEST(XmlTreeClass, NameMatchFunctionsFindInLists)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<e a=\"1\" b=\"2\" c=\"3\"><x/><y/></e>"));
    t_xmltree_node *e = xmltree_node_getfirstchild(doc.x);
    void *found = nullptr;
    // linklist_findfirst hands each item and the symbol to the match function and answers the
    // index of the first match: b is second among a, b and c, hence 1.
    EXPECT_EQ(1, linklist_findfirst(xmltree_node_getattributes(e), &found,
                                    reinterpret_cast<t_cmpfn>(xmltree_attr_symcompare),
                                    sym("b")));
    EXPECT_EQ(xmltree_element_getattributenode(e, sym("b")), found);
    EXPECT_EQ(1, linklist_findfirst(xmltree_node_getchildnodes(e), &found,
                                    reinterpret_cast<t_cmpfn>(xmltree_element_symcompare),
                                    sym("y")));
    EXPECT_EQ(xmltree_node_getlastchild(e), found);
    // A null on either side counts as no match, so the functions answer 0 without needing both a
    // node and a name.
    EXPECT_EQ(0, xmltree_element_symcompare(e, nullptr));
    EXPECT_EQ(0, xmltree_attr_symcompare(nullptr, sym("a")));
}

}  // namespace xmltree_class_test
}  // namespace
