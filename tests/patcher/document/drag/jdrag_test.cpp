// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag object itself: the role test in both modes, which action a drop runs (the only one,
   the first, one from the menu, none), actions run once per item and the boxes they make at
   the drop point, the items of colour, text and file drags, descriptions that name no drag
   object, names that look like formats, paths too long to name their file, file items freed
   with the drag and a description that cannot be copied. */
#include "patcher/document/drag/drop_fixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/shell/system/keystate_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/sched/sysmem_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace jdrag_test {

using namespace drop_fixture;

// What a drop target heard: the action's message with the item index, view and data.
struct Performed {
    // The message symbol's text. Each handler records its own, so tests can compare the order in
    // which actions ran.
    std::string message;
    // The item index the drop passed, which for a per-item action counts up from 0.
    t_ptr_int index;
    t_object *view;
    // The action's data as the handler received it; target_make leaves it null, since its tests
    // look only at the index and view.
    void *data;
};

// Handlers are plain functions with no way to reach the fixture, so what they hear goes into this
// one list. It outlives a test, which is why SetUp clears it, and a test looping over cases must
// clear it again for each case.
std::vector<Performed> &runs()
{
    static std::vector<Performed> r;
    return r;
}

// The object header comes first, so &target->ob and the Target itself share one address: the drag
// keeps the former and the handlers are called with the latter.
struct Target {
    t_object ob;
};

// One body serves several messages: each Name gives a separate function that records that name.
// The argument has to be a named array such as first_name, because a string literal cannot be a
// template argument.
template <const char *Name>
void *target_hears(Target *, t_object *, void *index, t_object *view, void *data) noexcept
{
    // The index travels through the untyped message call as a pointer-sized value and is turned
    // back into an integer here.
    runs().push_back({Name, reinterpret_cast<t_ptr_int>(index), view, data});
    return nullptr;
}

// Each item of the drop becomes a box: the handler a per-item action runs.
void *target_make(Target *, t_object *drag, void *index, t_object *view, void *) noexcept
{
    // Recorded before the box is made, so a run is counted even when the creation fails.
    runs().push_back({"zdrop_make", reinterpret_cast<t_ptr_int>(index), view, nullptr});
    // The index does two jobs in the drag: it moves the box along the diagonal from the drop
    // point, and it picks the item that is told of the new box.
    jdrag_createnewobj(drag, view, "zptest", "made", reinterpret_cast<t_ptr_int>(index));
    return nullptr;
}

constexpr char first_name[] = "zdrop_first";
constexpr char second_name[] = "zdrop_second";

// The class is registered on the first call only, through the static; later tests get the same
// class back. Both recording handlers and the box-making one live on it, so a single target can
// serve every kind of action tried here.
t_class *target_class()
{
    static t_class *c = test_class_new("zpdroptarget", sizeof(Target), [](t_class *k) {
        class_addmethod(k, as_method(target_hears<first_name>), first_name, ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(target_hears<second_name>), second_name, ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(target_make), "zdrop_make", ZOL_ARG_CANT, 0);
    });
    return c;
}

// An item that hears what the drop tells it: "selectdropped" and "dragobjectcreated".
struct Heard {
    // First member, so that a Heard can be handed to the drag as a t_object and cast back from
    // jdrag_getobject.
    t_object ob;
    // Backs the "dragrole" attribute by offset: writing this field directly is enough for the role
    // to be seen.
    t_symbol *dragrole;
    t_symbol *name;
    // Points at the fixture's vector, shared by the items of one drag, so the drag must end before
    // the fixture goes.
    std::vector<t_object *> *created; /* the test's */
    int32_t *selectfield;             /* the last "selectdropped" pointer */
};

// The name is answered through out, not by the return value, which stays null.
void *heard_getname(Heard *x, t_symbol **out) noexcept
{
    if (out) *out = x->name;
    return nullptr;
}

// Items append to one shared list, so its order is the order in which they were told, and a test
// can compare it directly with the boxes in the patcher.
void *heard_created(Heard *x, t_object *box) noexcept
{
    if (x->created) x->created->push_back(box);
    return nullptr;
}

// Only the pointer is kept, not the value behind it: the test checks that it is the drag's own
// field.
void *heard_selectdropped(Heard *x, int32_t *field) noexcept
{
    x->selectfield = field;
    return nullptr;
}

