// SPDX-License-Identifier: GPL-3.0-or-later
/* The box's entry: attributes at their default are left out unless the patcher imprints them,
   frozen attributes write the value they were frozen at, those frozen by hand are listed and
   come back frozen on reload, those the patcher's arguments froze write their "#N" form and are
   not listed; instance attributes and the saved attributes of attributes come back on load;
   each entry sees the marks of attributes as they are when it is written. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/objects/object_dictionary_internal.h"
#include "patcher/boxes/box_fixture.h"
#include "zol_patcheraccess.h"
#include "zol_style.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"

namespace {
namespace jbox_save_test {

namespace {

using namespace box_fixture;

class BoxEntry : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        // The plain class many tests use: it has the font attributes but no style and no default
        // for "fontsize", so an unfrozen font size is written whatever its value.
        box_class("zbentry", ZOL_JBOX_FONTATTR, 0);
    }
    // Gives the box a fixed place of 10, 20, 50, 20 and hands d over: the callers neither free nor
    // read it afterwards.
    TestBox *make(t_dictionary *d)
    {
        put_numbers(d, "patching_rect", {10, 20, 50, 20});
        return make_ui(p, d);
    }
    // Writes into an empty dictionary, which belongs to the caller and must be freed there.
    // Pointers read out of it end with it.
    t_dictionary *entry(TestBox *x)
    {
        t_dictionary *d = dictionary_new();
        object_method(x, gensym("appendtodictionary"), d);
        return d;
    }
    // A "zbentrytext" box of the given patching width, in presentation at presentation_width
    // unless that is 0.
    TestBox *make_text(double width, double presentation_width)
    {
        // The "zbentrytext" class must be registered by the test first. The width matters because
        // it decides where the text wraps.
        t_dictionary *d = box_dictionary("zbentrytext");
        if (presentation_width > 0) {
            dictionary_appendlong(d, gensym("presentation"), 1);
            put_numbers(d, "presentation_rect", {0, 0, presentation_width, 20});
        }
        put_numbers(d, "patching_rect", {10, 20, width, 20});
        return make_ui(p, d);
    }
    // The line counts x's entry holds, patching and presentation; -1 where none is written.
    std::pair<t_atom_long, t_atom_long> saved_linecounts(TestBox *x)
    {
        t_dictionary *saved = entry(x);
        // A missing key leaves the -1 in place, which tells "not written" from a count.
        std::pair<t_atom_long, t_atom_long> lines{-1, -1};
        dictionary_getlong(saved, gensym("linecount"), &lines.first);
        dictionary_getlong(saved, gensym("presentation_linecount"), &lines.second);
        object_free(saved);
        return lines;
    }
    t_object *p = nullptr;
};

std::string atoms_text(t_dictionary *d, const char *key)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &ac, &av) != ZOL_ERR_NONE) return "<none>";
    std::string out;
    for (int32_t i = 0; i < ac; ++i) {
        if (i) out += ' ';
        if (atom_gettype(&av[i]) == atomtype_sym) {
            out += atom_getsym(&av[i])->s_name;
        } else {
            out += std::to_string(atom_getfloat(&av[i]));
        }
    }
    return out;
}

TEST_F(BoxEntry, FrozenAttributesWriteTheirFrozenValue)
{
    struct Case {
        const char *name;
        const char *fontsize;     // as written in the loaded entry; null: none
        const char *freeze;       // attribute frozen by hand after loading; null: none
        double later_fontsize;    // set after freezing; 0: left alone
        std::string written;      // "fontsize" in the saved entry
        std::string listed;       // "frozen_box_attributes" in the saved entry
    };
    // In the hand-frozen row the size is loaded as 20, frozen and then set to 30, and 20 is
    // written. In the argument rows "#1" stands for 14 on the box, but the entry gets "#1" back
    // and no name is listed. In the fourth row both kinds occur on one box and only "hidden" is
    // listed.
    const Case cases[] = {
        {"argument", "#1", nullptr, 0, "#1", "<none>"},
        {"argument, later changed", "#1", nullptr, 30, "#1", "<none>"},
        {"hand-frozen", "20", "fontsize", 30, std::to_string(20.0), "fontsize"},
        {"hand-frozen other attribute", "#1", "hidden", 0, "#1", "hidden"},
        // Not frozen: saved at its value like any attribute away from its default.
        {"nothing frozen", "20", nullptr, 30, std::to_string(30.0), "<none>"},
    };
    t_atom arg;
    atom_setlong(&arg, 14);
    // The arguments are set before a box is made, since "#1" takes its value while the box is
    // created.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 1, &arg));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = box_dictionary("zbentry");
        // A "#" form has to go in as a symbol to be replaced by an argument; other sizes go in as
        // numbers.
        if (c.fontsize && c.fontsize[0] == '#') {
            dictionary_appendsym(d, gensym("fontsize"), gensym(c.fontsize));
        } else if (c.fontsize) {
            dictionary_appendfloat(d, gensym("fontsize"), std::stod(c.fontsize));
        }
        TestBox *x = make(d);
        ASSERT_NE(nullptr, x);
        // Freezing comes before the later change: the value held at this moment is the one to be
        // written, so swapping the two steps would write 30.
        if (c.freeze) {
            ASSERT_EQ(ZOL_ERR_NONE, object_attr_freeze(x, gensym(c.freeze), 1));
        }
        if (c.later_fontsize != 0) object_attr_setfloat(x, gensym("fontsize"), c.later_fontsize);
        t_dictionary *saved = entry(x);
        EXPECT_EQ(c.written, atoms_text(saved, "fontsize"));
        EXPECT_EQ(c.listed, atoms_text(saved, "frozen_box_attributes"));
        object_free(saved);
        object_free(x);
    }
}

TEST_F(BoxEntry, HandFrozenAttributeComesBackFrozenAtItsLoadedValue)
{
    struct Case {
        const char *name;
        std::vector<const char *> listed;  // names in the loaded "frozen_box_attributes"
        bool frozen;                       // "fontsize" frozen after loading
    };
    // The second row shows that a name the box does not know is passed over and does not stop the
    // names after it.
    const Case cases[] = {
        {"listed", {"fontsize"}, true},
        {"listed with an unknown name", {"nosuchattr", "fontsize"}, true},
        {"not listed", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = box_dictionary("zbentry");
        dictionary_appendfloat(d, gensym("fontsize"), 17.0);
        if (!c.listed.empty()) {
            // One atom more than there are names, for the number at the end. The row with two
            // names gives "nosuchattr", "fontsize", 5.
            std::vector<t_atom> names(c.listed.size() + 1);
            for (size_t i = 0; i < c.listed.size(); ++i) atom_setsym(&names[i], gensym(c.listed[i]));
            atom_setlong(&names[c.listed.size()], 5);  // not a name: skipped
            dictionary_appendatoms(d, gensym("frozen_box_attributes"),
                                   static_cast<int32_t>(names.size()), names.data());
        }
        TestBox *x = make(d);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.frozen ? 1 : 0,
                  object_attr_attr_getlong(x, gensym("fontsize"), gensym("frozen")));
        // "autofrozen" marks what the patcher's arguments froze. It must be off here, or the name
        // would be missing from the list when the box is saved again.
        EXPECT_EQ(0, object_attr_attr_getlong(x, gensym("fontsize"), gensym("autofrozen")));
        t_object *pending = nullptr;
        // Nothing may be left under this key once the box is made, so the lookup has to fail.
        EXPECT_NE(ZOL_ERR_NONE, object_obex_lookup(x, gensym("frozen_pendingattrs"), &pending));
        // Changing the size shows the freeze at work: a frozen box still writes 17, the other one
        // writes 40.
        object_attr_setfloat(x, gensym("fontsize"), 40.0);
        t_dictionary *saved = entry(x);
        EXPECT_EQ(std::to_string(c.frozen ? 17.0 : 40.0), atoms_text(saved, "fontsize"));
        EXPECT_EQ(c.frozen ? "fontsize" : "<none>", atoms_text(saved, "frozen_box_attributes"));
        object_free(saved);
        object_free(x);
    }
}

TEST_F(BoxEntry, OnlyTextOverOneLineWritesItsLineCount)
{
    // The tests that use this class each register it themselves, so they do not depend on the
    // order in which they run.
    box_class("zbentrytext", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
    struct Case {
        const char *name;
        const char *text;
        double width;               // patching width; each character is 6 wide
        double presentation_width;  // 0: not in presentation
        t_atom_long linecount, presentation_linecount;  // -1: not written
    };
    // At 6 a character, "aaaa aaaa" is 54 wide: it fits into 100 but breaks in two at 40, where
    // each word takes 24. Three such words at 30 stand one to a line. The two widths are counted
    // apart, so a text on one line in patching can still write 2 for presentation.
    const Case cases[] = {
        {"one line", "aaaa aaaa", 100, 0, -1, -1},
        {"two lines", "aaaa aaaa", 40, 0, 2, -1},
        {"three lines", "aaaa aaaa aaaa", 30, 0, 3, -1},
        {"empty text", "", 40, 0, -1, -1},
        {"one line, presentation narrower", "aaaa aaaa", 100, 30, -1, 2},
        {"two lines, presentation one line", "aaaa aaaa", 40, 100, 2, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBox *x = make_text(c.width, c.presentation_width);
        ASSERT_NE(nullptr, x);
        // The text is set after the box was made, so the counts must come from the text as it is
        // when the entry is written.
        object_method(x, gensym("settext"), c.text);
        EXPECT_EQ(std::make_pair(c.linecount, c.presentation_linecount), saved_linecounts(x));
        object_free(x);
    }
}

TEST_F(BoxEntry, TextFieldThatIsNotSavedWritesNoLineCount)
{
    box_class("zbentrytext", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
    struct Case {
        const char *name;
        t_atom_long dontsave;
        double presentation_width;  // 0: not in presentation
        t_atom_long linecount, presentation_linecount;  // -1: not written
    };
    // The text takes two lines at 40 and at 30, so without the mark a count is due. Any number but
    // 0 turns the mark on, as 5 shows, and then both counts are left out.
    const Case cases[] = {
        {"saved", 0, 0, 2, -1},
        {"not saved", 1, 0, -1, -1},
        {"saved, in presentation", 0, 30, 2, 2},
        {"not saved, in presentation", 1, 30, -1, -1},
        {"any other number is on", 5, 0, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBox *x = make_text(40, c.presentation_width);
        ASSERT_NE(nullptr, x);
        // Checked first because "dontsave" is set on the text field below, not on the box.
        ASSERT_NE(nullptr, jbox_get_textfield(&x->box.b_ob));
        object_method(x, gensym("settext"), "aaaa aaaa");
        object_attr_setlong(jbox_get_textfield(&x->box.b_ob), gensym("dontsave"), c.dontsave);
        EXPECT_EQ(std::make_pair(c.linecount, c.presentation_linecount), saved_linecounts(x));
        object_free(x);
    }
}

TEST_F(BoxEntry, OutletTypesReadIntoAnyRoom)
{
    box_class("zbentrytext", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
    struct Case {
        const char *name;
        std::vector<const char *> types;  // left to right; null: an outlet without a type
        int32_t room;                     // atoms the reader lends; 0: none
        t_zol_err want_err;
        std::string want;  // the types read, each followed by '|'
    };
    // Without room the getter makes the block itself. Room for 2 when there are 3 types is an
    // error, not a shortened list. An outlet without a type still takes its place, as the two bars
    // in "bang||signal|" show.
    const Case cases[] = {
        {"none", {}, 0, ZOL_ERR_NONE, ""},
        {"one, given a block", {"bang"}, 0, ZOL_ERR_NONE, "bang|"},
        {"three, given a block", {"bang", nullptr, "signal"}, 0, ZOL_ERR_NONE, "bang||signal|"},
        {"three into room for three", {"int", "float", "list"}, 3, ZOL_ERR_NONE,
         "int|float|list|"},
        {"two into more room", {nullptr, "bang"}, 8, ZOL_ERR_NONE, "|bang|"},
        {"three into room for two", {"int", "float", "list"}, 2, ZOL_ERR_OUT_OF_MEMORY, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBox *x = make_ui(p, box_dictionary("zbentrytext"));
        ASSERT_NE(nullptr, x);
        // Each outlet made goes leftmost: made from the right, they read in the listed order.
        for (auto type = c.types.rbegin(); type != c.types.rend(); ++type) outlet_new(x, *type);
        t_atom room[8];
        // Filled with a number no type can be, so that an atom written past the last type is
        // noticed.
        for (t_atom &a : room) atom_setlong(&a, -1);
        // Goes in as the number of atoms lent and comes back as the number of types read.
        int32_t ac = c.room;
        t_atom *av = c.room ? room : nullptr;
        EXPECT_EQ(c.want_err, object_attr_getvalueof(x, gensym("outlettype"), &ac, &av));
        std::string read;
        if (c.want_err == ZOL_ERR_NONE) {
            ASSERT_EQ(static_cast<int32_t>(c.types.size()), ac);
            if (c.room) {
                // Lent memory must be used as it is; a different pointer would mean a block was
                // made although there was room.
                EXPECT_EQ(room, av);
            }
            for (int32_t i = 0; i < ac; ++i) {
                ASSERT_EQ(atomtype_sym, av[i].a_type);
                read += std::string(av[i].a_w.w_sym->s_name) + "|";
            }
            if (c.room) {
                // The types end at ac, and no row that succeeds fills all 8 atoms, so this stays
                // inside the array.
                EXPECT_EQ(-1, atom_getlong(room + ac)) << "past the types";
            }
        }
        EXPECT_EQ(c.want, read);
        // Only a block made by the getter is freed; room is on the stack.
        if (av != room) sysmem_freeptr(av);
        object_free(x);
    }
}

// A class that counts the lines of its text itself: always seven.
void *seven_lines(TestBox *, t_symbol *, t_atom_long *lines, double *) noexcept
{
    // The caller may pass null when it does not ask for the number of lines.
    if (lines) *lines = 7;
    return nullptr;
}

// Runs on the class while box_class sets it up, and gives it a "measuretext" of its own in place
// of the common measuring.
void own_measure_entry(t_class *c)
{
    class_addmethod(c, as_method(seven_lines), "measuretext", ZOL_ARG_CANT, 0);
}

TEST_F(BoxEntry, LineCountIsWhatTheClassMeasures)
{
    box_class("zbentrytext", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD);
    box_class("zbentrymeasure", ZOL_JBOX_TEXTFIELD, ZOL_JBOX_TEXTFIELD, own_measure_entry);
    // Both boxes have the same text and width, and by its width the text takes two lines. The 7
    // can only come from the class's own method.
    const struct {
        const char *zolclass;
        t_atom_long want;
    } cases[] = {{"zbentrytext", 2}, {"zbentrymeasure", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zolclass);
        t_dictionary *d = box_dictionary(c.zolclass);
        // The box is placed here and not through make, which would give it a width of 50 instead
        // of 40.
        put_numbers(d, "patching_rect", {10, 20, 40, 20});
        TestBox *x = make_ui(p, d);
        ASSERT_NE(nullptr, x);
        object_method(x, gensym("settext"), "aaaa aaaa");
        t_dictionary *saved = entry(x);
        t_atom_long lines = -1;
        dictionary_getlong(saved, gensym("linecount"), &lines);
        EXPECT_EQ(c.want, lines);
        object_free(saved);
        object_free(x);
    }
}

// "hidden" and "fontsize" have legacy defaults in the class's table; "background" has one but
// is an exception, and is not in the table.
void add_legacy_defaults(t_class *c)
{
    // The values are parsed from text, "10." as a float; in the table below they show up as
    // 10.000000 for the size and 1.000000 for "hidden".
    t_symbol *atom = gensym("atom");
    class_attr_addattr_parse(c, "hidden", "legacydefault", atom, 0, "1");
    class_attr_addattr_parse(c, "fontsize", "legacydefault", atom, 0, "10.");
    class_attr_addattr_parse(c, "background", "legacydefault", atom, 0, "1");
    class_attr_addattr_parse(c, "background", "legacyexception", gensym("long"), 0, "1");
    // The table maps a name to itself and is stored with the class under "legacydefaults". An
    // attribute has to be in it for its legacy default to be applied.
    t_hashtab *table = hashtab_new(0);
    hashtab_storesym(table, gensym("hidden"), gensym("hidden"));
    hashtab_storesym(table, gensym("fontsize"), gensym("fontsize"));
    class_extra_store(c, gensym("legacydefaults"), reinterpret_cast<t_object *>(table));
}

TEST_F(BoxEntry, LegacyDefaultsOnlyForOldFilesHoldingALegacyKey)
{
    box_class("zbentrylegacy", ZOL_JBOX_FONTATTR, 0, add_legacy_defaults);
    // none binds no file at all; no_version has no "appversion"; the other two have one, with
    // "modernui" at 1 or 0.
    enum class File { none, no_version, modern, not_modern };
    struct Case {
        const char *name;
        File file;
        const char *present;  // key already in the creation dictionary; null: none
        int32_t flags;
        std::string hidden, fontsize;  // afterwards in the dictionary
        bool noted = false;            // the file is the restore under way, its mark read once
    };
    const std::string one = std::to_string(1.0), ten = std::to_string(10.0);
    // Defaults are added only when a file is loading, it is not marked modern, and either a legacy
    // key is there or flags is 1. The flag does not override the first two conditions. "hidden" is
    // given the value of its legacy default, so in the rows that hold it "fontsize" tells whether
    // the defaults were applied.
    const Case cases[] = {
        {"no file loading", File::none, "hidden", 1, one, "<none>"},
        {"modern file", File::modern, "hidden", 1, one, "<none>"},
        {"old file, legacy key", File::no_version, "hidden", 0, one, ten},
        {"not marked modern, legacy key", File::not_modern, "hidden", 0, one, ten},
        {"old file, no legacy key", File::no_version, nullptr, 0, "<none>", "<none>"},
        {"old file, forced", File::no_version, nullptr, 1, one, ten},
        {"old file, only an exception", File::no_version, "background", 0, "<none>",
         "<none>"},
        {"old file, given value kept", File::no_version, "fontsize", 0, one,
         std::to_string(20.0)},
        {"modern file, noted", File::modern, "hidden", 1, one, "<none>", true},
        {"old file, noted, legacy key", File::no_version, "hidden", 0, one, ten, true},
        {"not marked modern, noted, forced", File::not_modern, nullptr, 1, one, ten, true},
    };
    // One box serves all the rows, since only the file and the dictionary change between them.
    t_dictionary *d0 = box_dictionary("zbentrylegacy");
    TestBox *x = make(d0);
    ASSERT_NE(nullptr, x);
    // The file being loaded is found through this symbol. What was bound before is kept and put
    // back after each call, so the symbol does not point at a file already freed.
    t_symbol *bound = gensym("#PD");
    auto *was = bound->s_thing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *file = dictionary_new();
        if (c.file == File::modern || c.file == File::not_modern) {
            t_dictionary *version = dictionary_new();
            dictionary_appendlong(version, gensym("modernui"), c.file == File::modern ? 1 : 0);
            // The file now owns the version dictionary, which goes away when the file is freed.
            dictionary_appenddictionary(file, gensym("appversion"),
                                        reinterpret_cast<t_object *>(version));
        }
        bound->s_thing = c.file == File::none ? nullptr : reinterpret_cast<t_object *>(file);
        // The file is noted only after its version was added, because its mark is read once at
        // this point. The call returns what was noted before, and that is noted again after the
        // test call.
        t_dictionary *outer = c.noted ? object_dictionary_noterestore(file) : nullptr;
        t_dictionary *d = dictionary_new();
        if (c.present) {
            // 20 differs from the legacy 10, so a given size that was overwritten would show.
            const bool size = std::string(c.present) == "fontsize";
            dictionary_appendfloat(d, gensym(c.present), size ? 20.0 : 1.0);
        }
        jbox_processlegacydefaults(&x->box, d, c.flags);
        if (c.noted) object_dictionary_noterestore(outer);
        bound->s_thing = was;
        EXPECT_EQ(c.hidden, atoms_text(d, "hidden"));
        EXPECT_EQ(c.fontsize, atoms_text(d, "fontsize"));
        object_free(d);
        object_free(file);
    }
    object_free(x);
}

// A class with a style: its "fontsize" is served by the style until set on the box.
void styled_entry(t_class *c)
{
    class_addattr(c, attribute_new("style", gensym("symbol"), 0, nullptr, nullptr));
    // Marks the font size as one a style may serve. Without the mark it would be an ordinary
    // attribute without a default.
    class_attr_setstyle(c, "fontsize");
}

TEST_F(BoxEntry, DefaultAttributesByRule)
{
    box_class("zbentrystyled", ZOL_JBOX_FONTATTR, 0, styled_entry);
    struct Case {
        const char *name;
        const char *zolclass;
        const char *attribute;
        // Kept as text so that null can mean "do not set" while "0" is still a value to set, as
        // the fourth row needs.
        const char *set;  // number set on the box first; null: left alone
        int32_t want;
    };
    // "hidden" is compared with its default by value, so setting it back to 0 makes it default
    // again. "fontsize" has no default in "zbentry" and never counts as one there; in the styled
    // class it does until a size is set on the box.
    const Case cases[] = {
        {"no such attribute", "zbentry", "zol_nosuchattr", nullptr, 0},
        {"at its default", "zbentry", "hidden", nullptr, 1},
        {"away from its default", "zbentry", "hidden", "1", 0},
        {"back at its default", "zbentry", "hidden", "0", 1},
        {"no default at all", "zbentry", "fontsize", nullptr, 0},
        {"served by the style", "zbentrystyled", "fontsize", nullptr, 1},
        {"set on the box over the style", "zbentrystyled", "fontsize", "20", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBox *x = make(box_dictionary(c.zolclass));
        ASSERT_NE(nullptr, x);
        if (c.set) object_attr_setfloat(x, gensym(c.attribute), std::stod(c.set));
        EXPECT_EQ(c.want, jbox_isdefaultattribute(x, gensym(c.attribute)));
        object_free(x);
    }
    // A null box answers 0, the same as an unknown attribute.
    EXPECT_EQ(0, jbox_isdefaultattribute(nullptr, gensym("hidden")));
}

// A class attribute "zbmarked" of value 5 with none of the marks that get it saved.
void unmarked_entry(t_class *c)
{
    class_addattr(c, attribute_new_parse("zbmarked", gensym("long"), 0, "5"));
}

TEST_F(BoxEntry, EachEntrySeesTheMarksAsTheyAreNow)
{
    t_class *c = box_class("zbentrymarks", ZOL_JBOX_FONTATTR, 0, unmarked_entry);
    // This is the attribute of the class, not a copy for one box, so a mark changed on it holds
    // for the class's boxes.
    t_object *marked = class_attr_get(c, gensym("zbmarked"));
    ASSERT_NE(nullptr, marked);
    // The box is made once, before the steps, so each change has to be seen by a box that already
    // exists.
    TestBox *x = make(box_dictionary("zbentrymarks"));
    ASSERT_NE(nullptr, x);
    struct Step {
        const char *name;
        void (*change)(t_class *c, t_object *marked);
        std::string written;  // "zbmarked" in the entry written after the change
    };
    // The steps build on one another and must keep their order. The value stays 5: a default of 5
    // leaves it out, and a default of 6 brings it back. Setting the save mark to 0 hides it,
    // setting it to 1 shows it again since the default is still 6, and deleting the mark hides it
    // for good.
    const Step steps[] = {
        {"unmarked", [](t_class *, t_object *) {}, "<none>"},
        {"marked save, no default",
         [](t_class *k, t_object *) {
             class_attr_addattr_parse(k, "zbmarked", "save", gensym("long"), 0, "1");
         },
         std::to_string(5.0)},
        {"at a default added",
         [](t_class *k, t_object *) {
             class_attr_addattr_parse(k, "zbmarked", "default", gensym("long"), 0, "5");
         },
         "<none>"},
        {"the default changed",
         [](t_class *, t_object *m) { object_attr_setlong(m, gensym("default"), 6); },
         std::to_string(5.0)},
        {"save mark cleared",
         [](t_class *, t_object *m) { object_attr_setlong(m, gensym("save"), 0); },
         "<none>"},
        {"save mark set again",
         [](t_class *, t_object *m) { object_attr_setlong(m, gensym("save"), 1); },
         std::to_string(5.0)},
        {"save mark deleted",
         [](t_class *, t_object *m) { object_deleteattr(m, gensym("save")); }, "<none>"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(c, marked);
        // Twice: the second entry reads what the first one remembered.
        for (int round = 0; round < 2; ++round) {
            t_dictionary *saved = entry(x);
            EXPECT_EQ(step.written, atoms_text(saved, "zbmarked"));
            object_free(saved);
        }
    }
    object_free(x);
    // The class stays registered, so the default added above is taken off; the last step already
    // deleted the save mark.
    object_deleteattr(marked, gensym("default"));
}

TEST_F(BoxEntry, ImprintWritesAttributesAtTheirDefaults)
{
    struct Case {
        t_atom_long imprint;
        t_atom_long hidden;
        std::string written;  // "hidden" in the entry
    };
    // The default of "hidden" is 0. Only the third row depends on imprinting: the value 0 is
    // written although it is the default. A 1 is written either way.
    const Case cases[] = {
        {0, 0, "<none>"}, {0, 1, std::to_string(1.0)},
        {1, 0, std::to_string(0.0)}, {1, 1, std::to_string(1.0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("imprint " + std::to_string(c.imprint) + " hidden " +
                     std::to_string(c.hidden));
        // Imprinting is an attribute of the patcher, not of the box, and is set before the row's
        // box is made.
        object_attr_setlong(p, gensym("imprint"), c.imprint);
        TestBox *x = make(box_dictionary("zbentry"));
        ASSERT_NE(nullptr, x);
        object_attr_setlong(x, gensym("hidden"), c.hidden);
        t_dictionary *saved = entry(x);
        EXPECT_EQ(c.written, atoms_text(saved, "hidden"));
        object_free(saved);
        object_free(x);
    }
    object_attr_setlong(p, gensym("imprint"), 0);
}

TEST_F(BoxEntry, InstanceAttributesComeBackAndAreSavedAgain)
{
    struct Case {
        const char *name;
        const char *json;        // the entry's "instance_attributes"
        std::string mine;        // "mine" on the box afterwards
        std::string saved;       // "mine" in the saved "instance_attributes"
    };
    // The second row gives 7 where a dictionary belongs: the box is still made and gets nothing.
    // In the third, "hidden" is a name the class already has, so no instance attribute arises from
    // it.
    const Case cases[] = {
        {"a value", R"({"mine":[3,4]})", "3.000000 4.000000", "3.000000 4.000000"},
        {"not a dictionary", R"(7)", "<none>", "<none>"},
        {"a box attribute's name is left to the box", R"({"hidden":1})", "<none>", "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The entry is put together as text because the value under the key need not be a
        // dictionary.
        std::string text = std::string(R"({"zolclass":"zbentry","instance_attributes":)") +
                           c.json + "}";
        t_dictionary *d = dictionary_fromjsontext(text.c_str());
        ASSERT_NE(nullptr, d);
        TestBox *x = make(d);
        ASSERT_NE(nullptr, x);
        std::string mine = "<none>";
        if (object_attr_get(x, gensym("mine"))) {
            // The attribute is written into a dictionary of its own, so that atoms_text can read
            // it in the same form as the saved entry.
            t_dictionary *probe = dictionary_new();
            dictionary_appendattribute(probe, gensym("mine"), gensym("mine"), &x->box.b_ob);
            mine = atoms_text(probe, "mine");
            object_free(probe);
            // This mark sets the attribute apart from those of the class; an attribute with it
            // belongs under "instance_attributes" when saved.
            EXPECT_EQ(1, object_attr_attr_getlong(x, gensym("mine"), gensym("instanceattr")));
        }
        EXPECT_EQ(c.mine, mine);
        t_dictionary *saved = entry(x);
        t_object *instance = nullptr;
        dictionary_getdictionary(saved, gensym("instance_attributes"), &instance);
        EXPECT_EQ(c.saved, instance ? atoms_text(reinterpret_cast<t_dictionary *>(instance),
                                                 "mine")
                                    : "<none>");
        EXPECT_FALSE(dictionary_hasentry(saved, gensym("mine")));  // not among the box's own
        object_free(saved);
        object_free(x);
    }
}

// "hidden" gets an attribute of its own saved with the box, the way an inspector would.
void saved_label(t_class *c)
{
    // Without this mark on "hidden", the attributes added to it for a box would not be saved with
    // the box.
    class_attr_addattr_parse(c, "hidden", "attr_attr_save", gensym("long"), 0, "1");
    class_addattr(c, attribute_new("valueof", gensym("atom"), 0, nullptr, nullptr));
}

TEST_F(BoxEntry, AttributesOfAttributesComeBackWhenReady)
{
    box_class("zbentryaa", ZOL_JBOX_FONTATTR, 0, saved_label);
    t_atom arg;
    atom_setlong(&arg, 9);
    // Set before the box is made, so that "#1" inside the saved attributes has a value to take.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 1, &arg));
    // Two of the four keys are usable. "zol_nosuchattr" names no attribute and "fontsize" holds a
    // number instead of a dictionary; both must be passed over while the box is still made.
    t_dictionary *d = dictionary_fromjsontext(R"({"zolclass":"zbentryaa",
        "saved_attribute_attributes":{"hidden":{"label":"Hide me"},"valueof":{"initial":"#1"},
        "zol_nosuchattr":{"label":"x"},"fontsize":5}})");
    ASSERT_NE(nullptr, d);
    TestBox *x = make(d);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(gensym("Hide me"), object_attr_attr_getsym(x, gensym("hidden"), gensym("label")));
    int32_t ac = 0;
    t_atom *av = nullptr;
    // With a null pointer and a count of 0 the getter makes the block, which the test frees below.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(x, gensym("valueof"), gensym("initial"),
                                                        &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(9, atom_getlong(av));  // "#1" took the patcher's first argument
    sysmem_freeptr(av);
    t_object *kept = nullptr;
    // The loaded dictionary must be gone from the box once its contents were applied, so this
    // lookup has to fail.
    EXPECT_NE(ZOL_ERR_NONE,
              object_obex_lookup(x, gensym("saved_attribute_attributes"), &kept));
    object_free(x);
}

// "hidden" saves its own "min" (default 0) with the box.
void saved_min(t_class *c)
{
    class_attr_addattr_parse(c, "hidden", "attr_attr_save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "hidden", "min", gensym("long"), 0, "0");
    // Marks go one level deeper here: "save" is put on "min", which is itself an attribute of
    // "hidden".
    object_attr_addattr_parse(class_attr_get(c, gensym("hidden")), "min", "save",
                              gensym("long"), 0, "1");
}

// An attribute of an attribute loaded for one box is that box's alone: the class's attribute,
// and every other box of the class, made before or after, keep theirs.
TEST_F(BoxEntry, AttributesOfAttributesStayWithTheirBox)
{
    t_class *c = box_class("zbentryown", ZOL_JBOX_FONTATTR, 0, saved_min);
    // Made before the box with its own "min", and another one is made after it, to show that
    // neither an existing box nor a later one picks the value up.
    TestBox *before = make(box_dictionary("zbentryown"));
    t_dictionary *d = dictionary_fromjsontext(
        R"({"zolclass":"zbentryown","saved_attribute_attributes":{"hidden":{"min":2}}})");
    ASSERT_NE(nullptr, d);
    TestBox *own = make(d);
    TestBox *after = make(box_dictionary("zbentryown"));
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, after);
    // Had the value been stored on the shared attribute, the class would show 2 here.
    EXPECT_EQ(0, object_attr_getlong(class_attr_get(c, gensym("hidden")), gensym("min")));
    struct Case {
        TestBox *box;
        const char *written;  // "min" of "hidden" in the entry's saved attributes of attributes
    };
    // No default is declared for "min": every box writes its own, the others the class's 0.
    const Case cases[] = {{before, "0.000000"}, {own, "2.000000"}, {after, "0.000000"}};
    for (const Case &k : cases) {
        t_dictionary *saved = entry(k.box);
        t_object *attributes = nullptr;
        dictionary_getdictionary(saved, gensym("saved_attribute_attributes"), &attributes);
        t_object *hidden = nullptr;
        if (attributes)
            dictionary_getdictionary(reinterpret_cast<t_dictionary *>(attributes),
                                     gensym("hidden"), &hidden);
        EXPECT_EQ(k.written,
                  hidden ? atoms_text(reinterpret_cast<t_dictionary *>(hidden), "min")
                         : std::string("<none>"));
        object_free(saved);
    }
    for (TestBox *x : {before, own, after}) object_free(x);
}

// A document marked as one this system writes keeps its font sizes as written, frozen ones
// too, whether or not it names a file version; only an older document's sizes are converted.
TEST_F(BoxEntry, OnlyOlderDocumentsConvertFontSizes)
{
    struct Case {
        const char *header;  // the document's keys before "boxes"
        bool converted;
    };
    // The file version decides when there is one: 1 keeps the sizes without any mark, and 0
    // converts them even with "modernui" at 1. Without a version the mark decides, and a document
    // with neither is taken as old.
    const Case cases[] = {
        {R"("appversion":{"modernui":1},)", false},
        {R"("fileversion":1,)", false},
        {R"("fileversion":0,"appversion":{"modernui":1},)", true},
        {R"("appversion":{"modernui":0},)", true},
        {"", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        // A header ends in a comma, so it can stand before "boxes", and the empty one leaves valid
        // JSON too.
        t_object *doc = from_text(std::string(R"({"patcher":{)") + c.header +
                                  R"("boxes":[{"box":{"id":"obj-1","zolclass":"zbentry",)"
                                  R"("patching_rect":[10,10,50,20],"fontsize":18,)"
                                  R"("frozen_box_attributes":["fontsize"]}}]}})");
        ASSERT_NE(nullptr, doc);
        t_object *box = jpatcher_getboxfromid(doc, gensym("obj-1"));
        ASSERT_NE(nullptr, box);
        const double size = object_attr_getfloat(box, gensym("fontsize"));
        // Only whether the size moved away from 18 is checked, not the new size.
        EXPECT_EQ(c.converted, size != 18.0) << size;
        t_dictionary *saved = entry(reinterpret_cast<TestBox *>(box));
        double written = -1.0;
        dictionary_getfloat(saved, gensym("fontsize"), &written);
        // "fontsize" is frozen, so the frozen value is what gets written. It must equal the size
        // on the box, converted or not; freezing the unconverted 18 would fail here.
        EXPECT_EQ(size, written);
        object_free(saved);
    }
}

// "zbkinds": a saved class attribute holding one atom of any kind.
void any_kind(t_class *c)
{
    // The type "atom" keeps a value as the kind it was given, so an integer, a float and a symbol
    // can be compared with the default as they are.
    class_addattr(c, attribute_new("zbkinds", gensym("atom"), 0, nullptr, nullptr));
    class_attr_addattr_parse(c, "zbkinds", "save", gensym("long"), 0, "1");
}

/* A value is at its default when it equals the default atom for atom: numbers by value across
   integer and float, symbols by name; anything else is written. */
