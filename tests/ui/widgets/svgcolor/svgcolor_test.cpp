// SPDX-License-Identifier: GPL-3.0-or-later
/* The SVG colour box's lists, messages and attributes: a pair sent again replaces its target,
   a full list drops new sources, short or wordy remap messages are refused with the console
   text, "clear" empties one list or all, the four list attributes retarget a list's first
   entry, "dictionary" holds only a registered one, and a box is made only from its box
   dictionary. What the box's components show of it is in SvgButtonComponent_test.cpp. */
#include "tests/ui/widgets/svgcolor/svgcolor_fixture.h"

#include "support/console_capture.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"

namespace {
namespace svgcolor_test {

using namespace svgcolor_fixture;

class SvgColorBox : public SvgColorTest {};

TEST_F(SvgColorBox, APairSentAgainReplacesItsTargetAndAFullListDropsNewSources)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    send(b, "remap_on 0 0 0 1 1 0 0 1");
    send(b, "remap_on 0 0 0 1 0 1 0 1");
    EXPECT_EQ((std::vector<std::vector<double>>{rgba(0, 0, 0, 1)}), sources(b, 3));
    EXPECT_EQ((std::vector<std::vector<double>>{rgba(0, 1, 0, 1)}), targets(b, 3));
    // Nine sources told apart by their red: the ninth is dropped without a word.
    ConsoleCapture console;
    for (int i = 0; i < 9; ++i) {
        const std::string red = std::to_string(i / 10.0);
        send(b, ("remap_off " + red + " 0 0 1 0 0 1 1").c_str());
    }
    const auto off = sources(b, 4);
    ASSERT_EQ(8u, off.size());
    EXPECT_DOUBLE_EQ(0.7, off.back()[0]);
    EXPECT_EQ("", console.joined());
    // A source already there is still replaced in a full list.
    send(b, "remap_off 0 0 0 1 1 1 1 1");
    EXPECT_EQ(rgba(1, 1, 1, 1), targets(b, 4).front());
    // The other lists are untouched.
    for (int index : {0, 1, 2}) EXPECT_TRUE(sources(b, index).empty()) << index;
    object_free(b);
}

TEST_F(SvgColorBox, ShortOrWordyRemapMessagesAreRefusedAndChangeNothing)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    send(b, "remap_global 1 1 1 1 0 0 0 1");
    struct Case {
        const char *message;
        const char *posted;
    };
    const Case cases[] = {
        {"remap_global 1 0 0", "remap_global requires 8 arguments"},
        {"remap_global", "remap_global requires 8 arguments"},
        {"remap_mouseover 1 0 0 1 red 0 0 1", "remap_mouseover requires 8 arguments"},
        {"remap_off 1 0 0 1 0 0 0", "remap_off requires 8 arguments"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        send(b, c.message);
        EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        EXPECT_EQ(1u, sources(b, 0).size());
        for (int index : {1, 2, 3, 4}) EXPECT_TRUE(sources(b, index).empty()) << index;
    }
    object_free(b);
}

TEST_F(SvgColorBox, ClearEmptiesTheNamedListOrAllFive)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    const char *const names[] = {"remap_global", "remap_mouseover", "remap_mousedown",
                                 "remap_on", "remap_off"};
    auto fill = [&] {
        for (const char *name : names) send(b, (std::string(name) + " 0 0 0 1 1 0 0 1").c_str());
    };
    struct Case {
        const char *message;
        std::vector<size_t> left;  // entries in each list after it
    };
    const Case cases[] = {
        {"clear remap_on", {1, 1, 1, 0, 1}},
        {"clear remap_bogus", {1, 1, 1, 1, 1}},
        {"clear 3", {1, 1, 1, 1, 1}},
        {"clear", {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        fill();
        send(b, c.message);
        for (int index = 0; index < 5; ++index)
            EXPECT_EQ(c.left[size_t(index)], sources(b, index).size()) << names[index];
    }
    object_free(b);
}

TEST_F(SvgColorBox, AListAttributeOfFourNumbersRetargetsTheFirstEntry)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    struct Case {
        const char *attribute;
        int index;
    };
    const Case cases[] = {{"on_remap", 3}, {"off_remap", 4}, {"mouseover_remap", 1},
                          {"mousedown_remap", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        t_symbol *name = gensym(c.attribute);
        // An empty list: its first source reads as 0 0 0 0.
        double red[4] = {1, 0, 0, 1};
        object_attr_setdouble_array(b, name, 4, red);
        EXPECT_EQ((std::vector<std::vector<double>>{rgba(0, 0, 0, 0)}), sources(b, c.index));
        EXPECT_EQ((std::vector<std::vector<double>>{rgba(1, 0, 0, 1)}), targets(b, c.index));
        // Over an entry a message made: its source stays, its target changes.
        const std::string list = std::string(c.attribute).substr(0, std::strlen(c.attribute) - 6);
        send(b, ("clear remap_" + list).c_str());
        send(b, ("remap_" + list + " 0 0 0 1 0 0 1 1").c_str());
        send(b, ("remap_" + list + " 1 1 1 1 0 0 1 1").c_str());
        double green[4] = {0, 1, 0, 1};
        object_attr_setdouble_array(b, name, 4, green);
        EXPECT_EQ((std::vector<std::vector<double>>{rgba(0, 0, 0, 1), rgba(1, 1, 1, 1)}),
                  sources(b, c.index));
        EXPECT_EQ(rgba(0, 1, 0, 1), targets(b, c.index).front());
        // Read back: the first target.
        double got[4] = {-1, -1, -1, -1};
        EXPECT_EQ(4, object_attr_getdouble_array(b, name, 4, got));
        EXPECT_EQ(rgba(0, 1, 0, 1), std::vector<double>(got, got + 4));
        // Other counts do nothing.
        double three[3] = {1, 1, 0};
        object_attr_setdouble_array(b, name, 3, three);
        EXPECT_EQ(rgba(0, 1, 0, 1), targets(b, c.index).front());
    }
    object_free(b);
}

TEST_F(SvgColorBox, ADictionaryIsHeldOnlyWhenRegistered)
{
    t_object *b = box("@dataname kept");
    ASSERT_NE(nullptr, b);
    {
        ConsoleCapture console;
        object_method_parse(b, gensym("dictionary"), "zp_svgcolor_nowhere", nullptr);
        EXPECT_EQ(1u, console.count("no dictionary named zp_svgcolor_nowhere")) << console.joined();
    }
    EXPECT_EQ(gensym("kept"), object_attr_getsym(b, gensym("dataname")));
    EXPECT_EQ(gensym("object"), object_attr_getsym(b, gensym("dragrole")));
    t_symbol *name = gensym("zp_svgcolor_held");
    t_dictionary *d = dictobj_register(dictionary_new(), &name);
    ASSERT_NE(nullptr, d);
    object_method_parse(b, gensym("dictionary"), name->s_name, nullptr);
    EXPECT_EQ(name, object_attr_getsym(b, gensym("dataname")));
    EXPECT_EQ(gensym("patcherdictionary"), object_attr_getsym(b, gensym("dragrole")));
    t_symbol *told = nullptr;
    object_method(b, gensym("getname"), &told);
    EXPECT_EQ(name, told);
    // Held again by a second box: each gives back only its own reference when it goes.
    t_object *second = box();
    ASSERT_NE(nullptr, second);
    object_method_parse(second, gensym("dictionary"), name->s_name, nullptr);
    object_free(b);
    object_free(second);
    t_dictionary *still = dictobj_findregistered_retain(name);
    EXPECT_EQ(d, still);
    if (still) dictobj_release(still);
    dictobj_release(d);  // the registration's own: the name goes with it
    EXPECT_EQ(nullptr, dictobj_findregistered_retain(name));
}

TEST_F(SvgColorBox, IsMadeOnlyFromABoxDictionary)
{
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("svgcolor"), 0, nullptr));
    t_atom a[2];
    atom_setobj(&a[0], patcher);
    atom_setlong(&a[1], 3);
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("svgcolor"), 2, a));
    // Made: the defaults the box starts with.
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(1, object_attr_getlong(b, gensym("draggable")));
    EXPECT_EQ(1, object_attr_getlong(b, gensym("visible")));
    EXPECT_EQ(0, object_attr_getlong(b, gensym("togglemode")));
    EXPECT_EQ(gensym(""), object_attr_getsym(b, gensym("filename")));
    object_free(b);
}

}  // namespace svgcolor_test
}  // namespace
