// SPDX-License-Identifier: GPL-3.0-or-later
/* The exported accessors by family: each member reads or writes its own attribute name on any
   object that has it, answers its family's failure value for a null object, an object without
   the attribute, or before the names are interned, and posts nothing. The objects are small
   doubles given the attribute under test as an attribute of their own; one kind is a box
   class, so an object box holds it. */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "patcher/document/attributes/jpatcher_syms_internal.h"
#include "patcher/document/attributes/given_attribute.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"

namespace {
namespace jpatcher_accessor_families_test {

using namespace patcher_fixture;

// An object that takes attributes of its own; registered among the box classes.
struct Holder {
    // The object header has to be the first field: holder() casts the raw allocation straight to
    // t_object, and the runtime reads the same address as an object.
    t_object ob;
    // Slot where the runtime keeps the attributes that give() adds to this one object. Its offset
    // is handed to the class in holder_class(), so moving the field is harmless as long as
    // offsetof is used there.
    void *obex;
};

// Declared ahead because the two functions need each other: holder_new allocates from the class,
// and the class is built with holder_new as its constructor.
t_class *holder_class();

// Runs when an instance is made through the class by name, as the object box test does. The
// symbol, count and atoms match ZOL_ARG_GIMME in holder_class() and are ignored, so any box
// arguments are accepted.
void *holder_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(holder_class());
}

t_class *holder_class()
{
    // The static local builds and registers the class on the first call and hands back the same
    // pointer afterwards. Later tests in the same process therefore reuse one class and never
    // register the name twice.
    static t_class *c = [] {
        t_class *made = class_new("zpholder", as_method(holder_new), nullptr, sizeof(Holder),
                                  nullptr, ZOL_ARG_GIMME, 0);
        // Must be set before an instance takes an attribute of its own, since it says where in a
        // Holder the slot for them lies.
        class_obexoffset_set(made, offsetof(Holder, obex));
        // Registering under "box" is what lets make_box(top, "zpholder") find the class by name.
        // The other tests allocate from the class pointer and do not depend on the name.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

using given_attribute::give;

// Reads an attribute back as a list of atoms without going through the accessors under test, so a
// setter is not checked by its own getter. A failed read or a null result gives an empty vector,
// which then fails a comparison with the expected numbers.
std::vector<t_atom> values_of(t_object *x, const char *name)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<t_atom> out;
    // The call fills in both the count and the block of atoms. The atoms are copied out here
    // because the block is released just below, before the function returns.
    if (object_attr_getvalueof(x, gensym(name), &ac, &av) == ZOL_ERR_NONE && av)
        out.assign(av, av + ac);
    sysmem_freeptr(av);
    return out;
}

// Shared ground for the table-driven tests. Each test walks a table of accessors, gives a fresh
// holder the row's attribute, and tries the normal case followed by the failing ones.
class AccessorFamilies : public PatcherTest {
protected:
    // The base goes first because it prepares what the rest relies on. The class is registered
    // here and not left to holder(), since the object box test asks for "zpholder" by name without
    // ever calling holder().
    void SetUp() override
    {
        PatcherTest::SetUp();
        holder_class();
        owned.clear();
    }
    // Restores the names first, then frees the holders while the base fixture is still up, and
    // takes the base down last. Clearing the list keeps the freed pointers from being seen again.
    void TearDown() override
    {
        jpatcher_syms_init();  // a failing test must not leave the names out
        for (t_object *x : owned) object_free(x);
        owned.clear();
        PatcherTest::TearDown();
    }
    // Gives a bare object with no attribute of its own; the caller adds one with give(). Used
    // directly as an argument, as in row.get(holder()), it is the "object without the attribute"
    // case. The fixture owns the result, so a test must not free it.
    t_object *holder()
    {
        auto *x = static_cast<t_object *>(object_alloc(holder_class()));
        owned.push_back(x);
        return x;
    }
    // Runs check with the names not interned yet, as before start-up.
    template <class Check>
    void before_start_up(Check check)
    {
        // The names are cleared only around the check and put back straight after it, so the rest
        // of the loop and the next row work normally. Any object the check uses must have been
        // given its attribute earlier.
        jpatcher_syms_clear();
        check();
        jpatcher_syms_init();
    }
    // Every object made by holder(), freed in TearDown. Boxes from make_box and patchers from
    // patcher() are not on this list.
    std::vector<t_object *> owned;
    // As a member it is constructed before SetUp and lives through the whole test body, so the
    // final comparison with an empty string covers every call the test made.
    ConsoleCapture console;
};

// Builds one table row from a function and its attribute name. ROW(jbox_set_hidden, "hidden")
// becomes {"jbox_set_hidden", jbox_set_hidden, "hidden"}: the text labels a failure, the pointer
// is called. It fits every row type here because they all declare label, function and attribute in
// that order, and an accessor with another signature fails to compile.
#define ROW(fn, attr) {#fn, fn, attr}

// Row for a setter that takes a signed byte and reports an error code. The byte width matters: the
// value has to be widened before it is stored as a long atom.
struct FlagSetter {
    const char *function;
    t_zol_err (*set)(t_object *, int8_t);
    const char *attribute;
};
// A new byte setter is covered by adding a row here. Different owners may share an attribute name,
// as jpatchline_set_hidden and jbox_set_hidden do, so the attribute alone does not identify a row.
const FlagSetter flag_setters[] = {
    ROW(textfield_set_underline, "underline"), ROW(textfield_set_wantstab, "wantstab"),
    ROW(textfield_set_autoscroll, "autoscroll"), ROW(textfield_set_useellipsis, "useellipsis"),
    ROW(textfield_set_wordwrap, "wordwrap"), ROW(textfield_set_readonly, "readonly"),
    ROW(textfield_set_noactivate, "noactivate"),
    ROW(textfield_set_selectallonedit, "selectallonedit"),
    ROW(textfield_set_autofixwidth, "autofixwidth"), ROW(textfield_set_editonclick, "editonclick"),
    ROW(textfield_set_wantsreturn, "wantsreturn"),
    ROW(textfield_set_justification, "justification"),
    ROW(jpatchline_set_straightend, "straightend"),
    ROW(jpatchline_set_straightstart, "straightstart"), ROW(jpatchline_set_hidden, "hidden"),
    ROW(jbox_set_mousedragdelta, "mousedragdelta"), ROW(jbox_set_outline, "outline"),
    ROW(jbox_set_background, "background"), ROW(jbox_set_ignoreclick, "ignoreclick"),
    ROW(jbox_set_hidden, "hidden"), ROW(jpatcher_set_locked, "locked"),
    ROW(jpatcher_set_dirty, "dirty"), ROW(patcherview_set_locked, "locked"),
    ROW(patcherview_set_visible, "visible"),
};

// Starts from 0, writes -1 and then 5, and reads each back as a full long. Sending -1 must store
// -1; a byte widened without its sign would be stored as 255 and fail.
TEST_F(AccessorFamilies, FlagSettersSendTheByteSignExtended)
{
    for (const FlagSetter &row : flag_setters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, {atom_fromlong(0)});
        EXPECT_EQ(ZOL_ERR_NONE, row.set(x, -1));
        EXPECT_EQ(-1, object_attr_getlong(x, gensym(row.attribute)));
        EXPECT_EQ(ZOL_ERR_NONE, row.set(x, 5));
        EXPECT_EQ(5, object_attr_getlong(x, gensym(row.attribute)));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(nullptr, 1));
        // The holder made here has no attribute at all, so the setter has to report failure and
        // may not create the attribute on the way.
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(holder(), 1));  // no such attribute
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.set(x, 1)); });
        // The refused call tried to write 1. Still reading 5 shows that a setter which fails for
        // want of names leaves the stored value alone.
        EXPECT_EQ(5, object_attr_getlong(x, gensym(row.attribute)));
    }
    // Looked at once after the whole table, outside the row's trace, so a stray message shows its
    // own text but not which row posted it.
    EXPECT_EQ("", console.joined());
}

