// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box's transform "Changed Attributes to Arguments": the new box text from the old
   one and the attributes changed since the object was made, the "vyx.gl." family's bounds and
   rotations, texts too long to hold, the enabler, and how the transform is declared on the
   class. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "patcher/boxes/box_fixture.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "support/console_capture.h"
#include "zol_string.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {
namespace newobj_transform_test {

namespace {

using namespace box_fixture;

/* "ztform": plain attributes of several kinds and one users may not set. "vyx.gl.ztform": the
   attributes its family treats apart; its rotatexyz starts at 10 20 30 without being set. */
struct Tform {
    // The object header comes first, so a pointer to the object is also a pointer to the whole
    // struct, which the casts and attribute offsets rely on.
    t_object ob;
    t_symbol *a;
    t_atom_long b;
    t_symbol *c;
    t_atom_long locked;
    double bounds[3];
    t_atom_long boundcalc;
    double rotate[4];
    double rotatexyz[3];
    double quat[4];
    t_outlet *out;
};

// Marks of class attributes are shared by the instances: each object starts with none set,
// so what is marked is what changed since it was made.
void *tform_make(t_class *c, int32_t ac, t_atom *av)
{
    // Allocation is by class, and a null result is passed on, so the caller gets no object rather
    // than a half-built one.
    auto *x = static_cast<Tform *>(object_alloc(c));
    if (!x) return nullptr;
    x->out = outlet_new(x, nullptr);
    x->a = gensym("");
    x->c = gensym("");
    // Written straight to the field and not through the attribute, so it leaves no mark of a
    // change. The family tests can then expect 10. 20. 30. in the text although nothing set
    // rotatexyz.
    x->rotatexyz[0] = 10.0;
    x->rotatexyz[1] = 20.0;
    x->rotatexyz[2] = 30.0;
    // The dictionary is empty and brings no values; processing it is what clears the marks. It has
    // to run before the typed arguments are processed, or their effect on the marks would be wiped
    // too.
    t_dictionary *none = dictionary_new();
    attr_dictionary_process(x, none);
    object_free(none);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

void *tform_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The symbol passed in is ignored and the class is looked up under a fixed name, so each test
    // class needs its own constructor. The lookup works only once tform_classes has registered the
    // class under "box".
    return tform_make(class_findbyname(gensym("box"), gensym("ztform")), ac, av);
}

void *gl_tform_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return tform_make(class_findbyname(gensym("box"), gensym("vyx.gl.ztform")), ac, av);
}

void *own_tform_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return tform_make(class_findbyname(gensym("box"), gensym("ztformown")), ac, av);
}

void add_attribute(t_class *c, const char *name, const char *type, size_t offset,
                   int32_t flags = 0)
{
    // With both accessors null, values are read and written directly at the offset, so the type
    // name has to match the field: "symbol" for a t_symbol pointer, "atom_long" for a t_atom_long.
    class_addattr(c, attr_offset_new(name, gensym(type), flags, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
}

void add_array(t_class *c, const char *name, int32_t size, size_t offset)
{
    // The 0 before the last argument means no field holds a count, so the array has a fixed
    // length. The size must not exceed the field's: 3 for bounds and rotatexyz, 4 for rotate and
    // quat.
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), size, 0, nullptr, nullptr, 0,
                                           static_cast<int32_t>(offset)));
}