t_class *heard_class()
{
    static t_class *c = test_class_new("zpheardradragitem", sizeof(Heard), [](t_class *k) {
        class_addattr(k, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Heard, dragrole)));
        class_addcodemethod(k, as_method(heard_getname), "getname");
        class_addcodemethod(k, as_method(heard_created), "dragobjectcreated");
        class_addcodemethod(k, as_method(heard_selectdropped), "selectdropped");
    });
    return c;
}

// An object with no "dragrole" at all.
t_class *plain_class()
{
    // The instance is a bare object header. Besides standing for an item with no role, it serves
    // as a throwaway object whose address is tried after it is freed.
    static t_class *c = test_class_new("zpplaindragitem", sizeof(t_object));
    return c;
}

// The texts the menu showed, and the index the test answers for it.
struct Menu {
    // Copies of the descriptions from the latest menu only; a new menu replaces them.
    std::vector<std::string> texts;
    // Counts calls, so a menu opened twice for one drop would show up as 2.
    int shown = 0;
    // An index into the actions, -1 for a dismissed menu. Resetting the Menu puts it back to 0, so
    // a test sets it after the reset.
    int32_t answer = 0;
};

Menu &menu()
{
    static Menu m;
    return m;
}

// How often the window was asked to come forward; static because the raise hook takes no argument
// that could lead to the fixture.
int &raised()
{
    static int n = 0;
    return n;
}

void raise_counted()
{
    ++raised();
}

// Stands in for the popup menu, installed by SetUp. The strings are copied because the test reads
// them after the drop has returned. The answer is given back unchecked, so a test can also answer
// an index that no action has.
int32_t choose(int32_t count, const char *const *descriptions)
{
    ++menu().shown;
    menu().texts.assign(descriptions, descriptions + count);
    return menu().answer;
}

// Adds to DropTest a target that records what it hears, a menu that answers by itself and a
// counted window raise, so a whole drop can run without user input. Tests build a drag with
// roles() or heard_items(), add actions, call drop() and then read runs(), menu() and created.
class Drag : public DropTest {
protected:
    // The run list and the menu are statics that keep what the last test left, so they are emptied
    // before the hooks that fill them are installed. The former raise function is kept for
    // TearDown.
    void SetUp() override
    {
        DropTest::SetUp();
        runs().clear();
        menu() = Menu{};
        jdrag_setchooser(choose);
        raise_before = jdrag_setraisewindow(raise_counted);
        target = static_cast<Target *>(object_alloc(target_class()));
    }
    // The order matters: the drag's actions hold a pointer to target, so the drag is finished
    // before target is freed. The base class ends the drag too, but only after that point.
    void TearDown() override
    {
        jdrag_setchooser(nullptr);
        jdrag_setraisewindow(raise_before);
        keystate_settestmask(-1);
        drag_items::finish();
        object_free(target);
        DropTest::TearDown();
    }
    // A drag of items of these roles ("" for an item without the attribute); named by role.
    t_object *roles(const std::vector<const char *> &names)
    {
        // There is one drag object, which jdrag_get returns and the reset empties, so a second
        // call replaces the items of the first rather than making another drag. JDRAG_ITEM_FREE
        // hands the items to the drag, and the test must not free them.
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        for (const char *role : names) {
            if (*role)
                jdrag_additem(drag, &drag_items::make(role, role)->ob, JDRAG_ITEM_FREE);
            else
                jdrag_additem(drag, static_cast<t_object *>(object_alloc(plain_class())),
                              JDRAG_ITEM_FREE);
        }
        return drag;
    }
    // A drag of items that hear the drop, named in order.
    t_object *heard_items(const std::vector<std::string> &names)
    {
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        for (const auto &n : names) {
            auto *x = static_cast<Heard *>(object_alloc(heard_class()));
            x->dragrole = gensym("object");
            x->name = gensym(n.c_str());
            // Set on each item so that "dragobjectcreated" reaches the test; heard_created ignores
            // the message when this is null.
            x->created = &created;
            jdrag_additem(drag, &x->ob, JDRAG_ITEM_FREE);
        }
        return drag;
    }
    // Runs a complete drop on target at a point in the view: choosing the action, running it and
    // placing its boxes. The default point suits tests that check only which action ran.
    void drop(t_object *drag, double x = 200, double y = 100)
    {
        jdrag_process_drop(drag, &target->ob, view->object(), gensym("dropaction"), 0, x, y);
    }
    std::vector<std::string> heard_messages() const
    {
        // Keeps just the order of the messages, for tests that do not care about index, view or
        // data.
        std::vector<std::string> out;
        for (const Performed &r : runs()) out.push_back(r.message);
        return out;
    }
    Target *target = nullptr;
    std::vector<t_object *> created;
    t_jdrag_raise_fn raise_before = nullptr;
};