// Row for a getter that returns a signed byte. It has no error code, so a failure and a stored 0
// look the same to the caller.
struct FlagGetter {
    const char *function;
    int8_t (*get)(t_object *);
    const char *attribute;
};
// Includes read-only flags with no partner in flag_setters, such as pending, canhilite and growy,
// so the two tables are not meant to match row for row.
const FlagGetter flag_getters[] = {
    ROW(textfield_get_underline, "underline"), ROW(textfield_get_noactivate, "noactivate"),
    ROW(textfield_get_wantsreturn, "wantsreturn"), ROW(textfield_get_wantstab, "wantstab"),
    ROW(textfield_get_editonclick, "editonclick"),
    ROW(textfield_get_selectallonedit, "selectallonedit"),
    ROW(textfield_get_readonly, "readonly"), ROW(textfield_get_wordwrap, "wordwrap"),
    ROW(textfield_get_useellipsis, "useellipsis"), ROW(textfield_get_autoscroll, "autoscroll"),
    ROW(textfield_get_justification, "justification"),
    ROW(textfield_get_autofixwidth, "autofixwidth"),
    ROW(jpatchline_get_straightend, "straightend"),
    ROW(jpatchline_get_straightstart, "straightstart"), ROW(jpatchline_get_pending, "pending"),
    ROW(jpatchline_get_hidden, "hidden"), ROW(jbox_get_drawinlast, "drawinlast"),
    ROW(jbox_get_outline, "outline"), ROW(jbox_get_drawfirstin, "drawfirstin"),
    ROW(jbox_get_background, "background"), ROW(jbox_get_hidden, "hidden"),
    ROW(jbox_get_ignoreclick, "ignoreclick"), ROW(jbox_get_mousedragdelta, "mousedragdelta"),
    ROW(jbox_get_canhilite, "canhilite"), ROW(jbox_get_nogrow, "nogrow"),
    ROW(jbox_get_growy, "growy"), ROW(jbox_get_growboth, "growboth"),
    ROW(jpatcher_get_bglocked, "bglocked"), ROW(jpatcher_get_presentation, "presentation"),
    ROW(jpatcher_get_noedit, "noedit"), ROW(jpatcher_get_dirty, "dirty"),
    ROW(patcherview_get_visible, "visible"), ROW(patcherview_get_locked, "locked"),
    ROW(patcherview_get_presentation, "presentation"),
};