TEST_F(BoxEntry, ValuesEqualToTheirDefaultAcrossKindsAreLeftOut)
{
    t_class *c = box_class("zbentrykinds", ZOL_JBOX_FONTATTR, 0, any_kind);
    t_object *attribute = class_attr_get(c, gensym("zbkinds"));
    ASSERT_NE(nullptr, attribute);
    struct Case {
        const char *name;
        const char *default_text;  // parsed: "3" an integer, "3." a float, "abc" a symbol
        t_atom value;
        bool written;
    };
    // 3 and 3.0 are equal although their kinds differ, so the value is left out, while 3.5 is
    // written. The symbol "3" is not equal to the number 3: names are not read as numbers.
    const Case cases[] = {
        {"same integer", "3", long_atom(3), false},
        {"other integer", "3", long_atom(4), true},
        {"float equal to an integer default", "3", float_atom(3.0), false},
        {"float off an integer default", "3", float_atom(3.5), true},
        {"same float", "2.5", float_atom(2.5), false},
        {"integer equal to a float default", "4.", long_atom(4), false},
        {"other float", "2.5", float_atom(2.25), true},
        {"same symbol", "abc", sym_atom("abc"), false},
        {"other symbol", "abc", sym_atom("abd"), true},
        {"symbol against a number", "3", sym_atom("3"), true},
        {"number against a symbol", "abc", long_atom(3), true},
    };
    TestBox *x = make(box_dictionary("zbentrykinds"));
    ASSERT_NE(nullptr, x);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The default sits on the class's attribute, so the one from the row before is deleted
        // before the next is parsed.
        object_deleteattr(attribute, gensym("default"));
        class_attr_addattr_parse(c, "zbkinds", "default", gensym("atom"), 0, k.default_text);
        // Copied because the setter takes a pointer to atoms it may change, while the row is
        // constant.
        t_atom value = k.value;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(x, gensym("zbkinds"), 1, &value));
        t_dictionary *saved = entry(x);
        EXPECT_EQ(k.written, dictionary_hasentry(saved, gensym("zbkinds")) != 0);
        object_free(saved);
    }
    object_free(x);
    // Takes the last row's default off the class, which outlives the test.
    object_deleteattr(attribute, gensym("default"));
}