TEST_F(Drag, RoleTestOfEveryItemOrOfAnyItem)
{
    struct Case {
        std::vector<const char *> items;
        const char *role;
        int32_t every, any;
    };
    // An empty drag fails the every test as well, though no item contradicts it. In the last row a
    // missing role does not match the empty symbol either, so both modes answer 0.
    const Case cases[] = {
        {{}, "file", 0, 0},
        {{"file"}, "file", 1, 1},
        {{"file", "file", "file"}, "file", 1, 1},
        {{"file", "imagefile"}, "file", 0, 1},
        {{"imagefile", "file"}, "file", 0, 1},  // a later match counts for any
        {{"imagefile", "audiofile"}, "file", 0, 0},
        {{"file", ""}, "file", 0, 1},  // no role: ends the every test, skipped by any
        {{""}, "file", 0, 0},
        {{"", ""}, "", 0, 0},
    };
    for (const Case &c : cases) {
        std::string label = std::string(c.role) + " of";
        for (const char *r : c.items) label += std::string(" [") + r + "]";
        SCOPED_TRACE(label);
        t_object *drag = roles(c.items);
        EXPECT_EQ(c.every, jdrag_matchdragrole(drag, gensym(c.role), 0));
        EXPECT_EQ(c.any, jdrag_matchdragrole(drag, gensym(c.role), 1));
        EXPECT_EQ(c.any, jdrag_matchdragrole(drag, gensym(c.role), 3)) << "bit 0 alone decides";
    }
    EXPECT_EQ(0, jdrag_matchdragrole(nullptr, gensym("file"), 1));
    EXPECT_EQ(0, jdrag_matchdragrole(roles({"file"}), nullptr, 1));
}

TEST_F(Drag, TheDropRunsTheOnlyActionTheFirstOrTheOneChosen)
{
    struct Case {
        const char *label;
        int actions;
        bool alt, forcemenu;
        int32_t answer;          // the menu's
        bool menu_shown;
        const char *ran;         // null: nothing runs
    };
    // Where no menu is due, the answer is 1: a menu consulted by mistake would run the second
    // action, or nothing when there is only one, and the row would fail. With a single action,
    // neither Alt nor forcemenu brings up the menu.
    const Case cases[] = {
        {"one action, Alt and forcemenu", 1, true, true, 1, false, first_name},
        {"two actions, neither", 2, false, false, 1, false, first_name},
        {"two actions, Alt", 2, true, false, 1, true, second_name},
        {"two actions, forcemenu", 2, false, true, 0, true, first_name},
        {"menu dismissed", 2, true, false, -1, true, nullptr},
        {"index with no action", 2, false, true, 2, true, nullptr},
        {"no action", 0, true, true, 0, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *drag = drag_items::start_named("object", {"zptest"});
        if (c.actions > 0) jdrag_add(drag, &target->ob, gensym(first_name), "First %s", nullptr);
        if (c.actions > 1) jdrag_add(drag, &target->ob, gensym(second_name), "Second", nullptr);
        jdrag_setforcemenu(drag, c.forcemenu);
        keystate_settestmask(c.alt ? KEYSTATE_ALT : 0);
        runs().clear();
        menu() = Menu{};
        // Must follow the reset above, which sets the answer to 0.
        menu().answer = c.answer;
        raised() = 0;
        drop(drag);
        // The raise depends on Alt alone: it happens with one action or none, where no menu
        // follows, and not for forcemenu.
        EXPECT_EQ(c.alt ? 1 : 0, raised()) << "Alt brings the program's window forward";
        EXPECT_EQ(c.menu_shown ? 1 : 0, menu().shown);
        if (c.menu_shown) {
            // The menu gets the descriptions already filled in, in the order the actions were
            // added: "First %s" with the item's name "zptest" reads "First zptest".
            EXPECT_EQ((std::vector<std::string>{"First zptest", "Second"}), menu().texts);
        }
        if (c.ran) {
            EXPECT_EQ(std::vector<std::string>{c.ran}, heard_messages());
        } else {
            EXPECT_TRUE(runs().empty());
        }
    }
}

TEST_F(Drag, APerItemActionRunsOncePerItemAndPlacesItsBoxesDiagonally)
{
    t_object *drag = heard_items({"one", "two", "three"});
    jdrag_add_peritem(drag, &target->ob, gensym("zdrop_make"), "Make", gensym("data"));
    // The point becomes (201, 100), and the rounding is done before the diagonal steps are added.
    drop(drag, 200.5, 99.5);  // halves round upward
    ASSERT_EQ(3u, runs().size());
    for (t_ptr_int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i, runs()[size_t(i)].index);
        EXPECT_EQ(view->object(), runs()[size_t(i)].view);
    }
    const auto boxes = made_boxes();
    ASSERT_EQ(3u, boxes.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Each item moves its box 25 right and 25 down: the lefts are 201, 226 and 251, the tops
        // 100, 125 and 150.
        EXPECT_EQ(201 + 25 * double(i), rect_of(boxes[i])[0]);
        EXPECT_EQ(100 + 25 * double(i), rect_of(boxes[i])[1]);
        EXPECT_EQ("zptest made", value(boxes[i], "text"));
    }
    EXPECT_EQ(boxes, created) << "each item hears the box its index made";
    // The cast holds because heard_items made the item, and ob is the first member of Heard.
    auto *first = reinterpret_cast<Heard *>(jdrag_getobject(drag, 0));
    EXPECT_EQ(jdrag_selectdroppedfield(drag), first->selectfield);
    double x = 0, y = 0;
    // The drag reports the rounded point, not the 200.5 and 99.5 passed to the drop.
    jdrag_getlocation(drag, nullptr, &x, &y);
    EXPECT_EQ(201, x);
    EXPECT_EQ(100, y);
}

