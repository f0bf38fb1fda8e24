// SPDX-License-Identifier: GPL-3.0-or-later
/* The "tab" box loaded from its module: the item before the index, selection by index, name,
   "next" and "prev" (also with no tabs at all), button mode, the names kept by "tabs" and
   "numtabs", the legacy colour message, the value interfaces and the parameter's names,
   presets, the messages bad input posts, the image buffer, the inspector's disabled settings,
   old files' attributes and colours, and no box without a creation dictionary. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace tab_test {

using interface_box_fixture::lines;

// Everything here goes through a real box: messages go in with tell, outlet lines come back from
// heard, and state is read through attributes. Output and notices pile up until they are taken, so
// tests empty them before the step they want to observe.
class TabBox : public interface_box_fixture::InterfaceBoxTest {
protected:
    // The messages are separated by semicolons and reach the new box in order. A box of another
    // class counts as a failure and gives null, so the callers' ASSERT_NE also proves that the
    // module's class was found.
    t_object *tab(const std::string &messages = "")
    {
        t_object *b = uiBox("tab", 200, 24, messages);
        return b && object_classname(object(b)) == gensym("tab") ? b : nullptr;
    }
    static t_atom_long active(t_object *b)
    {
        // The value -1 stands for no active tab.
        return object_attr_getlong(object(b), gensym("activetab"));
    }
    static std::vector<std::string> names(t_object *b)
    {
        t_atom *av = nullptr;
        int32_t ac = 0;
        // The call hands over an array that the caller must free, so the names are copied into
        // strings first. With no tabs the loop does not run and the result is empty.
        object_attr_getvalueof(object(b), gensym("tabs"), &ac, &av);
        std::vector<std::string> out;
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getsym(av + i)->s_name);
        sysmem_freeptr(av);
        return out;
    }
    // The "modified" notices since the last look.
    int modifiedCount(t_object *b)
    {
        int n = 0;
        for (const std::string &notice : notices(b)) n += notice == "modified";
        return n;
    }
    // Names set as symbols, whatever they spell.
    static void setNames(t_object *b, const std::vector<const char *> &list)
    {
        // Message text would read "2" as a number and split "hello world" in two, so the names are
        // put into symbol atoms and set through the attribute.
        std::vector<t_atom> atoms(list.size());
        for (size_t i = 0; i < list.size(); ++i) atom_setsym(&atoms[i], gensym(list[i]));
        object_attr_setvalueof(object(b), gensym("tabs"), int32_t(atoms.size()), atoms.data());
    }
};

TEST_F(TabBox, ANewBoxHasThreeTabsAndNoneActive)
{
    t_object *b = tab();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), names(b));
    EXPECT_EQ(-1, active(b));
    EXPECT_EQ(-1, valueOf(b));
    // With no tab active there is nothing to repeat, so bang stays silent.
    tell(b, "bang");
    EXPECT_EQ(lines{}, heard(b).take());
    // No active tab gives the empty symbol and not a null pointer.
    EXPECT_EQ(gensym(""), object_attr_getsym(object(b), gensym("activetabname")));
    EXPECT_EQ("Messages in", assist(b, ZOL_ASSIST_INLET));
    EXPECT_EQ("Item Index", assist(b, ZOL_ASSIST_OUTLET, 0));
    EXPECT_EQ("Item Symbol", assist(b, ZOL_ASSIST_OUTLET, 1));
    EXPECT_EQ("Idle Item Index", assist(b, ZOL_ASSIST_OUTLET, 2));
}

TEST_F(TabBox, TheItemLeavesBeforeTheIndex)
{
    t_object *b = tab();
    ASSERT_NE(nullptr, b);
    // The names cover what the item outlet tells apart: a word, a whole number, a float, and names
    // with a space that begin with a word or with a number.
    setNames(b, {"one", "2", "3.5", "hello world", "1 2"});
    struct Case {
        const char *message;
        lines out;
        t_atom_long active;
    };
    // The rows run on one box in this order, and some depend on the row before: bang repeats the
    // choice of "float 1.9", tab 1. An index outside the tabs, such as 7 or -1, sends nothing and
    // clears the active tab. The set message moves it silently and clears it in the same way.
    const Case cases[] = {
        {"int 0", {"1: one", "0: int 0"}, 0},
        {"int 1", {"1: int 2", "0: int 1"}, 1},
        {"int 2", {"1: float 3.5", "0: int 2"}, 2},
        {"int 3", {"1: hello world", "0: int 3"}, 3},  // a name with a space: one selector
        {"int 4", {"1: 1 2", "0: int 4"}, 4},          // two atoms: the whole name
        {"float 1.9", {"1: int 2", "0: int 1"}, 1},    // truncated toward zero
        {"bang", {"1: int 2", "0: int 1"}, 1},
        {"int 7", {}, -1},
        {"int -1", {}, -1},
        {"set 2", {}, 2},
        {"set 9", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        tell(b, c.message);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_EQ(c.active, active(b));
    }
}

TEST_F(TabBox, ButtonModeSendsAndKeepsNothingActive)
{
    t_object *b = tab("int 2");
    ASSERT_NE(nullptr, b);
    // The output and notices of "int 2" are thrown away, so the checks below see the effect of the
    // button message alone.
    heard(b).take();
    notices(b);
    tell(b, "button 1");
    EXPECT_EQ(-1, active(b)) << "turning button mode on clears the active tab";
    // Clearing the active tab by the mode change is reported once.
    EXPECT_EQ(1, modifiedCount(b));
    tell(b, "int 1");
    EXPECT_EQ((lines{"1: two", "0: int 1"}), heard(b).take());
    EXPECT_EQ(-1, active(b));
    // In button mode set has no effect that can be seen: it neither sends nor makes a tab active.
    tell(b, "set 1");
    EXPECT_EQ(-1, active(b));
    tell(b, "next");  // next and prev make a tab active in button mode too
    EXPECT_EQ((lines{"1: one", "0: int 0"}), heard(b).take());
    EXPECT_EQ(0, active(b));
}

TEST_F(TabBox, NextAndPrevWrap)
{
    struct Case {
        const char *setup;
        const char *message;
        lines out;
        t_atom_long active;
    };
    // With three tabs, next goes from 2 to 0 and prev from 0 to 2. Starting from no active tab,
    // next gives the first tab and prev the last, so prev does not simply subtract one from -1.
    const Case cases[] = {
        {"int 2", "next", {"1: one", "0: int 0"}, 0},
        {"int 0", "next", {"1: two", "0: int 1"}, 1},
        {"int 0", "prev", {"1: three", "0: int 2"}, 2},
        {"", "prev", {"1: three", "0: int 2"}, 2},
        {"", "next", {"1: one", "0: int 0"}, 0},
        // No tabs: nothing to name, so no index either.
        {"numtabs 0", "next", {}, -1},
        {"numtabs 0", "prev", {}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " then " + c.message);
        // Each row gets a new box, so no selection carries over from the row before.
        t_object *b = tab(c.setup);
        ASSERT_NE(nullptr, b);
        // A setup such as "int 2" sends lines of its own, which must not count as the answer to
        // the message under test.
        heard(b).take();
        tell(b, c.message);
        EXPECT_EQ(c.out, heard(b).take());
        EXPECT_EQ(c.active, active(b));
    }
}

TEST_F(TabBox, SymbolsSelectByName)
{
    t_object *b = tab();
    ASSERT_NE(nullptr, b);
    // The setsymbol message selects in silence, while symbol also sends the item and the index.
    tell(b, "setsymbol two");
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(1, active(b));
    EXPECT_EQ(gensym("two"), object_attr_getsym(object(b), gensym("activetabname")));
    tell(b, "symbol three");
    EXPECT_EQ((lines{"1: three", "0: int 2"}), heard(b).take());
    // An unknown name leaves the selection alone, unlike an index out of range, which clears it.
    tell(b, "symbol nine");
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(2, active(b));
    struct Case {
        const char *message, *posted;
    };
    // The rows cover no argument, one too many and one of the wrong type. The 3 arrives as a
    // number atom and is refused before any name is compared.
    const Case cases[] = {
        {"symbol", "missing argument for message symbol"},
        {"setsymbol", "missing argument for message setsymbol"},
        {"symbol one two", "bad argument(s) for message symbol"},
        {"setsymbol 3", "bad argument(s) for message setsymbol"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Clearing here makes the count of 1 belong to this row's message alone.
        console.clear();
        tell(b, c.message);
        EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        EXPECT_EQ(2, active(b));
        EXPECT_EQ(lines{}, heard(b).take());
    }
}

TEST_F(TabBox, NumtabsNamesNewSlotsAndKeepsOldNames)
{
    struct Case {
        const char *messages;
        std::vector<std::string> want;
    };
    // New slots are named by their position counted from 1, so "numtabs 5" adds "4" and "5". A
    // smaller count hides names without erasing them: after "tabs q" the old b, c and d come back
    // with "numtabs 4". A negative count becomes 0, and a float is spelled with six decimals.
    const Case cases[] = {
        {"numtabs 5", {"one", "two", "three", "4", "5"}},
        {"numtabs 2;numtabs 3", {"one", "two", "three"}},
        {"numtabs -4", {}},
        {"tabs 1 2.5 x", {"1", "2.500000", "x"}},
        {"tabs a b c d;tabs q", {"q"}},
        {"tabs a b c d;tabs q;numtabs 4", {"q", "b", "c", "d"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.messages);
        t_object *b = tab(c.messages);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(c.want, names(b));
        EXPECT_EQ(t_atom_long(c.want.size()), object_attr_getlong(object(b), gensym("numtabs")));
    }
    // The count is limited to 64, and the slots added up to there are named by the same rule, so
    // the last one is "64".
    t_object *b = tab("numtabs 99");
    ASSERT_NE(nullptr, b);
    const std::vector<std::string> many = names(b);
    ASSERT_EQ(64u, many.size());
    EXPECT_EQ("64", many.back());
    // The names run from n0 to n69. The first 64 are kept, which makes n63 the last.
    std::vector<t_atom> seventy(70);
    for (int i = 0; i < 70; ++i) atom_setsym(&seventy[i], gensym(("n" + std::to_string(i)).c_str()));
    object_attr_setvalueof(object(b), gensym("tabs"), 70, seventy.data());
    EXPECT_EQ(64u, names(b).size()) << "more than 64 names are cut";
    EXPECT_EQ("n63", names(b).back());
}

TEST_F(TabBox, NumtabsNamesEmptySlotsButGivenEmptyNamesStay)
{
    struct Case {
        std::vector<const char *> given;
        const char *then;
        std::vector<std::string> want;
    };
    // Setting names keeps the empty ones, but any numtabs message fills the empty slots within its
    // count, even when it lowers the count: four names cut to two become "1" and "2". Names beyond
    // the count wait unchanged, so c and d return in the last row.
    const Case cases[] = {
        {{"a", "", "c"}, "", {"a", "", "c"}},
        {{"a", ""}, "", {"a", ""}},
        {{"a", "", "c"}, "numtabs 4", {"a", "2", "c", "4"}},
        {{"", "", "c", "d"}, "numtabs 2", {"1", "2"}},
        {{"a", "", "c", "d"}, "numtabs 2;numtabs 4", {"a", "2", "c", "d"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.given.size()) + " then " + c.then);
        t_object *b = tab();
        ASSERT_NE(nullptr, b);
        setNames(b, c.given);
        tell(b, c.then);
        EXPECT_EQ(c.want, names(b));
    }
}

TEST_F(TabBox, ColorPicksFromTheLegacyPalette)
{
    struct Case {
        const char *message;
        int32_t entry;  // 0: the plain grey
    };
    // The argument counts from 0 and the palette from 1, so 3 picks entry 4. Values past the end
    // stop at entry 16, and 0 or less gives the plain grey.
    const Case cases[] = {{"color 3", 4}, {"color 40", 16}, {"color 0", 0}, {"color -2", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        t_object *b = tab(c.message);
        ASSERT_NE(nullptr, b);
        // The grey stays as the expected colour unless the row names a palette entry, which then
        // overwrites it.
        t_jrgba want{0.85, 0.85, 0.85, 1.};
        if (c.entry) set_jrgba_from_boxcolor_index(c.entry, &want);
        t_jrgba got{};
        object_attr_getjrgba(object(b), gensym("tabcolor"), &got);
        EXPECT_DOUBLE_EQ(want.red, got.red);
        EXPECT_DOUBLE_EQ(want.green, got.green);
        EXPECT_DOUBLE_EQ(want.blue, got.blue);
    }
}

TEST_F(TabBox, ValueOfAndPresets)
{
    t_object *b = tab();
    ASSERT_NE(nullptr, b);
    // Reading the notices empties them, so the count below starts from zero.
    notices(b);
    t_atom a;
    atom_setlong(&a, 1);
    // Restoring a value sends the item and the index like an int message, but without the
    // "modified" notice.
    object_method(object(b), gensym("setvalueof"), 1, &a);
    EXPECT_EQ((lines{"1: two", "0: int 1"}), heard(b).take());
    EXPECT_EQ(1, valueOf(b));
    EXPECT_EQ(0, modifiedCount(b)) << "a stored value tells nobody it changed";
    // A stored index past the last tab clears the selection, as it does for int.
    atom_setlong(&a, 12);
    object_method(object(b), gensym("setvalueof"), 1, &a);
    EXPECT_EQ(lines{}, heard(b).take());
    EXPECT_EQ(-1, valueOf(b));
    tell(b, "int 2");
    heard(b).take();
    const auto slot = presetStore(b);
    ASSERT_EQ(1u, slot.size());
    // The silent set moves the active tab away from 2, so the lines heard next can come from the
    // recall alone.
    tell(b, "set 0");
    presetRecall(slot);
    EXPECT_EQ((lines{"1: three", "0: int 2"}), heard(b).take());
    EXPECT_EQ(2, active(b));
}

TEST_F(TabBox, ValignRulesMultilineAndVerticalSpacing)
{
    // While valign is 0 the box ignores both multiline and spacing_y, so the spacing stays at its
    // starting value of 4.
    t_object *b = tab("valign 0");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("multiline")));
    tell(b, "multiline 1;spacing_y 9");
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("multiline")));
    EXPECT_EQ(4, object_attr_getfloat(object(b), gensym("spacing_y")));
    // Once valign is 1 both are taken: any value but 0 turns multiline on, here 5, and the spacing
    // loses its fraction, so 9.7 becomes 9.
    tell(b, "valign 7;valign 1;multiline 5;spacing_y 9.7");
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("multiline")));
    EXPECT_EQ(9, object_attr_getfloat(object(b), gensym("spacing_y")));
    // Values above the range stop at 2.
    tell(b, "valign 9");
    EXPECT_EQ(2, object_attr_getlong(object(b), gensym("valign")));
    // Scroll mode is turned off first, so the last message is a real change from 0 to 1. That
    // change replaces the valign of 0 sent in between.
    tell(b, "valign 1;scrollmode 1;valign 0;scrollmode 0;scrollmode 1");
    EXPECT_EQ(1, object_attr_getlong(object(b), gensym("valign")))
        << "turning scroll mode on centres the tabs";
}

TEST_F(TabBox, AReloadedBoxKeepsItsTabsButNoActiveTab)
{
    t_object *b = tab("tabs a b c d;int 1;segmented 1");
    ASSERT_NE(nullptr, b);
    // The box writes itself into the dictionary and a second box is built from it in the same
    // patcher. The dictionary is freed before the checks, so the new box has to hold its own state
    // by then.
    t_dictionary *d = dictionary_new();
    object_method(b, gensym("appendtodictionary"), d);
    t_object *again = newobject_fromdictionary(p, d);
    object_free(d);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), names(again));
    // The first box had tab 1 active. The selection is not part of what a reload restores, while
    // segmented is.
    EXPECT_EQ(-1, active(again));
    EXPECT_EQ(1, object_attr_getlong(object(again), gensym("segmented")));
    // An empty tab name comes back empty.
    setNames(b, {"x", ""});
    d = dictionary_new();
    object_method(b, gensym("appendtodictionary"), d);
    t_object *empty = newobject_fromdictionary(p, d);
    object_free(d);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ((std::vector<std::string>{"x", ""}), names(empty));
}

// The tab names as the parameter system sees them: its enum getter and setter.
using EnumGet = t_zol_err (*)(t_object *, int32_t *, t_atom **);
using EnumSet = t_zol_err (*)(t_object *, int32_t, t_atom *);

// The box publishes its functions as pointers inside the object behind the "##parameter_minmax##"
// attribute. The cast checks nothing, so Fn must match the signature of the function stored under
// the key. The result is null when the attribute gives no object.
template <class Fn>
Fn mappable_pointer(t_object *o, const char *key)
{
    t_object *minmax = object_attr_get(o, gensym("##parameter_minmax##"));
    return minmax ? reinterpret_cast<Fn>(object_attr_getobj(minmax, gensym(key))) : nullptr;
}

TEST_F(TabBox, TheParameterNamesAreTheTabs)
{
    // The 7 arrives as a number, to show below that the getter still hands it out as a symbol.
    t_object *b = tab("tabs a 7 c");
    ASSERT_NE(nullptr, b);
    auto get = mappable_pointer<EnumGet>(object(b), "enumgetter");
    auto set = mappable_pointer<EnumSet>(object(b), "enumsetter");
    ASSERT_TRUE(get && set);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Both output pointers are required: with either one null the getter returns an error.
    EXPECT_EQ(ZOL_ERR_GENERIC, get(object(b), nullptr, &av));
    EXPECT_EQ(ZOL_ERR_GENERIC, get(object(b), &ac, nullptr));
    ASSERT_EQ(ZOL_ERR_NONE, get(object(b), &ac, &av));
    ASSERT_EQ(3, ac);
    for (int32_t i = 0; i < ac; ++i) EXPECT_EQ(atomtype_sym, atom_gettype(av + i)) << i;
    EXPECT_EQ(gensym("7"), atom_getsym(av + 1));
    // The getter's array belongs to the caller.
    sysmem_freeptr(av);
    // The range follows the count of tabs.
    auto range = [&] {
        // Read as atoms, the same attribute gives the lowest and the highest index: three tabs
        // give 0 and 2, two give 0 and 1. The lambda asks again on each call, since the range
        // changes when the names are set.
        int32_t n = 0;
        t_atom *ends = nullptr;
        object_attr_getvalueof(object(b), gensym("##parameter_minmax##"), &n, &ends);
        std::vector<double> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(ends + i));
        sysmem_freeptr(ends);
        return out;
    };
    EXPECT_EQ((std::vector<double>{0, 2}), range());
    t_atom names[2];
    atom_setsym(&names[0], gensym("p"));
    // A number among the given names is kept as its text, "4".
    atom_setlong(&names[1], 4);
    EXPECT_EQ(ZOL_ERR_NONE, set(object(b), 2, names));
    // The local array hides the fixture's helper of the same name, hence the explicit this.
    EXPECT_EQ((std::vector<std::string>{"p", "4"}), this->names(b));
    EXPECT_EQ((std::vector<double>{0, 1}), range());
}

TEST_F(TabBox, TabColoursDecideTheImageBuffer)
{
    // Where the system can draw smooth text on a transparent background, the buffer is used
    // whatever the colours are, so the table's expectation counts only when this is false.
    const bool always = jgraphics_system_canantialiastexttotransparentbg() != 0;
    struct Case {
        const char *messages;
        bool use;
    };
    // Both tab colours must be opaque for the buffer: an alpha of 0.5 or 0.2 in one of them rules
    // it out. The colorselectedtext setting rules it out too, unless there are no tabs. The last
    // row shows that the decision is made anew when a colour becomes opaque again.
    const Case cases[] = {
        {"tabcolor 1 0 0 1;htabcolor 0 0 1 1", true},
        {"tabcolor 1 0 0 0.5", false},
        {"htabcolor 0 0 1 0.2", false},
        {"colorselectedtext 1;tabcolor 1 0 0 1", false},
        {"colorselectedtext 1;numtabs 0;tabcolor 1 0 0 1", true},
        {"tabcolor 1 0 0 0.5;tabcolor 1 0 0 1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.messages);
        t_object *b = tab(c.messages);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(always || c.use, object_attr_getlong(b, gensym("useimagebuffer")) != 0);
    }
}

TEST_F(TabBox, TheInspectorDisablesWhatASettingMakesMoot)
{
    struct Case {
        const char *messages;
        std::vector<std::string> disabled, enabled;
    };
    // The activesafe setting matters in mode 1 and is disabled in mode 0. Segmented cells leave no
    // use for valign, the spacings or multiline, and turning segmented off again must enable all
    // four. An empty list checks nothing for its side.
    const Case cases[] = {
        {"mode 0", {"activesafe"}, {"valign", "spacing_x", "spacing_y", "multiline"}},
        {"mode 1", {}, {"activesafe"}},
        {"mode 1;segmented 1", {"valign", "spacing_x", "spacing_y", "multiline"}, {"activesafe"}},
        {"segmented 1;segmented 0", {}, {"valign", "spacing_x", "spacing_y", "multiline"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.messages);
        t_object *b = tab(c.messages);
        ASSERT_NE(nullptr, b);
        for (const std::string &name : c.disabled)
            EXPECT_TRUE(object_attr_getdisabled(object(b), gensym(name.c_str()))) << name;
        for (const std::string &name : c.enabled)
            EXPECT_FALSE(object_attr_getdisabled(object(b), gensym(name.c_str()))) << name;
    }
}

TEST_F(TabBox, OldAttributesLoadWithoutComplaint)
{
    t_object *saved = tab();
    ASSERT_NE(nullptr, saved);
    t_dictionary *d = dictionary_new();
    object_method(saved, gensym("appendtodictionary"), d);
    t_object *inner = nullptr;
    dictionary_getdictionary(d, gensym("box"), &inner);
    // The box's own entries may lie in a dictionary under "box" or directly in d. The old
    // attributes have to be added where the box will read them.
    t_dictionary *entry = inner ? reinterpret_cast<t_dictionary *>(inner) : d;
    const char *obsolete[] = {"border", "bordercolor", "borderoncolor", "clicktabcolor",
                              "clicktextcolor", "fadetime", "fadeunselect", "hovertabcolor",
                              "hovertextcolor", "htextcolor"};
    for (const char *name : obsolete) dictionary_appendlong(entry, gensym(name), 1);
    // Creating and saving the first box may have posted something, so the console is emptied to
    // count what the load itself posts.
    console.clear();
    t_object *b = newobject_fromdictionary(p, d);
    object_free(d);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
    for (const char *name : obsolete) {
        SCOPED_TRACE(name);
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The old names are accepted without a message, but reading one back gives no atoms: the 1
        // from the file is dropped.
        object_attr_getvalueof(object(b), gensym(name), &ac, &av);
        EXPECT_EQ(0, ac) << "the value is not kept";
        sysmem_freeptr(av);
    }
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), names(b));
}

TEST_F(TabBox, AnOldFileGetsTheOldColoursItDidNotWrite)
{
    t_object *b = tab();
    ASSERT_NE(nullptr, b);
    t_dictionary *file = dictionary_new();  // no modern mark
    // The symbol "#PD" carries the dictionary of the file being loaded. Binding one with no
    // entries makes the box look like part of an old file.
    t_symbol *loading = gensym("#PD");
    // The earlier binding is put back right after the call, so later loads do not see this test's
    // dictionary.
    void *was = loading->s_thing;
    loading->s_thing = reinterpret_cast<t_object *>(file);
    t_dictionary *entry = dictionary_new();
    t_atom red[4];
    // Elements 0 and 3, red and alpha, are 1 and the rest 0, which makes opaque red.
    for (int i = 0; i < 4; ++i) atom_setfloat(&red[i], i == 0 || i == 3 ? 1 : 0);
    // This is the one colour the file wrote itself. It must come through unchanged while the old
    // defaults fill the gaps.
    dictionary_appendatoms(entry, gensym("tabcolor"), 4, red);
    jbox_processlegacydefaults(reinterpret_cast<t_jbox *>(object(b)), entry, 0);
    loading->s_thing = static_cast<t_object *>(was);
    struct Want {
        const char *name;
        double rgba[4];
    };
    // The first row is the file's own red, still in place. The other two were absent before the
    // call and have been added to the entry.
    const Want wants[] = {{"tabcolor", {1, 0, 0, 1}},
                          {"htabcolor", {0.6, 0.6, 0.6, 1}},
                          {"textcolor", {0.15, 0.15, 0.15, 1}}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.name);
        int32_t ac = 0;
        t_atom *av = nullptr;
        dictionary_getatoms(entry, gensym(w.name), &ac, &av);
        ASSERT_EQ(4, ac);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(w.rgba[i], atom_getfloat(av + i)) << i;
    }
    EXPECT_FALSE(dictionary_hasentry(entry, gensym("bgcolor"))) << "it has no old default";
    // Both dictionaries are freed after "#PD" has its earlier binding back, so the symbol does not
    // point at freed memory.
    object_free(entry);
    object_free(file);
}

TEST_F(TabBox, NoBoxWithoutACreationDictionary)
{
    // This box proves that the class can be found. Without it, the null results below could just
    // as well mean that the module was not loaded.
    ASSERT_NE(nullptr, tab()) << "the class is loaded";
    // Loose symbols stand where a creation dictionary is expected, and the last check passes no
    // arguments at all. Both must end without an object.
    t_atom args[2];
    atom_setsym(&args[0], gensym("a"));
    atom_setsym(&args[1], gensym("b"));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("tab"), 2, args));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("tab"), 0, nullptr));
}

}  // namespace tab_test