// "zbmany": a saved class attribute without a default that holds its own value.
void many_values(t_class *c)
{
    // Without a default there is nothing to compare with, so a list of any length has to be
    // written.
    class_addattr(c, attribute_new("zbmany", gensym("long"), 0, nullptr, nullptr));
    class_attr_addattr_parse(c, "zbmany", "save", gensym("long"), 0, "1");
}

TEST_F(BoxEntry, LongValuesAreWrittenWhole)
{
    box_class("zbentrymany", ZOL_JBOX_FONTATTR, 0, many_values);
    TestBox *x = make(box_dictionary("zbentrymany"));
    ASSERT_NE(nullptr, x);
    // The counts run from a single value over both sides of 16 to 300, so a limit on how many
    // atoms are copied would show.
    for (int32_t count : {1, 2, 15, 16, 17, 40, 300}) {
        SCOPED_TRACE(std::to_string(count) + " values");
        std::vector<t_atom> values(static_cast<size_t>(count));
        // Each atom holds its own place plus 1000, so a lost or moved one is seen: the atom at 16
        // must read 1016.
        for (int32_t i = 0; i < count; ++i) atom_setlong(&values[i], 1000 + i);
        ASSERT_EQ(ZOL_ERR_NONE,
                  object_attr_setvalueof(x, gensym("zbmany"), count, values.data()));
        t_dictionary *saved = entry(x);
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(saved, gensym("zbmany"), &ac, &av));
        ASSERT_EQ(count, ac);
        for (int32_t i = 0; i < count; ++i) EXPECT_EQ(1000 + i, atom_getlong(av + i));
        object_free(saved);
    }
    object_free(x);
}

