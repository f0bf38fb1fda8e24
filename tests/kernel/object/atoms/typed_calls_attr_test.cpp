// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes made from plain values and declared in one call, the eight-word limit of two of
   the format members, and posting a symbol from another thread. */
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>

#include "kernel/object/attr_support.h"
#include "support/console_capture.h"
#include "support/queue_fixture.h"
#include "zol_binbuf.h"
#include "zol_post.h"

namespace {
namespace typed_calls_attr_test {

namespace {

using namespace attrtest;

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Asks the attribute for its value through its "get" message. Zero and null make the getter
// allocate the array, which is freed after copying; a null array reads as no atoms.
std::string value_of(t_object *attribute)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(attribute, sym("get"), nullptr, &ac, &av);
    std::string text = typed_text(std::vector<t_atom>(av, av + (av ? ac : 0)));
    sysmem_freeptr(av);
    return text;
}

struct Decl {
    t_object ob;
    // decl_class registers the offset of this field, so the class and the struct have to change
    // together.
    struct hashtab *obex;
    // Storage behind the "level" attribute, which reads and writes it through its offset.
    int32_t level;
};

// One class shared by the tests in this file. What a test adds to it, such as "extra" or the label
// on "level", is still there for later tests, so such names should not be reused with another
// meaning.
t_class *decl_class()
{
    static t_class *made = [] {
        t_class *c = class_new("typedattr_decl", nullptr, nullptr, sizeof(Decl), nullptr, 0);
        // The offset and the attribute are set up before the class is registered and the first
        // object is made.
        class_obexoffset_set(c, offsetof(Decl, obex));
        class_addattr(c, attr_offset_new("level", sym("long"), 0, nullptr, nullptr,
                                         offsetof(Decl, level)));
        class_register(sym("nobox"), c);
        return c;
    }();
    return made;
}

Owned<Decl> make_decl()
{
    return Owned<Decl>(static_cast<Decl *>(object_alloc(decl_class())));
}

TEST(TypedAttr, AttributeFromEverySource)
{
    Owned<Holder> holder = make_holder();
    holder->l = 42;
    t_binbuf *b = binbuf_new();
    t_atom parts[] = {long_atom(4), sym_atom("x")};
    // Inserting ends the message with a semicolon atom, which then becomes part of the attribute's
    // value in the binbuf case.
    binbuf_insert(b, nullptr, 2, parts);
    struct Case {
        const char *what;
        t_object *attribute;
        const char *want;
    };
    // The attributes are created while this array is filled and are not added to any object, so
    // the test owns them and each pass of the loop frees its own.
    Case cases[] = {
        {"format", attribute_new_format("a", sym("atom"), 0, "lfs", 3, 1.5, sym("k")),
         "i:3 f:1.5 s:k"},
        {"parse", attribute_new_parse("a", sym("atom"), 0, "7 eight 9.5"), "i:7 s:eight f:9.5"},
        {"binbuf", attribute_new_binbuf("a", sym("atom"), 0, b), "i:4 s:x ;"},  // ";" ends it
        {"attrval", attribute_new_attrval("a", sym("long"), 0, sym("l"), &holder->ob), "i:42"},
        {"empty symbol", attribute_new_parse("a", sym("symbol"), 0, ""), "s:"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(nullptr, c.attribute);
        // object_method returns an untyped pointer, so the expected symbol is cast to match.
        EXPECT_EQ(static_cast<void *>(sym("a")), object_method(c.attribute, sym("getname")));
        EXPECT_EQ(c.want, value_of(c.attribute));
        object_free(c.attribute);
    }
    object_free(b);
}

TEST(TypedAttr, DeclaredOnObjectsAndClasses)
{
    Owned<Decl> x = make_decl();
    EXPECT_EQ(ZOL_ERR_NONE, object_addattr_format(x.get(), "mine", sym("long"), 0, "l", 9));
    EXPECT_EQ(9, object_attr_getlong(x.get(), sym("mine")));
    EXPECT_EQ(ZOL_ERR_NONE, object_addattr_parse(x.get(), "other", sym("symbol"), 0, "word"));
    EXPECT_EQ(sym("word"), object_attr_getsym(x.get(), sym("other")));
    t_atom two[] = {long_atom(1), long_atom(2)};
    EXPECT_EQ(ZOL_ERR_NONE, object_addattr_atoms(x.get(), "pair", sym("long"), 0, 2, two));
    EXPECT_EQ("i:1 i:2", typed_text(read_value(x.get(), "pair")));

    // Attributes of attributes: the class one is shared, the object one private.
    EXPECT_EQ(ZOL_ERR_NONE, class_attr_addattr_parse(decl_class(), "level", "label",
                                                     sym("symbol"), 0, "Level"));
    // Read before the private label is added, to show that the object sees the one from its class.
    // Afterwards the same lookup gives "Mine".
    EXPECT_EQ(sym("Level"), object_attr_attr_getsym(x.get(), sym("level"), sym("label")));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_addattr_format(x.get(), "level", "label", sym("symbol"),
                                                       0, "s", sym("Mine")));
    EXPECT_EQ(sym("Mine"), object_attr_attr_getsym(x.get(), sym("level"), sym("label")));
    // A second object still reads "Level", so the private label neither changed nor replaced the
    // shared one.
    Owned<Decl> y = make_decl();
    EXPECT_EQ(sym("Level"), object_attr_attr_getsym(y.get(), sym("level"), sym("label")));

    // The count is 1, so just the first of the two atoms becomes the value.
    EXPECT_EQ(ZOL_ERR_NONE,
              class_addattr_atoms(decl_class(), "extra", sym("long"), 0, 1, two));
    EXPECT_NE(nullptr, class_attr_get(decl_class(), sym("extra")));
}

// These calls build the attribute themselves and do not hand it back, so on a refusal the caller
// has no pointer with which to free it.
TEST(TypedAttr, RefusedAttributesAreFreed)
{
    // The sanitizer build reports a leak if the refused attributes are kept.
    EXPECT_EQ(ZOL_ERR_GENERIC, class_attr_addattr_format(decl_class(), "nosuch", "label",
                                                         sym("symbol"), 0, "s", sym("L")));
    // A null class or object is an invalid pointer here, but adding to an attribute of a null
    // object gives the generic error, the same as for an unknown or null attribute name.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_addattr_parse(nullptr, "a", sym("long"), 0, "1"));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_addattr_parse(nullptr, "a", sym("long"), 0, "1"));
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_addattr_parse(nullptr, "level", "label",
                                                         sym("symbol"), 0, "L"));
    Owned<Decl> x = make_decl();
    EXPECT_EQ(ZOL_ERR_GENERIC, object_attr_addattr_parse(x.get(), nullptr, "label",
                                                         sym("symbol"), 0, "L"));
}

TEST(TypedAttr, FormatWordLimits)
{
    const t_atom_long three[] = {10, 11, 12};
    struct Case {
        const char *format;
        bool limited;  // the member that passes on eight words only
        const char *want;
    };
    // Nine single letters: the ninth value is dropped by the limited members only; an array
    // letter takes two words, so "lllllllX" would need nine and loses the array.
    const Case cases[] = {
        {"lllllllll", true, "i:1 i:2 i:3 i:4 i:5 i:6 i:7 i:8"},
        {"lllllllll", false, "i:1 i:2 i:3 i:4 i:5 i:6 i:7 i:8 i:9"},
        {"llllllX", true, "i:1 i:2 i:3 i:4 i:5 i:6 i:10 i:11 i:12"},
    };
    // Each pass makes its own object, so a "range" added in one pass is not present in the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.limited ? " limited" : " whole"));
        Owned<Decl> x = make_decl();
        t_zol_err result;
        // Variable arguments cannot be chosen at run time, so each shape of format has its own
        // call. With six l's and an X, the count and pointer are words seven and eight and just
        // fit. Three array elements then make nine atoms: the limit counts words passed, not atoms
        // made.
        if (c.format[6] == 'X') {
            result = object_attr_addattr_format(x.get(), "level", "range", sym("long"), 0,
                                                c.format, 1, 2, 3, 4, 5, 6, 3, three);
        } else if (c.limited) {
            result = object_attr_addattr_format(x.get(), "level", "range", sym("long"), 0,
                                                c.format, 1, 2, 3, 4, 5, 6, 7, 8, 9);
        } else {
            result = object_addattr_format(x.get(), "range", sym("long"), 0, c.format, 1, 2,
                                           3, 4, 5, 6, 7, 8, 9);
        }
        ASSERT_EQ(ZOL_ERR_NONE, result);
        // The limited member put "range" on the object's "level" attribute, the other on the
        // object itself, so the value is read from there.
        t_object *holder = c.limited ? object_attr_get(x.get(), sym("level")) : &x->ob;
        EXPECT_EQ(c.want, typed_text(read_value(holder, "range")));
    }
    Owned<Decl> x = make_decl();
    // Seven values leave one word. The array's count would fit but its pointer would not, so the
    // whole array is left out, and the call still returns no error.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_addattr_format(x.get(), "level", "range", sym("long"),
                                                       0, "lllllllX", 1, 2, 3, 4, 5, 6, 7, 3,
                                                       three));
    EXPECT_EQ("i:1 i:2 i:3 i:4 i:5 i:6 i:7",
              typed_text(read_value(object_attr_get(x.get(), sym("level")), "range")));
}