// The getters cut the stored long down to its low byte and do not turn it into 0 or 1. So 256
// (0x100) reads as 0 though it is not zero, 257 (0x101) reads as 1, 0x17f reads as 0x7f, which is
// 127, and -1 stays -1.
TEST_F(AccessorFamilies, FlagGettersGiveTheLowByte)
{
    // One stored long and the byte expected back from it.
    struct Value {
        t_atom_long stored;
        int8_t flag;
    };
    const Value values[] = {{1, 1}, {256, 0}, {257, 1}, {-1, -1}, {0x17f, 127}};
    for (const FlagGetter &row : flag_getters) {
        SCOPED_TRACE(row.function);
        for (const Value &v : values) {
            // A new holder for each value, so exactly one attribute of that name is ever on the
            // object being read.
            t_object *x = holder();
            give(x, row.attribute, {atom_fromlong(v.stored)});
            EXPECT_EQ(v.flag, row.get(x)) << v.stored;
        }
        t_object *x = holder();
        // Stores 1 so that the 0 expected before start-up can only come from the missing names and
        // not from the stored value.
        give(x, row.attribute, {atom_fromlong(1)});
        EXPECT_EQ(0, row.get(nullptr));
        EXPECT_EQ(0, row.get(holder()));
        before_start_up([&] { EXPECT_EQ(0, row.get(x)); });
    }
    EXPECT_EQ("", console.joined());
}

// Row for a getter that returns another object, with null as its failure value.
struct ObjectGetter {
    const char *function;
    t_object *(*get)(t_object *);
    const char *attribute;
};
// These links between patchers, boxes, lines, views and text fields are tested purely as attribute
// reads. The target is any live object, so no real patcher structure is needed.
const ObjectGetter object_getters[] = {
    ROW(textfield_get_owner, "owner"), ROW(jpatcher_get_box, "box"),
    ROW(jpatcher_get_firstobject, "firstobject"), ROW(jpatcher_get_lastobject, "lastobject"),
    ROW(jpatcher_get_firstline, "firstline"), ROW(jpatcher_get_firstview, "firstview"),
    ROW(jpatcher_get_controller, "controller"), ROW(jpatcher_get_toppatcher, "toppatcher"),
    ROW(jbox_get_patcher, "patcher"), ROW(jbox_get_nextobject, "nextobject"),
    ROW(jbox_get_prevobject, "prevobject"), ROW(jbox_get_textfield, "textfield"),
    ROW(jpatchline_get_nextline, "nextline"), ROW(jpatchline_get_box1, "box1"),
    ROW(jpatchline_get_box2, "box2"), ROW(patcherview_get_patcher, "patcher"),
    ROW(patcherview_get_topview, "topview"), ROW(patcherview_get_nextview, "nextview"),
};