TEST_F(BoxEntry, KeysTheEntryHoldsAlreadyStay)
{
    TestBox *x = make(box_dictionary("zbentry"));
    ASSERT_NE(nullptr, x);
    object_attr_setlong(x, gensym("hidden"), 1);
    object_attr_setfloat(x, gensym("fontsize"), 17.0);
    t_dictionary *d = dictionary_new();
    // A symbol where the box would write the number 1, so it is plain which of the two ended up in
    // the entry.
    dictionary_appendsym(d, gensym("hidden"), gensym("mine"));
    // The message is sent directly because entry would start from an empty dictionary.
    object_method(x, gensym("appendtodictionary"), d);
    EXPECT_EQ("mine", atoms_text(d, "hidden"));
    EXPECT_EQ(std::to_string(17.0), atoms_text(d, "fontsize"));  // not held: written
    object_free(d);
    object_free(x);
}

// The names are copied before the key list is given back, so the result does not depend on it. A
// dictionary whose keys cannot be read gives an empty list.
std::vector<std::string> ordered_keys(t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    std::vector<std::string> names;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return names;
    for (int32_t i = 0; i < count; ++i) names.push_back(keys[i]->s_name);
    dictionary_freekeys(d, count, keys);
    return names;
}

/* An entry lists its keys in the order written, whether it started empty or held a key
   already (which stays first); a box with more attributes set than most writes them all. */
