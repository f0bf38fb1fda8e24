// SPDX-License-Identifier: GPL-3.0-or-later
/* The "clipboard" class on the in-process clipboard: what each kind of text is taken for, box
   counts, older text framed into a message buffer, compressed and broken JSON, answers kept
   until the clipboard changes, and a new document made from the clipboard: a patcher (from the
   default template when there is one) or, for plain text, a text editor. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/templates/templates_internal.h"
#include "kernel/data/encoding/compression_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/editing/clipboard_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/editors_made.h"
#include "support/temp_folder.h"
#include "ui/widgets/jed_internal.h"
#include "zol_binbuf.h"
#include "zol_compression.h"
#include "zol_sysmem.h"

namespace {
namespace clipboard_test {

using namespace patcher_fixture;

namespace {

// Sends the object registered as "clipboard" its messages by name and checks the answers against
// text placed on the in-process clipboard. SetUp switches the system clipboard off before making
// the object, and TearDown frees the object before giving the old setting back. In between, put
// writes the text and ask sends a message and reads the pointer-sized answer as an integer. The
// object and the clipboard text are shared state within a test, so the text has to be in place
// before a question about it. Messages that make documents are sent directly, since their answer
// is an object.
class Clipboard : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The call answers the former setting, kept for TearDown. It has to come before the first
        // put, or a test would write over the user's own clipboard.
        was = clipboard_usesystem(0);
        clip = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("clipboard"), 0, nullptr));
        ASSERT_NE(nullptr, clip);
    }
    void TearDown() override
    {
        // A failed assertion in SetUp skips the test body but still runs TearDown, so clip can be
        // null here.
        if (clip) object_free(clip);
        clipboard_usesystem(was);
        PatcherTest::TearDown();
    }
    // The length is passed on its own. A failed assertion returns from put only; the test that
    // called it goes on.
    void put(const std::string &text) { ASSERT_EQ(0, clipboard_settext(text.data(), text.size())); }
    t_ptr_int ask(const char *message, void *a = nullptr, void *b = nullptr)
    {
        // Two arguments are sent each time, null where the test gives none. A message with three
        // arguments has to go through object_method directly.
        return reinterpret_cast<t_ptr_int>(object_method(clip, gensym(message), a, b));
    }
    // Carries an integer through ask's pointer parameters.
    static void *ptr(t_ptr_int v) { return reinterpret_cast<void *>(v); }
    std::string compressed(const std::string &json)
    {
        t_handle h = sysmem_newhandle(0);
        EXPECT_EQ(ZOL_ERR_NONE, compression_compressjson(json.c_str(), json.size(), h));
        // Copies up to the first zero byte, so it counts on compressed text being zero-terminated
        // with no zero inside. The copy is made before the handle is freed.
        std::string out(*h, std::strlen(*h));
        sysmem_freehandle(h);
        return out;
    }
    int32_t was = 1;
    t_object *clip = nullptr;
};

TEST_F(Clipboard, DataTypesAndBoxCountsOfEachKindOfText)
{
    // One text is spread over lines with tabs and the other stands on a single line; the box
    // counts must not depend on the layout.
    const std::string box_json =
        "{\n\t\"boxes\" : [ {\n\t\t\"box\" : {\n\t\t\t\"id\" : \"obj-1\"\n\t\t}\n\t}\n ]\n}";
    const std::string two_json =
        "{ \"boxes\" : [ { \"box\" : { \"id\" : \"a\" } }, { \"box\" : "
        "{ \"id\" : \"b\" } } ] }";
    struct Case {
        std::string name, text;
        t_ptr_int types, count;
    };
    // Connect lines add nothing to the count: one newex with two connects is still 1. A copycount
    // of 5 answers 2, not 5. The compressed entry holds the same JSON as "json with one box" and
    // has the same types, yet its count is 0. An empty JSON object is taken for plain text.
    const Case cases[] = {
        {"plain", "hello there", 1, 0},
        {"older without header", "#N vpatcher 10 10 200 200;\r#P newex 10 10 50 196617 zptest a;",
         3, 1},
        {"older with header", "zol v2;\r#P newex 1 1 5 0 zptest a;\r#P newex 1 1 5 0 zptest b;", 3,
         2},
        {"copycount 5", "#P window clipboard copycount 5;", 3, 2},
        {"copycount 1", "#P window clipboard copycount 1;", 3, 1},
        {"two boxes, a connect", "#P newex 1 1 5 0 x;\r#P newex 1 1 5 0 y;\r#P connect 0 0 1 0;", 3,
         2},
        {"one box, two connects", "#P newex 1 1 5 0 x;\r#P connect 0 0 1 0;\r#P connect 0 1 1 1;",
         3, 1},
        {"json with one box", box_json, 5, 1},
        {"json with two boxes", two_json, 5, 2},
        {"json with attributes", "{ \"attributes\" : { \"a\" : 1 } }", 17, 0},
        {"empty json", "{}", 1, 0},
        {"compressed patcher", compressed(box_json), 5, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        put(k.text);
        EXPECT_EQ(k.types, ask("datatypes"));
        EXPECT_EQ(k.count, ask("objectcount"));
        // Worked through: 3 & 6 is 2 and 5 & 6 is 4, so both must answer 1, not the masked value;
        // 1 & 6 and 17 & 6 are 0.
        const bool patcher = (k.types & 6) != 0;
        EXPECT_EQ(patcher ? 1 : 0, ask("hasdatatype", ptr(6)));
    }
}

TEST_F(Clipboard, TobinbufFramesOlderTextOnRequestAndReportsTheHeader)
{
    // The flag goes both ways: going in it asks for a header, coming out it tells whether the text
    // had one of its own. The first row therefore turns 1 into 0 although the buffer now starts
    // with "zol".
    struct Case {
        const char *text;
        int16_t flag_in;
        int16_t flag_out;
        const char *first_word;
    };
    const Case cases[] = {
        {"#N vpatcher 10 10 200 200;", 1, 0, "zol"},
        {"#N vpatcher 10 10 200 200;", 0, 0, "#N"},
        {"zol v2;\r#N vpatcher 10 10 200 200;", 1, 1, "zol"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        SCOPED_TRACE(k.flag_in);
        put(k.text);
        t_binbuf *b = binbuf_new();
        // A copy, because the message writes its answer through the pointer.
        int16_t flag = k.flag_in;
        EXPECT_EQ(0, ask("tobinbuf", b, &flag));
        EXPECT_EQ(k.flag_out, flag);
        t_atom_long typepos = 0, valuepos = 0;
        t_atom first;
        // Both positions start at 0 to read the first atom. The assertion is fatal because a
        // failed read would leave the atom unset for the next line.
        ASSERT_EQ(0, binbuf_getatom(b, &typepos, &valuepos, &first));
        EXPECT_STREQ(k.first_word, atom_getsym(&first)->s_name);
        object_free(b);
    }
}

TEST_F(Clipboard, TodictionaryInflatesCompressedTextAndReportsBrokenJson)
{
    put(compressed("{ \"boxes\" : [ ], \"marker\" : 7 }"));
    t_dictionary *d = nullptr;
    EXPECT_EQ(0, ask("todictionary", &d));
    ASSERT_NE(nullptr, d);
    t_atom_long marker = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym("marker"), &marker));
    EXPECT_EQ(7, marker);
    // The dictionary handed out belongs to the caller.
    object_free(d);

    // Cut off inside the array, so neither the bracket nor the brace is closed.
    put("{ \"boxes\" : [ ");
    ConsoleCapture console;
    // d still holds the address freed above; without the reset the null check below could not tell
    // a refusal from a leftover.
    d = nullptr;
    EXPECT_NE(0, ask("todictionary", &d));
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(1u, console.count("clipboard JSON conversion"));
    EXPECT_EQ(2u, console.lines().size());  // and the reader's own text
    // With nowhere to store a dictionary the answer is -1.
    EXPECT_EQ(-1, ask("todictionary", nullptr));
}

TEST_F(Clipboard, CompressedTextInflatesOnlyUpToTheBound)
{
    // A run of one letter compresses to very little, while the inflated text is over 4096 bytes,
    // well past the 1024 set below. It is the inflated size that has to be refused.
    std::string big = "{ \"boxes\" : [ ], \"filler\" : \"" + std::string(4096, 'x') + "\" }";
    put(compressed(big));
    compression_setmaxinflated(1024);
    ConsoleCapture console;
    t_dictionary *d = nullptr;
    EXPECT_NE(0, ask("todictionary", &d));
    // The bound is global, so it goes back right after the one call that needs it low.
    compression_setmaxinflated(COMPRESSION_MAX_INFLATED);
    EXPECT_EQ(nullptr, d);
    EXPECT_EQ(1u, console.count("clipboard JSON conversion"));
    // The clipboard text is unchanged since the refusal, so a failed conversion must not be kept
    // as the answer.
    EXPECT_EQ(0, ask("todictionary", &d));  // within the bound it reads
    if (d) object_free(d);
}

TEST_F(Clipboard, AnswersAreKeptUntilTheClipboardChanges)
{
    put("{ \"boxes\" : [ ] }");
    ask("datatypes");
    // Taken after a first question, so the read that fills the kept answer is already counted.
    const t_atom_long reads = clipboard_readcount();
    EXPECT_EQ(5, ask("datatypes"));
    EXPECT_EQ(5, ask("datatypes"));
    EXPECT_EQ(reads, clipboard_readcount());
    put("plain");
    EXPECT_EQ(1, ask("datatypes"));
    // New text costs exactly one more read, made by the question just before.
    EXPECT_EQ(reads + 1, clipboard_readcount());
}

TEST_F(Clipboard, SetdataRefusesBitmapsAndDataRoundTrips)
{
    put("before");
    // Kind 8 is refused here and by getdata below.
    EXPECT_EQ(-1, ask("setdata", ptr(3), ptr(8)));
    const char text[] = "after";
    // Three arguments, so ask will not do. The 5 is the length of "after" without its terminating
    // zero.
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(clip, gensym("setdata"), ptr(5), ptr(1),
                                                           const_cast<char *>(text))));
    t_handle h = sysmem_newhandle(0);
    // The handle starts empty and is filled by the call, so its pointer is taken only afterwards.
    EXPECT_EQ(0, ask("getdata", h, ptr(1)));
    EXPECT_STREQ("after", *h);
    EXPECT_EQ(-1, ask("getdata", h, ptr(8)));
    EXPECT_EQ(-1, ask("getimage", h));
    sysmem_freehandle(h);
}

TEST_F(Clipboard, FromdictionaryWritesJsonThatReadsBack)
{
    for (t_ptr_int compress : {0, 1}) {
        SCOPED_TRACE(compress);
        Dict d(dictionary_new());
        // A number instead of an array of boxes: the key alone must give the types 5, and the
        // value 3 shows that the content survives the round trip.
        dictionary_appendlong(d.get(), gensym("boxes"), 3);
        EXPECT_EQ(0, ask("fromdictionary_compress", d.get(), ptr(compress)));
        EXPECT_EQ(5, ask("datatypes"));
        t_dictionary *back = nullptr;
        EXPECT_EQ(0, ask("todictionary", &back));
        t_atom_long n = 0;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(back, gensym("boxes"), &n));
        EXPECT_EQ(3, n);
        if (back) object_free(back);
    }
}

TEST_F(Clipboard, NewfromMakesAnUnlockedUntitledPatcherWithTheBoxes)
{
    put("{ \"boxes\" : [ { \"box\" : { \"id\" : \"obj-1\", \"zolclass\" : \"newobj\", "
        "\"text\" : \"zptest q\", \"patching_rect\" : [ 10, 10, 50, 20 ] } } ] }");
    test_class();
    auto *made = static_cast<t_object *>(object_method(clip, gensym("newfrom")));
    ASSERT_NE(nullptr, made);
    keep(made);
    EXPECT_EQ(0, object_attr_getlong(made, gensym("locked")));
    // Only the first 8 characters are compared, since a number may follow "Untitled".
    EXPECT_EQ(0, std::strncmp("Untitled", object_attr_getsym(made, gensym("name"))->s_name, 8));
    ASSERT_EQ(1u, boxes_of(made).size());
    // The test object is named by the second word of its box text, here "q".
    EXPECT_STREQ("q", object_of(boxes_of(made)[0])->name->s_name);

    put("only text");
    EXPECT_EQ(nullptr, object_method(clip, gensym("newfrom")));
}

TEST_F(Clipboard, NewfromPutsPlainTextInAnUntitledEditor)
{
    put("only text");
    EditorsMade editors;
    EXPECT_EQ(nullptr, object_method(clip, gensym("newfrom")));
    // Fatal, because the lines below index the first editor.
    ASSERT_EQ(1u, editors.made.size());
    EXPECT_STREQ("only text", jed_gettext(editors.made[0]));
    t_symbol *title = object_attr_getsym(editors.made[0], gensym("title"));
    ASSERT_NE(nullptr, title);
    ASSERT_EQ(0, std::strncmp("Untitled", title->s_name, 8));
    // One counter numbers untitled editors and patchers alike.
    const int shown = std::atoi(title->s_name + 8);
    // A title ending in 4 has to be followed by a patcher name ending in 5. A title without a
    // number reads as 0, so 1 follows.
    EXPECT_EQ(shown + 1, std::atoi(jpatcher_nextuntitledname()->s_name + 8));
}

TEST_F(Clipboard, NewfromWithoutAnEditorWarnsAndAnEmptyClipboardDoesNothing)
{
    put("only text");
    const auto installed = view_hooks.jed_new;
    // Stands for a program that cannot open an editor: the hook answers null and newfrom has to
    // warn.
    view_hooks.jed_new = [](t_object *, int32_t) -> t_object * { return nullptr; };
    {
        ConsoleCapture console;
        EXPECT_EQ(nullptr, object_method(clip, gensym("newfrom")));
        EXPECT_EQ(1u, console.count("method paste called on invalid object"));
    }
    // Put back before the empty clipboard is tried; with the null hook still in place, seeing no
    // editor would prove nothing.
    view_hooks.jed_new = installed;
    put("");
    EditorsMade editors;
    EXPECT_EQ(nullptr, object_method(clip, gensym("newfrom")));
    EXPECT_TRUE(editors.made.empty());
}

TEST_F(Clipboard, NewfromStartsFromTheDefaultTemplate)
{
    TempFolder app;
    ASSERT_FALSE(app.path().empty());
    app.addFolder("packages/alpha/templates");
    app.addFile("packages/alpha/templates/Wide.zolpat",
                "{\"patcher\": {\"default_fontsize\": 18}}");
    packages_forgetregistry();
    int16_t id = 0;
    ASSERT_EQ(0, path_frompathname(app.path().c_str(), &id, nullptr));
    {
        // Scoped so that the temporary folder stops being the application folder before the
        // registry is forgotten at the end.
        AsApplicationFolder application(id);
        templates_setdefault(gensym("Wide"), gensym("box"));
        put("{ \"boxes\" : [ { \"box\" : { \"id\" : \"obj-1\", \"zolclass\" : \"newobj\", "
            "\"text\" : \"zptest q\", \"patching_rect\" : [ 10, 10, 50, 20 ] } } ] }");
        test_class();
        auto *made = static_cast<t_object *>(object_method(clip, gensym("newfrom")));
        // Done before the fatal assertion, which would otherwise return with "Wide" still the
        // default for later tests.
        templates_setdefault(gensym(""), gensym("box"));
        ASSERT_NE(nullptr, made);
        keep(made);
        // The size comes from the template and the box from the clipboard, so both sources have to
        // end up in one patcher.
        EXPECT_EQ(18, object_attr_getfloat(made, gensym("fontsize")));
        EXPECT_EQ(0, object_attr_getlong(made, gensym("locked")));
        ASSERT_EQ(1u, boxes_of(made).size());
        EXPECT_STREQ("q", object_of(boxes_of(made)[0])->name->s_name);
    }
    packages_forgetregistry();
}

}  // namespace

}  // namespace clipboard_test
}  // namespace
