// SPDX-License-Identifier: GPL-3.0-or-later
/* The message box in a patch: the messages its text makes from what comes in ($1 to $9, commas,
   an empty text), "set", "append" and "prepend", messages after a semicolon reaching a
   "receive" of their name in the same patch (and a name nobody receives said so), a print box
   behind it, text typed into its field, and its text saved and read back. */
#include "tests/outside/boxes/uibox_fixture.h"

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "support/toolkit_for_each_test.h"
#include "zol_binbuf.h"
#include "zol_patcheraccess.h"

namespace {
namespace message_box_test {

// Text boxes measure their text, which makes the toolkit's desktop: each test gets a toolkit.
[[maybe_unused]] const bool installed = toolkit_for_each_test::install();

using message_fixture::Listener;
using uibox_fixture::document;

class MessageBox : public uibox_fixture::UIBoxTest {
protected:
    t_object *message(const std::string &text)
    {
        const std::string members = text.empty() ? "" : R"("text": ")" + text + "\"";
        t_object *p = from_text(document({{"obj-1", "message", members}}));
        return p ? box(p, "obj-1") : nullptr;
    }
};

TEST_F(MessageBox, WhatComesInFillsTheTextAndWhatGoesOut)
{
    struct Case {
        const char *text;
        std::vector<std::string> in, out;
    };
    const Case cases[] = {
        {"hello world", {"bang"}, {"hello world"}},
        {"5", {"bang"}, {"int 5"}},
        {"2.5", {"bang"}, {"float 2.5"}},
        {"1 2 3", {"bang"}, {"list 1 2 3"}},
        {"$1", {"4"}, {"int 4"}},
        {"freq $1", {"440.5"}, {"freq 440.5"}},
        {"set $2 $1", {"7 8"}, {"set 8 7"}},
        {"x $3", {"1"}, {"x 0"}},                   // an argument not given is 0
        {"got $1 $2", {"foo bar"}, {"got foo bar"}},  // a message: its selector is $1
        {"a, b 2", {"bang"}, {"a", "b 2"}},
        {"$1 $2 $3 $4 $5 $6 $7 $8 $9", {"1 2 3 4 5 6 7 8 9 10"}, {"list 1 2 3 4 5 6 7 8 9"}},
        {"", {"bang", "3"}, {"bang", "bang"}},        // an empty box passes a bang on
        {"twice", {"bang", "bang"}, {"twice", "twice"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *b = message(c.text);
        ASSERT_NE(nullptr, b);
        Listener heard;
        heard.listen(b, 0, -1);
        message_fixture::feed(b, c.in);
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(MessageBox, SetAppendAndPrependChangeTheTextWithoutSending)
{
    struct Case {
        const char *text;
        std::string change;
        std::vector<std::string> out;  // of a bang after the change
    };
    const Case cases[] = {
        {"old", "set new words", {"new words"}},
        {"old", "set", {"bang"}},
        {"middle", "append end 3", {"middle end 3"}},
        {"middle", "prepend start", {"start middle"}},
        {"old", "set 1 2", {"list 1 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        t_object *b = message(c.text);
        ASSERT_NE(nullptr, b);
        Listener heard;
        heard.listen(b, 0, -1);
        message_fixture::send_text(b, c.change.c_str());
        EXPECT_TRUE(heard.take().empty());
        message_fixture::send_text(b, "bang");
        EXPECT_EQ(c.out, heard.take());
    }
}

TEST_F(MessageBox, AfterASemicolonEachMessageGoesToTheReceiverItNames)
{
    t_object *p = from_text(document({
        {"obj-1", "message", R"("text": "out $1; zpmbdest in $1, again; zpmbother 5")"},
        {"obj-2", "newobj", R"("text": "receive zpmbdest")"},
        {"obj-3", "newobj", R"("text": "receive zpmbother")"},
    }));
    ASSERT_NE(nullptr, p);
    Listener out, dest, other;
    out.listen(box(p, "obj-1"), 0, -1);
    dest.listen(jbox_get_object(box(p, "obj-2")), 0, -1);
    other.listen(jbox_get_object(box(p, "obj-3")), 0, -1);
    message_fixture::send_text(box(p, "obj-1"), "9");
    EXPECT_EQ(std::vector<std::string>{"out 9"}, out.take());
    EXPECT_EQ((std::vector<std::string>{"in 9", "again"}), dest.take());
    EXPECT_EQ(std::vector<std::string>{"int 5"}, other.take());

    // A name nobody receives is said so; the rest still goes out.
    t_object *lone = message("first; zpmbnobody hello");
    ASSERT_NE(nullptr, lone);
    Listener first;
    first.listen(lone, 0, -1);
    ConsoleCapture console;
    message_fixture::send_text(lone, "bang");
    EXPECT_EQ(std::vector<std::string>{"first"}, first.take());
    EXPECT_EQ(1u, console.count("zpmbnobody: no such object")) << console.joined();
}

TEST_F(MessageBox, AClickedOrBangedBoxPrintsThroughAPrintBox)
{
    t_object *p = from_text(document(
        {{"obj-1", "message", R"("text": "hello $1")"}, {"obj-2", "newobj", R"("text": "print")"}},
        {"obj-1 0 obj-2 0"}));
    ASSERT_NE(nullptr, p);
    ConsoleCapture console;
    message_fixture::send_text(box(p, "obj-1"), "bang");
    message_fixture::send_text(box(p, "obj-1"), "world");
    std::vector<std::string> printed;
    for (const CapturedLine &line : console.lines())
        if (line.source == jbox_get_object(box(p, "obj-2"))) printed.push_back(line.text);
    EXPECT_EQ((std::vector<std::string>{"hello 0", "hello world"}), printed) << console.joined();
}

TEST_F(MessageBox, ItsTextIsSavedAndReadBackAsTyped)
{
    struct Case {
        const char *text, *saved;
    };
    // The writer starts a line after each semicolon, as the box shows the text.
    const Case cases[] = {{"hello $1, bye; zpmbdest x", "hello $1, bye;\r\nzpmbdest x"},
                          {"1 2.5 three", "1 2.5 three"},
                          {"set $2 $1", "set $2 $1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *b = message(c.text);
        ASSERT_NE(nullptr, b);
        t_object *again = saved_and_read(jbox_get_patcher(b));
        ASSERT_NE(nullptr, again);
        EXPECT_EQ("message", saved_value("obj-1", "zolclass"));
        EXPECT_EQ(c.saved, saved_value("obj-1", "text"));
        t_object *read = box(again, "obj-1");
        ASSERT_NE(nullptr, read);
        EXPECT_EQ(gensym("message"), object_classname(read));
        Listener before, after;
        before.listen(b, 0, -1);
        after.listen(read, 0, -1);
        message_fixture::send_text(b, "3 4");
        message_fixture::send_text(read, "3 4");
        EXPECT_EQ(before.take(), after.take());
    }
}

// A box whose fill follows its style writes no fill entries; one with a fill of its own writes
// them flat and reads them back as the same fill.
TEST_F(MessageBox, ItsOwnFillIsSavedAsFlatEntriesAndReadBack)
{
    t_object *plain = message("plain");
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, saved_and_read(jbox_get_patcher(plain)));
    EXPECT_EQ(std::string::npos, savedText.find("bgfillcolor_")) << savedText;
    t_object *b = message("filled");
    ASSERT_NE(nullptr, b);
    double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(b, gensym("bgfillcolor_color1"), 4, red);
    object_attr_setfloat(b, gensym("bgfillcolor_angle"), 90);
    t_object *again = saved_and_read(jbox_get_patcher(b));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("1. 0. 0. 1.", saved_value("obj-1", "bgfillcolor_color1"));
    EXPECT_EQ("90.", saved_value("obj-1", "bgfillcolor_angle"));
    EXPECT_EQ("<none>", saved_value("obj-1", "bgfillcolor"));
    EXPECT_EQ("<none>", saved_value("obj-1", "bgfillcolor_dictionary"));
    t_object *read = box(again, "obj-1");
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(1, object_attr_islocal(read, gensym("bgfillcolor")));
    double back[4] = {};
    object_attr_getdouble_array(read, gensym("bgfillcolor_color1"), 4, back);
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), std::vector<double>(back, back + 4));
    EXPECT_EQ(90.0, object_attr_getfloat(read, gensym("bgfillcolor_angle")));
}

TEST_F(MessageBox, TextTypedIntoItsFieldIsWhatItSends)
{
    struct Case {
        const char *zolclass, *typed;
    };
    for (const Case &c : {Case{"message", "bye $1; zpmbnone x"}, Case{"comment", "new note"}}) {
        SCOPED_TRACE(c.zolclass);
        t_object *p = from_text(document({{"obj-1", c.zolclass, R"("text": "old text")"}}));
        ASSERT_NE(nullptr, p);
        t_object *b = box(p, "obj-1");
        t_object *controller = jpatcher_get_controller(p);
        ASSERT_NE(nullptr, controller);
        // As a finished edit ends: the field holds the typed text, the controller enters it.
        object_method(b, gensym("settext"), c.typed);
        t_atom a;
        atom_setobj(&a, b);
        EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_entertext(controller, &a, 0));
        b = box(p, "obj-1");
        ASSERT_NE(nullptr, b);
        t_atom_long size = 0;
        char *text = nullptr;
        auto *record = reinterpret_cast<t_jbox *>(b);
        atom_gettext(atombuf_count(record->b_binbuf), atombuf_atoms(record->b_binbuf), &size,
                     &text, 0);
        const std::string now = text ? text : "";
        sysmem_freeptr(text);
        EXPECT_NE(std::string::npos, now.find(c.zolclass[0] == 'm' ? "bye" : "new note")) << now;
        if (c.zolclass[0] == 'm') {
            Listener heard;
            heard.listen(b, 0, -1);
            ConsoleCapture console;  // zpmbnone receives nothing
            message_fixture::send_text(b, "5");
            EXPECT_EQ(std::vector<std::string>{"bye 5"}, heard.take());
        }
    }
}

TEST_F(MessageBox, HostileTextAndInputLoseNothingAndCrashNothing)
{
    struct Case {
        const char *text;
        const char *in;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {";", "bang", {}},                    // nothing before or after the semicolon
        {",,,", "bang", {}},                  // only separators
        {"$0", "bang", {"int 0"}},
        {"$1-name", "zp", {"zp-name"}},       // a joined name
        {"; $1 go", "zpmbnobody2", {}},       // the receiver's name from an argument
    };
    ConsoleCapture console;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *b = message(c.text);
        ASSERT_NE(nullptr, b);
        Listener heard;
        heard.listen(b, 0, -1);
        message_fixture::send_text(b, c.in);
        EXPECT_EQ(c.out, heard.take());
    }
}

}  // namespace message_box_test
}  // namespace