TEST_F(BoxEntry, KeysComeInTheOrderWrittenWhetherTheEntryStartsEmptyOrNot)
{
    TestBox *x = make(box_dictionary("zbentry"));
    ASSERT_NE(nullptr, x);
    // The same box is used for both rounds; the second has three more attributes to write.
    for (int set : {0, 1}) {
        SCOPED_TRACE(set ? "attributes set" : "as made");
        if (set) {
            object_attr_setlong(x, gensym("hidden"), 1);
            object_attr_setfloat(x, gensym("fontsize"), 17.0);
            object_attr_setsym(x, gensym("varname"), gensym("named"));
        }
        t_dictionary *fresh = entry(x);
        t_dictionary *held = dictionary_new();
        dictionary_appendsym(held, gensym("aaa_first"), gensym("mine"));
        object_method(x, gensym("appendtodictionary"), held);
        std::vector<std::string> want = ordered_keys(fresh);
        // Guards the comparison below, which would say little about an entry without keys.
        ASSERT_FALSE(want.empty());
        // The wanted order is the fresh entry's own with the held key put in front, so this test
        // compares two ways of writing and does not fix the order itself.
        want.insert(want.begin(), "aaa_first");
        EXPECT_EQ(want, ordered_keys(held));
        if (set) {
            EXPECT_EQ(std::to_string(17.0), atoms_text(fresh, "fontsize"));
            EXPECT_EQ("named", atoms_text(fresh, "varname"));
        }
        object_free(fresh);
        object_free(held);
    }
    object_free(x);
}