void tform_classes()
{
    // SetUp runs for each test, but the static initialiser runs once per process, so each class is
    // registered a single time and shared by all the tests.
    static bool made = [] {
        t_class *c = class_new("ztform", as_method(tform_new), nullptr, sizeof(Tform), nullptr,
                               ZOL_ARG_GIMME, 0);
        add_attribute(c, "a", "symbol", offsetof(Tform, a));
        add_attribute(c, "b", "atom_long", offsetof(Tform, b));
        add_attribute(c, "c", "symbol", offsetof(Tform, c));
        // The flag does not stop code from setting the value: change() on "locked" is expected to
        // succeed. It is what makes the transform and its enabler pass the attribute over.
        add_attribute(c, "locked", "atom_long", offsetof(Tform, locked),
                      ZOL_ATTR_USER_NOT_WRITABLE);
        class_register(gensym("box"), c);

        c = class_new("vyx.gl.ztform", as_method(gl_tform_new), nullptr, sizeof(Tform), nullptr,
                      ZOL_ARG_GIMME, 0);
        add_attribute(c, "a", "symbol", offsetof(Tform, a));
        add_array(c, "bounds", 3, offsetof(Tform, bounds));
        add_attribute(c, "boundcalc", "atom_long", offsetof(Tform, boundcalc));
        add_array(c, "rotate", 4, offsetof(Tform, rotate));
        add_array(c, "rotatexyz", 3, offsetof(Tform, rotatexyz));
        add_array(c, "quat", 4, offsetof(Tform, quat));
        class_register(gensym("box"), c);

        // Its object carries a transform of its own, made from a dictionary text.
        c = class_new("ztformown", as_method(own_tform_new), nullptr, sizeof(Tform), nullptr,
                      ZOL_ARG_GIMME, 0);
        class_addtransform(c, nullptr, "transform_own", nullptr, "Own",
                           "@zolclass newobj @made yes");
        class_register(gensym("box"), c);
        return true;
    }();
    (void)made;
}

class ChangedAttributes : public PatcherTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the classes are registered before a patcher
        // exists, so that make_box can find them by name.
        PatcherTest::SetUp();
        box_classes();
        tform_classes();
        p = patcher();
    }
    // Sets the held object's attribute from text; "" sets the empty symbol.
    void change(t_object *box, const char *name, const char *value)
    {
        // The attributes belong to the object inside the box, not to the box, so the change is
        // made there. A failed ASSERT here leaves only this helper, not the calling test.
        t_object *held = jbox_get_object(box);
        ASSERT_NE(nullptr, held);
        // Empty text has no atom to parse, so the empty symbol has to be set directly.
        if (!*value) {
            ASSERT_EQ(ZOL_ERR_NONE, object_attr_setsym(held, gensym(name), gensym("")));
            return;
        }
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, value));
        // EXPECT and not ASSERT: the test goes on after a failure, so the parsed atoms are still
        // freed on the next line.
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(held, gensym(name), ac, av));
        sysmem_freeptr(av);
    }
    // The transform's box dictionary; its text, or "<none>" when it offered nothing.
    std::string transformed(t_object *box)
    {
        t_dictionary *out = nullptr;
        t_symbol *name = gensym("transform_changedattrs");
        // The name goes in twice: first as the message to send, then as the argument that tells
        // the method which transform is asked for. The return value and the out dictionary must
        // agree, both null or both set.
        void *result = object_method(box, name, name, &out);
        if (!out) {
            EXPECT_EQ(nullptr, result);
            return "<none>";
        }
        EXPECT_NE(nullptr, result);
        t_symbol *zolclass = nullptr;
        dictionary_getsym(out, gensym("zolclass"), &zolclass);
        EXPECT_EQ(gensym("newobj"), zolclass);
        EXPECT_EQ(1, dictionary_entryisstring(out, gensym("text")));
        const char *text = nullptr;
        dictionary_getstring(out, gensym("text"), &text);
        // Copied before the dictionary is freed, because the text pointer refers to storage inside
        // it. The dictionary belongs to the caller.
        std::string made = text ? text : "";
        object_free(out);
        return made;
    }
    t_object *p = nullptr;
};

