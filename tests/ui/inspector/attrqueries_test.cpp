// SPDX-License-Identifier: GPL-3.0-or-later
/* Attribute queries: styles derived from type and size, the text of values and freeze values,
   number kinds, help names of a selection (a pointer that is no object among them), pasting
   copied values by key or by fit, and the changed-from-default test without a defaults
   file. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "inspector_fixture.h"
#include "support/console_capture.h"
#include "zol_dictobj.h"
#include "zol_translation.h"

namespace {
namespace attrqueries_test {

using namespace inspector_fixture;

class AttrQueries : public InspectorTest {
protected:
    // Copies the text before it is given back through its matching free function, which also needs
    // the length. A text that stays null would show as "(null)", and the untouched length of -1
    // would not match its size either. Every use therefore also checks that length and text agree.
    std::string shown(t_object *x, const char *name, int32_t frozen)
    {
        t_atom_long length = -1;
        char *text = nullptr;
        object_attr_getdisplaytext(x, gensym(name), frozen, &length, &text);
        std::string out = text ? text : "(null)";
        EXPECT_EQ(static_cast<size_t>(length), out.size());
        object_attr_freedisplaytext(length, text);
        return out;
    }
    // Keeps just the values that were reported, so a missing value shows as a shorter vector and
    // not as zeros. The reported count has to lie between 0 and 8, the size of the array.
    std::vector<double> doubles(t_object *x, const char *name)
    {
        double values[8] = {};
        const t_atom_long n = object_attr_getdouble_array(x, gensym(name), 8, values);
        return std::vector<double>(values, values + n);
    }
};

TEST_F(AttrQueries, StyleIsReadOrDerivedFromTypeAndSize)
{
    t_object *x = make();
    struct Case {
        const char *name;
        const char *style;  // null: none
        int32_t numberkind;
    };
    // The number kind is 2 for floats, 1 for integers and 0 for everything else. It does not
    // depend on the style: "plain" has none and is still 2. "color" and "list" hold several
    // numbers yet answer 0, and so does a name that does not exist.
    const Case cases[] = {
        {"size", "flonum", 2},   {"count", "number", 1}, {"list", "text", 0},
        {"text", "text", 0},     {"plain", nullptr, 2},  {"color", "rgba", 0},
        {"mode", "enum", 0},     {"fontsize", "fontsize", 2}, {"onoff", "onoff", 1},
        {"which", "enumindex", 1}, {"no_such_attribute", nullptr, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_symbol *style = object_attr_getstyle(x, gensym(c.name));
        // Both sides replace null by "(none)", because reading the name of a null style would
        // crash the test instead of failing it.
        EXPECT_STREQ(c.style ? c.style : "(none)", style ? style->s_name : "(none)");
        EXPECT_EQ(c.numberkind, object_attr_numberkind(x, gensym(c.name)));
    }
    EXPECT_EQ(gensym("Colour"), object_attr_getlabel(x, gensym("color")));
    // An attribute without a label answers its own name.
    EXPECT_EQ(gensym("size"), object_attr_getlabel(x, gensym("size")));
}

TEST_F(AttrQueries, FrozenTextKeepsThePointAndDropsTrailingZeros)
{
    struct Case {
        const char *value;
        const char *frozen;
    };
    const Case cases[] = {{"0.5", "0.5"}, {"2.", "2."}, {"0.25", "0.25"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Inspects anew for each value, so the first check starts without a frozen value, which
        // has an empty text.
        inspect(1);
        EXPECT_EQ("", shown(first(), "size", 1));  // not frozen yet
        set(first(), "size", c.value);
        // Freezing stores the value of that moment, so the set has to come first. After the later
        // set to 7, the stored 0.5 no longer matches and the list reports a change.
        objectlist_freezeattr(list, gensym("size"), 1);
        EXPECT_EQ(1, objectlist_anyfrozen(list, gensym("size")));
        EXPECT_EQ(c.frozen, shown(first(), "size", 1));
        EXPECT_EQ(1, object_attr_frozenmatches(first(), gensym("size")));
        set(first(), "size", "7");
        EXPECT_EQ(1, objectlist_anyfrozenchanged(list, gensym("size")));
        // A last argument of 0 removes the frozen value instead of updating it, so the frozen text
        // is empty again although the current value is 7.
        objectlist_freezeattr(list, gensym("size"), 0);
        EXPECT_EQ(0, objectlist_anyfrozen(list, gensym("size")));
        EXPECT_EQ("", shown(first(), "size", 1));
    }
}

TEST_F(AttrQueries, ValueTextOfEachKind)
{
    t_object *x = make();
    set(x, "count", "5");
    set(x, "size", "0.25");
    set(x, "word", "\"two words\"");
    struct Case {
        const char *name;
        const char *text;
    };
    // The quotes in the value of "word" only keep the two words together as one symbol while it is
    // parsed; the shown text has none. An unknown attribute gives an empty text of length 0.
    const Case cases[] = {{"count", "5"}, {"size", "0.25"}, {"word", "two words"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, shown(x, c.name, 0));
    }
    EXPECT_EQ("", shown(x, "no_such_attribute", 0));
}

TEST_F(AttrQueries, PastingUsesTheKeyOfTheNameElseTheFirstThatFits)
{
    struct Case {
        const char *what;
        const char *json;
        const char *name;
        t_zol_err result;
        std::vector<double> color;
    };
    // In the first case "bgcolor" stands before "color", yet the key with the attribute's name
    // wins. In the second no key matches: "big" is passed over because its 2.0 is above 1, and
    // "bgcolor" is taken. In the third, "three" has one number too few and "big" is out of range,
    // so the paste fails and the colour keeps its zeros.
    const Case cases[] = {
        {"a key of the name", R"({"bgcolor": [0.1, 0.2, 0.3, 1.0], "color": [0.5, 0.5, 0.5, 0.5]})",
         "color", ZOL_ERR_NONE, {0.5, 0.5, 0.5, 0.5}},
        {"the first rgba that fits", R"({"big": [2.0, 0.0, 0.0, 1.0], "bgcolor": [0.1, 0.2, 0.3, 1.0]})",
         "color", ZOL_ERR_NONE, {0.1, 0.2, 0.3, 1.0}},
        {"nothing fits", R"({"three": [0.1, 0.2, 0.3], "big": [2.0, 0.0, 0.0, 1.0]})", "color",
         ZOL_ERR_GENERIC, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        inspect(1);
        t_dictionary *copied = nullptr;
        char error[256] = "";
        ASSERT_EQ(ZOL_ERR_NONE, dictobj_dictionaryfromstring(&copied, c.json, 1, error)) << error;
        EXPECT_EQ(c.result, object_attr_pastefromdictionary(copied, first(), gensym(c.name)));
        EXPECT_EQ(c.color, doubles(first(), "color"));
        // Pasting copies the values and does not take over the dictionary, so the test frees it.
        object_free(copied);
    }
    // onoff takes an integer not above 1; the other styles the same kinds of atoms.
    inspect(2);
    t_dictionary *copied = nullptr;
    char error[256] = "";
    ASSERT_EQ(ZOL_ERR_NONE,
              dictobj_dictionaryfromstring(&copied, R"({"a": [3], "b": [1], "c": ["x"]})", 1, error));
    // Neither name is a key here, so the first fitting entry counts. For "onoff" 3 is too large
    // and 1 is taken; for "count" 3 fits at once. Each member of the list gets the value.
    objectlist_pasteattr(list, gensym("onoff"), copied);
    objectlist_pasteattr(list, gensym("count"), copied);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(1, object_attr_getlong(list->members[i], gensym("onoff")));
        EXPECT_EQ(3, object_attr_getlong(list->members[i], gensym("count")));
    }
    object_free(copied);
}

// A class whose objects name their help file themselves.
struct Helped {
    t_object ob;
};

// The answer is written into the caller's buffer, which must hold at least 256 bytes with the
// closing zero. The return value carries nothing.
void *helped_helpname(Helped *, char *text) noexcept
{
    std::snprintf(text, 256, "%s", "own.help");
    return nullptr;
}

TEST_F(AttrQueries, HelpNamesOfASelection)
{
    // The static makes the class once for the whole run, since a class is registered under its
    // name for good.
    static t_class *helped = test_class_new("zt_helped", sizeof(Helped), [](t_class *c) {
        class_addcodemethod(c, as_method(helped_helpname), "helpname");
    });
    auto *own = static_cast<t_object *>(object_alloc(helped));
    things.push_back(own);
    t_object *a = make(), *b = make(), *other = make(other_thing_class());
    struct Case {
        const char *what;
        std::vector<t_object *> members;
        int32_t bare;
        t_symbol *want;
    };
    // Objects of different classes have no common help name. The caller then gets either a
    // translated text to show or, when it asks for the bare name, the empty symbol. An object's
    // own "helpname" method goes before its class name.
    const Case cases[] = {
        {"one class", {a, b}, 0, gensym("zt_inspectee")},
        {"two classes", {a, other}, 0, symbol_tr(gensym("multiple objects"))},
        {"two classes, bare", {a, other}, 1, gensym("")},
        {"its own name", {own}, 0, gensym("own.help")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_objectlist *l = objectlist_new(static_cast<int32_t>(c.members.size()),
                                         const_cast<t_object **>(c.members.data()));
        EXPECT_EQ(c.want, objectlist_gethelpname(l, 1, c.bare));
        // Frees the list but not its members: the same objects go into the lists of later cases.
        object_free(l);
    }
    EXPECT_EQ(gensym(""), object_gethelpname(nullptr));
    ConsoleCapture console;
    // A zeroed struct that never came from object_alloc, so it lacks what marks a real object. The
    // query has to answer the empty symbol and post its error exactly once, and the capture has to
    // exist before the call to see it.
    Thing not_an_object{};
    EXPECT_EQ(gensym(""), object_gethelpname(&not_an_object.ob));
    EXPECT_EQ(1u, console.count("zgetfn (helpname): corrupt object")) << console.joined();
}

TEST_F(AttrQueries, WithoutADefaultsFileMarkedValuesCountAsChanged)
{
    // An attribute of this object alone, so no other test has marked it.
    t_object *x = make();
    t_object *own = attribute_new("fresh", gensym("long"), 0, nullptr, nullptr);
    ASSERT_EQ(ZOL_ERR_NONE, object_addattr(x, own));
    EXPECT_EQ(0, object_attr_getdirty(x, gensym("fresh")));  // never set: no mark
    set(x, "fresh", "4");
    // The defaults file is missing in tests: a marked value counts as changed.
    EXPECT_EQ(1, object_attr_getdirty(x, gensym("fresh")));
    inspect(1);
    set(first(), "size", "1.5");
    objectlist_freezeattr(list, gensym("size"), 1);
    // Freezing the value does not make it count as unchanged: the comparison is with the default
    // and not with the frozen value.
    EXPECT_EQ(1, object_attr_getdirty(first(), gensym("size")));
}

}  // namespace attrqueries_test
}  // namespace