TEST_F(BoxEntry, BoxesOfOneClassEachWriteTheirOwn)
{
    t_dictionary *d = dictionary_fromjsontext(
        R"({"zolclass":"zbentry","instance_attributes":{"mine":[3,4]}})");
    ASSERT_NE(nullptr, d);
    TestBox *own = make(d);
    TestBox *plain = make(box_dictionary("zbentry"));
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, plain);
    object_attr_setlong(plain, gensym("hidden"), 1);
    struct Turn {
        TestBox *box;
        std::string mine;    // "mine" in the saved "instance_attributes"
        std::string hidden;  // "hidden" in the entry
    };
    // The two boxes take turns, so anything remembered for the class while writing one would turn
    // up in the other's entry: "mine" in the plain one, or "hidden" in the one with its own
    // attribute.
    const Turn turns[] = {{plain, "<none>", std::to_string(1.0)},
                          {own, "3.000000 4.000000", "<none>"},
                          {plain, "<none>", std::to_string(1.0)},
                          {own, "3.000000 4.000000", "<none>"}};
    for (const Turn &t : turns) {
        SCOPED_TRACE(t.box == own ? "with an attribute of its own" : "plain");
        t_dictionary *saved = entry(t.box);
        t_object *instance = nullptr;
        dictionary_getdictionary(saved, gensym("instance_attributes"), &instance);
        EXPECT_EQ(t.mine, instance ? atoms_text(reinterpret_cast<t_dictionary *>(instance),
                                                "mine")
                                   : "<none>");
        EXPECT_EQ(t.hidden, atoms_text(saved, "hidden"));
        object_free(saved);
    }
    object_free(own);
    object_free(plain);
}

