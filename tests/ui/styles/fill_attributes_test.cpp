// SPDX-License-Identifier: GPL-3.0-or-later
/* Fill attributes of a class: the attributes class_attr_setfill adds, entries changed on a fill
   that comes from a style (copy on write) or is the object's own, the "bgcolor" alias, the
   colour at a position, the dictionary attribute (deferred off the main thread, passed over
   while an older document loads), the saver's flat entries and their way back, and the old
   built-in gradient at its tolerance edges. Every path leaves the object's attribute lock
   free, which a probe from another thread checks. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "graphics/context/jfill.h"
#include "kernel/object/classes/method_cast.h"
#include "support/dictionary_keys.h"
#include "support/console_capture.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "support/queue_fixture.h"
#include "ui/styles/style_sheet.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace fill_attributes_test {
namespace {

using Owned = owned_object::Owned<>;
using Dict = owned_object::Owned<t_dictionary>;

// A styled thing with a fill "bgfillcolor" and no "bgcolor" (so the alias is made), and a
// "jsave" of its own that writes one key.
struct Filled {
    // The object header has to be the first member, because the object is handled through a
    // t_object pointer. The four doubles after it are reached by the offset given to the
    // attribute.
    t_object ob;
    double bgfillcolor[4];
};

// Writes a key that no fill produces, so the saving test can tell that the class's own "jsave"
// still runs beside the flat fill entries.
void *own_jsave(t_object *, t_dictionary *d) noexcept
{
    dictionary_appendlong(d, gensym("own_key"), 1);
    return nullptr;
}

// The class is made on the first call and shared by the tests after that. The attribute, its
// "save" flag, the "jsave" method and the style mark are all in place before class_attr_setfill,
// and the class is registered last.
t_class *filled_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zffilled", nullptr, nullptr, sizeof(Filled), nullptr, 0);
        class_addattr(made, attr_offset_array_new("bgfillcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Filled, bgfillcolor)));
        // Saving is switched on here so that a test can see class_attr_setfill turn it off again.
        class_attr_addattr_parse(made, "bgfillcolor", "save", gensym("long"), 0, "1");
        class_addcodemethod(made, as_method(own_jsave), "jsave");
        class_attr_setstyle(made, "bgfillcolor");
        EXPECT_EQ(ZOL_ERR_NONE, class_attr_setfill(made, "bgfillcolor", 1));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The same with a "bgcolor" of its own: no alias.
struct Coloured {
    t_object ob;
    double bgcolor[4];
    double bgfillcolor[4];
};

// "bgcolor" is added first, so it already exists when class_attr_setfill runs and no alias takes
// its name.
t_class *coloured_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zfcoloured", nullptr, nullptr, sizeof(Coloured), nullptr, 0);
        class_addattr(made, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Coloured, bgcolor)));
        class_addattr(made, attr_offset_array_new("bgfillcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(Coloured, bgfillcolor)));
        class_attr_setstyle(made, "bgfillcolor");
        class_attr_setfill(made, "bgfillcolor", 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The vector owns the atoms. Callers pass its data() on, so they keep it in a variable for the
// length of the call.
std::vector<t_atom> floats(std::initializer_list<double> values)
{
    std::vector<t_atom> out(values.size());
    size_t i = 0;
    for (double v : values) atom_setfloat(&out[i++], v);
    return out;
}


// A failed read answers {-1}, while an attribute that holds no atoms answers an empty vector, so
// tests can tell the two apart. The count and pointer start at 0 and null so that the getter
// allocates the array, which is freed here.
std::vector<double> numbers(t_object *x, const char *name)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    if (object_attr_getvalueof(x, gensym(name), &n, &av) != ZOL_ERR_NONE) return {-1};
    for (int32_t i = 0; i < n; ++i) out.push_back(atom_getfloat(av + i));
    sysmem_freeptr(av);
    return out;
}

// The fill dictionary x answers for name (not a copy), or null.
t_dictionary *fill_of(t_object *x, const char *name = "bgfillcolor")
{
    // An error or a count other than one gives null. Only the atom array is freed: the dictionary
    // still belongs to the object or its style, so callers must not free it, and they clone it
    // when they need its contents later.
    int32_t n = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, gensym(name), &n, &av) != ZOL_ERR_NONE || n != 1) {
        sysmem_freeptr(av);
        return nullptr;
    }
    auto *d = static_cast<t_dictionary *>(atom_getobj(av));
    sysmem_freeptr(av);
    return d;
}


// True when another thread can take x's attribute lock: nobody on this thread still holds it.
// A lock left held is let go here so the probe ends and the test fails instead of hanging.
bool lock_is_free(t_object *x)
{
    // The probe needs a thread of its own, since the question is whether the calling thread still
    // holds the lock. Launching with std::launch::async makes sure it starts at once and is not
    // put off until someone waits for it.
    auto probe = std::async(std::launch::async, [x] {
        object_attr_lock(x);
        object_attr_unlock(x);
    });
    if (probe.wait_for(std::chrono::seconds(60)) == std::future_status::ready) return true;
    // The lock may have been taken more than once, so it is released step by step, up to 64 times,
    // until the probe gets through. Without this the wait below, and the future's destructor,
    // would block for good.
    for (int i = 0; i < 64 && probe.wait_for(std::chrono::milliseconds(0)) !=
                                  std::future_status::ready; ++i)
        object_attr_unlock(x);
    probe.wait();
    return false;
}

// Gives each test an empty patcher and a list of the things made in it. Things find their style
// through the patcher, and TearDown takes everything apart in the reverse order: things first,
// then the style tables, with the patcher going last as a member.
class FillAttributes : public ::testing::Test {
protected:
    void SetUp() override { patcher.reset(patcher_new_empty()); }
    void TearDown() override
    {
        // Each thing lets go of its "#P" entry before it is freed. The patcher belongs to the
        // fixture and is shared by all the things of a test, so it must not be tied to the end of
        // one of them.
        for (Owned &x : made) {
            object_obex_chuck(x.get(), gensym("#P"));
            x.reset();
        }
        // The style tables are cleared only after the things that use them are gone, so the next
        // test starts without entries from this one.
        style_cleartables();
    }
    // A thing in the test's patcher, so its chain ends at the default style.
    t_object *thing(t_class *c)
    {
        // The thing gets its style table and then its patcher, and is handed to the list that will
        // free it. The returned pointer stays good when the list grows, since only the owning
        // wrapper moves, not the object.
        Owned x(static_cast<t_object *>(object_alloc(c)));
        object_style_attachtable(x.get());
        object_obex_store(x.get(), gensym("#P"), patcher.get());
        made.push_back(std::move(x));
        return made.back().get();
    }
    // Declared before the list of things, so it is destroyed after it.
    Owned patcher;
    std::vector<Owned> made;
};

TEST_F(FillAttributes, TheClassGetsTheDictionaryTheEntriesAndTheAlias)
{
    t_object *x = thing(filled_class());
    EXPECT_EQ(1, object_attr_getfill(x, gensym("bgfillcolor")));
    // The class asked for "save", yet the flag now reads 0 and "selfsave" reads 1: the fill is not
    // written as an ordinary attribute but by the saver that adds the flat entries.
    EXPECT_EQ(1, object_attr_attr_getlong(x, gensym("bgfillcolor"), gensym("selfsave")));
    EXPECT_EQ(0, object_attr_attr_getlong(x, gensym("bgfillcolor"), gensym("save")));
    struct Want {
        const char *name;
        const char *type;
    };
    const Want wants[] = {
        {"bgfillcolor_dictionary", "object"}, {"bgfillcolor_type", "symbol"},
        {"bgfillcolor_color", "float64"},     {"bgfillcolor_color1", "float64"},
        {"bgfillcolor_color2", "float64"},    {"bgfillcolor_angle", "float32"},
        {"bgfillcolor_proportion", "float32"}, {"bgfillcolor_autogradient", "float32"},
        {"bgfillcolor_pt1", "float64"},       {"bgfillcolor_pt2", "float64"},
        {"bgcolor", "atom"},
    };
    for (const Want &w : wants) {
        SCOPED_TRACE(w.name);
        t_object *attribute = object_attr_get(x, gensym(w.name));
        ASSERT_NE(nullptr, attribute);
        EXPECT_EQ(gensym(w.type), object_method(attribute, gensym("gettype")));
        EXPECT_EQ(1, object_attr_attr_getlong(x, gensym(w.name), gensym("invisible")));
        // The prefix "bgfillcolor_" is 12 characters long, so for "bgfillcolor_color1" the text
        // from position 12 on is "color1", the key in the fill dictionary. The dictionary
        // attribute and the "bgcolor" alias stand for the whole fill and have no such key, so they
        // are left out.
        if (std::strncmp(w.name, "bgfillcolor_", 12) == 0 &&
            std::strcmp(w.name, "bgfillcolor_dictionary") != 0) {
            EXPECT_EQ(gensym("bgfillcolor"), object_attr_attr_getsym(x, gensym(w.name),
                                                                     gensym("fill_dictattrname")));
            EXPECT_EQ(gensym(w.name + 12), object_attr_attr_getsym(x, gensym(w.name),
                                                                   gensym("fill_dictentryname")));
        }
    }
    t_object *other = thing(coloured_class());
    EXPECT_EQ(nullptr, object_attr_get(other, gensym("bgcolor_dictionary")));
    // Its own "bgcolor" stays a plain colour attribute, not the alias.
    EXPECT_EQ(gensym("float64"),
              object_method(object_attr_get(other, gensym("bgcolor")), gensym("gettype")));
    // A null class is answered with an error.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, class_attr_setfill(nullptr, "bgfillcolor", 0));
}

TEST_F(FillAttributes, AnEntrySetOnAStyledFillCopiesItAndLeavesTheStyleAlone)
{
    t_object *x = thing(filled_class());
    // This is the style's own dictionary, not a copy, so a write through it would show up in
    // everything that uses the style. The clone below records its contents before the change.
    t_dictionary *style_fill = fill_of(x);
    ASSERT_NE(nullptr, style_fill);  // the default style's gradient
    Dict before(dictionary_clone(style_fill));
    EXPECT_EQ(0, object_attr_islocal(x, gensym("bgfillcolor")));
    std::vector<t_atom> red = floats({1, 0, 0, 1});
    // Setting one entry is enough to make the whole fill the object's own: the style's fill is
    // copied, the copy gets the new colour, and the attribute counts as local from then on.
    object_attr_setvalueof(x, gensym("bgfillcolor_color1"), 4, red.data());
    EXPECT_EQ(1, object_attr_islocal(x, gensym("bgfillcolor")));
    t_dictionary *own = fill_of(x);
    ASSERT_NE(nullptr, own);
    EXPECT_NE(style_fill, own);
    // The style's dictionary is what it was; the object's differs only in "color1".
    EXPECT_EQ(dictionary_keys_of(before.get()), dictionary_keys_of(style_fill));
    EXPECT_EQ(dictionary_keys_of(before.get()), dictionary_keys_of(own));
    // Each key is checked both ways: the style's value must equal the one recorded earlier, and so
    // must the object's, except for "color1". The object's side compares atoms, so entries that
    // are not numbers are covered too.
    for (const std::string &key : dictionary_keys_of(before.get())) {
        SCOPED_TRACE(key);
        EXPECT_EQ(dictionary_numbers_of(before.get(), key.c_str()),
                  dictionary_numbers_of(style_fill, key.c_str()));
        if (key != "color1") {
            int32_t na = 0, nb = 0;
            t_atom *a = nullptr, *b = nullptr;
            dictionary_getatoms(before.get(), gensym(key.c_str()), &na, &a);
            dictionary_getatoms(own, gensym(key.c_str()), &nb, &b);
            // Has to stop the test on a mismatch, because the loop below reads both arrays up to
            // the first one's length.
            ASSERT_EQ(na, nb);
            for (int32_t i = 0; i < na; ++i) EXPECT_TRUE(atom_equal(a + i, b + i));
        }
    }
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), dictionary_numbers_of(own, "color1"));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), numbers(x, "bgfillcolor_color1"));
    // From now on entries change the object's own dictionary in place.
    std::vector<t_atom> angle = floats({90});
    object_attr_setvalueof(x, gensym("bgfillcolor_angle"), 1, angle.data());
    // The angle lands in the object's dictionary, while the style still has the angle recorded at
    // the start.
    EXPECT_EQ((std::vector<double>{90}), dictionary_numbers_of(fill_of(x), "angle"));
    EXPECT_EQ(dictionary_numbers_of(before.get(), "angle"), dictionary_numbers_of(style_fill, "angle"));
    EXPECT_TRUE(lock_is_free(x));
}

TEST_F(FillAttributes, EntryValuesOfEveryShapeDoWhatTheyCan)
{
    struct Case {
        const char *name;
        const char *entry;
        std::vector<t_atom> atoms;
        std::vector<double> want;  // the entry read back; empty: unchanged
    };
    // A symbol serves as the object here. What counts is the atom's type: a single object atom is
    // not a value an entry can hold.
    t_atom object_atom;
    atom_setobj(&object_atom, gensym("x"));
    t_atom text;
    atom_setsym(&text, gensym("gradient"));
    t_atom whole;
    atom_setlong(&whole, 3);
    const Case cases[] = {
        {"no atoms change nothing", "bgfillcolor_color1", {}, {}},
        {"one object atom is passed over", "bgfillcolor_angle", {object_atom}, {}},
        {"an integer stays an integer", "bgfillcolor_angle", {whole}, {3}},
        {"a list is stored whole", "bgfillcolor_pt1", floats({0.1, 0.2}), {0.1, 0.2}},
        {"two colour numbers stay two", "bgfillcolor_color2", floats({0.5, 0.25}), {0.5, 0.25}},
    };
    // Each case has a new thing, so the local flag tells about that one set call and not an
    // earlier one.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = thing(filled_class());
        const std::vector<double> was = numbers(x, c.entry);
        object_attr_setvalueof(x, gensym(c.entry), static_cast<int32_t>(c.atoms.size()),
                               const_cast<t_atom *>(c.atoms.data()));
        // An empty wish means the entry keeps its old value and the fill stays the style's. The
        // integer 3, in contrast, must read back as 3 and make the fill local, so a call that
        // changes nothing must not cause a copy either.
        EXPECT_EQ(c.want.empty() ? was : c.want, numbers(x, c.entry));
        EXPECT_EQ(c.want.empty() ? 0 : 1, object_attr_islocal(x, gensym("bgfillcolor")));
        EXPECT_TRUE(lock_is_free(x));
    }
    // A symbol goes in as one.
    t_object *x = thing(filled_class());
    object_attr_setvalueof(x, gensym("bgfillcolor_type"), 1, &text);
    EXPECT_EQ(gensym("gradient"), object_attr_getsym(x, gensym("bgfillcolor_type")));
    // An entry the fill lacks reads as no atoms.
    EXPECT_EQ((std::vector<double>{}), numbers(x, "bgfillcolor_pt2"));
    // Two colour numbers decode with the rest completed: blue 0, alpha 1.
    std::vector<t_atom> two = floats({0.5, 0.25});
    object_attr_setvalueof(x, gensym("bgfillcolor_color2"), 2, two.data());
    t_jfill decoded;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getjfill(x, gensym("bgfillcolor"), &decoded));
    EXPECT_EQ(0.5, decoded.color2.red);
    EXPECT_EQ(0.25, decoded.color2.green);
    EXPECT_EQ(0.0, decoded.color2.blue);
    EXPECT_EQ(1.0, decoded.color2.alpha);
}

TEST_F(FillAttributes, TheBgcolorAliasReadsTheMiddleAndSetsAPlainFill)
{
    t_object *x = thing(filled_class());
    // The gradient runs from opaque red to opaque blue, which makes the colour in the middle easy
    // to tell from either end.
    Dict fill(dictionary_new());
    dictionary_appendsym(fill.get(), gensym("type"), gensym("gradient"));
    std::vector<t_atom> red = floats({1, 0, 0, 1}), blue = floats({0, 0, 1, 1});
    dictionary_appendatoms(fill.get(), gensym("color1"), 4, red.data());
    dictionary_appendatoms(fill.get(), gensym("color2"), 4, blue.data());
    t_atom a;
    atom_setobj(&a, fill.get());
    object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, &a);
    EXPECT_NE(fill.get(), fill_of(x));  // kept as a clone
    // Halfway between red and blue, red and blue are both one half. The colour passes through
    // bytes, where a half becomes 128 of 255, about 0.502, so the checks allow one byte step.
    const std::vector<double> middle = numbers(x, "bgcolor");
    ASSERT_EQ(4u, middle.size());
    EXPECT_NEAR(128.0 / 255.0, middle[0], 1.0 / 255.0);
    EXPECT_EQ(0.0, middle[1]);
    EXPECT_NEAR(128.0 / 255.0, middle[2], 1.0 / 255.0);
    std::vector<t_atom> green = floats({0, 1, 0, 1});
    // Setting the alias replaces the gradient with a plain fill, which the decoded fill shows by
    // its gradient flag of 0. Reading the alias then gives that colour and no longer a mix.
    object_attr_setvalueof(x, gensym("bgcolor"), 4, green.data());
    t_jfill decoded;
    object_attr_getjfill(x, gensym("bgfillcolor"), &decoded);
    EXPECT_EQ(0, decoded.gradient);
    EXPECT_EQ((std::vector<double>{0, 1, 0, 1}), numbers(x, "bgcolor"));
    // Fewer than four numbers complete as 0 with alpha 1.
    std::vector<t_atom> one = floats({0.5});
    object_attr_setvalueof(x, gensym("bgcolor"), 1, one.data());
    EXPECT_EQ((std::vector<double>{0.5, 0, 0, 1}), numbers(x, "bgcolor"));
    EXPECT_TRUE(lock_is_free(x));
}

TEST_F(FillAttributes, TheColourAtAPositionFollowsTheFillsKind)
{
    t_object *x = thing(filled_class());
    Dict fill(dictionary_new());
    dictionary_appendsym(fill.get(), gensym("type"), gensym("gradient"));
    // All three colours are in the dictionary at once, and the type decides which of them count.
    // Their green values, 0.5, 0 and 0.4, tell them apart.
    std::vector<t_atom> c1 = floats({1, 0.5, 0, 1}), c2 = floats({0, 0, 1, 1}),
                        plain = floats({0.2, 0.4, 0.6, 1});
    dictionary_appendatoms(fill.get(), gensym("color1"), 4, c1.data());
    dictionary_appendatoms(fill.get(), gensym("color2"), 4, c2.data());
    dictionary_appendatoms(fill.get(), gensym("color"), 4, plain.data());
    // An automatic gradient is set beside an explicit second colour, to show that the second
    // colour still decides the far end.
    dictionary_appendfloat(fill.get(), gensym("autogradient"), 0.8);
    t_atom a;
    atom_setobj(&a, fill.get());
    object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, &a);
    struct Case {
        double position;
        t_jrgba want;
    };
    const Case cases[] = {
        {-1, {1, 128.0 / 255.0, 0, 1}},
        {0, {1, 128.0 / 255.0, 0, 1}},
        {1, {0, 0, 1, 1}},  // still color2 under autogradient
        {2, {0, 0, 1, 1}},
    };
    // Positions outside 0 to 1 give the nearest end: -1 answers like 0, and 2 like 1. The green of
    // 0.5 comes back as 128/255, about 0.50196, and not as 0.5, so the narrow tolerance also pins
    // down the rounding to bytes.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        // Starts at zero for each position, so a call that wrote nothing could not pass on the
        // result of the one before.
        t_jrgba got{};
        object_attr_getfillcolor_atposition(x, "bgfillcolor", c.position, &got);
        EXPECT_NEAR(c.want.red, got.red, 1e-9);
        EXPECT_NEAR(c.want.green, got.green, 1e-9);
        EXPECT_NEAR(c.want.blue, got.blue, 1e-9);
        EXPECT_NEAR(c.want.alpha, got.alpha, 1e-9);
    }
    t_atom solid;
    atom_setsym(&solid, gensym("color"));
    // Only the type entry changes. The gradient's colours stay in the dictionary, but the lookup
    // now goes to "color".
    object_attr_setvalueof(x, gensym("bgfillcolor_type"), 1, &solid);
    for (double position : {-1.0, 0.5, 2.0}) {
        t_jrgba got{};
        object_attr_getfillcolor_atposition(x, "bgfillcolor", position, &got);
        // A plain fill has the same colour everywhere, so the position makes no difference. Here
        // the byte step costs nothing: 0.4 times 255 is exactly 102.
        EXPECT_NEAR(0.4, got.green, 1e-9);
    }
    EXPECT_TRUE(lock_is_free(x));
}

TEST_F(FillAttributes, TheDictionaryAttributeAnswersAndComplains)
{
    t_object *x = thing(filled_class());
    int32_t n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(x, gensym("bgfillcolor_dictionary"), &n, &av));
    ASSERT_EQ(1, n);
    // The dictionary attribute and "bgfillcolor" itself hand out the same dictionary, compared by
    // pointer.
    EXPECT_EQ(fill_of(x), atom_getobj(av));
    sysmem_freeptr(av);
    // A thing without a patcher has no chain, so no fill: the getter says so in the debugger
    // output and answers the error.
    Owned lone(static_cast<t_object *>(object_alloc(filled_class())));
    object_style_attachtable(lone.get());
    ConsoleCapture console;
    // The pointer still holds the address of the array freed above. It is cleared so that the
    // getter does not take it for a buffer and the free below cannot hit it a second time.
    av = nullptr;
    EXPECT_NE(ZOL_ERR_NONE,
              object_attr_getvalueof(lone.get(), gensym("bgfillcolor_dictionary"), &n, &av));
    sysmem_freeptr(av);
    // The text must match with its line end, and it must come once.
    EXPECT_EQ(1u, console.debugCount("couldn't get a fill dictionary\n"));
    // The failing path has to release the lock as well.
    EXPECT_TRUE(lock_is_free(lone.get()));
}

TEST_F(FillAttributes, ADictionarySetFromAWorkerThreadWaitsForTheMainThread)
{
    t_object *x = thing(filled_class());
    Dict fill(dictionary_new());
    dictionary_appendsym(fill.get(), gensym("type"), gensym("color"));
    t_atom a;
    atom_setobj(&a, fill.get());
    // Waiting on the future here means the worker has made its call before the next check. What
    // the worker uses by reference stays alive, and the fill outlives the drain below, so it can
    // still be read when the delayed set runs.
    std::async(std::launch::async, [&] {
        object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, &a);
    }).get();
    // Nothing has changed yet, although the call has returned: the set is only queued.
    EXPECT_EQ(0, object_attr_islocal(x, gensym("bgfillcolor")));
    // Runs the queued work on this thread, the main one, and with it the delayed set.
    queue_fixture::drain();
    EXPECT_EQ(1, object_attr_islocal(x, gensym("bgfillcolor")));
    t_symbol *type = nullptr;
    dictionary_getsym(fill_of(x), gensym("type"), &type);
    EXPECT_EQ(gensym("color"), type);
}

TEST_F(FillAttributes, AnOlderDocumentsDictionaryEntryIsPassedOverWhileItLoads)
{
    // While a document loads, its dictionary is bound to this symbol, and the attribute's setter
    // looks there. The test puts its own document in that place.
    t_symbol *loading = gensym("#PD");
    t_object *before = loading->s_thing;
    struct Case {
        const char *name;
        t_atom_long modernui;
        bool holds_entry;
        bool applied;
    };
    const Case cases[] = {
        {"older document with the entry", 0, true, false},
        {"older document without it", 0, false, true},
        {"modern document with the entry", 1, true, true},
    };
    // The set is passed over only when both conditions hold: the document is an older one and it
    // carries the dictionary entry itself. Either one alone lets the fill through.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *x = thing(filled_class());
        Dict document(dictionary_new());
        // Has no owning wrapper, unlike the other dictionaries here, because the document takes it
        // over when it is appended.
        t_dictionary *version = dictionary_new();
        dictionary_appendlong(version, gensym("modernui"), c.modernui);
        dictionary_appenddictionary(document.get(), gensym("appversion"),
                                    reinterpret_cast<t_object *>(version));
        if (c.holds_entry)
            dictionary_appendlong(document.get(), gensym("bgfillcolor_dictionary"), 1);
        Dict fill(dictionary_new());
        dictionary_appendsym(fill.get(), gensym("type"), gensym("color"));
        t_atom a;
        atom_setobj(&a, fill.get());
        // The binding lasts for the one set call and is put back before the checks. Left in place
        // it would point to a document that is freed at the end of this round.
        loading->s_thing = reinterpret_cast<t_object *>(document.get());
        object_attr_setvalueof(x, gensym("bgfillcolor_dictionary"), 1, &a);
        loading->s_thing = before;
        EXPECT_EQ(c.applied ? 1 : 0, object_attr_islocal(x, gensym("bgfillcolor")));
        EXPECT_TRUE(lock_is_free(x));
    }
}

TEST_F(FillAttributes, SavingWritesFlatEntriesOnlyForAFillOfItsOwn)
{
    t_object *x = thing(filled_class());
    Dict saved(dictionary_new());
    // The fill still comes from the style, so the saver adds nothing and only the class's own key
    // is written.
    object_method(x, gensym("jsave"), saved.get());
    EXPECT_EQ((std::vector<std::string>{"own_key"}), dictionary_keys_of(saved.get()));  // at its default
    std::vector<t_atom> red = floats({1, 0, 0, 1});
    object_attr_setvalueof(x, gensym("bgfillcolor_color1"), 4, red.data());
    Dict again(dictionary_new());
    object_method(x, gensym("jsave"), again.get());
    // The order matters in this comparison: the class's own "jsave" writes first, then the fill's
    // entries follow in dictionary order, each with the attribute's name in front, so "color1"
    // becomes "bgfillcolor_color1".
    std::vector<std::string> want{"own_key"};
    for (const std::string &key : dictionary_keys_of(fill_of(x))) want.push_back("bgfillcolor_" + key);
    EXPECT_EQ(want, dictionary_keys_of(again.get()));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), dictionary_numbers_of(again.get(), "bgfillcolor_color1"));
    t_atom type;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatom(again.get(), gensym("bgfillcolor_type"), &type));
    EXPECT_EQ(atomtype_sym, atom_gettype(&type));  // one atom as a value
    // The entries read back into a fresh thing give it the same fill.
    t_object *y = thing(filled_class());
    // Takes the saved entries the other way. The new thing started with the style's fill, so a
    // local fill with the red colour can only have come from the flat dictionary.
    object_fill_fromflatdictionary(y, again.get());
    EXPECT_EQ(1, object_attr_islocal(y, gensym("bgfillcolor")));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1}), numbers(y, "bgfillcolor_color1"));
    EXPECT_TRUE(lock_is_free(x));
    EXPECT_TRUE(lock_is_free(y));
}

// The old built-in gradient as flat entries, one of them changed.
Dict old_gradient(const char *key = nullptr, std::vector<t_atom> value = {})
{
    Dict d(dictionary_new());
    dictionary_appendsym(d.get(), gensym("bgfillcolor_type"), gensym("gradient"));
    std::vector<t_atom> c1 = floats({0.376471, 0.384314, 0.4, 1.0}),
                        c2 = floats({0.290196, 0.309804, 0.301961, 1.0});
    dictionary_appendatoms(d.get(), gensym("bgfillcolor_color1"), 4, c1.data());
    dictionary_appendatoms(d.get(), gensym("bgfillcolor_color2"), 4, c2.data());
    dictionary_appendfloat(d.get(), gensym("bgfillcolor_angle"), 270);
    dictionary_appendfloat(d.get(), gensym("bgfillcolor_proportion"), 0.39);
    // A key without a value removes that entry, and a key with a value replaces it. Without a key
    // the gradient stays as built in.
    if (key && value.empty()) dictionary_deleteentry(d.get(), gensym(key));
    if (key && !value.empty())
        dictionary_appendatoms(d.get(), gensym(key), static_cast<int32_t>(value.size()),
                               value.data());
    return d;
}

TEST_F(FillAttributes, TheOldGradientIsKnownWithinItsTolerances)
{
    t_atom colour_sym;
    atom_setsym(&colour_sym, gensym("color"));
    t_atom integer_angle;
    atom_setlong(&integer_angle, 270);
    struct Case {
        const char *name;
        const char *key;
        std::vector<t_atom> value;
        int32_t want;
    };
    // Each colour number may be off by about 0.001: 0.377371 is 0.0009 away from 0.376471 and
    // passes, while 0.377571 is 0.0011 away and fails. The proportion has about 0.01 around 0.39,
    // so 0.381 and 0.399 pass and 0.4011 fails. The angle has no such room, but its atom may be an
    // integer. A missing entry, or a colour with three numbers, is enough to say no.
    const Case cases[] = {
        {"as built in", nullptr, {}, 1},
        {"colour 0.0009 off", "bgfillcolor_color1", floats({0.377371, 0.384314, 0.4, 1.0}), 1},
        {"colour 0.0011 off", "bgfillcolor_color1", floats({0.377571, 0.384314, 0.4, 1.0}), 0},
        {"three colour numbers", "bgfillcolor_color2", floats({0.290196, 0.309804, 0.301961}), 0},
        {"proportion 0.399", "bgfillcolor_proportion", floats({0.399}), 1},
        {"proportion 0.4011", "bgfillcolor_proportion", floats({0.4011}), 0},
        {"proportion 0.381", "bgfillcolor_proportion", floats({0.381}), 1},
        {"angle 270.0001", "bgfillcolor_angle", floats({270.0001}), 0},
        {"angle as an integer", "bgfillcolor_angle", {integer_angle}, 1},
        {"a plain type", "bgfillcolor_type", {colour_sym}, 0},
        {"no proportion", "bgfillcolor_proportion", {}, 0},
        {"no colour", "bgfillcolor_color1", {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dict d = old_gradient(c.key, c.value);
        EXPECT_EQ(c.want, dictionary_isoldbgfill(d.get()));
    }
    // Null is a valid argument and simply is not the old gradient.
    EXPECT_EQ(0, dictionary_isoldbgfill(nullptr));
}

TEST_F(FillAttributes, ASubpatcherTemplateWithTheOldGradientAppliesNone)
{
    t_atom name;
    atom_setsym(&name, gensym("zf_template"));
    t_atom none;
    atom_setsym(&none, gensym(""));
    struct Case {
        const char *name;
        const t_atom *template_name;
        bool old;
        bool applied;
    };
    const Case cases[] = {
        {"template with the old gradient", &name, true, false},
        {"template with another gradient", &name, false, true},
        {"empty template name", &none, true, true},
        {"no template", nullptr, true, true},
    };
    // The flat entries are dropped only when a template is named and the gradient is the old one.
    // The second case turns the angle from 270 to 90, which is enough to make it a different
    // gradient, so it is applied despite the template.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dict d = c.old ? old_gradient() : old_gradient("bgfillcolor_angle", floats({90}));
        // Without a name the key is left out altogether, so a missing entry and an empty name are
        // tested as two separate cases.
        if (c.template_name) dictionary_appendatom(d.get(), gensym("subpatcher_template"),
                                                   c.template_name);
        t_object *x = thing(filled_class());
        object_fill_fromflatdictionary(x, d.get());
        EXPECT_EQ(c.applied ? 1 : 0, object_attr_islocal(x, gensym("bgfillcolor")));
        // The angle is compared only for an applied fill. Otherwise the thing shows the style's
        // fill, whose angle says nothing about the flat entries.
        if (c.applied) {
            EXPECT_EQ(dictionary_numbers_of(d.get(), "bgfillcolor_angle"), numbers(x, "bgfillcolor_angle"));
        }
        EXPECT_TRUE(lock_is_free(x));
    }
}

}  // namespace
}  // namespace fill_attributes_test