// The attribute must hold an object atom. With a long 7 stored, the getter must answer null and
// not hand 7 back as if it were a pointer.
TEST_F(AccessorFamilies, ObjectGettersAnswerOnlyAnObjectAtom)
{
    for (const ObjectGetter &row : object_getters) {
        SCOPED_TRACE(row.function);
        t_object *target = holder();
        t_object *x = holder();
        give(x, row.attribute, {atom_fromobj(target)});
        EXPECT_EQ(target, row.get(x));
        t_object *number = holder();
        give(number, row.attribute, {atom_fromlong(7)});
        EXPECT_EQ(nullptr, row.get(number));
        EXPECT_EQ(nullptr, row.get(nullptr));
        EXPECT_EQ(nullptr, row.get(holder()));
        before_start_up([&] { EXPECT_EQ(nullptr, row.get(x)); });
    }
    EXPECT_EQ("", console.joined());
}

// Row for a getter that returns a symbol, with null as its failure value.
struct SymbolGetter {
    const char *function;
    t_symbol *(*get)(t_object *);
    const char *attribute;
};
const SymbolGetter symbol_getters[] = {
    ROW(textfield_get_emptytext, "emptytext"), ROW(jpatcher_get_parentclass, "parentclass"),
    ROW(jpatcher_get_zolclass, "zolclass"), ROW(jpatcher_get_filepath, "filepath"),
    ROW(jpatcher_get_filename, "filename"), ROW(jpatcher_get_title, "title"),
    ROW(jpatcher_get_name, "name"), ROW(jbox_get_zolclass, "zolclass"), ROW(jbox_get_id, "id"),
    ROW(jbox_get_varname, "varname"), ROW(jbox_get_fontname, "fontname"),
};

// Row for a symbol setter. Unlike the getter it can tell the caller that it failed, through its
// error code.
struct SymbolSetter {
    const char *function;
    t_zol_err (*set)(t_object *, t_symbol *);
    const char *attribute;
};
const SymbolSetter symbol_setters[] = {
    ROW(textfield_set_emptytext, "emptytext"), ROW(jpatcher_set_title, "title"),
    ROW(jbox_set_fontname, "fontname"), ROW(jbox_set_varname, "varname"),
};

// Symbols are compared by pointer, which works because gensym gives the same symbol for the same
// text. The first loop covers the getters and their null answers, the second the setters and their
// error codes.
TEST_F(AccessorFamilies, SymbolsByName)
{
    for (const SymbolGetter &row : symbol_getters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, {atom_fromsym(gensym("zpvalue"))});
        EXPECT_EQ(gensym("zpvalue"), row.get(x));
        EXPECT_EQ(nullptr, row.get(nullptr));
        EXPECT_EQ(nullptr, row.get(holder()));
        before_start_up([&] { EXPECT_EQ(nullptr, row.get(x)); });
    }
    for (const SymbolSetter &row : symbol_setters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        // The attribute starts with a different symbol, so reading "after" back proves that the
        // setter replaced it.
        give(x, row.attribute, {atom_fromsym(gensym("before"))});
        EXPECT_EQ(ZOL_ERR_NONE, row.set(x, gensym("after")));
        EXPECT_EQ(gensym("after"), object_attr_getsym(x, gensym(row.attribute)));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(nullptr, gensym("after")));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(holder(), gensym("after")));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.set(x, gensym("late"))); });
    }
    EXPECT_EQ("", console.joined());
}

// Row for a getter that returns a double, with 0.0 as its failure value.
struct NumberGetter {
    const char *function;
    double (*get)(t_object *);
    const char *attribute;
};
const NumberGetter number_getters[] = {
    ROW(jpatchline_get_straightthresh, "straightthresh"),
    ROW(patcherview_get_zoomfactor, "zoomfactor"), ROW(jbox_get_fontsize, "fontsize"),
};

// Row for a setter that takes a double and reports an error code.
struct NumberSetter {
    const char *function;
    t_zol_err (*set)(t_object *, double);
    const char *attribute;
};
const NumberSetter number_setters[] = {
    ROW(jpatchline_set_straightthresh, "straightthresh"),
    ROW(patcherview_set_zoomfactor, "zoomfactor"), ROW(jbox_set_fontsize, "fontsize"),
};

