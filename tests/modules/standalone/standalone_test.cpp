// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"

namespace standalone_test {

using namespace message_fixture;

namespace {

// The box that holds x.
t_object *box_of(t_object *x)
{
    // Stays null when the lookup finds no box, so callers that go on to use the result can check
    // it.
    t_object *box = nullptr;
    object_obex_lookup(x, gensym("#B"), &box);
    return box;
}

class Standalone : public ObjectTableTest {
protected:
    // A failed creation is reported here but null is still returned, as EXPECT doesn't end the
    // caller.
    t_object *make(const char *text = "standalone")
    {
        t_object *x = object_from(p, text);
        EXPECT_NE(nullptr, x);
        return x;
    }
    static std::string symbol_of(t_object *x, const char *name)
    {
        t_symbol *s = object_attr_getsym(x, gensym(name));
        return s ? s->s_name : "<none>";
    }
    static t_atom_long property(t_object *x, const char *name, const char *name2)
    {
        // Reads a property of the attribute itself, such as "save" or "order", not the attribute's
        // value.
        return object_attr_attr_getlong(x, gensym(name), gensym(name2));
    }
    static std::string text_property(t_object *x, const char *name, const char *name2)
    {
        // Here a missing property reads as "", so the row of the table with an empty style accepts
        // either an absent style or an empty one.
        t_symbol *s = object_attr_attr_getsym(x, gensym(name), gensym(name2));
        return s ? s->s_name : "";
    }
};

// One row per attribute. A non-null text marks it as a symbol and makes number irrelevant; tests
// choose the getter by that, so an empty default must be written "" and not null.
struct Setting {
    const char *name;
    t_atom_long number;  // for numbers
    const char *text;    // for symbols; null for numbers
    const char *label;
    const char *style;
    t_atom_long basic, invisible, order;
};

// Two tests read this table: one for the defaults and their properties, the other to show that
// ignored messages leave those defaults alone. A changed default therefore has to be changed only
// here.
const Setting table[] = {
    {"statusvisible", 1, nullptr, "Status Window Visible at Startup", "onoff", 0, 0, 0},
    {"noloadbangdefeating", 0, nullptr, "Disable Loadbang Defeating", "onoff", 0, 0, 0},
    {"preffilename", 0, "Zol 8 Preferences", "Preferences File Name", "", 0, 0, 0},
    {"overdrive", 0, nullptr, "Enable Overdrive", "onoff", 1, 0, 0},
    {"allwindowsactive", 0, nullptr, "Enable All Windows Active", "onoff", 1, 0, 0},
    {"searchformissingfiles", 1, nullptr, "Search for Missing Files", "onoff", 1, 0, 0},
    {"usesearchpath", 0, nullptr, "Make Application Subfolder Search Path", "onoff", 1, 0, 0},
    {"cantclosetoplevelpatchers", 1, nullptr, "Can't Close Toplevel Patchers", "onoff", 0, 0, 0},
    {"audiosupport", 1, nullptr, "Audio Support", "onoff", 0, 1, 0},
    {"midisupport", 1, nullptr, "MIDI Support", "onoff", 0, 1, 0},
    {"extensions", 1, nullptr, "Extensions", "onoff", 0, 1, 0},
    {"database", 0, nullptr, "Database", "onoff", 0, 0, 0},
    {"cefsupport", 1, nullptr, "CEF Support", "onoff", 0, 0, 0},
    {"qubsupport", 1, nullptr, "Qub Support", "onoff", 0, 0, 0},
    {"copysupport", 1, nullptr, "Include Q58 Resources", "onoff", 0, 0, 0},
    {"bundleidentifier", 0, "org.zol.application", "Bundle Identifier", "text", 0, 1, 0},
    {"appicon_mac", 0, "", "MacOS Application Icon (.icns)", "file", 0, 0, -1},
    {"appicon_win", 0, "", "Windows Application Icon (.ico)", "file", 0, 0, -2},
};

TEST_F(Standalone, DefaultsAndTheirAttributeProperties)
{
    t_object *x = make();
    for (const Setting &s : table) {
        SCOPED_TRACE(s.name);
        if (s.text) {
            EXPECT_EQ(s.text, symbol_of(x, s.name));
        } else {
            EXPECT_EQ(s.number, object_attr_getlong(x, gensym(s.name)));
        }
        // Expected of every row, since saving a patcher must write these settings for them to come
        // back.
        EXPECT_EQ(1, property(x, s.name, "save"));
        EXPECT_EQ(s.label, text_property(x, s.name, "label"));
        EXPECT_EQ(s.style, text_property(x, s.name, "style"));
        EXPECT_EQ(s.basic, property(x, s.name, "basic"));
        EXPECT_EQ(s.invisible, property(x, s.name, "invisible"));
        EXPECT_EQ(s.order, property(x, s.name, "order"));
    }
}

TEST_F(Standalone, SavedSettingsComeBack)
{
    // Two settings come from the object's text and two from setters below, so values from both
    // ways are carried through the save.
    t_object *x = make("standalone @overdrive 1 @preffilename Mine");
    ASSERT_EQ(1, object_attr_getlong(x, gensym("overdrive")));
    object_attr_setlong(x, gensym("statusvisible"), 0);
    object_attr_setsym(x, gensym("appicon_win"), gensym("/icons/app.ico"));
    t_object *box = box_of(x);
    ASSERT_NE(nullptr, box);
    t_dictionary *d = dictionary_new();
    // The box writes itself and its object's saved attributes into the dictionary, which is then
    // enough to build a second box in the same patcher.
    object_method(box, gensym("appendtodictionary"), d);
    t_object *again = newobject_fromdictionary(p, d);
    // The dictionary belongs to this test and is freed before the assertion, so a failure there
    // doesn't leak it.
    object_free(d);
    ASSERT_NE(nullptr, again);
    t_object *reloaded = jbox_get_object(again);
    // If this were the first object, the checks below would pass without anything having been
    // reloaded.
    ASSERT_NE(x, reloaded);
    EXPECT_EQ(1, object_attr_getlong(reloaded, gensym("overdrive")));
    EXPECT_EQ(0, object_attr_getlong(reloaded, gensym("statusvisible")));
    EXPECT_EQ("Mine", symbol_of(reloaded, "preffilename"));
    EXPECT_EQ("/icons/app.ico", symbol_of(reloaded, "appicon_win"));
}

// "#S" names the newest object, is already bound while its attribute arguments are set, and
// never names a freed one.
TEST_F(Standalone, TheBindingNamesTheNewestLiveObject)
{
    t_symbol *binding = gensym("#S");
    t_object *first = make();
    EXPECT_EQ(first, binding->s_thing);
    t_object *second = make();
    EXPECT_EQ(second, binding->s_thing);
    // The objects are freed through their boxes. The first no longer holds the binding, so its end
    // must not clear what now names the second.
    object_free(box_of(first));
    EXPECT_EQ(second, binding->s_thing);
    object_free(box_of(second));
    // This time the freed object is the one bound, so the binding must become null and not keep a
    // dangling pointer.
    EXPECT_EQ(nullptr, binding->s_thing);
}

TEST_F(Standalone, IconSetters)
{
    struct Case {
        const char *attribute;
        std::vector<t_atom> value;
        t_zol_err result;
        const char *stored;  // what the attribute holds after, from the empty symbol
        const char *error;   // posted, or null
    };
    const char *mac_error = "bad icon file format, requires .icns file for MacOS";
    const char *win_error = "bad icon file format, requires .ico file for Windows";
    // The ending is compared with case and only at the end of the path: "/a/APP.ICO" and
    // "/x.icns/icon" are both refused. An empty symbol is accepted, which allows an icon to be
    // cleared. A number or an empty value gives an error result but posts nothing, hence the null
    // text.
    const Case cases[] = {
        {"appicon_win", {sym_atom("/a/app.ico")}, ZOL_ERR_NONE, "/a/app.ico", nullptr},
        {"appicon_win", {sym_atom("/a/APP.ICO")}, ZOL_ERR_GENERIC, "", win_error},
        {"appicon_win", {sym_atom("app.icns")}, ZOL_ERR_GENERIC, "", win_error},
        {"appicon_mac", {sym_atom("/a/b.icns")}, ZOL_ERR_NONE, "/a/b.icns", nullptr},
        {"appicon_mac", {sym_atom("app.ico")}, ZOL_ERR_GENERIC, "", mac_error},
        {"appicon_mac", {sym_atom("/x.icns/icon")}, ZOL_ERR_GENERIC, "", mac_error},
        {"appicon_mac", {sym_atom("")}, ZOL_ERR_NONE, "", nullptr},
        {"appicon_mac", {long_atom(3)}, ZOL_ERR_GENERIC, "", nullptr},
        {"appicon_win", {}, ZOL_ERR_GENERIC, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + testing::PrintToString(c.value.size()));
        // A new object for each row, so a refused value must leave the empty default and not one
        // stored by an earlier row.
        t_object *x = make();
        ConsoleCapture console;
        // The rows are const, while the setter takes a pointer to atoms it could change, so it is
        // given a copy.
        std::vector<t_atom> value = c.value;
        EXPECT_EQ(c.result, object_attr_setvalueof(x, gensym(c.attribute),
                                                   static_cast<int32_t>(value.size()),
                                                   value.data()));
        EXPECT_EQ(c.stored, symbol_of(x, c.attribute));
        if (c.error) {
            EXPECT_EQ(1u, console.count(c.error));
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
    }
}

TEST_F(Standalone, IgnoredMessagesChangeNothing)
{
    t_object *x = make();
    // Both selectors share one object: if the first message changed a setting, the comparison with
    // the table fails in its own pass, under its own trace.
    for (const char *selector : {"creator", "useownplist"}) {
        SCOPED_TRACE(selector);
        t_atom a;
        atom_setsym(&a, gensym("anything"));
        typedmess(x, gensym(selector), 1, &a);
        for (const Setting &s : table) {
            if (s.text) {
                EXPECT_EQ(s.text, symbol_of(x, s.name)) << s.name;
            } else {
                EXPECT_EQ(s.number, object_attr_getlong(x, gensym(s.name))) << s.name;
            }
        }
        // The messages have to exist as methods although they do nothing; their method objects
        // carry the mark that keeps them undocumented.
        t_object *method_object = class_getmethod_object(object_class(x), gensym(selector));
        ASSERT_NE(nullptr, method_object);
        EXPECT_EQ(1, object_attr_getlong(method_object, gensym("undocumented")));
    }
    EXPECT_EQ("Messages to Configure Standalone Application", assist(x, 1, 0));
}

}  // namespace

}  // namespace standalone_test