TEST_F(Drag, ABoxLocationPlacesOneBoxAboveItThenTheDropPointAgain)
{
    t_object *drag = heard_items({"one", "two"});
    jdrag_setlocation(drag, 200, 100);
    const double r[4] = {300, 250, 50, 20};
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
    // Applies to the next box only: the first lands at b's left and 40 above its top, 250 - 40 =
    // 210. The second goes back to the drop point with its own step, 200 + 25 and 100 + 25.
    jdrag_setboxlocation(drag, b);
    t_object *above = jdrag_createnewobj(drag, view->object(), "zptest", "above", 0);
    t_object *next = jdrag_createnewobj(drag, view->object(), "zptest", "next", 1);
    ASSERT_NE(nullptr, above);
    ASSERT_NE(nullptr, next);
    EXPECT_EQ((std::vector<double>{300, 210}),
              (std::vector<double>{rect_of(above)[0], rect_of(above)[1]}));
    EXPECT_EQ((std::vector<double>{225, 125}),
              (std::vector<double>{rect_of(next)[0], rect_of(next)[1]}));
}

TEST_F(Drag, ADictionaryWithARectangleKeepsItAndGetsNoPosition)
{
    t_object *drag = heard_items({"one"});
    jdrag_setlocation(drag, 200, 100);
    Dict d(dictionary_new());
    dictionary_appendsym(d.get(), gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d.get(), gensym("text"), "zptest placed");
    t_atom rect[4];
    // Gives left 30, top 40, width 50 and height 60, well away from the drop point, so a box
    // placed by the drag instead would be noticed.
    for (int i = 0; i < 4; ++i) atom_setfloat(&rect[i], 30.0 + 10 * i);
    dictionary_appendatoms(d.get(), gensym("patching_rect"), 4, rect);
    t_object *box = jdrag_createobject(drag, view->object(), d.get(), 0);
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(dictionary_hasentry(d.get(), gensym("patching_position")));
    EXPECT_EQ((std::vector<double>{30, 40, 50, 60}), rect_of(box));
    Dict bare(dictionary_new());
    dictionary_appendsym(bare.get(), gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(bare.get(), gensym("text"), "zptest bare");
    // With no rectangle, the drag writes "patching_position" into the caller's own dictionary, so
    // it can be read back below. Index 0 adds no diagonal step, which leaves the drop point (200,
    // 100).
    ASSERT_NE(nullptr, jdrag_createobject(drag, view->object(), bare.get(), 0));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(bare.get(), gensym("patching_position"), &ac, &av));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(200, atom_getfloat(av));
    EXPECT_EQ(100, atom_getfloat(av + 1));
}