// Row for a getter that returns a full-width integer, kept apart from FlagGetter because nothing
// may be cut to a byte here.
struct IntegerGetter {
    const char *function;
    t_atom_long (*get)(t_object *);
    const char *attribute;
};
const IntegerGetter integer_getters[] = {
    ROW(jpatchline_get_nummidpoints, "nummidpoints"), ROW(jpatchline_get_inletnum, "inletnum"),
    ROW(jpatchline_get_outletnum, "outletnum"), ROW(jpatcher_get_count, "count"),
};

// The fractions 2.5 and 1.25 are exact in binary, so plain equality is enough, and a detour
// through an integer would show up as 2 or 1.
TEST_F(AccessorFamilies, NumbersAndIntegers)
{
    for (const NumberGetter &row : number_getters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, {atom_fromfloat(2.5)});
        EXPECT_EQ(2.5, row.get(x));
        EXPECT_EQ(0.0, row.get(nullptr));
        EXPECT_EQ(0.0, row.get(holder()));
        before_start_up([&] { EXPECT_EQ(0.0, row.get(x)); });
    }
    for (const NumberSetter &row : number_setters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, {atom_fromfloat(0.0)});
        EXPECT_EQ(ZOL_ERR_NONE, row.set(x, 1.25));
        EXPECT_EQ(1.25, object_attr_getfloat(x, gensym(row.attribute)));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(nullptr, 1.0));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(holder(), 1.0));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.set(x, 3.0)); });
    }
    for (const IntegerGetter &row : integer_getters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        // 4097 is 0x1001, whose low byte is 1. A getter that narrowed its result as the flag
        // getters do would answer 1 and fail.
        give(x, row.attribute, {atom_fromlong(4097)});
        EXPECT_EQ(4097, row.get(x));
        EXPECT_EQ(0, row.get(nullptr));
        EXPECT_EQ(0, row.get(holder()));
        before_start_up([&] { EXPECT_EQ(0, row.get(x)); });
    }
    EXPECT_EQ("", console.joined());
}

// One row type serves both directions, since getters and setters alike take a pointer to the
// colour: a getter fills it, a setter reads it.
struct ColorAccessor {
    const char *function;
    t_zol_err (*call)(t_object *, t_jrgba *);
    const char *attribute;
};
// The patcher's background accessors go with "locked_bgcolor" and not "bgcolor", both here and in
// color_setters. The text field pair does use "bgcolor".
const ColorAccessor color_getters[] = {
    ROW(textfield_get_bgcolor, "bgcolor"), ROW(textfield_get_textcolor, "textcolor"),
    ROW(jbox_get_color, "color"), ROW(jpatchline_get_color, "color"),
    ROW(jpatcher_get_bgcolor, "locked_bgcolor"),
};
const ColorAccessor color_setters[] = {
    ROW(textfield_set_bgcolor, "bgcolor"), ROW(textfield_set_textcolor, "textcolor"),
    ROW(jbox_set_color, "color"), ROW(jpatchline_set_color, "color"),
    ROW(jpatcher_set_bgcolor, "locked_bgcolor"),
};

// Packs plain numbers into float atoms for give(). The rectangle, pair and view tests use it too.
std::vector<t_atom> floats(std::vector<double> values)
{
    std::vector<t_atom> atoms;
    for (double v : values) atoms.push_back(atom_fromfloat(v));
    return atoms;
}

// The way back from floats(), used on the result of values_of(). Exact comparison with values such
// as 0.1 works because no step narrows the doubles.
std::vector<double> doubles(const std::vector<t_atom> &atoms)
{
    std::vector<double> out;
    for (const t_atom &a : atoms) out.push_back(atom_getfloat(&a));
    return out;
}

