// SPDX-License-Identifier: GPL-3.0-or-later
/* The control box made for a message or attribute of a box: which class it is, what its entry
   holds, where it stands, its cord into the box's inlet 0, what the view is asked to open for
   typing, the one undo step, and a missing view. The controls are stand-in classes of the
   names the control box uses (the message box the one the box tests share, whose text the
   view tests read); the driven box holds an object with methods of 0 to 6 argument
   types and two attributes, one of them with a message name of its own. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "box_fixture.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/class_standin.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"

namespace {
namespace ctlcontrol_test {

using namespace patcher_fixture;

/* A control: a box with one outlet that keeps the attribute its entry named. */
struct CtlControlBox {
    // This must stay the first member: the same address is used as a CtlControlBox, a box and a
    // plain object.
    t_jbox box;
    // Null when the entry has no "attr" key, as for the controls that are not attribute editors.
    t_symbol *attr;
};

// Returns a reference, so the same function reads a slot and fills it. A slot is null until its
// class is made; which must be 0 to 3, as nothing checks it.
t_class *&control_class_slot(int which)
{
    static t_class *slots[4] = {};
    return slots[which];
}

// The position is the template argument Which of the functions below, so the order ties a name to
// its slot: 3 is "attrui".
const char *const control_names[4] = {"button", "number", "flonum", "attrui"};