TEST_F(Drag, AFailedCreationTellsNoItemAndStillEndsItsStep)
{
    t_object *drag = heard_items({"one"});
    jdrag_setlocation(drag, 200, 100);
    Dict d(dictionary_new());  // no class to make
    // This is the controller fixture's list of notices, not the Heard item. It is emptied so that
    // only the notices of the creation below are compared.
    heard.clear();
    EXPECT_EQ(nullptr, jdrag_createobject(drag, view->object(), d.get(), 0));
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(made_boxes().empty());
    EXPECT_EQ((std::vector<std::string>{"begintransaction", "endtransaction"}), heard);
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_endtransaction(controller))
        << "nothing is left open";
}

TEST_F(Drag, AColourDraggedAgainKeepsItsItemAndANewColourStartsAgain)
{
    // The answer is the drag's address as text, the form jdrag_frompointerstring turns back into
    // the object.
    const char *text = jdrag_startcolordrag(gensym("first"), 1, 0, 0, 0.5);
    ASSERT_NE(nullptr, text);
    t_object *drag = jdrag_frompointerstring(text);
    ASSERT_EQ(jdrag_get(), drag);
    t_object *item = jdrag_getobject(drag, 0);
    // Serves as a marker: a reset would drop it, so the action count tells whether the drag was
    // kept.
    jdrag_add(drag, &target->ob, gensym(first_name), "kept while the colour is", nullptr);
    // The colour decides, not the label: the same four components under another name keep the drag
    // and its item, and only the label is updated. Changing the components to blue below starts
    // afresh.
    jdrag_startcolordrag(gensym("second"), 1, 0, 0, 0.5);
    EXPECT_EQ(item, jdrag_getobject(drag, 0)) << "the same item";
    EXPECT_EQ(1, jdrag_actioncount(drag)) << "not reset";
    EXPECT_EQ(gensym("second"), object_attr_getsym(item, gensym("label")));
    jdrag_startcolordrag(gensym("third"), 0, 0, 1, 1);
    EXPECT_EQ(0, jdrag_actioncount(drag)) << "reset";
    ASSERT_EQ(1, jdrag_itemcount(drag));
    t_object *blue = jdrag_getobject(drag, 0);
    EXPECT_EQ(gensym("third"), object_attr_getsym(blue, gensym("label")));
    EXPECT_EQ(gensym("color"), object_attr_getsym(blue, gensym("dragrole")));
    double rgba[4] = {};
    object_attr_getdouble_array(blue, gensym("color"), 4, rgba);
    EXPECT_EQ((std::vector<double>{0, 0, 1, 1}), std::vector<double>(rgba, rgba + 4));
    EXPECT_STREQ("", jdrag_getitemstring(drag, 0, 0, 0)) << "a colour has no name";
}