// TEST_F names the suite after its fixture class, so this empty subclass gives the tests a name of
// their own.
class PostSym : public queue_fixture::QueueTest {};

TEST_F(PostSym, MainThreadAtOnceOtherThreadsDeferred)
{
    Owned<Decl> x = make_decl();
    ConsoleCapture console;
    post_sym(&x->ob, sym("now"));
    // Checked without draining the queue, which shows that the line was printed during the call.
    EXPECT_EQ(1u, console.count("now"));

    // Joined before counting, so the zero below means the lines are waiting in the queue and not
    // that the thread has yet to run.
    std::thread([&] {
        post_sym(&x->ob, sym("later"));
        error_sym(&x->ob, sym("failed later"));
    }).join();
    EXPECT_EQ(0u, console.count("later"));
    queue_fixture::drain();
    // One match although "failed later" also contains the word, so count compares whole lines.
    EXPECT_EQ(1u, console.count("later"));
    ASSERT_EQ(1u, console.count("failed later"));
    for (const CapturedLine &line : console.lines()) {
        if (line.text == "failed later") {
            // The kind and the source object have to survive the wait in the queue along with the
            // text.
            EXPECT_EQ(POST_KIND_ERROR, line.kind);
            EXPECT_EQ(&x->ob, line.source);
        }
    }

    // Freeing the owner first drops the pending line.
    Owned<Decl> gone = make_decl();
    std::thread([&] { post_sym(&gone->ob, sym("dropped")); }).join();
    // The object has to go after the post and before the drain; drained first, the line would be
    // printed.
    gone.reset();
    queue_fixture::drain();
    EXPECT_EQ(0u, console.count("dropped"));
}

}  // namespace

}  // namespace typed_calls_attr_test
}  // namespace