TEST_F(ChangedAttributes, ChangedAttributesBecomeArgumentsWithCurrentValues)
{
    struct Change {
        const char *name;
        const char *value;
    };
    struct Case {
        const char *text;
        std::vector<Change> changes;
        const char *want;
    };
    // An attribute already typed keeps its place and takes its current value; a changed one that
    // is not in the text goes to the end. In the first case a turns from hello to world where it
    // stands and " @b 7" is appended. An @ inside a word or inside quotes starts no attribute,
    // runs of spaces become one, and "@b 3 4" comes back as "@b 3" because b holds a single value.
    const Case cases[] = {
        {"ztform 1 2 @a hello", {{"b", "7"}, {"a", "world"}}, "ztform 1 2 @a world @b 7"},
        {"ztform 1 2 @a hello", {{"b", "7"}}, "ztform 1 2 @a hello @b 7"},
        {"ztform @b 3 @a hello", {}, "ztform @b 3 @a hello"},
        {"ztform 1", {}, "ztform 1"},
        {"ztform x", {{"c", ""}, {"a", "y"}}, "ztform x @a y"},
        {"ztform x", {{"locked", "1"}}, "ztform x"},
        {"ztform a@b \"q @r\"", {{"b", "2"}}, "ztform a@b \"q @r\" @b 2"},
        {"ztform 1   @b 3", {{"a", "two"}}, "ztform 1 @b 3 @a two"},
        {"ztform 1 @b 3 4", {{"a", "z"}}, "ztform 1 @b 3 @a z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *box = make_box(p, c.text);
        ASSERT_NE(nullptr, box);
        // Makes sure the box really holds the test class before its attributes are changed.
        ASSERT_EQ(gensym("ztform"), object_classname(jbox_get_object(box)));
        // The loop variable hides the fixture's method of the same name, hence this->.
        for (const Change &change : c.changes) this->change(box, change.name, change.value);
        EXPECT_EQ(c.want, transformed(box));
    }
}

TEST_F(ChangedAttributes, TheControllerReplacesTheBoxWithWhatTheTransformMakesAsOneStep)
{
    t_object *box = make_box(p, "ztform 5", 0, 0, "obj-t");
    change(box, "a", "hello");
    auto *controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
    ASSERT_NE(nullptr, controller);
    t_symbol *name = gensym("transform_changedattrs");
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_transform(controller, box, name));
    // The box is fetched again from the patcher, since the transform put a new one in place of the
    // old. Its object was made from the new text, so a comes back as hello through the typed
    // argument.
    t_object *now = boxes_of(p).at(0);
    EXPECT_EQ(1u, boxes_of(p).size());
    EXPECT_EQ(gensym("hello"), object_attr_getsym(jbox_get_object(now), gensym("a")));
    EXPECT_STREQ("Transform", static_cast<const char *>(object_method(controller,
                                                                       gensym("topundoname"))));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_transform(controller, now, gensym("nosuch")));
}

TEST_F(ChangedAttributes, TheTransformStepIsNamedInTheInterfaceLanguage)
{
    t_symbol *name = gensym("transform_changedattrs");
    t_object *box = make_box(p, "ztform 5", 0, 0, "obj-t");
    change(box, "a", "hello");
    auto *controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
    ASSERT_NE(nullptr, controller);
    translation_add(gensym("Transform"), gensym("Umformen"));
    // The result is kept and checked only after the translation is put back, so a failure cannot
    // leave the changed word to later tests.
    t_zol_err err = jpatchercontroller_transform(controller, box, name);
    translation_add(gensym("Transform"), gensym("Transform"));  // as untranslated again
    EXPECT_EQ(ZOL_ERR_NONE, err);
    // The translation has already been undone here, so this also shows that the step's name was
    // fixed when the step was made, not looked up when asked for.
    EXPECT_STREQ("Umformen", static_cast<const char *>(object_method(controller,
                                                                      gensym("topundoname"))));
}

TEST_F(ChangedAttributes, EmptySymbolIsNotWritten)
{
    t_object *box = make_box(p, "ztform 5");
    change(box, "c", "");
    change(box, "a", "");
    EXPECT_EQ("ztform 5", transformed(box));
    // Set directly because change() would parse the text into two atoms. The space makes the
    // transform quote the value; a is still empty and stays out.
    object_attr_setsym(jbox_get_object(box), gensym("c"), gensym("two words"));
    EXPECT_EQ("ztform 5 @c \"two words\"", transformed(box));
}

