// SPDX-License-Identifier: GPL-3.0-or-later
/* The message text writer: numbers, float noise, escapes and quotes of symbols, separators and
   placeholders; and that what it writes reads back as the same atoms. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/data/binbuf_support.h"
#include "kernel/data/atoms/textutil_internal.h"

namespace {
namespace textwriter_test {

namespace {

// Runs the atoms through textwriter_tohandle and copies the result out. The handle starts empty
// and the writer grows it; its length comes from size, not from a terminator. A failure gives
// "<failed>", which none of the expected texts equals, so it shows up as an ordinary mismatch.
std::string write(const std::vector<t_atom> &atoms, int32_t flags = 0)
{
    HandlePtr h(sysmem_newhandle(0));
    t_ptr_size size = 0;
    if (textwriter_tohandle(static_cast<int32_t>(atoms.size()), atoms.data(), flags, h.get(),
                            &size) != 0)
        return "<failed>";
    return std::string(*h, size);
}

}  // namespace

TEST(TextWriter, WritesEachKindOfAtom)
{
    struct Case { std::vector<t_atom> atoms; const char *want; };
    // Floats go through "%f" before noise is taken off: 2.129998 has the fraction 129998, which
    // rounds to 13, and 2.999999 carries into "3.". A comma gets no blank before it, and the line
    // break after a semicolon stands in for the blank.
    const Case cases[] = {
        {{long_atom(42), long_atom(-7), long_atom(5000000000)}, "42 -7 5000000000"},
        {{float_atom(2.999999)}, "3."},
        {{float_atom(-2.999999)}, "-3."},
        {{float_atom(2.129998)}, "2.13"},
        {{float_atom(0.999999)}, "0.999999"},
        {{float_atom(1.999999)}, "1.999999"},    // noise is only taken off from 2 up
        {{float_atom(-1.999999)}, "-1.999999"},
        {{float_atom(-2.129998)}, "-2.13"},
        {{float_atom(2.9999)}, "2.9999"},        // four fraction digits: left as they are
        {{float_atom(1e10)}, "10000000000."},
        {{float_atom(5.0)}, "5."},
        {{float_atom(2.5)}, "2.5"},
        {{float_atom(3.140001)}, "3.14"},
        {{float_atom(2.100001)}, "2.1"},
        {{float_atom(2.000001)}, "2."},
        {{float_atom(2.129)}, "2.129"},
        {{float_atom(2.899999)}, "2.9"},
        {{sym_atom("a"), tag_atom(atomtype_comma), sym_atom("b"), tag_atom(atomtype_semi),
          sym_atom("c")}, "a, b;\r\nc"},
        {{sym_atom("a;b")}, "a\\;b"},
        {{sym_atom("a,b")}, "a\\,b"},
        {{sym_atom("$1")}, "\\$1"},
        {{sym_atom("$0")}, "\\$0"},      // else it reads back as the placeholder $0
        {{sym_atom("$0-a")}, "\\$0-a"},
        {{sym_atom("$1;x")}, "\\$1\\;x"},  // the rest of a "$" name is escaped too
        {{sym_atom("0x1F")}, "\"0x1F\""},  // else it reads back as the integer 31
        {{sym_atom("0x")}, "0x"},
        {{sym_atom("-0x1F")}, "-0x1F"},
        {{sym_atom("a\\b")}, "a\\\\b"},
        {{sym_atom("say \"hi\"")}, "\"say \\\"hi\\\"\""},
        {{sym_atom("a b")}, "\"a b\""},
        {{sym_atom("a;b c")}, "\"a;b c\""},
        {{sym_atom("12")}, "\"12\""},
        {{sym_atom("-1.5")}, "\"-1.5\""},
        {{sym_atom("1.2.3")}, "1.2.3"},
        {{sym_atom("-")}, "-"},
        {{sym_atom("")}, "\"\""},
        {{tag_atom(atomtype_dollar, 3)}, "$3"},
        {{dollsym_atom("1-x")}, "$1-x"},
        {{dollsym_atom("1 x\ty")}, "$1\\ x\\\ty"},  // never quoted: its blanks are escaped
        {{tag_atom(99)}, "???"},
        {{sym_atom("x"), tag_atom(atomtype_semi)}, "x;\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.want, write(c.atoms));
    }
}

TEST(TextWriter, ObjectsAndLongNames)
{
    // The atom only points at the binbuf, so b has to live until the text is written. The text
    // shows the class name in parentheses.
    BinbufPtr b(binbuf_new());
    t_atom object;
    atom_setobj(&object, b.get());
    EXPECT_EQ("a (binbuf) b", write({sym_atom("a"), object, sym_atom("b")}));

    // A name longer than an atom's text buffer is cut, quotes included, never overrun.
    std::string name(40000, 'n');
    // The blank is what forces quotes on a name that is already too long, so the cut has to leave
    // room for the closing quote.
    name[10] = ' ';
    std::string text = write({sym_atom(name.c_str())});
    EXPECT_LE(text.size(), 32767u);
    EXPECT_EQ('"', text.front());
    EXPECT_EQ('"', text.back());
    // Fifteen characters are the opening quote, ten letters, the blank at index 10 and three more
    // letters.
    EXPECT_EQ("\"nnnnnnnnnn nnn", text.substr(0, 15));
}

TEST(TextWriter, EscapeFlagsLeaveSeparatorsAlone)
{
    // The flags are bits: 1 leaves commas alone, 2 leaves semicolons alone, and 3 does both.
    EXPECT_EQ("a\\,b\\;c", write({sym_atom("a,b;c")}, 0));
    EXPECT_EQ("a,b\\;c", write({sym_atom("a,b;c")}, 1));
    EXPECT_EQ("a\\,b;c", write({sym_atom("a,b;c")}, 2));
    EXPECT_EQ("a,b;c", write({sym_atom("a,b;c")}, 3));
}

TEST(TextWriter, SymbolsReadBackAsThemselves)
{
    // Each name would turn into something else if written bare: "a;b" would split at the
    // separator, "12" would come back as a number, "$1" as a placeholder, and the empty name would
    // vanish.
    const char *names[] = {"a;b",  "a,b",         "$1",  "$1-x",      "a b",  "12",
                           "-3.5", "q\"uote",     "",    "tab\there", "$0",   "$0-a",
                           "0x1F", "0xfe",        "0x",  "$12",       "1.",   ".5",
                           "$12w;b", "$1 a,b", "$0;",
                           "back\\slash", "say \"hi\" now", "back\\ slash"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        BinbufPtr b = parsed(write({sym_atom(name)}));
        std::vector<t_atom> back = contents(b.get());
        ASSERT_EQ(1u, back.size());
        // typed_text includes the type, so a symbol "12" that came back as the integer 12 fails
        // here although its characters are the same.
        EXPECT_EQ(typed_text(sym_atom(name)), typed_text(back[0]));
    }
}

TEST(TextWriter, PlaceholderNamesReadBackAsThemselves)
{
    const char *names[] = {"1 x", "2;y", "3\"q\" r", "0-a", "9\\"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        BinbufPtr b = parsed(write({dollsym_atom(name)}));
        std::vector<t_atom> back = contents(b.get());
        ASSERT_EQ(1u, back.size());
        EXPECT_EQ(typed_text(dollsym_atom(name)), typed_text(back[0]));
    }
}

TEST(TextWriter, BinbufTextRoundTrip)
{
    BinbufPtr b = parsed("a, b; c");
    EXPECT_EQ("a, b;\r\nc", written(b.get()));
    BinbufPtr empty(binbuf_new());
    EXPECT_EQ("", written(empty.get()));
}

TEST(TextWriter, LongBinbufKeepsBlanksAcrossChunks)
{
    std::string text;
    // This makes 1000 symbols with a comma after every seventh, enough text to cross chunk borders
    // at changing places in the pattern.
    for (int i = 0; i < 1000; i++) text += (i % 7 == 6) ? "x, " : "w ";
    BinbufPtr b = parsed(text);
    BinbufPtr again = parsed(written(b.get()));
    // A blank lost at a border would join two symbols, "w w" becoming "ww", and change the atoms.
    // The search for two blanks below catches the opposite mistake, which reading back would hide.
    EXPECT_EQ(typed_text(contents(b.get())), typed_text(contents(again.get())));
    EXPECT_EQ(std::string::npos, written(b.get()).find("  "));
}

TEST(TextWriter, RefusesMissingOutput)
{
    BinbufPtr b = parsed("a");
    // The size starts at 5 so that the 0 expected after the refused call proves that it was reset.
    t_ptr_size size = 5;
    EXPECT_EQ(1, binbuf_totext(b.get(), nullptr, &size));
    EXPECT_EQ(0u, size);
    HandlePtr h(sysmem_newhandle(0));
    EXPECT_EQ(1, binbuf_totext(nullptr, h.get(), &size));
}

TEST(TextUtil, RoundNoiseRules)
{
    struct Case { const char *in; const char *out; int32_t carry; };
    // Input is the fraction digits alone. A carry of 1 tells the caller to raise the integer part:
    // "999999" becomes empty, as in 2.999999 to "3.". "000003" also becomes empty but without a
    // carry, and the plain zeros of "1200" are not removed at this step.
    const Case cases[] = {
        {"999999", "", 1},  {"199999", "2", 0},  {"129998", "13", 0}, {"1200", "1200", 0},
        {"120003", "12", 0}, {"100003", "1", 0}, {"000003", "", 0},   {"123456", "123456", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        char text[16];
        std::snprintf(text, sizeof text, "%s", c.in);
        EXPECT_EQ(c.carry, float_string_roundnoise(text));
        EXPECT_STREQ(c.out, text);
    }
}

TEST(TextUtil, EscapeIsBoundedByTheOutputSize)
{
    // The buffer has one byte more than the size passed in, and that byte must keep its "z". Size
    // 5 holds two whole escaped pairs and the terminator.
    char out[6];
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(1, atom_string_escape(out, 5, ";;;;;;", 0));
    EXPECT_STREQ("\\;\\;", out);
    EXPECT_EQ('z', out[5]);
    // Quoting "1 2" in full needs six bytes with the terminator. With five, the last character of
    // the text is given up so that the closing quote still fits.
    char quoted[5] = "1 2";
    EXPECT_EQ(1, string_quote_if_needed(quoted, sizeof quoted));
    EXPECT_STREQ("\"1 \"", quoted);
}

}  // namespace textwriter_test
}  // namespace
