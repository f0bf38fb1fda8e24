// SPDX-License-Identifier: GPL-3.0-or-later
/* Strings: growth of the reserved size, chopping, the code-only messages, clones, the blob forms, and atoms that
   hold strings turning into symbols. */
#include "zol_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kernel/data/binbuf_support.h"
#include "kernel/data/text/string_internal.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

namespace {
namespace string_test {

namespace {

// Exercises the string object through its exported functions and through messages sent by name. A
// String owns its object and releases it with object_free, so tests can return early on a failed
// assertion. word() turns a message's answer into a number to compare with error codes, and
// block_size() reads the reserved size that the growth tests predict. Arrays, text blocks and
// handles that a message gives out are released by the test that asked for them. The last test
// uses raw pointers, because converting an atom takes its string away.
struct StringFree {
    void operator()(t_string *x) const { object_free(x); }
};
using String = std::unique_ptr<t_string, StringFree>;

// object_method answers with a pointer-sized value, and for these messages that value is an error
// code rather than an address.
t_ptr_int word(void *answer)
{
    return reinterpret_cast<t_ptr_int>(answer);
}

/* The size the string's text memory is known by. */
t_ptr_size block_size(t_string *x)
{
    // This is the size the string has on record, which may differ from the real block: after
    // "setptr" with 64 bytes it still gives the earlier size. The cast makes it unsigned like the
    // sizes it is compared with.
    return static_cast<t_ptr_size>(string_reservedsize(x));
}

TEST(String, NewCopiesTextAndReservesItsLength)
{
    const char *texts[] = {"", "abc", "a longer text with blanks"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        String x(string_new(text));
        ASSERT_TRUE(x);
        EXPECT_STREQ(text, string_getptr(x.get()));
        // The text must be a copy, so the address has to differ from the literal's.
        EXPECT_NE(text, string_getptr(x.get()));
        // The reserved size counts the terminator and has no spare room: "abc" reserves 4.
        EXPECT_EQ(std::strlen(text) + 1, block_size(x.get()));
    }
    // A string made from null exists but has no text. Its pointer is null, which is not the same
    // as the empty text made from "".
    String none(string_new(nullptr));
    ASSERT_TRUE(none);
    EXPECT_EQ(nullptr, string_getptr(none.get()));
    EXPECT_EQ(nullptr, string_getptr(nullptr));
    EXPECT_EQ(gensym("string"), object_classname(none.get()));
}

/* Short texts live in the string's own slot: whatever happens to the text next (growth,
   replacement, a block handed over, a clone) keeps it whole and separate. */
TEST(String, ShortTextsStayWholeThroughChanges)
{
    struct Case {
        const char *name;
        void (*change)(t_string *);
        const char *want;
    };
    // Every change starts from "obj-12", which reserves 7 bytes. In the "given a block" case the
    // four bytes copied include the terminator, and the test doesn't free the block because it
    // belongs to the string from then on.
    const Case cases[] = {
        {"appended within the reserve", [](t_string *x) { string_append(x, ""); }, "obj-12"},
        {"appended past it", [](t_string *x) { string_append(x, "3456789012345678901234567890"); },
         "obj-123456789012345678901234567890"},
        {"replaced", [](t_string *x) { object_method(x, gensym("replace"), "a"); }, "a"},
        {"chopped", [](t_string *x) { string_chop(x, 2); }, "obj-"},
        {"given a block",
         [](t_string *x) {
             char *block = sysmem_newptr(4);
             std::memcpy(block, "new", 4);
             object_method(x, gensym("setptr"), block);
         },
         "new"},
        {"set by value text", [](t_string *x) { object_method(x, gensym("setvaluetext"), "other"); }, "other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        String x(string_new("obj-12"));
        // The clone is made before the change. If the two shared their text, the change would show
        // up in the copy.
        String copy(static_cast<t_string *>(object_method(x.get(), gensym("object_clone"))));
        c.change(x.get());
        EXPECT_STREQ(c.want, string_getptr(x.get()));
        EXPECT_STREQ("obj-12", string_getptr(copy.get()));
    }
    // Lengths around the slot's sizes, and a text with a NUL inside from the reader's call.
    for (size_t length : {3u, 4u, 11u, 12u, 13u, 62u, 63u, 64u, 200u}) {
        const std::string text(length, 'x');
        String x(string_new(text.c_str()));
        EXPECT_EQ(text, string_getptr(x.get()));
        // The recorded size follows the same rule for every length here, wherever the text is
        // kept: 12 characters give 13.
        EXPECT_EQ(length + 1, block_size(x.get()));
    }
    // The length given is 5 bytes, NUL included, but reading the result as a C string stops at the
    // first NUL.
    String cut(string_newlength("ab\0cd", 5));
    EXPECT_STREQ("ab", string_getptr(cut.get()));
}

TEST(String, AppendGrowsByLengthPlus513)
{
    struct Case { const char *start; const char *added; t_ptr_size want_block; };
    // An append grows the block when added + current + 2 >= reserved, and the new size is reserved
    // + added + 513. For "abc" and "de" that is 7 >= 4, giving 519. For "" and "x" it is 3 >= 1,
    // giving 515.
    const Case cases[] = {
        {"abc", "de", 4 + 2 + 513},  // 2 + 3 + 2 >= 4: grows
        {"", "x", 1 + 1 + 513},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.added);
        String x(string_new(c.start));
        string_append(x.get(), c.added);
        EXPECT_EQ(std::string(c.start) + c.added, string_getptr(x.get()));
        EXPECT_EQ(c.want_block, block_size(x.get()));
    }
    // Inside the reserved room an append keeps the block.
    String x(string_new("abc"));
    string_append(x.get(), "de");
    // The first append has grown the block to 519 bytes. The next one needs 3 + 5 + 2 = 10, so it
    // must stay in place and this pointer must remain valid.
    const char *block = string_getptr(x.get());
    string_append(x.get(), "fgh");
    EXPECT_EQ(block, string_getptr(x.get()));
    EXPECT_STREQ("abcdefgh", string_getptr(x.get()));
    // Appending null changes nothing and is not an error.
    string_append(x.get(), nullptr);
    EXPECT_STREQ("abcdefgh", string_getptr(x.get()));

    String none(string_new(nullptr));
    // Appending to a string without text starts from an empty one, so the result is just the added
    // text.
    string_append(none.get(), "ab");
    EXPECT_STREQ("ab", string_getptr(none.get()));
}

TEST(String, ReserveOnlyGrows)
{
    String x(string_new("abc"));
    // Reserving sets exactly the size asked for, without the 513 extra bytes an append adds.
    string_reserve(x.get(), 100);
    EXPECT_EQ(100u, block_size(x.get()));
    EXPECT_STREQ("abc", string_getptr(x.get()));
    // A smaller request is ignored, so the size stays at 100 and the text can't be cut this way.
    string_reserve(x.get(), 10);
    EXPECT_EQ(100u, block_size(x.get()));
    string_append(x.get(), "de");  // 2 + 3 + 2 < 100: no growth
    EXPECT_EQ(100u, block_size(x.get()));
    object_method(x.get(), gensym("reserve"), static_cast<t_atom_long>(200));
    EXPECT_EQ(200u, block_size(x.get()));
    EXPECT_STREQ("abcde", string_getptr(x.get()));
}

TEST(String, ChopStopsAtEmpty)
{
    struct Case { const char *text; t_atom_long n; const char *want; };
    // The count is limited to the text's length, so 10 from "abc" leaves "". Zero and negative
    // counts remove nothing.
    const Case cases[] = {
        {"abcdef", 2, "abcd"}, {"abc", 10, ""}, {"abc", 3, ""}, {"abc", 0, "abc"},
        {"abc", -4, "abc"}, {"", 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + std::to_string(c.n));
        String x(string_new(c.text));
        // The answer is the new length, not the number of characters removed: chopping 2 from
        // "abcdef" gives 4.
        EXPECT_EQ(static_cast<t_atom_long>(std::strlen(c.want)), string_chop(x.get(), c.n));
        EXPECT_STREQ(c.want, string_getptr(x.get()));
    }
    String none(string_new(nullptr));
    EXPECT_EQ(0, string_chop(none.get(), 1));
}

TEST(String, ClearAndReplace)
{
    String x(string_new("old text"));
    object_method(x.get(), gensym("clear"));
    // Clearing leaves an empty text, not a null pointer.
    EXPECT_STREQ("", string_getptr(x.get()));
    object_method(x.get(), gensym("replace"), "new");
    EXPECT_STREQ("new", string_getptr(x.get()));
}

TEST(String, Substitute)
{
    struct Case { const char *text, *old, *with; t_atom_long ignore_case; const char *want; };
    // Text that was put in is not searched again. Otherwise replacing "b" with "bbbb" would find
    // its own output and not end.
    const Case cases[] = {
        {"aXbxc", "x", "y", 1, "aybyc"},
        {"aXbxc", "x", "y", 0, "aXbyc"},
        {"aaaa", "aa", "b", 0, "bb"},          // left to right, no overlaps
        {"abc", "abc", "", 0, ""},
        {"abc", "zz", "y", 0, "abc"},
        {"Hello hello", "HELLO", "bye", 1, "bye bye"},
        {"ab", "b", "bbbb", 0, "abbbb"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.old);
        String x(string_new(c.text));
        t_ptr_int err = word(object_method(x.get(), gensym("substitute"), c.old, c.with,
                                           c.ignore_case));
        EXPECT_EQ(ZOL_ERR_NONE, err);
        EXPECT_STREQ(c.want, string_getptr(x.get()));
    }
    String x(string_new("abc"));
    // An empty text to look for is refused with an error and the string stays as it was, since it
    // would match everywhere.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, word(object_method(x.get(), gensym("substitute"), "", "y",
                                                      static_cast<t_atom_long>(0))));
    EXPECT_STREQ("abc", string_getptr(x.get()));
}