// A box of this class has a style record; its font size and name are styleable.
void two_styled_entry(t_class *c)
{
    // Adds to the set-up of the one-style class, so "fontsize" and the "style" attribute come from
    // there.
    styled_entry(c);
    class_attr_setstyle(c, "fontname");
}

TEST_F(BoxEntry, StyledBoxesLeaveOutWhatTheStyleServes)
{
    box_class("zbentrystyledtwo", ZOL_JBOX_FONTATTR, 0, two_styled_entry);
    struct Case {
        const char *name;
        const char *zolclass;
        bool set_fontsize;  // to 20 on the box itself
        bool fontsize_written, fontname_written;
    };
    // In "zbentry" the font attributes have no default and are written whether set or not. In the
    // styled class they are left out until set on the box, and setting the size does not bring the
    // font name along.
    const Case cases[] = {
        {"no style record", "zbentry", false, true, true},
        {"no style record, set", "zbentry", true, true, true},
        {"all from the style", "zbentrystyledtwo", false, false, false},
        {"one set on the box", "zbentrystyledtwo", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestBox *x = make(box_dictionary(c.zolclass));
        ASSERT_NE(nullptr, x);
        if (c.set_fontsize) object_attr_setfloat(x, gensym("fontsize"), 20.0);
        t_dictionary *saved = entry(x);
        EXPECT_EQ(c.fontsize_written, dictionary_hasentry(saved, gensym("fontsize")) != 0);
        EXPECT_EQ(c.fontname_written, dictionary_hasentry(saved, gensym("fontname")) != 0);
        if (c.set_fontsize) {
            EXPECT_EQ(std::to_string(20.0), atoms_text(saved, "fontsize"));
        }
        object_free(saved);
        object_free(x);
    }
}

// Gives the rectangle 100, 101, 102, 103 whatever the box holds. The four atoms come from
// atom_alloc_array, and its failure is passed on as an error.
t_zol_err fixed_rect_get(TestBox *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < 4; ++i) atom_setfloat(*av + i, 100.0 + i);
    return ZOL_ERR_NONE;
}

