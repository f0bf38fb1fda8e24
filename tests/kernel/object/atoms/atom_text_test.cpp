// SPDX-License-Identifier: GPL-3.0-or-later
/* Atoms as display text (precision, trailing zeros, quoting and escapes, separators, objects,
   the caller's buffer) and text parsed into atoms. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/attr_support.h"

namespace {
namespace atom_text_test {

namespace {

using namespace attrtest;

// Starts with a null text and size 0, so the call allocates the string, which is freed here once
// copied. The size it reports includes the terminator: "2.5" must give 4. The atoms come in by
// value because the call takes a non-const pointer.
std::string text_of(std::vector<t_atom> atoms, int32_t flags, int32_t precision = -1)
{
    t_atom_long size = 0;
    char *text = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, atom_gettext_precision(static_cast<int32_t>(atoms.size()),
                                                   atoms.data(), &size, &text, flags, precision));
    std::string result = text ? text : "(null)";
    EXPECT_EQ(static_cast<t_atom_long>(result.size() + 1), size);
    sysmem_freeptr(text);
    return result;
}

TEST(AtomText, Conversions)
{
    struct Case {
        std::vector<t_atom> atoms;
        int32_t flags;
        int32_t precision;
        const char *want;
    };
    // Filled field by field to get a symbol atom whose pointer is null.
    t_atom null_symbol;
    null_symbol.a_type = atomtype_sym;
    null_symbol.a_w.w_sym = nullptr;
    // With flags 0 a float loses its trailing zeros but keeps its point, so 2.0 prints as "2." and
    // not like the long 2. Precision 3 rounds 1.23456 to 1.235. A space puts a symbol in quotes,
    // while a comma inside it gets a backslash. A comma atom joins the text before it, but a
    // semicolon atom keeps its space.
    const Case cases[] = {
        {{float_atom(2.5)}, 0, -1, "2.5"},
        {{float_atom(2.5)}, 0x10, -1, "2.500000"},
        {{float_atom(2.5)}, 0x40, -1, "2.5"},
        {{float_atom(2.0)}, 0, -1, "2."},
        {{float_atom(1.23456)}, 0, 3, "1.235"},
        {{float_atom(1.0 / 3.0)}, 0x20, -1, "0.333333333333"},
        {{long_atom(-12)}, 0, -1, "-12"},
        {{sym_atom("a b")}, 0, -1, "\"a b\""},
        {{sym_atom("a b")}, 0x2, -1, "a b"},
        {{sym_atom("a,b")}, 0, -1, "a\\,b"},
        {{sym_atom("a\"b")}, 0x4, -1, "\"a\\\"b\""},
        {{sym_atom("$x;")}, 0x80, -1, "$x;"},
        {{long_atom(1), tag_atom(atomtype_comma), long_atom(2)}, 0, -1, "1, 2"},
        {{long_atom(1), long_atom(2)}, 0x8, -1, "1, 2"},
        {{long_atom(1), tag_atom(atomtype_semi)}, 0, -1, "1 ;"},
        {{tag_atom(atomtype_dollar, 2), dollsym_atom("1-x")}, 0, -1, "$2 $1-x"},
        {{dollsym_atom("1 x")}, 0, -1, "\"$1 x\""},
        {{sym_atom("a"), sym_atom("\n"), sym_atom("b")}, 0x100, -1, "a\nb"},
        {{null_symbol, tag_atom(0)}, 0, -1, "<unknown> <unknown>"},
        {{}, 0, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, text_of(c.atoms, c.flags, c.precision));
    }
}

TEST(AtomText, ObjectsByClassOrNogood)
{
    Owned<Holder> holder = make_holder();
    // Gives an atom an address that holds no object, which has to print as a placeholder.
    int not_an_object = 0;
    EXPECT_EQ("attrtest_holder <nogood_object>",
              text_of({obj_atom(holder.get()), obj_atom(&not_an_object)}, 0));
}

TEST(AtomText, IntoTheCallersBuffer)
{
    std::vector<t_atom> atoms = {long_atom(1), long_atom(2), long_atom(3)};
    // Four bytes hold "1 2" and its terminator. The third atom is dropped and the call still
    // succeeds.
    char buffer[4];
    char *text = buffer;
    t_atom_long size = sizeof buffer;
    EXPECT_EQ(ZOL_ERR_NONE, atom_gettext(3, atoms.data(), &size, &text, 0));
    EXPECT_EQ(buffer, text);
    EXPECT_STREQ("1 2", buffer);
    // A negative count is an error, and so is a null array with a count above zero.
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_gettext(-1, atoms.data(), &size, &text, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, atom_gettext(2, nullptr, &size, &text, 0));
}

TEST(AtomText, ParsedAtoms)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, "1 2.5 abc"));
    EXPECT_EQ("i:1 f:2.5 s:abc", typed_text(std::vector<t_atom>(av, av + ac)));
    // This array came from the call, so the test frees it; the local one below must not be freed.
    sysmem_freeptr(av);

    t_atom mine[2];
    ac = 2;
    av = mine;
    EXPECT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, "x y z"));
    // The pointer is unchanged, so the local array was used, and z was dropped for lack of room.
    EXPECT_EQ(mine, av);
    EXPECT_EQ("s:x s:y", typed_text({mine[0], mine[1]}));

    for (const char *nothing : {"", "   ", static_cast<const char *>(nullptr)}) {
        // The stale 5 has to be reset: a caller that trusted it would walk a null array.
        ac = 5;
        av = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, nothing));
        EXPECT_EQ(0, ac);
        EXPECT_EQ(nullptr, av);
    }
}

}  // namespace

}  // namespace atom_text_test
}  // namespace
