// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor object: each "inserttext" adds its text after what is there, "paste" the
   clipboard's; it keeps a title; outside the windowed application it has no window; freeing it
   is safe at any time. */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "ui/widgets/jed_internal.h"
#include "zol_charset.h"
#include "zol_compression.h"
#include "zol_sysmem.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace {
namespace jed_test {

namespace {

// Sends an empty symbol as the encoding; with a null text the message must simply add nothing.
void insert(t_object *editor, const char *text)
{
    object_method(editor, gensym("inserttext"), text, gensym(""));
}

// Each case begins with a new editor and sends its texts in turn. {"a", "", "b\n", "c"} has to end
// as "ab\nc": neither the empty text nor the line break puts anything extra between the parts.
TEST(Jed, InsertedTextsFollowEachOther)
{
    struct Case {
        std::vector<const char *> inserts;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{"77 84 "}, "77 84 "},
        {{"a", "", "b\n", "c"}, "ab\nc"},
        {{"x", nullptr, "y"}, "xy"},  // no text adds nothing
        {{"\xc3\xa9t\xc3\xa9"}, "\xc3\xa9t\xc3\xa9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        t_object *editor = jed_new(nullptr, 0);
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(gensym("jed"), object_classname(editor));
        EXPECT_EQ(0, jed_haswindow(editor));  // no windowed application here
        for (const char *text : c.inserts) insert(editor, text);
        EXPECT_EQ(c.text, std::string(jed_gettext(editor)));
        object_free(editor);
    }
}

// Freeing the first editor before reading the second shows that the second one's text does not
// hang on anything the first one owned.
TEST(Jed, EditorsAreIndependent)
{
    t_object *first = jed_new(nullptr, 0);
    t_object *second = jed_new(nullptr, 0);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    insert(first, "one");
    insert(second, "two");
    object_free(first);
    EXPECT_EQ("two", std::string(jed_gettext(second)));
    object_free(second);
}

// A failed "settext" must leave the old text whole. With no encoding given, the bytes are tried as
// UTF-8 and then read as Mac Roman; a named encoding is taken at its word, so the byte 0x8e fails
// as "utf-8" but passes as "macroman".
TEST(Jed, SetTextReadsItsEncodingAndRefusesWhatItCannotShow)
{
    charset_initclass();
    struct Case {
        const char *text;
        const char *encoding;  // null: none given
        t_atom_long result;
        std::string want;       // the editor's text afterwards (it starts as "old")
        // Whether the "invalid text data" message is posted. It belongs to bytes that do not fit
        // the encoding; an unknown encoding also answers -1 but must not post it.
        bool refused;
    };
    const Case cases[] = {
        {"caf\xc3\xa9", nullptr, 0, "caf\xc3\xa9", false},      // UTF-8 as it is
        {"caf\x8e", nullptr, 0, "caf\xc3\xa9", false},          // not UTF-8: read as Mac Roman
        {"caf\x8e", "macroman", 0, "caf\xc3\xa9", false},
        {"", "", 0, "", false},
        {"caf\x8e", "utf-8", -1, "old", true},                  // said to be UTF-8, and is not
        {"caf\xc3\xa9", "no-such-encoding", -1, "old", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)) + " " +
                     (c.encoding ? c.encoding : "(none)"));
        t_object *editor = jed_new(nullptr, 0);
        ASSERT_NE(nullptr, editor);
        // Text to be replaced or kept, so that a refused "settext" can be told from one that
        // emptied the editor.
        insert(editor, "old");
        ConsoleCapture console;
        // A null encoding and the empty symbol are separate cases: null is passed where none is
        // given, while "" goes through gensym.
        const auto result = reinterpret_cast<t_atom_long>(
            object_method(editor, gensym("settext"), c.text, c.encoding ? gensym(c.encoding) : nullptr));
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.want, std::string(jed_gettext(editor)));
        EXPECT_EQ(c.refused ? 1u : 0u,
                  console.count("invalid text data, could not display in editor window"))
            << console.joined();
        object_free(editor);
    }
}