TEST_F(Drag, TextBecomesAnObjectOrAnAddress)
{
    struct Case {
        const char *text, *role, *name;
    };
    // Only "object:" at the very start makes an object, and the rest is its name, even when empty.
    // The same letters later in the text, or "objects:", leave it an address, which has no name.
    const Case cases[] = {
        {"object:metro", "object", "metro"},
        {"object:", "object", ""},
        {"http://example.org/object:metro", "url", ""},
        {"objects:metro", "url", ""},
        {"metro", "url", ""},
        {"", "url", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *drag = jdrag_frompointerstring(jdrag_starturldrag(c.text));
        ASSERT_NE(nullptr, drag);
        ASSERT_EQ(1, jdrag_itemcount(drag));
        t_object *item = jdrag_getobject(drag, 0);
        EXPECT_EQ(gensym(c.role), object_attr_getsym(item, gensym("dragrole")));
        EXPECT_STREQ(c.name, jdrag_getitemstring(drag, 0, 0, 0));
        // A marker again: it survives the second start only if that start does not reset the drag.
        jdrag_add(drag, &target->ob, gensym(first_name), "kept", nullptr);
        jdrag_starturldrag(c.text);
        EXPECT_EQ(item, jdrag_getobject(drag, 0)) << "the same text keeps its drag";
        EXPECT_EQ(1, jdrag_actioncount(drag));
    }
}

TEST_F(Drag, ADroppedDocumentIsNamedWithoutItsSuffixAnImageWithIt)
{
    TempFolder folder;
    struct Case {
        const char *file;
        std::string bytes;
        const char *name;
    };
    const Case cases[] = {
        {"song.zolpat", "{\"patcher\":{\"boxes\":[],\"lines\":[]}}", "song"},
        {"notes.txt", "words\n", "notes"},
        {"face.png", std::string("\x89PNG\r\n\x1a\n", 8), "face.png"},
        {"logo.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "logo.svg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        folder.addFile(c.file, c.bytes);
        const std::string path = folder.at(c.file);
        const char *paths[] = {path.c_str()};
        int32_t isnew = 0;
        t_object *drag = jdrag_forfiles(paths, 1, &isnew);
        ASSERT_EQ(1, isnew);
        // jdrag_forfiles only readies the drag and tells whether it is new; the caller adds the
        // items, and does so only for a new drag.
        jdrag_addfileitem(drag, path.c_str());
        ASSERT_EQ(1, jdrag_itemcount(drag));
        // The two getters differ: the item's string is the whole path, its name the short form.
        EXPECT_STREQ(path.c_str(), jdrag_getitemstring(drag, 0, 0, 0)) << "the full path";
        EXPECT_STREQ(c.name, jdrag_getitemname(drag, 0)->s_name);
    }
}

// Only the address of the live drag object names it; nothing else is looked at as an object.
TEST_F(Drag, ADescriptionThatIsNotTheDragsAddressNamesNoDrag)
{
    t_object *drag = jdrag_get();
    char own[64], other[64], freed[64], inside[64];
    std::snprintf(own, sizeof own, "%p", static_cast<void *>(drag));
    std::snprintf(other, sizeof other, "%p", static_cast<void *>(p));
    // An address within the drag object, past its start, must not count as the drag.
    std::snprintf(inside, sizeof inside, "%p",
                  static_cast<void *>(reinterpret_cast<char *>(drag) + 8));
    t_object *gone = static_cast<t_object *>(object_alloc(plain_class()));
    // The address is written out while the object still exists; after the free, only its text is
    // used.
    std::snprintf(freed, sizeof freed, "%p", static_cast<void *>(gone));
    object_free(gone);
    struct Case {
        const char *text;
        t_object *want;
    };
    const Case cases[] = {
        {own, drag},
        {jdrag_pointerstring(drag), drag},
        {"0x1", nullptr},
        {"0x7f3a9c2b1d40", nullptr},
        {"0xdeadbeefdeadbeef", nullptr},
        {other, nullptr},
        {inside, nullptr},
        {freed, nullptr},
        {"0", nullptr},
        {"", nullptr},
        {"drag", nullptr},
        {nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(c.want, jdrag_frompointerstring(c.text));
    }
}

// A name is text: however it looks like a format, the menu shows it as it is.
TEST_F(Drag, NamesThatLookLikeFormatsAreShownAsText)
{
    // The connecting action is offered only in an unlocked patcher, and the expected menu holds
    // three entries.
    object_attr_setlong(p, gensym("locked"), 0);
    const char *names[] = {"a%nb", "%s%s%s%s", "100%", "%d%p%n", "%%"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        t_object *drag = drag_items::start_named("file", {name});
        jdrag_box_add(drag, a, gensym("read"));
        jdrag_add(drag, &target->ob, gensym(first_name), "Open %s", nullptr);
        keystate_settestmask(KEYSTATE_ALT);
        menu() = Menu{};
        // Dismisses the menu, so no action runs and only the texts are tested.
        menu().answer = -1;
        drop(drag);
        const std::string n = name;
        // The name is put in once and not read as a format again: "100%" gives "Open 100%", and
        // "%%" stays two signs.
        EXPECT_EQ((std::vector<std::string>{
                      "Read " + n + " into this object (using message read)",
                      "Connect a message box containing read " + n + " to this object",
                      "Open " + n}),
                  menu().texts);
    }
    // A description that would read more than the one name is shown as it stands.
    t_object *drag = drag_items::start_named("file", {"x"});
    jdrag_add(drag, &target->ob, gensym(first_name), "%s and %s", nullptr);
    jdrag_add(drag, &target->ob, gensym(second_name), "%d %n", nullptr);
    jdrag_setforcemenu(drag, 1);
    drop(drag);
    EXPECT_EQ((std::vector<std::string>{"%s and %s", "%d %n"}), menu().texts);
}

TEST_F(Drag, ABoxOffersToReadAndUnlockedToConnect)
{
    object_attr_setlong(p, gensym("locked"), 0);
    t_object *drag = drag_items::start_named("file", {"loop.wav"});
    jdrag_box_add(drag, a, gensym("open"));
    EXPECT_EQ((std::vector<std::string>{"drag_jbox_message", "drag_jbox_connect"}),
              drag_items::actions(drag));
    EXPECT_EQ((std::vector<std::string>{
                  "Read loop.wav into this object (using message open)",
                  "Connect a message box containing open loop.wav to this object"}),
              drag_items::descriptions(drag));
    for (t_atom_long i = 0; i < 2; ++i) {
        EXPECT_EQ(a, jdrag_actiontarget(drag, i));
        EXPECT_EQ(gensym("open"), jdrag_actiondata(drag, i));
        EXPECT_EQ(0, jdrag_actionperitem(drag, i));
    }
    object_attr_setlong(p, gensym("locked"), 1);
    // Clears only the offers; the item stays, so the same file is offered again under the lock.
    jdrag_clearactions(drag);
    jdrag_box_add(drag, a, gensym("open"));
    EXPECT_EQ(std::vector<std::string>{"drag_jbox_message"}, drag_items::actions(drag));
    object_attr_setlong(p, gensym("locked"), 0);
    drag_items::finish();
    // An empty name leaves two spaces where it would have stood, as in "Read  into".
    jdrag_box_add(jdrag_get(), a, gensym("open"));
    EXPECT_EQ((std::vector<std::string>{
                  "Read  into this object (using message open)",
                  "Connect a message box containing open  to this object"}),
              drag_items::descriptions(jdrag_get()))
        << "no item: an empty name";
}

TEST_F(Drag, APathTooLongToNameItsFileIsRefusedAloud)
{
    TempFolder folder;
    folder.addFile("kept.txt", "x");
    const std::string kept = folder.at("kept.txt");
    // One slash and ZOL_PATH_MAX - 2 letters make ZOL_PATH_MAX - 1 characters, the longest path
    // that still leaves room for the terminator. No such file exists, yet the item is accepted.
    const std::string longest = "/" + std::string(ZOL_PATH_MAX - 2, 'a');
    // Longer than the limit by the length of kept plus one for the slash.
    const std::string over = kept + "/" + std::string(ZOL_PATH_MAX, 'b');
    const char *paths[] = {kept.c_str(), longest.c_str(), over.c_str()};
    int32_t isnew = 0;
    t_object *drag = jdrag_forfiles(paths, 3, &isnew);
    ASSERT_EQ(1, isnew);
    // Capture starts after jdrag_forfiles, so the single line expected below comes from adding the
    // items.
    ConsoleCapture console;
    for (const char *path : paths) jdrag_addfileitem(drag, path);
    ASSERT_EQ(2, jdrag_itemcount(drag)) << console.joined();
    EXPECT_STREQ(kept.c_str(), jdrag_getitemstring(drag, 0, 0, 0));
    EXPECT_EQ(ZOL_PATH_MAX - 1, std::strlen(jdrag_getitemstring(drag, 1, 0, 0)));
    const auto lines = console.lines();
    ASSERT_EQ(1u, lines.size()) << console.joined();
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_NE(std::string::npos, lines[0].text.find(std::to_string(over.size()) + " bytes"))
        << lines[0].text;
}

// Each file drag's items go with the next drag: none outlives its drag.
TEST_F(Drag, FileItemsAreFreedWhenTheDragStartsAgain)
{
    TempFolder folder;
    folder.addFile("a.txt", "x");
    std::vector<std::string> paths;
    // The number at the end makes each first path different, so every round counts as a new drag
    // although the second file stays the same.
    for (int i = 0; i < 200; ++i) paths.push_back(folder.at("a.txt") + std::to_string(i));
    t_object *before = nullptr;
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        const std::string second = folder.at("a.txt");
        const char *list[] = {path.c_str(), second.c_str()};
        int32_t isnew = 0;
        t_object *drag = jdrag_forfiles(list, 2, &isnew);
        ASSERT_EQ(1, isnew);
        if (before) {
            // Checked before this round's items are added. A new item could be given the freed
            // address, and the old one would then seem alive.
            EXPECT_FALSE(liveobject_check(before)) << "the last drag's item is gone";
        }
        ASSERT_EQ(0, jdrag_itemcount(drag));
        for (const char *p : list) jdrag_addfileitem(drag, p);
        ASSERT_EQ(2, jdrag_itemcount(drag));
        before = jdrag_getobject(drag, 0);
    }
    drag_items::finish();
    EXPECT_FALSE(liveobject_check(before));
#if defined(__SANITIZE_ADDRESS__)
    // Built only with the address sanitizer. The recoverable check prints the leaks and returns
    // nonzero instead of ending the program, so the test can fail normally.
    EXPECT_EQ(0, __lsan_do_recoverable_leak_check()) << "see the leak report above";
#endif
}

TEST_F(Drag, ADescriptionThatCannotBeCopiedIsReportedAndLeftEmpty)
{
    t_object *drag = drag_items::start_named("file", {"x"});
    const std::string description(300, 'd');
    ConsoleCapture console;
    bool reported = false;
    // Refuse each allocation of the offer in turn until the description's is the one refused.
    for (int32_t passed = 0; passed < 8 && !reported; ++passed) {
        // Drops the offer of the round before, so exactly one action is left when the loop ends.
        jdrag_clearactions(drag);
        console.clear();
        // Lets passed allocations through and refuses the next one. The test thus need not know
        // which allocation copies the description.
        sysmem_refuseallocations(passed, 1);
        jdrag_add(drag, &target->ob, gensym(first_name), description.c_str(), nullptr);
        // Refusal ends here, before the console is read and strings are built for the checks.
        sysmem_refuseallocations(0, 0);
        reported =
            console.debugCount("sysmem_newptr: unable to allocate block of size 301!\n") == 1;
    }
    ASSERT_TRUE(reported);
    ASSERT_EQ(1, jdrag_actioncount(drag)) << "the offer stands without its text";
    EXPECT_STREQ("", jdrag_actiondescription(drag, 0));
    keystate_settestmask(0);
    // The action runs even without a description, since a drop with a single action shows no menu.
    drop(drag);
    EXPECT_EQ(std::vector<std::string>{first_name}, heard_messages());
}

TEST_F(Drag, MadeByNameTheClassGivesTheOneDragReadyForANewDrag)
{
    t_object *drag = drag_items::start_named("file", {"x"});
    jdrag_add(drag, &target->ob, gensym(first_name), "old", nullptr);
    auto *made = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jdrag")));
    // Creating by class name gives back the existing drag and empties it, so made is not an object
    // of its own to free.
    EXPECT_EQ(drag, made);
    EXPECT_EQ(0, jdrag_itemcount(drag));
    EXPECT_EQ(0, jdrag_actioncount(drag));
}

TEST_F(Drag, AColourActionShowsItsTargetsColourEveryOtherABlank)
{
    // Not added to the drag as an item, only used as an action's target, so the test frees it
    // itself at the end.
    drag_items::Item *owner = drag_items::make("color", "swatch");
    const double blue[4] = {0, 0, 1, 1};
    object_attr_setdouble_array(&owner->ob, gensym("color"), 4, blue);
    t_object *drag = drag_items::start_named("color", {""});
    // The data symbol names the attribute of the target that the icon takes its colour from. The
    // third action names one the target does not have and gets a blank icon, like the action with
    // another message.
    jdrag_add(drag, &owner->ob, gensym("drag_applycolor"), "Set %s", gensym("color"));
    jdrag_add(drag, &target->ob, gensym(first_name), "Other", nullptr);
    jdrag_add(drag, &owner->ob, gensym("drag_applycolor"), "Set %s", gensym("nosuchcolour"));
    struct Case {
        t_atom_long index;
        std::vector<double> pixel;
    };
    const Case cases[] = {{0, {0, 0, 1, 1}}, {1, {0, 0, 0, 0}}, {2, {0, 0, 0, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        t_jsurface *icon = dropaction_makeicon(drag, c.index);
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(10, jgraphics_image_surface_get_width(icon));
        EXPECT_EQ(10, jgraphics_image_surface_get_height(icon));
        // Two opposite corners and a point near the middle, to show that the colour fills the
        // whole icon.
        for (const auto &[x, y] : {std::pair{0, 0}, std::pair{9, 9}, std::pair{5, 4}}) {
            double rgba[4] = {};
            jgraphics_image_surface_get_pixel(icon, x, y, rgba);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.pixel[size_t(i)], rgba[i], 0.01) << x << y;
        }
        jgraphics_surface_destroy(icon);
    }
    const double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(&owner->ob, gensym("color"), 4, red);
    // The same action gives a red icon now: the colour is read when the icon is made, not when the
    // action is added.
    t_jsurface *now = dropaction_makeicon(drag, 0);
    double rgba[4] = {};
    jgraphics_image_surface_get_pixel(now, 5, 5, rgba);
    EXPECT_NEAR(1, rgba[0], 0.01) << "the colour the target has now";
    jgraphics_surface_destroy(now);
    // The three actions have indexes 0 to 2, so 3 names none and gives no surface.
    EXPECT_EQ(nullptr, dropaction_makeicon(drag, 3));
    object_free(&owner->ob);
}

}  // namespace jdrag_test
}  // namespace