// Accepts a rectangle and drops it, so the one in the creation entry is taken without an error but
// has no effect.
t_zol_err ignored_rect_set(TestBox *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_NONE;
}

// The patching rectangle through a getter of the class's own, marked to be saved.
void own_rect_entry(t_class *c)
{
    class_addattr(c, attribute_new("patching_rect", gensym("float64"), 0,
                                   as_method(fixed_rect_get), as_method(ignored_rect_set)));
    class_attr_addattr_parse(c, "patching_rect", "save", gensym("long"), 0, "1");
}

TEST_F(BoxEntry, RectanglesAreWhatTheClassGetterGives)
{
    box_class("zbentryrect", ZOL_JBOX_FONTATTR, 0, own_rect_entry);
    // make gives both boxes the rectangle 10, 20, 50, 20. Only a value read through the class's
    // getter can start at 100.
    const struct {
        const char *zolclass;
        const char *want;
    } cases[] = {
        {"zbentry", "10.000000 20.000000 50.000000 20.000000"},
        {"zbentryrect", "100.000000 101.000000 102.000000 103.000000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zolclass);
        TestBox *x = make(box_dictionary(c.zolclass));
        ASSERT_NE(nullptr, x);
        t_dictionary *saved = entry(x);
        EXPECT_EQ(c.want, atoms_text(saved, "patching_rect"));
        object_free(saved);
        object_free(x);
    }
}

// While set, the attributes of a "zbentrytarget" box are those of this box.
TestBox *attribute_holder = nullptr;

// Names the object whose attributes are read in place of x. The holder gets itself back, so asking
// it leads no further.
void *holder_target(TestBox *x, t_symbol *) noexcept
{
    return attribute_holder ? attribute_holder : x;
}

void targeted_entry(t_class *c)
{
    class_addmethod(c, as_method(holder_target), "attr_gettarget", ZOL_ARG_CANT, 0);
}

TEST_F(BoxEntry, ValuesAreReadFromTheTargetTheClassNames)
{
    box_class("zbentrytarget", ZOL_JBOX_FONTATTR, 0, targeted_entry);
    TestBox *x = make(box_dictionary("zbentrytarget"));
    TestBox *holder = make(box_dictionary("zbentrytarget"));
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, holder);
    // Set while no holder is named, so the value lands on this box and x keeps its 0.
    object_attr_setlong(holder, gensym("hidden"), 1);
    // The third round returns to the box itself and shows that the target is asked for at each
    // entry, not remembered from the round before.
    for (bool held : {false, true, false}) {
        SCOPED_TRACE(held ? "read from the holder" : "read from the box");
        attribute_holder = held ? holder : nullptr;
        t_dictionary *saved = entry(x);
        attribute_holder = nullptr;
        EXPECT_EQ(held ? std::to_string(1.0) : "<none>", atoms_text(saved, "hidden"));
        object_free(saved);
    }
    object_free(holder);
    object_free(x);
}

}  // namespace

namespace {

// A box with a "valueof" marked "save" (an int), and "hidden" saving its own "min".
void saved_valueof(t_class *c)
{
    // The value lives in the own field of TestBox, found by its offset in the struct, so no getter
    // or setter is needed.
    class_addattr(c, attr_offset_new("valueof", gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(TestBox, own))));
    class_attr_addattr_parse(c, "valueof", "save", gensym("long"), 0, "1");
    saved_min(c);
}

// A missing key gives the number of keys, one past the last position, so a comparison with
// keys.size() tells whether the key is there.
size_t position_of(const std::vector<std::string> &keys, const std::string &key)
{
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key) return i;
    return keys.size();
}

}  // namespace

// The entry's keys stand in one order: the class, hint, annotation, names, text and its lines,
// the presentation rectangle, then the saved attributes; "valueof" after the frozen names and
// before the attributes of attributes.
TEST_F(BoxEntry, KeysStandInTheirOrderWithValueofBeforeTheAttributesOfAttributes)
{
    box_class("zbentryvalueof", ZOL_JBOX_FONTATTR, 0, saved_valueof);
    t_dictionary *d = box_dictionary("zbentryvalueof");
    // The presentation rectangle is among the keys to be ordered, so the box is put in
    // presentation.
    dictionary_appendlong(d, gensym("presentation"), 1);
    put_numbers(d, "presentation_rect", {0, 0, 40, 20});
    TestBox *x = make(d);
    ASSERT_NE(nullptr, x);
    object_attr_setsym(x, gensym("varname"), gensym("named"));
    object_attr_setsym(x, gensym("hint"), gensym("a hint"));
    object_attr_setsym(x, gensym("annotation"), gensym("a note"));
    object_attr_setlong(x, gensym("hidden"), 1);
    t_atom two;
    atom_setlong(&two, 2);
    // Changes "min" through this box, so that the entry has attributes of attributes to write
    // after "valueof".
    object_attr_attr_setvalueof(x, gensym("hidden"), gensym("min"), 1, &two);
    // Freezing "hidden" by hand puts its name in the list, which gives the entry the key that must
    // stand before "valueof".
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_freeze(x, gensym("hidden"), 1));
    object_attr_setlong(x, gensym("valueof"), 5);
    t_dictionary *saved = entry(x);
    const std::vector<std::string> keys = ordered_keys(saved);
    // At most eight keys are taken, and fewer if the entry is short, so the copy does not run past
    // the end and the comparison simply fails.
    const std::vector<std::string> first(keys.begin(), keys.begin() + std::min<size_t>(8, keys.size()));
    EXPECT_EQ((std::vector<std::string>{"zolclass", "hint", "annotation", "varname",
                                        "presentation_rect", "id", "patching_rect",
                                        "presentation"}),
              first);
    EXPECT_EQ("5.000000", atoms_text(saved, "valueof"));
    const size_t valueof = position_of(keys, "valueof");
    ASSERT_LT(valueof, keys.size());
    EXPECT_LT(position_of(keys, "frozen_box_attributes"), valueof);
    EXPECT_GT(position_of(keys, "saved_attribute_attributes"), valueof);
    // The check above would also pass for a missing key, as its position is keys.size(); this one
    // makes sure it was written.
    EXPECT_LT(position_of(keys, "saved_attribute_attributes"), keys.size());
    object_free(saved);
    object_free(x);
}

}  // namespace jbox_save_test
}  // namespace