// A getter needs four numbers in the order red, green, blue, alpha; with three stored it reports
// failure. A setter writes the four fields in that same order, read back here through values_of().
TEST_F(AccessorFamilies, ColoursTakeExactlyFourValues)
{
    for (const ColorAccessor &row : color_getters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, floats({0.1, 0.2, 0.3, 0.4}));
        t_jrgba c = {};
        EXPECT_EQ(ZOL_ERR_NONE, row.call(x, &c));
        EXPECT_EQ((std::vector<double>{0.1, 0.2, 0.3, 0.4}),
                  (std::vector<double>{c.red, c.green, c.blue, c.alpha}));
        // Three values is one short: the getter must report an error and not make up an alpha of
        // its own.
        t_object *three = holder();
        give(three, row.attribute, floats({0.5, 0.5, 0.5}));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(three, &c));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(nullptr, &c));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(holder(), &c));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, &c)); });
    }
    for (const ColorAccessor &row : color_setters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        // The attribute is filled with four zeros first, so the numbers read back can only have
        // come from the setter.
        give(x, row.attribute, floats({0, 0, 0, 0}));
        t_jrgba c = {0.9, 0.8, 0.7, 0.6};
        EXPECT_EQ(ZOL_ERR_NONE, row.call(x, &c));
        EXPECT_EQ((std::vector<double>{0.9, 0.8, 0.7, 0.6}),
                  doubles(values_of(x, row.attribute)));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(nullptr, &c));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, &c)); });
    }
    EXPECT_EQ("", console.joined());
}

// One row type for reading and writing a rectangle, as with the colours; only the direction
// differs.
struct RectAccessor {
    const char *function;
    t_zol_err (*call)(t_object *, t_rect *);
    const char *attribute;
};
const RectAccessor rect_getters[] = {
    ROW(jbox_get_patching_rect, "patching_rect"),
    ROW(jbox_get_presentation_rect, "presentation_rect"), ROW(jpatcher_get_rect, "rect"),
    ROW(patcherview_get_rect, "rect"),
};
const RectAccessor rect_setters[] = {
    ROW(jbox_set_patching_rect, "patching_rect"),
    ROW(jbox_set_presentation_rect, "presentation_rect"), ROW(jpatcher_set_rect, "rect"),
    ROW(patcherview_set_rect, "rect"),
};

// The four atoms stand for x, y, width and height, in that order. The test numbers are all
// different, so two swapped fields or a right and bottom edge in place of the size would fail the
// comparison.
TEST_F(AccessorFamilies, Rectangles)
{
    for (const RectAccessor &row : rect_getters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, floats({1, 2, 30, 40}));
        t_rect r = {};
        EXPECT_EQ(ZOL_ERR_NONE, row.call(x, &r));
        EXPECT_EQ((std::vector<double>{1, 2, 30, 40}),
                  (std::vector<double>{r.x, r.y, r.width, r.height}));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(nullptr, &r));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(holder(), &r));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, &r)); });
    }
    for (const RectAccessor &row : rect_setters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, floats({0, 0, 0, 0}));
        t_rect r = {5, 6, 70, 80};
        EXPECT_EQ(ZOL_ERR_NONE, row.call(x, &r));
        EXPECT_EQ((std::vector<double>{5, 6, 70, 80}), doubles(values_of(x, row.attribute)));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(nullptr, &r));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, &r)); });
    }
    EXPECT_EQ("", console.joined());
}

// Positions and sizes share this type because both travel in a t_pt: for a size, x carries the
// width and y the height.
struct PairAccessor {
    const char *function;
    t_zol_err (*call)(t_object *, t_pt *);
    const char *attribute;
};
const PairAccessor pair_setters[] = {
    ROW(jbox_set_patching_position, "patching_position"),
    ROW(jbox_set_presentation_position, "presentation_position"),
    ROW(jbox_set_patching_size, "patching_size"),
    ROW(jbox_set_presentation_size, "presentation_size"),
};
const PairAccessor pair_getters[] = {
    ROW(jbox_get_patching_position, "patching_position"),
    ROW(jbox_get_presentation_position, "presentation_position"),
    ROW(jbox_get_patching_size, "patching_size"),
    ROW(jbox_get_presentation_size, "presentation_size"),
};