// Only the part after the last dot counts, and its case matters: "h.tar.lua" gives ".lua",
// "i.js.txt" and "g.JS" give nothing. The result is not always the suffix itself, as ".cp" becomes
// ".cpp".
TEST(Jed, TheFileNamesExtensionGivesTheSyntax)
{
    struct Case {
        const char *name;
        const char *syntax;
    };
    const Case cases[] = {
        {"a.js", ".js"},         {"b.cp", ".cpp"},           {"c.cpp", ".cpp"},
        {"d.lua", ".lua"},       {"e.qubexpr", ".qubexpr"},  {"f.txt", ""},
        {"noext", ""},           {"g.JS", ""},               {"h.tar.lua", ".lua"},
        {"i.js.txt", ""},        {"j.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *editor = jed_new(nullptr, 0);
        ASSERT_NE(nullptr, editor);
        EXPECT_EQ(gensym(""), object_attr_getsym(editor, gensym("syntax"))) << "none at first";
        object_method(editor, gensym("filename"), c.name, reinterpret_cast<void *>(0));
        EXPECT_EQ(gensym(c.syntax), object_attr_getsym(editor, gensym("syntax")));
        EXPECT_EQ(gensym(c.name), object_attr_getsym(editor, gensym("title")));
        object_free(editor);
    }
    // An editor without a file name takes a syntax set directly, and "dirty" can be set and read
    // back the same way.
    t_object *editor = jed_new(nullptr, 0);
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(editor, gensym("syntax"), gensym(".lua")));
    EXPECT_EQ(gensym(".lua"), object_attr_getsym(editor, gensym("syntax")))
        << "set on an editor without a file";
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setchar(editor, gensym("dirty"), 1));
    EXPECT_EQ(1, object_attr_getchar(editor, gensym("dirty")));
    object_free(editor);
}

// Packs a small patcher, puts the result on the clipboard and pastes it. The editor must receive
// the readable JSON, not the packed form.
TEST(Jed, PastedCompressedPatcherTextGoesInAsItsJson)
{
    const std::string json = R"({"patcher": {"boxes": [], "lines": []}})";
    t_handle packed = sysmem_newhandle(0);
    ASSERT_NE(nullptr, packed);
    ASSERT_EQ(ZOL_ERR_NONE, compression_compressjson(json.c_str(), json.size(), packed));
    // Reads up to the first zero byte, or to the end of the handle if there is none, so a closing
    // zero does not become part of the text.
    const std::string text(*packed, strnlen(*packed, static_cast<size_t>(sysmem_handlesize(packed))));
    sysmem_freehandle(packed);
    struct Case {
        std::string clipboard, want;
    };
    // In the second case "before " does not reach the editor: only the unpacked JSON goes in. The
    // third keeps half of the packed text, which cannot be unpacked, and so is pasted unchanged.
    const Case cases[] = {
        {text, json},
        {"before " + text, json},  // the marker anywhere but the very end
        {text.substr(0, text.size() / 2), text.substr(0, text.size() / 2)},  // cut short: as it is
    };
    for (const Case &c : cases) {
        auto *clip = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
        ASSERT_NE(nullptr, clip);
        // The arguments are the byte count, then 1, then the bytes; the two numbers are cast to
        // pointers because the message is untyped.
        object_method(clip, gensym("setdata"), reinterpret_cast<void *>(c.clipboard.size()),
                      reinterpret_cast<void *>(1), const_cast<char *>(c.clipboard.c_str()));
        // The object is only a way to the clipboard: it is freed before the paste, and the data
        // set through it must still be there.
        object_free(clip);
        t_object *editor = jed_new(nullptr, 0);
        ASSERT_NE(nullptr, editor);
        ConsoleCapture console;  // a payload that does not unpack is reported, then kept
        object_method(editor, gensym("paste"));
        EXPECT_EQ(c.want, std::string(jed_gettext(editor)));
        object_free(editor);
    }
}

// The paste goes after the text already inserted, so "before " and the clipboard's words join with
// nothing between them.
TEST(Jed, PasteInsertsTheClipboardsTextAndATitleIsKept)
{
    auto *clip = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
    ASSERT_NE(nullptr, clip);
    static const char words[] = "pasted words";
    // The array counts its closing zero, which must not reach the clipboard: 13 - 1 = 12 bytes.
    object_method(clip, gensym("setdata"), reinterpret_cast<void *>(sizeof words - 1),
                  reinterpret_cast<void *>(1), const_cast<char *>(words));
    object_free(clip);
    t_object *editor = jed_new(nullptr, 0);
    ASSERT_NE(nullptr, editor);
    insert(editor, "before ");
    object_method(editor, gensym("paste"));
    EXPECT_EQ("before pasted words", std::string(jed_gettext(editor)));
    EXPECT_EQ(ZOL_ERR_NONE, object_attr_setsym(editor, gensym("title"), gensym("Untitled7")));
    EXPECT_EQ(gensym("Untitled7"), object_attr_getsym(editor, gensym("title")));
    object_free(editor);
}

}  // namespace

}  // namespace jed_test
}  // namespace