TEST_F(ChangedAttributes, FamilyKeepsBoundsOutAndOneRotation)
{
    struct Case {
        const char *text;
        std::vector<const char *> changed;
        const char *want;
    };
    const Case cases[] = {
        // A changed rotation of any form ends as the current rotatexyz.
        {"vyx.gl.ztform @rotate 90 0 0 1", {"bounds", "boundcalc"},
         "vyx.gl.ztform @rotatexyz 10. 20. 30."},
        {"vyx.gl.ztform", {"quat", "bounds"}, "vyx.gl.ztform @rotatexyz 10. 20. 30."},
        {"vyx.gl.ztform @a b", {"boundcalc"}, "vyx.gl.ztform @a b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *box = make_box(p, c.text);
        ASSERT_NE(nullptr, box);
        ASSERT_EQ(gensym("vyx.gl.ztform"), object_classname(jbox_get_object(box)));
        // Four atoms go to every attribute whatever its size. The values do not matter, as the
        // expected texts show either nothing of these attributes or the untouched rotatexyz.
        for (const char *name : c.changed) change(box, name, "1 1 1 1");
        EXPECT_EQ(c.want, transformed(box));
    }
    // Two rotations changed, one written: rotate is set last, yet the text carries rotatexyz. The
    // class stores the forms in separate fields without converting, so 0 45 0 is still there.
    t_object *box = make_box(p, "vyx.gl.ztform");
    change(box, "rotatexyz", "0 45 0");
    change(box, "rotate", "1 2 3 4");
    EXPECT_EQ("vyx.gl.ztform @rotatexyz 0. 45. 0.", transformed(box));
}

TEST_F(ChangedAttributes, TextsThatDoNotFitGiveNothing)
{
    // Six characters and then two per round: 6 + 2 * 1020 = 2046, the longest such text within
    // 2047. Adding " @b 7" makes 2051 and adding " 1 1" makes 2050, so both are refused.
    std::string fits = "ztform";
    while (fits.size() + 2 <= 2047) fits += " 1";
    ASSERT_LE(fits.size(), 2047u);
    t_object *box = make_box(p, fits);
    const std::string refused = "Changed Attributes to Arguments: the box text would pass 2047 "
                                "characters; the box stays as it is";
    {
        // Each capture lives in its own scope, so a count covers only the transform called inside
        // it.
        ConsoleCapture console;
        EXPECT_EQ(fits, transformed(box));
        EXPECT_EQ(0u, console.count(refused)) << console.joined();
    }
    change(box, "b", "7");  // " @b 7" no longer fits
    auto refuses = [&](t_object *x) {
        ConsoleCapture console;
        EXPECT_EQ("<none>", transformed(x));
        EXPECT_EQ(1u, console.count(refused)) << console.joined();
    };
    refuses(box);
    // Made after the change: a new object clears the class's marks of changed attributes.
    refuses(make_box(p, fits + " 1 1"));
}

TEST_F(ChangedAttributes, TheEnablerAnswersWhetherAnythingWouldBeCarriedOver)
{
    struct Case {
        const char *text;
        const char *name, *value;  // the change, none when name is null
        t_ptr_int want;
    };
    // The answer depends on which attributes are marked, not on their values: a set to the empty
    // symbol gives 1 although the transform would write nothing for it. Locked and bounds give 0
    // because they are left out altogether.
    const Case cases[] = {
        {"ztform 1", nullptr, nullptr, 0},
        {"ztform 1", "b", "7", 1},
        {"ztform 1", "a", "", 1},
        {"ztform 1", "locked", "1", 0},
        {"vyx.gl.ztform", "bounds", "1 2 3", 0},
        {"vyx.gl.ztform", "rotate", "1 2 3 4", 1},
    };
    t_symbol *enabler = gensym("transform_changedattrs_enable");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + (c.name ? c.name : "-"));
        t_object *box = make_box(p, c.text);
        ASSERT_NE(nullptr, box);
        if (c.name) change(box, c.name, c.value);
        // The method's answer is a number carried in the pointer-sized return value, so it is cast
        // back before comparing.
        EXPECT_EQ(c.want, reinterpret_cast<t_ptr_int>(
                              object_method(box, enabler, gensym("transform_changedattrs"))));
    }
}

// The box dictionary inside a replacement wrapping, or null when it is not one.
t_dictionary *wrapped_box(t_dictionary *wrapping)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    // The expected shape is a "boxes" entry holding exactly one dictionary, which in turn holds
    // the box dictionary under "box". Anything else gives null.
    if (!wrapping || dictionary_getatoms(wrapping, gensym("boxes"), &n, &av) != ZOL_ERR_NONE ||
        n != 1 || atom_gettype(av) != atomtype_obj)
        return nullptr;
    auto *entry = static_cast<t_dictionary *>(atom_getobj(av));
    t_object *box = nullptr;
    if (dictionary_getdictionary(entry, gensym("box"), &box) != ZOL_ERR_NONE) return nullptr;
    // The result is still owned by the wrapping: it must not be freed by itself and is gone once
    // the wrapping is freed.
    return reinterpret_cast<t_dictionary *>(box);
}