// Setters write both numbers and refuse a null point as well as a null object. Getters copy what
// the attribute returned before they judge whether it was enough, so a failed read can still
// change the caller's point.
TEST_F(AccessorFamilies, PairsWriteWhatCameBack)
{
    for (const PairAccessor &row : pair_setters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, floats({0, 0}));
        t_pt p = {12, 34};
        EXPECT_EQ(ZOL_ERR_NONE, row.call(x, &p));
        EXPECT_EQ((std::vector<double>{12, 34}), doubles(values_of(x, row.attribute)));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, nullptr));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(nullptr, &p));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, &p)); });
    }
    for (const PairAccessor &row : pair_getters) {
        SCOPED_TRACE(row.function);
        t_object *x = holder();
        give(x, row.attribute, floats({7, 8}));
        // Preset to -1 so that a field the getter never wrote can be told from one it did.
        t_pt p = {-1, -1};
        EXPECT_EQ(ZOL_ERR_NONE, row.call(x, &p));
        EXPECT_EQ((std::vector<double>{7, 8}), (std::vector<double>{p.x, p.y}));
        t_object *one = holder();
        give(one, row.attribute, floats({9}));
        p = {-1, -1};
        // Only the value 9 is stored. The call fails, yet x becomes 9 while y keeps its preset -1.
        // A caller that needs its old point after an error has to keep a copy.
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(one, &p));
        EXPECT_EQ((std::vector<double>{9, -1}), (std::vector<double>{p.x, p.y}));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.call(nullptr, &p));
        before_start_up([&] { EXPECT_EQ(ZOL_ERR_GENERIC, row.call(x, &p)); });
    }
    EXPECT_EQ("", console.joined());
}

// The setters without a mode in their name write presentation first and go on to patching only if
// that succeeded. An object with just the patching attribute therefore gets an error and stays as
// it was.
TEST_F(AccessorFamilies, BothModesWriteThePatchingValueOnlyAfterThePresentationOne)
{
    t_rect r = {1, 2, 3, 4};
    t_object *both = holder();
    give(both, "presentation_rect", floats({0, 0, 0, 0}));
    give(both, "patching_rect", floats({0, 0, 0, 0}));
    EXPECT_EQ(ZOL_ERR_NONE, jbox_set_rect(both, &r));
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), doubles(values_of(both, "presentation_rect")));
    EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), doubles(values_of(both, "patching_rect")));

    // Without "presentation_rect" the first write fails, and the nines show that the second was
    // never tried. Writing patching first would return the same error but leave 1, 2, 3, 4 here.
    t_object *patching_only = holder();
    give(patching_only, "patching_rect", floats({9, 9, 9, 9}));
    EXPECT_EQ(ZOL_ERR_GENERIC, jbox_set_rect(patching_only, &r));
    EXPECT_EQ((std::vector<double>{9, 9, 9, 9}), doubles(values_of(patching_only, "patching_rect")));

    // Names both attributes that one setter writes, which is why ROW with its single attribute
    // does not fit.
    struct Pair {
        const char *name;
        t_zol_err (*set)(t_object *, t_pt *);
        const char *presentation;
        const char *patching;
    };
    const Pair pairs[] = {
        {"jbox_set_position", jbox_set_position, "presentation_position", "patching_position"},
        {"jbox_set_size", jbox_set_size, "presentation_size", "patching_size"},
    };
    for (const Pair &row : pairs) {
        SCOPED_TRACE(row.name);
        t_pt p = {5, 6};
        t_object *x = holder();
        give(x, row.presentation, floats({0, 0}));
        give(x, row.patching, floats({0, 0}));
        EXPECT_EQ(ZOL_ERR_NONE, row.set(x, &p));
        // Reading the patching value is enough here: it is written last, so it can hold 5, 6 only
        // once the presentation write has gone through.
        EXPECT_EQ((std::vector<double>{5, 6}), doubles(values_of(x, row.patching)));
        t_object *alone = holder();
        give(alone, row.patching, floats({1, 1}));
        EXPECT_EQ(ZOL_ERR_GENERIC, row.set(alone, &p));
        EXPECT_EQ((std::vector<double>{1, 1}), doubles(values_of(alone, row.patching)));
    }
}

