// SPDX-License-Identifier: GPL-3.0-or-later
/* The XML tree: reading and writing documents (declaration, escapes, text layout, encodings),
   character data kept whole, tree edits and their sibling links, values as atoms or strings,
   character-data operations, attributes and parse errors with their line. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "zol_xmltree.h"

namespace {
namespace xmltree_test {

namespace {

// Names are compared as pointers throughout these tests, which works because gensym gives the same
// t_symbol for equal text.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Owns one document for the length of a test and frees it on every way out, a failed ASSERT
// included. Pass it by reference: a copy would free x twice. Nodes that a test creates but does
// not attach are freed separately with object_free.
struct Doc {
    t_xmltree_document *x = xmltree_document_new();
    ~Doc() { xmltree_document_free(x); }
    // The size is passed along with the pointer. A second call on the same document adds to what
    // is there instead of starting over, which CollectByTagNameAppendsDirectChildren relies on.
    t_zol_err parse(const std::string &text) { return xmltree_document_parse(x, text.data(), text.size()); }
    std::string write() const
    {
        // The handle starts empty and the writer sizes it, so the caller needs no guess at the
        // output length.
        t_handle h = sysmem_newhandle(0);
        EXPECT_EQ(0, xmltree_document_writetext(x, h));
        // The handle's size counts a closing NUL, which the -1 drops: "<r />\n" is 6 characters in
        // a handle of 7.
        std::string out(*h, sysmem_handlesize(h) - 1);
        sysmem_freehandle(h);
        return out;
    }
};

// Takes the length from the node instead of searching for a NUL, and turns null data into an empty
// string so that results can be compared directly.
std::string data(t_xmltree_node *n)
{
    const char *d = xmltree_charnode_getdata(n);
    return d ? std::string(d, size_t(xmltree_charnode_getlength(n))) : std::string();
}

std::string value_text(t_xmltree_node *n)
{
    t_atom_long length = 0;
    char *text = nullptr;
    // The getter hands over a buffer that the caller must free. The check is an EXPECT because
    // gtest's ASSERT macros can only be used in functions returning void.
    EXPECT_EQ(0, xmltree_node_getnodevalasstring(n, &length, &text));
    std::string out = text ? text : "";
    sysmem_freeptr(text);
    return out;
}

// Takes a snapshot by walking from the first child along the next-sibling links, so comparing the
// result also checks those links. It works on the document itself too, which yields the top-level
// nodes.
std::vector<t_xmltree_node *> children(t_xmltree_node *n)
{
    std::vector<t_xmltree_node *> out;
    for (t_xmltree_node *c = xmltree_node_getfirstchild(n); c; c = xmltree_node_getnextsibling(c))
        out.push_back(c);
    return out;
}

}  // namespace

TEST(XmlTree, SampleDocumentReadsAndWritesBack)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<a x=\"1\"><b/>text &amp; more</a>"));
    std::vector<t_xmltree_node *> top = children(doc.x);
    // The size checks here and below are ASSERTs, since the indexing after them would run out of
    // range on a short list.
    ASSERT_EQ(1u, top.size());
    t_xmltree_node *a = top[0];
    EXPECT_EQ(sym("a"), xmltree_node_getnodename(a));
    EXPECT_EQ(sym("element"), xmltree_node_getnodetype(a));
    EXPECT_EQ(doc.x, xmltree_node_getownerdocument(a));
    t_xmltree_node *x = xmltree_element_getattributenode(a, sym("x"));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("1", value_text(x));
    std::vector<t_xmltree_node *> kids = children(a);
    ASSERT_EQ(2u, kids.size());
    EXPECT_EQ(sym("b"), xmltree_node_getnodename(kids[0]));
    EXPECT_EQ(sym("text"), xmltree_node_getnodetype(kids[1]));
    // The entity is resolved and does not split the text: "text ", "&" and " more" end up in one
    // node.
    EXPECT_EQ("text & more", data(kids[1]));
    // The writer sets its own layout: each child goes on its own line behind one tab per level, an
    // empty element gets a space before the slash, and "&" is escaped again.
    EXPECT_EQ("<a x=\"1\">\n\t<b />\n\ttext &amp; more\n</a>\n", doc.write());
}

// Only the lower-case spelling counts as a header here. With "utf-8" the declaration is written
// back, with standalone="yes" added and a blank line after it; with "UTF-8" the document still
// parses but has no header and is written without one.
TEST(XmlTree, DeclarationEncodingNamesCompareExactly)
{
    struct Case {
        const char *declared;
        int32_t header;
        const char *written;
    } cases[] = {
        {"utf-8", 1, "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n\n<r />\n"},
        {"UTF-8", 0, "<r />\n"},
    };
    // Each case gets a new document, so the header state of one cannot leak into the next.
    for (const Case &c : cases) {
        Doc doc;
        ASSERT_EQ(0, doc.parse(std::string("<?xml version=\"1.0\" encoding=\"") + c.declared +
                               "\"?><r/>"));
        EXPECT_EQ(c.header, xmltree_document_hasheader(doc.x)) << c.declared;
        EXPECT_EQ(c.written, doc.write()) << c.declared;
    }
}

TEST(XmlTree, Latin1ConvertsBothWays)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r>caf\xe9</r>"));
    EXPECT_EQ(sym("iso-8859-1"), xmltree_document_getencoding(doc.x));
    // Character data is held as UTF-8 whatever the source encoding: the single byte E9 becomes the
    // pair C3 A9.
    EXPECT_EQ("caf\xc3\xa9", data(children(children(doc.x)[0])[0]));
    std::string out = doc.write();
    // Writing converts back to the document's encoding, so the single byte E9 returns. Searching
    // for the element alone leaves the declaration's exact text out of this check.
    EXPECT_NE(std::string::npos, out.find("<r>\n\tcaf\xe9\n</r>\n")) << out;
    // Characters the encoding cannot hold become references.
    xmltree_node_appendchild(children(doc.x)[0],
                             xmltree_document_createtextnode(doc.x, "\xe2\x82\xac"));
    // The bytes E2 82 AC carry 2, 2 and 44, so the code point is 2 * 4096 + 2 * 64 + 44 = 8364,
    // which is the decimal number in the reference.
    EXPECT_NE(std::string::npos, doc.write().find("&#8364;"));
}

TEST(XmlTree, CharacterDataPiecesMergeAndLongTextStaysWhole)
{
    Doc doc;
    std::string longtext(10000, 'x');
    // One odd character in the middle makes misplaced pieces visible; in a run of equal letters a
    // wrong order would go unnoticed.
    longtext[5000] = 'y';
    ASSERT_EQ(0, doc.parse("<r>one &amp; two<![CDATA[c]]>" + longtext + "</r>"));
    std::vector<t_xmltree_node *> kids = children(children(doc.x)[0]);
    // The CDATA section is a node of its own and ends the text before it, so the long text starts
    // a new node instead of joining "one & two".
    ASSERT_EQ(3u, kids.size());
    EXPECT_EQ("one & two", data(kids[0]));
    EXPECT_EQ(sym("cdata"), xmltree_node_getnodetype(kids[1]));
    EXPECT_EQ("c", data(kids[1]));
    EXPECT_EQ(longtext, data(kids[2]));
}

TEST(XmlTree, WriterTrimsSplitsAndEscapesText)
{
    Doc doc;
    t_xmltree_node *r = xmltree_document_createelement(doc.x, sym("r"));
    xmltree_node_appendchild(doc.x, r);
    // A text node of nothing but white space leaves no line in the output.
    xmltree_node_appendchild(r, xmltree_document_createtextnode(doc.x, "  \n  "));
    // Each line of the text is trimmed and written on its own indented line, and the empty ones
    // vanish, so this node gives exactly two lines. "<" and the double quote are escaped, the
    // apostrophe is not.
    xmltree_node_appendchild(r, xmltree_document_createtextnode(doc.x,
                                                                "\n  a < b  \r\n\n  it's \"q\" \t"));
    // Comments and CDATA sections are written as they stand: "<" and "&" stay unescaped in both,
    // unlike in the text node above.
    xmltree_node_appendchild(r, xmltree_document_createcomment(doc.x, " a<b "));
    xmltree_node_appendchild(r, xmltree_document_createcdatasection(doc.x, "x&y"));
    // Makes the attribute with no atoms first; the next line then sets its value as one string, so
    // the special characters reach the writer together.
    xmltree_element_setattribute(r, sym("v"), 0, nullptr);
    xmltree_node_setnodevalasstring(xmltree_element_getattributenode(r, sym("v")), "a&\"b'");
    // The test never appends this node, yet it appears in the output, and ahead of <r> although it
    // was created last.
    xmltree_document_createprocessinginstruction(doc.x, sym("app"), sym("go"));
    EXPECT_EQ("<?app go?>\n\n<r v=\"a&amp;&quot;b'\">\n\ta &lt; b\n\tit's &quot;q&quot;\n"
              "\t<!-- a<b -->\n\t<![CDATA[x&y]]>\n</r>\n",
              doc.write());
}

TEST(XmlTree, Escape)
{
    // The length works both ways: it goes in as the input's 9 characters and comes back as the 24
    // of the escaped text. The result belongs to the caller.
    t_atom_long length = 9;
    char *out = xmltree_escape("a&b<c>\"d'", &length);
    ASSERT_NE(nullptr, out);
    EXPECT_STREQ("a&amp;b&lt;c&gt;&quot;d'", out);
    EXPECT_EQ(t_atom_long(std::strlen(out)), length);
    sysmem_freeptr(out);
    // Has to be set again, because the first call overwrote it.
    length = 4;
    // Null means that nothing needed escaping, not that the call failed, so a caller goes on using
    // its own string. An apostrophe does not count as needing it.
    EXPECT_EQ(nullptr, xmltree_escape("it's", &length));
}

TEST(XmlTree, CharacterDataOperations)
{
    struct Case {
        const char *what;
        // Lambdas without captures convert to a plain function pointer, so every row can carry its
        // own operation.
        void (*op)(t_xmltree_node *);
        const char *result;
    } cases[] = {
        {"delete 2,3", [](t_xmltree_node *n) { xmltree_charnode_deletedata(n, 2, 3); }, "abfgh"},
        {"delete to end", [](t_xmltree_node *n) { xmltree_charnode_deletedata(n, 6, 10); }, "abcdef"},
        {"delete count 0", [](t_xmltree_node *n) { xmltree_charnode_deletedata(n, 2, 0); }, "abcdefgh"},
        {"insert 3", [](t_xmltree_node *n) { xmltree_charnode_insertdata(n, 3, "XY"); }, "abcXYdefgh"},
        {"insert past end", [](t_xmltree_node *n) { xmltree_charnode_insertdata(n, 99, "!"); }, "abcdefgh!"},
        {"append", [](t_xmltree_node *n) { xmltree_charnode_appenddata(n, "ij"); }, "abcdefghij"},
        {"replace", [](t_xmltree_node *n) { xmltree_charnode_replacedata(n, 1, 2, "Z"); }, "aZdefgh"},
    };
    Doc doc;
    for (const Case &c : cases) {
        // Each case starts from a new node of 8 characters, since the operations change it in
        // place. Ranges past the end are cut: deleting 10 from offset 6 removes only "gh", and
        // inserting at 99 appends.
        t_xmltree_node *n = xmltree_document_createtextnode(doc.x, "abcdefgh");
        c.op(n);
        EXPECT_EQ(c.result, data(n)) << c.what;
        EXPECT_EQ(t_atom_long(std::strlen(c.result)), xmltree_charnode_getlength(n)) << c.what;
        object_free(n);
    }
    // Offsets are pulled into the range 0 to 7: -5 reads from the start, and 20 reads the last
    // character, "h", where an insert past the end would go after it. A negative count gives an
    // empty string, which still has to be freed.
    struct Sub {
        t_atom_long offset, count;
        const char *result;
    } subs[] = {{2, 3, "cde"}, {6, 10, "gh"}, {-5, 2, "ab"}, {20, 5, "h"}, {3, -1, ""}};
    t_xmltree_node *n = xmltree_document_createtextnode(doc.x, "abcdefgh");
    for (const Sub &s : subs) {
        char *out = xmltree_charnode_substringdata(n, s.offset, s.count);
        ASSERT_NE(nullptr, out);
        EXPECT_STREQ(s.result, out) << s.offset << "," << s.count;
        sysmem_freeptr(out);
    }
    object_free(n);
    // A node without data is a different case from an empty range: substringdata returns null and
    // there is nothing to free.
    t_xmltree_node *empty = xmltree_document_createtextnode(doc.x, nullptr);
    EXPECT_EQ(nullptr, xmltree_charnode_substringdata(empty, 0, 1));
    object_free(empty);
}

TEST(XmlTree, TreeEditsKeepSiblingLinks)
{
    Doc doc;
    t_xmltree_node *r = xmltree_document_createelement(doc.x, sym("r"));
    xmltree_node_appendchild(doc.x, r);
    t_xmltree_node *a = xmltree_document_createelement(doc.x, sym("a"));
    t_xmltree_node *b = xmltree_document_createelement(doc.x, sym("b"));
    t_xmltree_node *c = xmltree_document_createelement(doc.x, sym("c"));
    EXPECT_EQ(-1, xmltree_node_appendchild(r, nullptr));
    xmltree_node_appendchild(r, b);
    xmltree_node_appendchild(r, c);
    // A null reference node puts the new child first, not last: b and c are already there, and a
    // lands before both.
    xmltree_node_insertbefore(r, a, nullptr);
    EXPECT_EQ((std::vector<t_xmltree_node *>{a, b, c}), children(r));
    EXPECT_EQ(a, xmltree_node_getfirstchild(r));
    EXPECT_EQ(c, xmltree_node_getlastchild(r));
    EXPECT_EQ(nullptr, xmltree_node_getprevioussibling(a));
    EXPECT_EQ(r, xmltree_node_getparentnode(a));
    EXPECT_EQ(doc.x, xmltree_node_getownerdocument(a));
    EXPECT_EQ(0, xmltree_node_removechild(r, b));
    // Removing the middle child must mend both directions, a's next link and c's previous link.
    // The children helper follows only the next links, so the previous one is checked by itself.
    EXPECT_EQ(c, xmltree_node_getnextsibling(a));
    EXPECT_EQ(a, xmltree_node_getprevioussibling(c));
    t_xmltree_node *d = xmltree_document_createelement(doc.x, sym("d"));
    // The new node comes before the old one in the arguments. Replacing the last child must also
    // move the parent's last-child pointer, which is checked below.
    EXPECT_EQ(0, xmltree_node_replacechild(r, d, c));
    EXPECT_EQ((std::vector<t_xmltree_node *>{a, d}), children(r));
    EXPECT_EQ(d, xmltree_node_getlastchild(r));
    EXPECT_EQ(nullptr, xmltree_node_getnextsibling(d));
    t_xmltree_node *e = xmltree_document_createelement(doc.x, sym("e"));
    // The new node comes first, then the one it goes in front of. This is the case with neighbours
    // on both sides, so two links change on either side of e.
    xmltree_node_insertbefore(r, e, d);
    EXPECT_EQ((std::vector<t_xmltree_node *>{a, e, d}), children(r));
    EXPECT_EQ(e, xmltree_node_getnextsibling(a));
    EXPECT_EQ(e, xmltree_node_getprevioussibling(d));
    EXPECT_EQ(-1, xmltree_node_removechild(a, e));  // a has no child list
    EXPECT_EQ(1, xmltree_node_haschildnodes(r));
    xmltree_node_removeallchildren(r);
    EXPECT_EQ(0, xmltree_node_haschildnodes(r));
    EXPECT_EQ(nullptr, xmltree_node_getfirstchild(r));
}

TEST(XmlTree, ValuesAsAtomsAndStrings)
{
    Doc doc;
    t_xmltree_node *e = xmltree_document_createelement(doc.x, sym("e"));
    t_atom atoms[3];
    atom_setlong(&atoms[0], 1);
    atom_setfloat(&atoms[1], 2.5);
    atom_setsym(&atoms[2], sym("foo"));
    ASSERT_EQ(0, xmltree_node_nodevalue(e, nullptr, 3, atoms));
    EXPECT_EQ("1 2.5 foo", value_text(e));
    // A float with no fraction keeps its decimal point, so 2.0 is written as "2." and stays
    // distinct from the integer 2.
    atom_setfloat(&atoms[1], 2.0);
    // Setting a value replaces the whole of it: after two atoms nothing of the earlier "foo" is
    // left.
    xmltree_node_nodevalue(e, nullptr, 2, atoms);
    EXPECT_EQ("1 2.", value_text(e));
    xmltree_node_setnodevalasstring(e, "1 2.5 foo");
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    // Text set as one string is split and typed on reading: "1" becomes a long, "2.5" a float and
    // "foo" a symbol. The caller frees the atom array.
    ASSERT_EQ(0, xmltree_node_getnodevalue(e, nullptr, &ac, &av));
    ASSERT_EQ(3, ac);
    EXPECT_EQ(1, atom_getlong(&av[0]));
    EXPECT_DOUBLE_EQ(2.5, atom_getfloat(&av[1]));
    EXPECT_EQ(sym("foo"), atom_getsym(&av[2]));
    sysmem_freeptr(av);
    object_free(e);
}

TEST(XmlTree, AttributesAreReplacedByName)
{
    Doc doc;
    t_xmltree_node *e = xmltree_document_createelement(doc.x, sym("e"));
    xmltree_node_appendchild(doc.x, e);
    t_atom one;
    atom_setlong(&one, 1);
    xmltree_element_setattribute(e, sym("x"), 1, &one);
    xmltree_element_setattribute(e, sym("y"), 1, &one);
    t_xmltree_node *x2 = xmltree_document_createattribute(doc.x, sym("x"));
    xmltree_node_setnodevalasstring(x2, "two");
    // The node takes the place of the existing x, so the count stays 2 and x is still written
    // before y.
    EXPECT_EQ(0, xmltree_element_setattributenode(e, x2));
    EXPECT_EQ(2, linklist_getsize(xmltree_node_getattributes(e)));
    EXPECT_EQ(x2, xmltree_element_getattributenode(e, sym("x")));
    // Setting the node that is already there must succeed without adding it twice or dropping it.
    EXPECT_EQ(0, xmltree_element_setattributenode(e, x2));
    EXPECT_EQ(2, linklist_getsize(xmltree_node_getattributes(e)));
    EXPECT_EQ("<e x=\"two\" y=\"1\" />\n", doc.write());
    EXPECT_EQ(0, xmltree_element_removeattribute(e, sym("x")));
    // The first call took the attribute away, so a second removal and the lookup below both report
    // -1.
    EXPECT_EQ(-1, xmltree_element_removeattribute(e, sym("x")));
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(-1, xmltree_element_getattribute(e, sym("x"), &ac, &av));
}

TEST(XmlTree, ElementsByTagNameInDocumentOrder)
{
    Doc doc;
    // The n values number the elements in the order their start tags appear. The second b is
    // nested in the first, so the search must enter a match before moving on to c.
    ASSERT_EQ(0, doc.parse("<a><b n=\"1\"><b n=\"2\"/></b><c><b n=\"3\"/></c></a>"));
    t_linklist *list = xmltree_document_getelementsbytagname(doc.x, sym("b"));
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(3, linklist_getsize(list));
    for (t_atom_long i = 0; i < 3; ++i) {
        auto *b = static_cast<t_xmltree_node *>(linklist_getindex(list, i));
        EXPECT_EQ(std::to_string(i + 1),
                  value_text(xmltree_element_getattributenode(b, sym("n"))));
    }
    object_free(list);
    // No match gives null instead of an empty list, so callers must check before asking for the
    // size.
    EXPECT_EQ(nullptr, xmltree_document_getelementsbytagname(doc.x, sym("zz")));
}

TEST(XmlTree, ParseErrorPostsTheLine)
{
    Doc doc;
    // Must exist before the parse, or the messages are posted unseen.
    ConsoleCapture console;
    EXPECT_EQ(-1, doc.parse("<a>\n<b/>\n  <c></d>\n</a>"));
    // The parser reports the error at the mismatched name.
    EXPECT_EQ(1u, console.count("line (3): d>"));
    // The first line takes bytes 0 to 3 and the second 4 to 8; then come two spaces and "<c>" up
    // to 13, "</" at 14 and 15, and the name d at 16.
    EXPECT_EQ(1u, console.count("xmltree_document: error reading buffer at byte offset 16 / "
                                "mismatched tag"));
    // What was read before the error stays.
    EXPECT_EQ(sym("a"), xmltree_node_getnodename(children(doc.x)[0]));
}

TEST(XmlTree, OperationsAreMessages)
{
    Doc doc;
    const std::string text = "<r>abcdefgh</r>";
    // Message arguments travel as pointer-sized values, hence the cast of the size. The error code
    // returns the same way, so null here means 0, success.
    EXPECT_EQ(nullptr, object_method(doc.x, gensym("readbuffer"), text.c_str(),
                                     reinterpret_cast<void *>(text.size())));
    t_xmltree_node *r = children(doc.x)[0];
    EXPECT_EQ(sym("xmltree_element"), object_classname(r));
    t_xmltree_node *t = xmltree_node_getfirstchild(r);
    EXPECT_EQ(sym("xmltree_text"), object_classname(t));
    object_method(t, gensym("deletedata"), reinterpret_cast<void *>(2), reinterpret_cast<void *>(3));
    EXPECT_EQ("abfgh", data(t));
    // This message returns the new node itself, so null would not mean success as it does for
    // readbuffer and appendchild.
    auto *e = static_cast<t_xmltree_node *>(object_method(doc.x, gensym("createelement"), sym("e")));
    EXPECT_EQ(nullptr, object_method(r, gensym("appendchild"), e));
    EXPECT_EQ(e, xmltree_node_getlastchild(r));
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(r, gensym("haschildnodes")));
}

TEST(XmlTree, TypedValuesAndAttributes)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<p n=\"42\" f=\"0.5\" s=\"name\" list=\"3 4 5\"/>"));
    t_xmltree_node *p = children(doc.x)[0];
    EXPECT_EQ(42, xmltree_element_getattribute_long(p, sym("n")));
    EXPECT_FLOAT_EQ(0.5f, xmltree_element_getattribute_float(p, sym("f")));
    EXPECT_EQ(sym("name"), xmltree_element_getattribute_sym(p, sym("s")));
    t_atom_long two[2] = {};
    // The return value is the number of values in the attribute, not the number copied: all 3 are
    // counted, but the capacity of 2 limits the copy to 3 and 4.
    EXPECT_EQ(3, xmltree_element_getattribute_long_array(p, sym("list"), 2, two));
    EXPECT_EQ(3, two[0]);
    EXPECT_EQ(4, two[1]);
    // Missing attributes give the defaults.
    EXPECT_EQ(0, xmltree_element_getattribute_long(p, sym("missing")));
    EXPECT_EQ(sym(""), xmltree_element_getattribute_sym(p, sym("missing")));
    EXPECT_EQ(0, xmltree_element_getattribute_long_array(p, sym("missing"), 2, two));

    t_symbol *names[2] = {sym("a"), sym("b")};
    EXPECT_EQ(0, xmltree_element_setattribute_sym_array(p, sym("new"), 2, names));
    const float floats[3] = {1.5f, 2.0f, -3.25f};
    // n already exists as "42". Its value is replaced and it keeps its first place in the output,
    // while "new" goes to the end; an attribute may change type this way.
    EXPECT_EQ(0, xmltree_element_setattribute_float_array(p, sym("n"), 3, floats));
    EXPECT_EQ(0, xmltree_element_setattribute_long(p, sym("s"), 7));
    EXPECT_EQ("<p n=\"1.5 2. -3.25\" f=\"0.5\" s=\"7\" list=\"3 4 5\" new=\"a b\" />\n",
              doc.write());
    // A null node, or a null array with a count above 0, is refused with -1.
    EXPECT_EQ(-1, xmltree_node_nodevalue_long(nullptr, 1));
    EXPECT_EQ(-1, xmltree_node_nodevalue_long_array(p, 1, nullptr));
}

TEST(XmlTree, PrintAndCollectByName)
{
    Doc doc;
    ASSERT_EQ(0, doc.parse("<a k=\"v w\"><b/><c>t</c><b/></a>"));
    ConsoleCapture console;
    object_method(doc.x, gensym("print"));
    std::vector<std::string> lines;
    for (const CapturedLine &l : console.lines()) lines.push_back(l.text);
    // The print layout differs from the written document: four spaces per level, and a text node
    // shows as a bare <text /> without its content.
    EXPECT_EQ((std::vector<std::string>{"<a k=\"v w\">", "    <b />", "    <c>",
                                        "        <text />", "    </c>", "    <b />", "</a>"}),
              lines);
    t_xmltree_node *a = children(doc.x)[0];
    t_linklist *bs = xmltree_node_collectbyname(a, sym("b"));
    ASSERT_NE(nullptr, bs);
    EXPECT_EQ(2, linklist_getsize(bs));
    // Frees the list only. The checks below confirm that the collected nodes are still in the
    // tree.
    object_free(bs);
    EXPECT_EQ(a, children(doc.x)[0]);
    EXPECT_EQ(3u, children(a).size());
    EXPECT_EQ(nullptr, xmltree_node_collectbyname(a, sym("z")));
}

TEST(XmlTree, DeepNestingIsRefused)
{
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "<a>";
    Doc doc;
    ConsoleCapture console;
    EXPECT_EQ(-1, doc.parse(text));
    // Exactly two lines for 5000 open elements: the failure is reported once, not once per level.
    EXPECT_EQ(2u, console.lines().size());
    // What was read stays, and can be written and freed.
    EXPECT_FALSE(doc.write().empty());
}

TEST(XmlTree, CollectByTagNameAppendsDirectChildren)
{
    Doc doc;
    // The element marked "deep" has the right name but is a grandchild of r, so it must not be
    // collected.
    ASSERT_EQ(0, doc.parse("<r><a n=\"1\"><a n=\"deep\"/></a><b/><a n=\"2\"/></r>"));
    ASSERT_EQ(0, doc.parse("<s><a n=\"3\"/></s>"));  // a second top element
    std::vector<t_xmltree_node *> top = children(doc.x);
    t_linklist *list = nullptr;
    EXPECT_EQ(0, xmltree_element_collectbytagname(top[0], sym("zz"), &list));
    EXPECT_EQ(nullptr, list);  // made on the first match only
    EXPECT_EQ(0, xmltree_element_collectbytagname(top[0], sym("a"), &list));
    // Passing the same list again appends to it, so matches from several parents gather in call
    // order.
    EXPECT_EQ(0, xmltree_element_collectbytagname(top[1], sym("a"), &list));
    ASSERT_NE(nullptr, list);
    std::vector<std::string> found;
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *a = static_cast<t_xmltree_node *>(linklist_getindex(list, i));
        found.push_back(value_text(xmltree_element_getattributenode(a, sym("n"))));
    }
    EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), found);
    object_free(list);  // the nodes stay in the tree
    EXPECT_EQ(3u, children(top[0]).size());
    EXPECT_EQ(-1, xmltree_element_collectbytagname(top[0], sym("a"), nullptr));
}

TEST(XmlTree, AppendCollapsedText)
{
    // Each case feeds its pieces one after another into one buffer. Leading white space is dropped
    // while the buffer is empty, other runs shrink to one space, and a piece containing the
    // placeholder is skipped whole. With capacity 8, "abcdef" and the joining space fill the 7
    // usable characters, so "ghij" adds nothing.
    struct Case {
        const char *what;
        std::vector<const char *> pieces;
        t_atom_long capacity;
        const char *result;
    } cases[] = {
        {"runs of white space", {"  one \t\n two\r\n  three  "}, 64, "one two three "},
        {"a space between pieces", {"one", "two", "\n three"}, 64, "one two three"},
        {"quotes", {"say \"hi\""}, 64, "say 'hi'"},
        {"placeholder left out", {"a", "put TEXT_HERE now", "b"}, 64, "a b"},
        {"all white adds nothing", {"x", " \n\t ", "y"}, 64, "x y"},
        {"stops at capacity - 1", {"abcdef", "ghij"}, 8, "abcdef "},
        {"capacity of one", {"abc"}, 1, ""},
    };
    Doc doc;
    for (const Case &c : cases) {
        // Filled with a visible character, so that a missing terminator shows up in the
        // comparison. The first byte must be NUL because the text starts out empty.
        std::vector<char> storage(size_t(c.capacity), '#');
        storage[0] = '\0';
        // The members are the storage, the characters used so far and the capacity. The count
        // leaves out the NUL, the capacity includes it.
        t_xmltree_textbuffer buffer{storage.data(), 0, c.capacity};
        for (const char *piece : c.pieces) {
            t_xmltree_node *t = xmltree_document_createtextnode(doc.x, piece);
            xmltree_text_appendcollapsed(t, &buffer);
            object_free(t);
        }
        EXPECT_STREQ(c.result, storage.data()) << c.what;
        EXPECT_EQ(t_atom_long(std::strlen(c.result)), buffer.count) << c.what;
    }
    // Not text: nothing.
    char out[16] = "";
    // Used for both checks below: the comment adds nothing, so the count is still 0 when the list
    // callback starts.
    t_xmltree_textbuffer buffer{out, 0, sizeof out};
    t_xmltree_node *comment = xmltree_document_createcomment(doc.x, "note");
    xmltree_text_appendcollapsed(comment, &buffer);
    object_free(comment);
    EXPECT_STREQ("", out);
    // As a list callback over a parsed element.
    ASSERT_EQ(0, doc.parse("<p>Hello,\n   <b>x</b>  world <!--c--></p>"));
    t_xmltree_node *p = children(doc.x)[0];
    // linklist_funall calls the function on each direct child with the buffer as argument.
    // Elements and comments add nothing, so the "x" inside <b> is missing, and the white space on
    // either side of <b> becomes a single space.
    linklist_funall(xmltree_node_getchildnodes(p),
                    reinterpret_cast<method>(xmltree_text_appendcollapsed), &buffer);
    EXPECT_STREQ("Hello, world ", out);
}

}  // namespace xmltree_test
}  // namespace