TEST_F(ChangedAttributes, ApplyingAsksTheObjectInsideFirstAndWrapsTheResult)
{
    t_object *own = make_box(p, "ztformown");
    t_object *plain = make_box(p, "ztform 1");
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, plain);
    // Changed only after both boxes exist, and no box is made later in the test, so the mark on b
    // lasts through all the cases.
    change(plain, "b", "7");
    struct Case {
        t_object *box;
        const char *name;
        t_zol_err err;
        const char *key, *want;  // an entry of the wrapped box dictionary
    };
    // The third case shows the fallback: the held object of own does not declare
    // transform_changedattrs, so the box's answers, and with no attributes to carry the text comes
    // back unchanged. In the fourth neither the object nor the box knows the name.
    const Case cases[] = {
        {own, "transform_own", ZOL_ERR_NONE, "made", "yes"},        // the held object's
        {plain, "transform_changedattrs", ZOL_ERR_NONE, "text", "ztform 1 @b 7"},  // the box's
        {own, "transform_changedattrs", ZOL_ERR_NONE, "text", "ztformown"},
        {plain, "transform_own", ZOL_ERR_GENERIC, nullptr, nullptr},
        {plain, "nosuch", ZOL_ERR_GENERIC, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as a pointer that is not null, so finding null after a failure proves the call
        // cleared it.
        t_dictionary *out = reinterpret_cast<t_dictionary *>(-1);
        EXPECT_EQ(c.err, object_transform_apply(c.box, gensym(c.name), &out));
        if (!c.key) {
            EXPECT_EQ(nullptr, out);
            continue;
        }
        t_dictionary *box = wrapped_box(out);
        ASSERT_NE(nullptr, box);
        t_symbol *zolclass = nullptr;
        dictionary_getsym(box, gensym("zolclass"), &zolclass);
        EXPECT_EQ(gensym("newobj"), zolclass);
        const char *text = nullptr;
        t_symbol *symbol = nullptr;
        // The value may be stored as a string or as a symbol, so both are tried. If neither is
        // there, text stays null and the comparison below fails.
        if (dictionary_getstring(box, gensym(c.key), &text) != ZOL_ERR_NONE &&
            dictionary_getsym(box, gensym(c.key), &symbol) == ZOL_ERR_NONE)
            text = symbol->s_name;
        EXPECT_STREQ(c.want, text);
        // Frees the box dictionary along with its wrapping, so it has to follow the last use of
        // text.
        object_free(out);
    }
    // Missing pointers have an error of their own, distinct from the generic one for an unknown
    // name. The null box is reported that way even though the name is unknown too.
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_transform_apply(own, gensym("transform_own"), nullptr));
    t_dictionary *out = nullptr;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_transform_apply(nullptr, gensym("nosuch"), &out));
}

TEST_F(ChangedAttributes, DeclaredOnTheObjectBoxClass)
{
    t_object *box = make_box(p, "ztform");
    // Looked up on the class of the box itself, not on that of the object it holds, so the
    // transform is there for an object whose class declares none.
    t_object *entry = class_getmethod_object(object_class(box), gensym("transform_changedattrs"));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(gensym("Changed Attributes to Arguments"),
              object_attr_getsym(entry, gensym("transformlabel")));
    EXPECT_EQ(gensym("transform_changedattrs_enable"),
              object_attr_getsym(entry, gensym("transformenabler")));
    EXPECT_EQ(nullptr, object_attr_getsym(entry, gensym("transform")));
    // The entry refers to its enabler only by name, so the method has to exist on the same class
    // for that name to lead anywhere.
    EXPECT_NE(nullptr, class_getmethod_object(object_class(box),
                                              gensym("transform_changedattrs_enable")));
}

}  // namespace

}  // namespace newobj_transform_test
}  // namespace