// A null view, or one whose "presentation" is 0, selects the patching rectangle; a view with 1
// selects the presentation one. Reading and writing must make the same choice.
TEST_F(AccessorFamilies, RectangleForAViewFollowsItsPresentation)
{
    struct Case {
        const char *view;  // "none", "patching", "presentation"
        // Expected x of the rectangle read. The patching one is filled with 1s and the
        // presentation one with 2s, so the number also names the rectangle chosen.
        double want;
    };
    const Case cases[] = {{"none", 1}, {"patching", 1}, {"presentation", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.view);
        t_object *box = holder();
        give(box, "patching_rect", floats({1, 1, 1, 1}));
        give(box, "presentation_rect", floats({2, 2, 2, 2}));
        t_object *view = nullptr;
        if (std::string(c.view) != "none") {
            view = holder();
            // The comparison yields 1 for "presentation" and 0 for "patching", which is the flag
            // the accessor reads from the view.
            give(view, "presentation", {atom_fromlong(std::string(c.view) == "presentation")});
        }
        t_rect r = {};
        EXPECT_EQ(ZOL_ERR_NONE, jbox_get_rect_for_view(box, view, &r));
        EXPECT_EQ(c.want, r.x);
        t_rect moved = {7, 7, 7, 7};
        EXPECT_EQ(ZOL_ERR_NONE, jbox_set_rect_for_view(box, view, &moved));
        // Derives from the expected number which attribute the write should have reached, so the 7
        // is looked for in the rectangle that was read a moment before.
        const char *written = c.want == 2 ? "presentation_rect" : "patching_rect";
        EXPECT_EQ(7.0, doubles(values_of(box, written))[0]);
    }
    // The variants that take a symbol work with whatever attribute it names, here one that none of
    // the tables mention. Only the height is changed, from 6 to 60, and it comes back as the
    // fourth value.
    t_object *box = holder();
    give(box, "zprect", floats({3, 4, 5, 6}));
    t_rect r = {};
    EXPECT_EQ(ZOL_ERR_NONE, jbox_get_rect_for_sym(box, gensym("zprect"), &r));
    EXPECT_EQ(6.0, r.height);
    r.height = 60;
    EXPECT_EQ(ZOL_ERR_NONE, jbox_set_rect_for_sym(box, gensym("zprect"), &r));
    EXPECT_EQ(60.0, doubles(values_of(box, "zprect"))[3]);
}

// Repeats the choice with a view object from the test support instead of a holder with a flag
// attribute, so the mode arrives the way that view reports it.
TEST_F(AccessorFamilies, ARecordingViewChoosesTheRectangle)
{
    t_object *top = patcher();
    RecordingView view(top);
    t_object *box = holder();
    give(box, "patching_rect", floats({1, 1, 1, 1}));
    give(box, "presentation_rect", floats({2, 2, 2, 2}));
    // Going back to false at the end shows that the choice is made anew on each call and not
    // remembered from the presentation round.
    const bool modes[] = {false, true, false};
    for (bool presentation : modes) {
        SCOPED_TRACE(presentation ? "presentation" : "patching");
        view.setPresentation(presentation);
        EXPECT_EQ(presentation ? 1 : 0, patcherview_get_presentation(view.object()));
        t_rect r = {};
        EXPECT_EQ(ZOL_ERR_NONE, jbox_get_rect_for_view(box, view.object(), &r));
        EXPECT_EQ(presentation ? 2.0 : 1.0, r.x);
    }
}

// An object box that lacks the attribute answers for the object it holds.
TEST_F(AccessorFamilies, AnObjectBoxAnswersForItsObject)
{
    // Unlike the other tests this one makes a real box in a patcher, and the attributes go onto
    // the object inside it, never onto the box.
    t_object *top = patcher();
    t_object *box = make_box(top, "zpholder");
    ASSERT_NE(nullptr, box);
    t_object *held = jbox_get_object(box);
    // Without two separate objects the test would prove nothing, as the attributes would then sit
    // on the very object being asked.
    ASSERT_NE(box, held);
    give(held, "straightthresh", floats({3.5}));
    give(held, "pending", {atom_fromlong(1)});
    give(held, "zoomfactor", floats({1.0}));
    EXPECT_EQ(3.5, jpatchline_get_straightthresh(box));
    EXPECT_EQ(1, jpatchline_get_pending(box));
    // Writing is passed on as well: the setter is called on the box, and the new value is then
    // read straight from the held object.
    EXPECT_EQ(ZOL_ERR_NONE, patcherview_set_zoomfactor(box, 2.0));
    EXPECT_EQ(2.0, object_attr_getfloat(held, gensym("zoomfactor")));
    // Neither this box nor the object in it has a zoom factor, so passing the question on ends in
    // the usual failure value 0.0.
    EXPECT_EQ(0.0, patcherview_get_zoomfactor(make_box(top, "zptest a")));
}

}  // namespace jpatcher_accessor_families_test
}  // namespace