TEST(String, GetValueTextTruncatesOrAllocates)
{
    String x(string_new("abc"));
    struct Case { t_atom_long length; const char *want; };
    // The length passed in is the buffer's size with the terminator: 3 leaves room for "ab", 4 for
    // all of "abc", and 1 for the terminator alone.
    const Case cases[] = {{3, "ab"}, {1, ""}, {4, "abc"}, {10, "abc"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[16];
        // The buffer is filled with a marker so that the byte after the terminator shows whether
        // the copy stopped in time.
        std::memset(buffer, '#', sizeof buffer);
        char *text = buffer;
        t_atom_long length = c.length;
        EXPECT_EQ(ZOL_ERR_NONE,
                  word(object_method(x.get(), gensym("getvaluetext"), &length, &text)));
        EXPECT_EQ(buffer, text);
        EXPECT_STREQ(c.want, buffer);
        EXPECT_EQ('#', buffer[std::strlen(c.want) + 1]);  // nothing written past the NUL
    }
    // A null pointer with length 0 asks the string to allocate. The length comes back as 4, which
    // is "abc" and its terminator, and the caller must release the block with sysmem_freeptr.
    char *text = nullptr;
    t_atom_long length = 0;
    EXPECT_EQ(ZOL_ERR_NONE, word(object_method(x.get(), gensym("getvaluetext"), &length, &text)));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(4, length);
    EXPECT_STREQ("abc", text);
    sysmem_freeptr(text);
}

TEST(String, SetValueTextAndSetPtr)
{
    String x(string_new("abc"));
    object_method(x.get(), gensym("setvaluetext"), "hello");
    EXPECT_STREQ("hello", string_getptr(x.get()));
    EXPECT_EQ(6u, block_size(x.get()));
    // The block comes from the kernel's allocator because the string takes it over. The pointer
    // itself is adopted, not copied, as the address check below shows.
    char *block = sysmem_newptr(64);
    std::strcpy(block, "mine");
    object_method(x.get(), gensym("setptr"), block);
    EXPECT_EQ(block, string_getptr(x.get()));
    string_append(x.get(), "!");  // reserved is still 6: 1 + 4 + 2 >= 6 grows it
    EXPECT_STREQ("mine!", string_getptr(x.get()));
    // The growth starts from the recorded 6 bytes and not from the real 64: 6 + 1 + 513 = 520.
    EXPECT_EQ(6u + 1 + 513, block_size(x.get()));
}

TEST(String, CloneIsIndependent)
{
    String source(string_new("abc"));
    // The source's text address is kept so that, after the copy has grown, the test can see that
    // the source's text has not moved.
    const char *source_text = string_getptr(source.get());
    String copy(static_cast<t_string *>(object_clone(source.get())));
    ASSERT_TRUE(copy);
    EXPECT_EQ(gensym("string"), object_classname(copy.get()));
    EXPECT_NE(source_text, string_getptr(copy.get()));
    string_append(copy.get(), "de");
    EXPECT_STREQ("abcde", string_getptr(copy.get()));
    EXPECT_STREQ("abc", string_getptr(source.get()));
    EXPECT_EQ(source_text, string_getptr(source.get()));
    EXPECT_EQ(4u, block_size(source.get()));  // its reserved size unchanged

    // Cloning a string without text gives a valid object that has no text either, rather than
    // failing or turning null into "".
    String empty(string_new(nullptr));
    String empty_copy(static_cast<t_string *>(object_clone(empty.get())));
    ASSERT_TRUE(empty_copy);
    EXPECT_EQ(nullptr, string_getptr(empty_copy.get()));
}

TEST(String, SerializeAndDeserializeBlob)
{
    String x(string_new("some text"));
    t_handle blob = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, word(object_method(x.get(), gensym("serializeblob"), &blob)));
    ASSERT_NE(nullptr, blob);
    // The blob holds the nine characters and the terminator, which is why *blob can be read as a C
    // string.
    EXPECT_EQ(10u, sysmem_handlesize(blob));
    EXPECT_STREQ("some text", *blob);
    EXPECT_EQ(ZOL_ERR_GENERIC,
              word(object_method(x.get(), gensym("serializeblob"), static_cast<void *>(nullptr))));

    struct Case { t_atom_long size; const char *text; t_zol_err err; const char *want; };
    // The size includes the terminator, whose place is the last byte: 5 bytes of "some text" give
    // "some", with the blank overwritten. A null source with a size gives an empty text with that
    // much reserved. Size 0 is an error and also drops the earlier text, so "before" is gone.
    const Case cases[] = {
        {10, *blob, ZOL_ERR_NONE, "some text"}, {5, *blob, ZOL_ERR_NONE, "some"},
        {1, *blob, ZOL_ERR_NONE, ""}, {4, nullptr, ZOL_ERR_NONE, ""},
        {0, *blob, ZOL_ERR_GENERIC, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        String y(string_new("before"));
        EXPECT_EQ(c.err, word(object_method(y.get(), gensym("deserializeblob"), c.size, c.text)));
        if (c.want) {
            EXPECT_STREQ(c.want, string_getptr(y.get()));
            EXPECT_EQ(static_cast<t_ptr_size>(c.size), block_size(y.get()));
        } else {
            EXPECT_EQ(nullptr, string_getptr(y.get()));
        }
    }
    // The table above points into the blob, so the handle may be released only after the loop.
    sysmem_freehandle(blob);
}

TEST(String, ValueOfReadsAndWritesAtoms)
{
    String x(string_new("a 1 2.5"));
    // A zero count and a null pointer ask for a new array, which the caller releases with
    // sysmem_freeptr. The text is split at blanks and each piece gets its own type: a symbol, an
    // integer and a float.
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              word(object_method(x.get(), gensym("getvalueof"), &count, &atoms)));
    EXPECT_EQ("s:a i:1 f:2.5", typed_text(std::vector<t_atom>(atoms, atoms + count)));
    sysmem_freeptr(atoms);

    // The symbol contains a blank, so it can't be written bare: read back, "b c" would become two
    // atoms.
    const t_atom values[] = {sym_atom("b c"), long_atom(3), float_atom(0.5)};
    ASSERT_EQ(ZOL_ERR_NONE,
              word(object_method(x.get(), gensym("setvalueof"), static_cast<t_ptr_int>(3),
                                 values)));
    std::string text = string_getptr(x.get());
    // Read back, the text gives the same atoms: the blank inside "b c" is kept.
    count = 0;
    // The first array has been freed, so the pointer is reset to ask for a new one instead of
    // passing on a dead address.
    atoms = nullptr;
    object_method(x.get(), gensym("getvalueof"), &count, &atoms);
    EXPECT_EQ(typed_text(std::vector<t_atom>(values, values + 3)),
              typed_text(std::vector<t_atom>(atoms, atoms + count))) << text;
    sysmem_freeptr(atoms);

    // Zero atoms give an empty text, not a null pointer.
    object_method(x.get(), gensym("setvalueof"), static_cast<t_ptr_int>(0), nullptr);
    EXPECT_STREQ("", string_getptr(x.get()));
}