// A constructor is handed only the entry, not its class. One instance of the template per class
// lets it find the right slot to allocate from.
template <int Which>
void *control_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<CtlControlBox *>(object_alloc(control_class_slot(Which)));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    // When the box part cannot be set up, the half-made object is freed and null is returned, so
    // the caller sees a failed creation.
    if (jbox_new(&x->box, 0, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // A user-interface box is its own object, so the first inlet leads back to the box itself.
    x->box.b_firstin = &x->box.b_ob;
    x->attr = nullptr;
    dictionary_getsym(d, gensym("attr"), &x->attr);
    // This is outlet 0, where the cord into the driven box must start.
    outlet_new(&x->box.b_ob, nullptr);
    // The entry's attributes are applied before jbox_ready, which closes the construction and
    // expects a box that is set up.
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void control_free(CtlControlBox *x) noexcept
{
    jbox_free(&x->box);
}

template <int Which>
void make_control_class()
{
    // SetUp runs before each test but the classes last as long as the process, so later calls find
    // the slot filled and leave.
    if (control_class_slot(Which)) return;
    t_class *c = class_new(control_names[Which], as_method(control_new<Which>),
                           as_method(control_free), sizeof(CtlControlBox), nullptr, ZOL_ARG_OBJ,
                           0);
    // With this flag the class is created from a dictionary, which is what control_new takes as
    // its only parameter.
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_register_over("box", c);
    control_class_slot(Which) = c;
}

/* The object the driven box holds. */
struct CtlControlTarget {
    t_object ob;
    t_atom_long gain;
    t_atom_long level;
    t_outlet *out;
};

// One body serves for the methods declared below; it ignores its arguments, since only the
// declared argument types differ.
void *target_any(CtlControlTarget *, ...) noexcept
{
    return nullptr;
}

// Declared ahead because the two need each other: target_new allocates from the class, and the
// class is built with target_new.
t_class *target_class();

void *target_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<CtlControlTarget *>(object_alloc(target_class()));
    if (!x) return nullptr;
    // The values show up in the typed text, whose length the table counts: "volume 5" is 8
    // characters and "level 0" is 7.
    x->gain = 5;
    x->level = 0;
    x->out = outlet_new(x, nullptr);
    return x;
}

t_class *target_class()
{
    // Built and registered on the first call, then reused; a second registration under the same
    // name is thus avoided.
    static t_class *c = [] {
        t_class *made = class_new("zpctltarget", as_method(target_new), nullptr,
                                  sizeof(CtlControlTarget), nullptr, ZOL_ARG_GIMME, 0);
        const method m = as_method(target_any);
        const int L = ZOL_ARG_LONG;
        class_addmethod(made, m, "none", ZOL_ARG_NOTHING);
        class_addmethod(made, m, "one", ZOL_ARG_FLOAT, 0);
        class_addmethod(made, m, "two", L, L, 0);
        class_addmethod(made, m, "three", L, ZOL_ARG_FLOAT, ZOL_ARG_SYM, 0);
        class_addmethod(made, m, "four", L, L, L, L, 0);
        class_addmethod(made, m, "five", L, L, L, L, L, 0);
        class_addmethod(made, m, "six", L, L, L, L, L, L, 0);
        class_addmethod(made, m, "anything", ZOL_ARG_GIMME, 0);
        t_symbol *lng = gensym("long");
        class_addattr(made, attr_offset_new("gain", lng, 0, nullptr, nullptr,
                                            offsetof(CtlControlTarget, gain)));
        // The attribute "gain" goes by "volume" in messages, so the attribute editor must name
        // "volume" although it was asked for "gain".
        class_attr_addattr_parse(made, "gain", "msgattrname", gensym("symbol"), 0, "volume");
        class_addattr(made, attr_offset_new("level", lng, 0, nullptr, nullptr,
                                            offsetof(CtlControlTarget, level)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

/* A stand-in view: its "presentation" switch, and the three typing messages it heard. */
struct CtlControlView {
    t_object ob;
    t_atom_long presentation;
    t_atom_long locked;
};

// One list for the whole process, as view_record has no test object to write to. The fixture
// empties it around each test.
std::vector<std::string> &view_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Turns a message into one line of text: integers are written as numbers and any other atom as
// "box". Arguments 4 and 2 give "seteditboxhighlightedregion 4 2".
t_zol_err view_record(CtlControlView *, t_symbol *s, int32_t ac, t_atom *av, t_atom *) noexcept
{
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i)
        line += atom_gettype(&av[i]) == atomtype_long ? " " + std::to_string(atom_getlong(&av[i]))
                                                      : " box";
    view_heard().push_back(line);
    return ZOL_ERR_NONE;
}

t_class *view_class()
{
    static t_class *c = test_class_new("zpctlcontrolview", sizeof(CtlControlView), [](t_class *m) {
        // One handler takes the three messages and tells them apart by the name it is passed,
        // which needs the form with name, arguments and a return atom.
        for (const char *name :
             {"begineditbox", "seteditboxcaretposition", "seteditboxhighlightedregion"})
            class_addmethod(m, as_method(view_record), name, ZOL_ARG_GIMMEBACK, 0);
        t_symbol *lng = gensym("long");
        class_addattr(m, attr_offset_new("presentation", lng, 0, nullptr, nullptr,
                                         offsetof(CtlControlView, presentation)));
        class_addattr(m, attr_offset_new("locked", lng, 0, nullptr, nullptr,
                                         offsetof(CtlControlView, locked)));
    });
    return c;
}

// Registers the control classes and makes a view before each test. The control box looks its
// classes up by name, so they must exist before jbox_createcontrolbox is called.
class CtlControl : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        make_control_class<0>();
        make_control_class<1>();
        make_control_class<2>();
        make_control_class<3>();
        box_fixture::box_class("message", 0, 0);
        target_class();
        view = static_cast<t_object *>(object_alloc(view_class()));
        view_heard().clear();
    }
    void TearDown() override
    {
        if (view) object_free(view);
        PatcherTest::TearDown();
        // Emptied again after the base class has torn down, so that nothing heard meanwhile is
        // left for a later test.
        view_heard().clear();
    }
    // A fresh patcher with the driven box at (100, 200); its object is a zpctltarget.
    t_object *driven()
    {
        t_object *p = patcher();
        return make_box(p, "zpctltarget", 100, 200);
    }
    // The box the control box added: the patcher's other box.
    static t_object *control_of(t_object *box)
    {
        // Takes the first box that is not the given one, so it is clear only while at most one was
        // added. Null means that none was.
        for (t_object *b : boxes_of(jbox_get_patcher(box)))
            if (b != box) return b;
        return nullptr;
    }
    t_object *view = nullptr;
};

TEST_F(CtlControl, TheMessageChoosesTheControlAndWhatTypingOpens)
{
    struct Case {
        const char *name;
        const char *zolclass;
        const char *attr;   // the attribute editor's attribute; null: none
        std::vector<std::string> heard;
    };
    // The region is a start and a length, and together they reach the caret: "three" selects 8
    // from 6 and puts the caret at 14. The start is the name's length plus a space, except for
    // "anything", where it is 1. A length of 0 only places the caret at the end.
    const Case cases[] = {
        {"bang", "button", nullptr, {}},
        {"int", "number", nullptr, {}},
        {"float", "flonum", nullptr, {}},
        {"none", "message", nullptr, {}},
        {"one", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 6", "seteditboxhighlightedregion 4 2"}},
        {"two", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 9", "seteditboxhighlightedregion 4 5"}},
        {"three", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 14",
          "seteditboxhighlightedregion 6 8"}},
        {"four", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 16",
          "seteditboxhighlightedregion 5 11"}},
        {"five", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 19",
          "seteditboxhighlightedregion 5 14"}},
        {"six", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 18",
          "seteditboxhighlightedregion 4 14"}},
        {"nosuch", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 9", "seteditboxhighlightedregion 7 2"}},
        {"anything", "message", nullptr,
         {"begineditbox box", "seteditboxcaretposition 3", "seteditboxhighlightedregion 1 2"}},
        // The object's attribute under its message name, with its value: nothing to select.
        {"gain", "attrui", "volume",
         {"begineditbox box", "seteditboxcaretposition 8", "seteditboxhighlightedregion 8 0"}},
        {"level", "attrui", "level",
         {"begineditbox box", "seteditboxcaretposition 7", "seteditboxhighlightedregion 7 0"}},
        // The box's own attribute: "sendbox presentation 0".
        {"presentation", "attrui", "presentation",
         {"begineditbox box", "seteditboxcaretposition 22",
          "seteditboxhighlightedregion 22 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is emptied and a new patcher made for each row, so neither messages nor
        // controls of the row before are counted.
        view_heard().clear();
        t_object *box = driven();
        ASSERT_NE(nullptr, box);
        jbox_createcontrolbox(box, view, gensym(c.name));
        t_object *made = control_of(box);
        ASSERT_NE(nullptr, made);
        EXPECT_STREQ(c.zolclass, object_classname(made)->s_name);
        if (c.attr) {
            // The cast holds because attr is given only for "attrui" rows, whose boxes are
            // CtlControlBox; the shared message box has another layout.
            auto *control = reinterpret_cast<CtlControlBox *>(made);
            EXPECT_STREQ(c.attr, control->attr ? control->attr->s_name : "");
        }
        EXPECT_EQ(c.heard, view_heard());
        // The shared message box has no outlet: the cord is seen for the others.
        if (std::string(c.zolclass) != "message") {
            EXPECT_NE(nullptr, jpatcher_findcord(jbox_get_patcher(box), made, 0, box, 0));
        }
    }
}

TEST_F(CtlControl, TheControlStandsThirtyAboveTheRectangleTheViewShows)
{
    struct Case {
        const char *name;
        t_atom_long presentation;
        double x, y;
    };
    // Both rows subtract 30 from the top and keep the left edge: 200 gives 170 in patching, and 50
    // gives 20 in presentation.
    const Case cases[] = {{"patching", 0, 100, 170}, {"presentation", 1, 40, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *box = driven();
        ASSERT_NE(nullptr, box);
        object_attr_setlong(box, gensym("presentation"), 1);  // else it reads the patching one
        double shown[4] = {40, 50, 60, 20};
        object_attr_setdouble_array(box, gensym("presentation_rect"), 4, shown);
        reinterpret_cast<CtlControlView *>(view)->presentation = c.presentation;
        jbox_createcontrolbox(box, view, gensym("bang"));
        t_object *made = control_of(box);
        ASSERT_NE(nullptr, made);
        // Starts at -1, which neither row expects, so a rectangle that could not be read fails the
        // test.
        double r[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(made, gensym("patching_rect"), 4, r);
        EXPECT_DOUBLE_EQ(c.x, r[0]);
        EXPECT_DOUBLE_EQ(c.y, r[1]);
    }
}

TEST_F(CtlControl, TheWholeCreationIsOneUndoStep)
{
    t_object *box = driven();
    ASSERT_NE(nullptr, box);
    t_object *p = jbox_get_patcher(box);
    auto *controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
    ASSERT_NE(nullptr, controller);
    t_object *manager = jpatchercontroller_getundomanager(controller);
    // Counted after the driven box was made, so only the steps of the control's creation make the
    // difference.
    const t_atom_long before = undomanager_count(manager, 0);
    // An attribute gives the fuller case: a box, a cord and a value to edit, all of which must
    // fall into the one step.
    jbox_createcontrolbox(box, view, gensym("gain"));
    // Box and cord are checked before the undo; otherwise a creation that made nothing would also
    // leave only the driven box.
    ASSERT_EQ(2u, boxes_of(p).size());
    ASSERT_NE(nullptr, jpatcher_findcord(p, control_of(box), 0, box, 0));
    EXPECT_EQ(before + 1, undomanager_count(manager, 0));
    EXPECT_STREQ("insertobject", undomanager_topname(manager, 0));
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    EXPECT_EQ(std::vector<t_object *>{box}, boxes_of(p));
    EXPECT_EQ(nullptr, control_of(box));
}

TEST_F(CtlControl, WithoutAViewEachViewCallWarnsAndTheBoxIsStillMade)
{
    t_object *box = driven();
    ASSERT_NE(nullptr, box);
    // Capturing starts once the driven box exists, so the counts below hold only what the
    // control's creation prints.
    ConsoleCapture console;
    // "gain" leads to all three typing calls, whereas "bang" would ask nothing of the view and
    // print no warning.
    jbox_createcontrolbox(box, nullptr, gensym("gain"));
    t_object *made = control_of(box);
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("attrui", object_classname(made)->s_name);
    EXPECT_NE(nullptr, jpatcher_findcord(jbox_get_patcher(box), made, 0, box, 0));
    for (const char *message :
         {"begineditbox", "seteditboxcaretposition", "seteditboxhighlightedregion"})
        EXPECT_EQ(1u, console.count(std::string("method ") + message +
                                    " called on invalid object"))
            << console.joined();
}

TEST_F(CtlControl, NothingIsMadeForABoxOutsideAPatcherOrWithoutAName)
{
    t_object *box = driven();
    ASSERT_NE(nullptr, box);
    // First a good box without a name, then a name without a box. Both must return without adding
    // anything, so the patcher still holds its one box.
    jbox_createcontrolbox(box, view, nullptr);
    jbox_createcontrolbox(nullptr, view, gensym("bang"));
    EXPECT_EQ(1u, boxes_of(jbox_get_patcher(box)).size());
    EXPECT_TRUE(view_heard().empty());
}

}  // namespace ctlcontrol_test
}  // namespace
