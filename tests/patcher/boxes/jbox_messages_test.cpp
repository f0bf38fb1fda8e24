// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages every box has for the object it holds and for its patcher: the dump line, passed
   messages and questions, "bpupdate", the "color" message, focus and captions, the help names
   a view shows, the replace request and box paths through deep nesting. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "support/console_capture.h"

namespace {
namespace msgmsg {

namespace {

using namespace box_fixture;

// Holds the last argument msgmsg_pupdate received. It outlives a single test, so a test that reads
// it sets it to 0 first.
t_ptr_int msgmsg_pupdate_seen = 0;

// Records the argument and returns twice its value, so a caller can check both directions
// separately: 7 going in is stored as 7 and comes back as 14.
void *msgmsg_pupdate(TestBox *, void *argument) noexcept
{
    msgmsg_pupdate_seen = reinterpret_cast<t_ptr_int>(argument);
    return reinterpret_cast<void *>(msgmsg_pupdate_seen * 2);
}

void *msgmsg_helpname(TestBox *, char *out) noexcept
{
    // Copies eight bytes, terminator included, with no length check, so the caller's buffer has to
    // hold at least that many.
    std::strcpy(out, "msghelp");
    return nullptr;
}

void *msgmsg_helpdisplayname(TestBox *, char *out) noexcept
{
    std::strcpy(out, "Msg Help");
    return nullptr;
}

// Class set-up callback that SetUp hands to box_class for "msgmsgextras". The other classes
// registered there get no such callback and so serve as the case without these methods.
void msgmsg_extras(t_class *c)
{
    class_addmethod(c, as_method(msgmsg_pupdate), "pupdate", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(msgmsg_helpname), "helpname", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(msgmsg_helpdisplayname), "helpdisplayname", ZOL_ARG_CANT, 0);
}

class BoxMessages : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        box_class("zbplain", 0, 0);
        // This class and the next differ only in ZOL_JBOX_COLORMETHOD, so a difference in how they
        // answer "color" comes from that flag.
        box_class("msgmsgcolor", ZOL_JBOX_COLOR | ZOL_JBOX_COLORMETHOD, 0);
        box_class("msgmsgattronly", ZOL_JBOX_COLOR, 0);
        box_class("msgmsgextras", 0, 0, msgmsg_extras);
        p = patcher();
    }
    // Makes a box of a user-interface class in the fixture's patcher and returns its object
    // header. Gives null when the box could not be made, which tests check before they use it.
    t_object *ui(const char *zolclass)
    {
        TestBox *made = make_ui(p, box_dictionary(zolclass));
        return made ? &made->box.b_ob : nullptr;
    }
    t_object *p = nullptr;
};

// Sends a typed message and returns the answer as a number. The error code is dropped, so only the
// returned value counts.
t_atom_long answer_of(t_object *box, const char *selector, std::vector<t_atom> atoms)
{
    t_atom rv;
    // Preset to a value no test expects: a method that leaves the answer untouched yields -99 and
    // can't be mistaken for 0 or 1.
    atom_setlong(&rv, -99);
    object_method_typed(box, gensym(selector), static_cast<int32_t>(atoms.size()),
                        atoms.data(), &rv);
    return atom_getlong(&rv);
}

TEST_F(BoxMessages, BoxdumpPostsNameClassAndBackground)
{
    t_object *plain = ui("zbplain");
    // Only this box gets a name and a background flag. The other one keeps its defaults and shows
    // how the line looks with an empty name.
    object_attr_setsym(plain, gensym("varname"), gensym("knob"));
    object_attr_setlong(plain, gensym("background"), 1);
    t_object *object_box = make_box(p, "zptest a");
    ASSERT_NE(nullptr, object_box);
    struct Case {
        t_object *box;
        const char *line;
    };
    // For a box made from text, the class in the line is that of the held object, here zptest.
    const Case cases[] = {
        {plain, "jbox: varname=[knob] zolclass=[zbplain] background=[1]"},
        {object_box, "jbox: varname=[] zolclass=[zptest] background=[0]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A new capture for each case, so the count of one refers to this box's dump alone.
        ConsoleCapture console;
        object_method(c.box, gensym("boxdump"));
        EXPECT_EQ(1u, console.count(c.line)) << console.joined();
    }
}

TEST_F(BoxMessages, MessageGoesToTheHeldObject)
{
    t_object *box = make_box(p, "zptest a");
    ASSERT_NE(nullptr, box);
    // The first atom is the selector and the rest are its arguments, so "int" and 5 reach the
    // object named a as int 5.
    std::vector<t_atom> atoms{sym_atom("int"), long_atom(5)};
    t_atom rv;
    EXPECT_EQ(ZOL_ERR_NONE, object_method_typed(box, gensym("message"), 2, atoms.data(), &rv));
    EXPECT_EQ(std::vector<std::string>{"a int 5"}, events());
    // Emptied so that the two refused messages below can be shown to have reached nobody.
    events().clear();
    // Without any atom there is no selector to pass on, so the message is refused.
    EXPECT_NE(ZOL_ERR_NONE, object_method_typed(box, gensym("message"), 0, nullptr, &rv));
    EXPECT_TRUE(events().empty());
    // The answer is the held object's: one that has no such message refuses.
    atoms[0] = sym_atom("nosuch");
    EXPECT_NE(ZOL_ERR_NONE, object_method_typed(box, gensym("message"), 2, atoms.data(), &rv));
    EXPECT_TRUE(events().empty());
}

TEST_F(BoxMessages, UnderstandsAsksTheHeldObject)
{
    t_object *object_box = make_box(p, "zptest a");
    t_object *plain = ui("zbplain");
    ASSERT_NE(nullptr, object_box);
    ASSERT_NE(nullptr, plain);
    struct Case {
        t_object *box;
        const char *selector;
        t_atom_long want;
    };
    // The plain box holds itself, which is why it understands the box message "sendtoback" but not
    // "int". The object box answers for its zptest object instead.
    const Case cases[] = {
        {object_box, "int", 1},      {object_box, "in1", 1}, {object_box, "nosuch", 0},
        {plain, "sendtoback", 1},    {plain, "int", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(c.want, answer_of(c.box, "understands", {sym_atom(c.selector)}));
    }
    // No held object: nothing is understood, not even the box's own messages.
    auto *record = reinterpret_cast<t_jbox *>(plain);
    record->b_firstin = nullptr;
    EXPECT_EQ(0, answer_of(plain, "understands", {sym_atom("sendtoback")}));
    // Puts back the box's pointer to itself before the test ends, so tear-down meets the box in
    // its usual state. The check above is an EXPECT, so a failure there still gets here.
    record->b_firstin = plain;
}

TEST_F(BoxMessages, SubpatcherOnlyOfAnObjectOtherThanTheBox)
{
    t_object *sub = make_box(p, "zpsub a");
    t_object *plain = ui("zbplain");
    ASSERT_NE(nullptr, sub);
    ASSERT_NE(nullptr, plain);
    // Asks a box for its sub-patcher and tells two empty results apart: a null object is returned
    // as null, while an answer that is no object at all gives the pointer -1.
    auto subpatcher = [](t_object *box, std::vector<t_atom> atoms) {
        t_atom rv;
        // A number to start with, so an untouched answer fails the type test below and is reported
        // as -1.
        atom_setlong(&rv, 0);
        object_method_typed(box, gensym("subpatcher"), static_cast<int32_t>(atoms.size()),
                            atoms.data(), &rv);
        return atom_gettype(&rv) == atomtype_obj ? static_cast<t_object *>(atom_getobj(&rv))
                                                 : reinterpret_cast<t_object *>(-1);
    };
    t_object *inner = jbox_get_object(sub);
    ASSERT_TRUE(jpatcher_is(inner));
    EXPECT_EQ(inner, subpatcher(sub, {}));
    // Index 0 means the same as no index. Index 1 asks past the only sub-patcher and gets a null
    // object.
    EXPECT_EQ(inner, subpatcher(sub, {long_atom(0)}));
    EXPECT_EQ(nullptr, subpatcher(sub, {long_atom(1)}));
    // A plain box is its own held object, and that doesn't count as a sub-patcher.
    EXPECT_EQ(nullptr, subpatcher(plain, {}));
}

TEST_F(BoxMessages, BpupdateCallsPupdateWhenThereIsOne)
{
    t_object *with = ui("msgmsgextras");
    t_object *without = ui("zbplain");
    ASSERT_NE(nullptr, with);
    ASSERT_NE(nullptr, without);
    msgmsg_pupdate_seen = 0;
    EXPECT_EQ(reinterpret_cast<void *>(14),
              object_method(with, gensym("bpupdate"), reinterpret_cast<void *>(7)));
    EXPECT_EQ(7, msgmsg_pupdate_seen);
    // Without a "pupdate" method the same message gives null.
    EXPECT_EQ(nullptr, object_method(without, gensym("bpupdate"), reinterpret_cast<void *>(7)));
}

TEST_F(BoxMessages, ColorMessageTakesStockNumbersAndScaledComponents)
{
    t_object *box = ui("msgmsgcolor");
    ASSERT_NE(nullptr, box);
    // Written to the box before each case. The cases with no number or two numbers expect it back,
    // which shows that those messages change nothing.
    const std::vector<double> marker{0.3, 0.3, 0.3, 0.3};
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        std::vector<double> want;
    };
    // One number picks a stock colour, with the index held to 0 through 15. Three or more are
    // components: 255 128 0 is divided by 255 and gives 1.0, 0.502 and 0.0, while 0.5 0.25 1 is
    // taken as it is. Alpha is never divided and is 1 when not given.
    const Case cases[] = {
        {"20 clamps to 15", {long_atom(20)}, {1.0, 138 / 255.0, 215 / 255.0, 1.0}},
        {"5", {long_atom(5)}, {1.0, 227 / 255.0, 23 / 255.0, 1.0}},
        {"-3 clamps to 0", {long_atom(-3)}, {1.0, 1.0, 1.0, 1.0}},
        {"255 128 0", {long_atom(255), long_atom(128), long_atom(0)}, {1.0, 128 / 255.0, 0.0, 1.0}},
        {"fractions", {float_atom(0.5), float_atom(0.25), long_atom(1)}, {0.5, 0.25, 1.0, 1.0}},
        {"alpha not scaled", {long_atom(255), long_atom(0), long_atom(0), float_atom(0.5)},
         {1.0, 0.0, 0.0, 0.5}},
        {"fifth ignored",
         {float_atom(0.1), float_atom(0.2), float_atom(0.3), float_atom(0.4), long_atom(99)},
         {0.1, 0.2, 0.3, 0.4}},
        {"none", {}, marker},
        {"two", {long_atom(1), long_atom(2)}, marker},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ZOL_ERR_NONE, set_numbers(box, "color", marker));
        // The message call needs atoms it may write to, and the table is const, hence the copy.
        std::vector<t_atom> atoms = c.atoms;
        object_method_typed(box, gensym("color"), static_cast<int32_t>(atoms.size()),
                            atoms.data(), nullptr);
        std::vector<double> got = rect_of(box, "color");
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(c.want[i], got[i], 1e-9) << i;
    }
}

TEST_F(BoxMessages, ColorMessageOnlyForClassesThatAskForIt)
{
    t_class *with = box_class("msgmsgcolor", ZOL_JBOX_COLOR | ZOL_JBOX_COLORMETHOD, 0);
    t_class *without = box_class("msgmsgattronly", ZOL_JBOX_COLOR, 0);
    t_object *method_object = class_getmethod_object(with, gensym("color"));
    ASSERT_NE(nullptr, method_object);
    // The method is there for classes with the flag but is marked as undocumented.
    EXPECT_EQ(1, object_attr_getlong(method_object, gensym("undocumented")));
    EXPECT_EQ(nullptr, class_getmethod_object(without, gensym("color")));
    // Set as the attribute, three numbers are not scaled.
    t_object *box = ui("msgmsgattronly");
    ASSERT_NE(nullptr, box);
    std::vector<t_atom> atoms{long_atom(255), long_atom(128), long_atom(0)};
    object_method_typed(box, gensym("color"), 3, atoms.data(), nullptr);
    // The method would have turned these numbers into fractions. Here 255 and 128 are stored
    // unchanged, and the missing alpha is still filled in as 1.
    EXPECT_EQ((std::vector<double>{255, 128, 0, 1}), rect_of(box, "color"));
}

TEST_F(BoxMessages, FocusAndCaptionsAreToldToTheViews)
{
    RecordingView view(p);
    t_object *box = ui("zbplain");
    ASSERT_NE(nullptr, box);
    // Drops whatever was noted while the box was being made, so the loop at the end meets only
    // notes from the three calls below.
    view.clear();
    auto *record = reinterpret_cast<t_jbox *>(box);
    jbox_grabfocus(record);
    jbox_hide_caption(record);
    jbox_show_caption(record);
    ASSERT_EQ((std::vector<std::string>{"grabfocus", "hidecaption", "showcaption"}),
              view.kinds("boxnotify"));
    for (const ViewNote &note : view.notes()) EXPECT_EQ(box, note.item);
}

// A minimal view that remembers what it was told. The object header has to come first, because the
// same pointer is used both as an object and as this struct.
struct BoxMessagesProgressView {
    t_object ob;
    t_object *started;   /* the box "startprogress" named */
    double *progress;    /* what it handed over */
    t_object *stopped;
};

void *msgmsg_startprogress(BoxMessagesProgressView *x, t_object *box, double *progress) noexcept
{
    x->started = box;
    x->progress = progress;
    return nullptr;
}

void *msgmsg_stopprogress(BoxMessagesProgressView *x, t_object *box) noexcept
{
    x->stopped = box;
    return nullptr;
}

TEST_F(BoxMessages, ProgressIsPassedToThePatchersViews)
{
    // Static, so the class is created only once even if the test body runs again in the same
    // process.
    static t_class *c = test_class_new("msgmsgprogressview", sizeof(BoxMessagesProgressView),
                                       [](t_class *made) {
        class_addmethod(made, as_method(msgmsg_startprogress), "startprogress", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(msgmsg_stopprogress), "stopprogress", ZOL_ARG_CANT, 0);
    });
    auto *view = static_cast<BoxMessagesProgressView *>(object_alloc(c));
    ASSERT_NE(nullptr, view);
    jpatcher_addview(p, &view->ob);
    t_object *box = ui("zbplain");
    ASSERT_NE(nullptr, box);
    double progress = 0.25;
    // The sender passes only the progress pointer. The view also receives the box, which is added
    // on the way.
    object_method(box, gensym("startprogress"), &progress);
    EXPECT_EQ(box, view->started);
    // Compares addresses, not values: the view gets the sender's own variable and could read later
    // changes from it.
    EXPECT_EQ(&progress, view->progress);
    EXPECT_EQ(nullptr, view->stopped);
    object_method(box, gensym("stopprogress"));
    EXPECT_EQ(box, view->stopped);
    // The view leaves the patcher before it is freed, so the patcher isn't left with a pointer to
    // freed memory.
    jpatcher_removeview(p, &view->ob);
    object_free(view);
}

TEST_F(BoxMessages, GrabfocusWithoutPatcherWarns)
{
    auto *loose = static_cast<TestBox *>(object_alloc(box_class("zbplain", 0, 0)));
    ASSERT_NE(nullptr, loose);
    // With no patcher in its arguments the box set-up reports an error, but the allocated box is
    // still there to be passed to the calls below.
    EXPECT_NE(ZOL_ERR_NONE, jbox_new(&loose->box, 0, 0, nullptr));
    ConsoleCapture console;
    jbox_grabfocus(&loose->box);
    jbox_grabfocus(nullptr);
    jbox_hide_caption(&loose->box);
    jbox_show_caption(nullptr);
    EXPECT_EQ(2u, console.count("method grabfocus called on invalid object")) << console.joined();
    // Two lines in total means the caption calls stay silent, both for a box without a patcher and
    // for null.
    EXPECT_EQ(2u, console.lines().size()) << console.joined();
    object_free(loose);
}

TEST_F(BoxMessages, HelpNamesByKind)
{
    t_object *extras = ui("msgmsgextras");
    t_object *plain = ui("zbplain");
    t_object *object_box = make_box(p, "zptest a b");
    t_object *sub = make_box(p, "zpsub a");
    // The first word is 600 characters long, so it passes the limit of 512 and has to be cut.
    t_object *long_word = make_box(p, std::string(600, 'w') + " tail");
    ASSERT_TRUE(extras && plain && object_box && sub && long_word);
    t_symbol *box = gensym("box");
    t_symbol *other = gensym("text");
    struct Case {
        const char *name;
        t_object *box;
        t_symbol *kind;
        std::string want_name;
        const char *want_display;
    };
    // The kind decides the source. For "box" it is the held object's help name, or the class
    // description when there is none. For another kind it is the first word of the box text, so
    // "zptest a b" gives zptest. Only a class with its own display name fills in the second
    // result.
    const Case cases[] = {
        {"own help names", extras, box, "msghelp", "Msg Help"},
        {"no helpname: the description", plain, box, "zbplain", ""},
        {"a patcher: its helpname only", sub, box, "patcher", ""},
        {"text: the first word", object_box, other, "zptest", ""},
        {"text: at most 512", long_word, other, std::string(512, 'w'), ""},
        {"no text field: the class", plain, other, "zbplain", ""},
        {"no box", nullptr, box, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both start as a visible word, so the empty strings expected below prove that the call
        // writes both results, even for a null box.
        t_symbol *name = gensym("unset"), *display = gensym("unset");
        jbox_gethelpnames(c.box, c.kind, &name, &display);
        EXPECT_STREQ(c.want_name.c_str(), name->s_name);
        EXPECT_STREQ(c.want_display, display->s_name);
    }
}

// A fragment in the form the patcher's "replace" reads: {"boxes": [{"box": {...}}]}.
t_dictionary *msgmsg_fragment(const char *text)
{
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(inner, gensym("text"), text);
    put_numbers(inner, "patching_rect", {40, 50, 60, 20});
    t_dictionary *wrapper = dictionary_new();
    dictionary_appenddictionary(wrapper, gensym("box"), reinterpret_cast<t_object *>(inner));
    t_atom entry;
    atom_setobj(&entry, wrapper);
    t_atomarray *boxes = atomarray_new(1, &entry);
    // Makes the array the owner of the wrapper dictionary, so freeing the fragment frees
    // everything nested in it. The caller has to free only the fragment.
    atomarray_flags(boxes, ZOL_ATOMARRAY_OWNS_OBJECTS);
    t_dictionary *fragment = dictionary_new();
    dictionary_appendatomarray(fragment, gensym("boxes"), reinterpret_cast<t_object *>(boxes));
    return fragment;
}

TEST_F(BoxMessages, ReplaceRequestSwapsTheBoxThroughItsPatcher)
{
    t_object *old_box = make_box(p, "zptest a");
    ASSERT_NE(nullptr, old_box);
    Dict fragment(msgmsg_fragment("zptest b"));
    EXPECT_NE(ZOL_ERR_NONE, jbox_requestreplace(nullptr, fragment.get()));
    EXPECT_NE(ZOL_ERR_NONE, jbox_requestreplace(reinterpret_cast<t_jbox *>(old_box), nullptr));
    // Neither refused request has touched the patcher: the old box is still its only one.
    ASSERT_EQ(std::vector<t_object *>{old_box}, boxes_of(p));
    EXPECT_EQ(ZOL_ERR_NONE,
              jbox_requestreplace(reinterpret_cast<t_jbox *>(old_box), fragment.get()));
    // The old box may be gone after the swap, so from here on only the patcher's current list is
    // read.
    std::vector<t_object *> now = boxes_of(p);
    ASSERT_EQ(1u, now.size());
    EXPECT_EQ("b", name_of(object_of(now[0])));
}

TEST_F(BoxMessages, ReplaceRequestNeedsAPatcher)
{
    auto *loose = static_cast<TestBox *>(object_alloc(box_class("zbplain", 0, 0)));
    ASSERT_NE(nullptr, loose);
    EXPECT_NE(ZOL_ERR_NONE, jbox_new(&loose->box, 0, 0, nullptr));
    Dict fragment(msgmsg_fragment("zptest b"));
    // The fragment is the same as in the successful replacement, so the refusal comes from the
    // missing patcher.
    EXPECT_NE(ZOL_ERR_NONE, jbox_requestreplace(&loose->box, fragment.get()));
    object_free(loose);
}

// Seventy levels of sub-patchers: the path names every level, outermost first.
TEST_F(BoxMessages, BoxPathGrowsWithTheNesting)
{
    t_object *inside = p;
    std::string want;
    for (int level = 0; level < 70; ++level) {
        const std::string id = "lvl-" + std::to_string(level);
        t_object *holder = make_box(inside, "zpsub", 0, 0, id.c_str());
        ASSERT_NE(nullptr, holder);
        // Each new box holds a patcher, and the next level is built inside that one.
        inside = jbox_get_object(holder);
        ASSERT_TRUE(jpatcher_is(inside));
        want += id + "::";
    }
    t_object *leaf = make_box(inside, "zptest z", 0, 0, "leaf");
    ASSERT_NE(nullptr, leaf);
    // Ten names of 7 characters and sixty of 8, separators included, make 550, and "leaf" brings
    // the path to 554 characters. A short fixed buffer would cut it.
    EXPECT_EQ(want + "leaf", jbox_get_boxpath(leaf)->s_name);
}

}  // namespace

}  // namespace msgmsg
}  // namespace