TEST(String, AtomsHoldingStringsReadAsSymbols)
{
    // This is a plain pointer because atom_stringtosym frees the string. A String here would free
    // it a second time.
    t_string *x = string_new("long text");
    t_atom a{};
    atom_setobj(&a, x);
    EXPECT_TRUE(atomisstring(&a));
    // Reading the atom as a symbol leaves the string in place. The conversion that follows is what
    // replaces it.
    EXPECT_EQ(gensym("long text"), atom_getsym(&a));
    atom_stringtosym(&a);
    EXPECT_EQ(atomtype_sym, atom_gettype(&a));
    EXPECT_EQ(gensym("long text"), atom_getsym(&a));
    EXPECT_TRUE(object_isnogood(x));  // the string went with the conversion

    // A string without text reads and converts as the empty symbol, so callers get a symbol and
    // not null.
    t_string *none = string_new(nullptr);
    atom_setobj(&a, none);
    EXPECT_EQ(gensym(""), atom_getsym(&a));
    atom_stringtosym(&a);
    EXPECT_EQ(gensym(""), atom_getsym(&a));

    // Atoms of another type pass through unchanged, and a null atom is accepted.
    t_atom number{};
    atom_setlong(&number, 5);
    atom_stringtosym(&number);
    EXPECT_EQ(atomtype_long, atom_gettype(&number));
    atom_stringtosym(nullptr);
}

}  // namespace

}  // namespace string_test
}  // namespace
