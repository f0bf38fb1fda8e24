// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's inlets and outlets: let rectangles, the lets taken from the held object, the order
   an outlet serves its connections in, whether two boxes may be connected, and which part of a
   box lies under a point of a view. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/jbox_letqueries.h"
#include "zol_prefs.h"

namespace {
namespace jbox_lets_test {

namespace {

using namespace box_fixture;

// Fixture giving each test a patcher and one view at zoom 1. Tests change the view's fields
// between hit tests to play a locked, zoomed or presenting view.
class Lets : public PatcherTest {
public:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the patcher and the view exist only
        // while it is ready.
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        view = static_cast<FakeView *>(object_alloc(view_class()));
        view->zoomfactor = 1.0;
    }
    void TearDown() override
    {
        object_free(view);
        PatcherTest::TearDown();
    }
    // Makes a box whose class is itself the user interface, with no text and no separate held
    // object; the rectangle goes into the dictionary, so the box has its place from the start.
    TestBox *ui(const char *zolclass, double x, double y, double w, double h)
    {
        t_dictionary *d = box_dictionary(zolclass);
        put_numbers(d, "patching_rect", {x, y, w, h});
        return make_ui(p, d);
    }
    // The cast holds because a box's t_object, b_ob, stands at the start of its t_jbox. The same
    // address can therefore serve as either type.
    t_jbox *record(t_object *box) { return reinterpret_cast<t_jbox *>(box); }
    t_object *p = nullptr;
    FakeView *view = nullptr;
};

// Each row sets target width, inset and scale on the patcher, makes a box of the given width and
// reads back the rectangle of its single inlet.
TEST_F(Lets, LetRectangleFollowsTheGeometry)
{
    box_class("zblet1", 0, ZOL_JBOX_DRAWFIRSTIN);
    struct Case {
        const char *name;
        double width;     // W
        double target;    // t
        double inset;     // i
        double scale;     // s
        t_object *(*make)(Lets *, double);
        int32_t n;
        double x, w;
    };
    // The lambda captures nothing, so it converts to the plain function pointer that Case::make
    // holds; the fixture is passed in as an argument instead.
    auto one = [](Lets *t, double w) { return &t->ui("zblet1", 0, 0, w, 20)->box.b_ob; };
    // In 20 the inlet starts at the inset, 3, and has the full target width, 7. In 10 it starts at
    // 0.1 x 10 = 1. In 5 it starts at 0.5, and its width is cut from the target to 0.8 x 5 = 4.
    const Case cases[] = {
        {"one inlet in 20", 20, 7, 3, 1, one, 0, 3, 7},
        {"narrow: 2 x (W - 3 - f)", 12, 8, 2, 1, one, 0, 2, 8},
        {"narrow: at W - 9", 12, 7, 3, 1, one, 0, 3, 6},
        {"very narrow: 0.1 W", 10, 7, 3, 1, one, 0, 1, 6},
        {"very narrow, limited to 0.8 W", 5, 7, 3, 1, one, 0, 0.5, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the box is made, so each row's box is laid out with that row's numbers.
        jpatcher_setletgeometry(p, c.target, c.inset, c.scale);
        t_jbox *b = record(c.make(this, c.width));
        double rect[4] = {};
        ASSERT_EQ(ZOL_ERR_NONE, jbox_getletrect(b, c.n, rect, nullptr, 0));
        EXPECT_DOUBLE_EQ(c.x, rect[0]);
        EXPECT_DOUBLE_EQ(c.w, rect[2]);
        // The class has one inlet, so index 1 is already past the end. A missing rectangle and a
        // negative index give the same error as an index too large.
        EXPECT_EQ(ZOL_ERR_GENERIC, jbox_getletrect(b, 1, rect, nullptr, 0));
        EXPECT_EQ(ZOL_ERR_GENERIC, jbox_getletrect(b, 0, nullptr, nullptr, 0));
        EXPECT_EQ(ZOL_ERR_GENERIC, jbox_getletrect(b, -1, rect, nullptr, 0));
    }
}

TEST_F(Lets, ManyLetsSpreadAndNarrow)
{
    // Three lets in 20 with t 7, i 3: w = 3.5 < 4, and 12 > 11 moves the first centre to 6.
    jpatcher_setletgeometry(p, 7, 3, 1);
    t_object *box = make_box(p, "zptest a", 0, 0, nullptr);
    t_jbox *b = record(box);
    // The box was made from text, so its size is overridden here: the spread depends on the width
    // being exactly 20.
    set_numbers(box, "patching_rect", {0, 0, 20, 20});
    // The inlet is added to the held object behind the box's back, so the box must refresh its
    // lets before they are counted or measured.
    intin(jbox_get_object(box), 2);  // a third inlet
    jbox_refreshlets(b);
    ASSERT_EQ(3, jbox_countinlets(b));
    struct Case {
        int32_t n;
        double x, w;
    };
    // The first let keeps its width of 7 at the inset. The others are raised to the least width,
    // 4, and follow in steps of 4 from the first centre, 6: centres 10 and 14, hence left edges 8
    // and 12.
    const Case cases[] = {{0, 3, 7}, {1, 8, 4}, {2, 12, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        double rect[4] = {};
        ASSERT_EQ(ZOL_ERR_NONE, jbox_getletrect(b, c.n, rect, nullptr, 0));
        EXPECT_DOUBLE_EQ(c.x, rect[0]);
        EXPECT_DOUBLE_EQ(c.w, rect[2]);
    }
    double outlet[4] = {};
    // The last argument picks the side: 0 for inlets, as above, and 1 for outlets.
    ASSERT_EQ(ZOL_ERR_NONE, jbox_getletrect(b, 1, outlet, nullptr, 1));
    EXPECT_DOUBLE_EQ(20 - 3 * 0.5 - 1, outlet[1]);  // H - height/2 - offset
}

// Covers both sources of a first inlet: the object held by a text box, and the box itself when it
// holds no other object.
TEST_F(Lets, InletsComeFromTheHeldObject)
{
    t_object *box = make_box(p, "zptest a");
    t_jbox *b = record(box);
    ASSERT_EQ(1, b->b_drawfirstin);
    EXPECT_EQ(2, jbox_countinlets(b));
    EXPECT_EQ(2, jbox_countoutlets(b));
    // With b_drawfirstin set, inlet 0 is the held object itself and only inlet 1 is an inlet
    // object of its own, so two inlets are counted for one inlet object.
    EXPECT_EQ(jbox_get_object(box), jbox_getinlet(b, 0));
    EXPECT_NE(nullptr, jbox_getinlet(b, 1));
    EXPECT_EQ(nullptr, jbox_getinlet(b, 2));
    // The index one past the last let gives null, on either side.
    EXPECT_EQ(nullptr, jbox_getoutlet(b, 2));
    EXPECT_EQ(2, object_attr_getlong(box, gensym("numinlets")));
    EXPECT_EQ(2, object_attr_getlong(box, gensym("numoutlets")));

    box_class("zbfirstin", 0, ZOL_JBOX_DRAWFIRSTIN);
    TestBox *only = ui("zbfirstin", 0, 0, 40, 20);
    EXPECT_EQ(1, jbox_countinlets(&only->box));
    // A user interface box is its own first inlet, so the pointer returned is the box.
    EXPECT_EQ(&only->box.b_ob, jbox_getinlet(&only->box, 0));
    EXPECT_EQ(nullptr, jbox_getinlet(&only->box, 1));
    EXPECT_EQ(nullptr, jbox_getinlet(nullptr, 0));
}

// An object with no data of its own, so that only its class decides how a box takes its lets.
struct Plain {
    t_object ob;
};

// A class whose objects declare that they have no left inlet. The flag is set before the class is
// registered, and the static makes the class once for all tests.
t_class *noinlet_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zbnoinlet", nullptr, nullptr, sizeof(Plain), nullptr, 0);
        made->c_noinlet = 1;
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *plain_class()
{
    static t_class *c = test_class_new("zbplainobject", sizeof(Plain));
    return c;
}

int imbed_calls = 0;
// Only counts the call. It sets up no lets, so a box adopting such an object is left with none.
void *imbed_method(Plain *, t_object *) noexcept
{
    ++imbed_calls;
    return nullptr;
}

t_class *imbed_class()
{
    static t_class *c = test_class_new("zbimbed", sizeof(Plain), [](t_class *made) {
        class_addmethod(made, as_method(imbed_method), "imbed", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Adoption takes the newest object from a global slot and sets the box's lets from it. Each row
// puts an object in that slot, adopts it, then checks the first inlet flag, the inlet count and
// whether "imbed" was called.
TEST_F(Lets, IosetupAndAdoption)
{
    box_class("zbholder", 0, 0);
    TestBox *holder = ui("zbholder", 0, 0, 60, 20);
    t_jbox *b = &holder->box;
    // The symbol's s_thing holds the address of the variable for the newest object, not the
    // object, hence the double pointer. Writing through it replaces the newest object for the
    // whole process, so the old value is saved and put back after the loop.
    auto **slot = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    t_object *saved = *slot;
    struct Case {
        const char *name;
        t_class *c;
        bool container;
        char drawfirstin;
        int32_t inlets;
        int imbeds;
    };
    const Case cases[] = {
        {"plain object", plain_class(), false, 1, 1, 0},
        {"declared without inlet", noinlet_class(), false, 0, 0, 0},
        {"obex container is no inlet", plain_class(), true, 1, 1, 0},
        {"imbed answerer", imbed_class(), false, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *object = static_cast<t_object *>(object_alloc(c.c));
        // Storing a value gives the object an obex. The row expects the same count as for the bare
        // object, so the container must not be taken for an inlet.
        if (c.container) object_obex_storelong(object, gensym("zbkey"), 1);
        imbed_calls = 0;
        *slot = object;
        jbox_adoptobject(b);
        EXPECT_EQ(object, b->b_firstin);
        EXPECT_EQ(c.drawfirstin, b->b_drawfirstin);
        EXPECT_EQ(c.inlets, jbox_countinlets(b));
        EXPECT_EQ(c.imbeds, imbed_calls);
        // The same flag is checked again through "iosetup" alone. It is cleared first, so a 1 can
        // only come from this message; for the class without inlet it must stay 0. The "imbed" row
        // is left out.
        if (!c.imbeds) {
            b->b_drawfirstin = 0;
            object_method(b, gensym("iosetup"), object);
            EXPECT_EQ(c.drawfirstin, b->b_drawfirstin);
        }
        // The box is made its own first inlet again and its let lists are emptied before the
        // object is freed. Otherwise the box, which is used for the next row, would still point
        // into freed memory.
        b->b_firstin = &b->b_ob;
        b->b_ob.o_inlet = nullptr;
        b->b_ob.o_outlet = nullptr;
        object_free(object);
    }
    *slot = saved;
}

// An outlet added between the two messages must show in the box's count and be told to those who
// watch the patcher.
TEST_F(Lets, DynletEndRefreshesAndTells)
{
    t_object *box = make_box(p, "zptest a");
    t_jbox *b = record(box);
    // Watches from before the change, so it hears the notification sent at "dynlet_end".
    RecordingView recording(p);
    object_method(box, gensym("dynlet_begin"));
    // Goes straight to the held object, which had two outlets; the box counts three once the
    // change has ended.
    outlet_append(jbox_get_object(box), nullptr, nullptr);
    object_method(box, gensym("dynlet_end"));
    EXPECT_EQ(3, jbox_countoutlets(b));
    std::vector<std::string> kinds = recording.kinds("boxnotify");
    // Asks only that the notification is among those received, as others may come with it.
    EXPECT_NE(kinds.end(), std::find(kinds.begin(), kinds.end(), "inletoutlet"));
}

// Each row connects one outlet to several boxes in a given order, sorts, and sends a number to see
// who receives it first.
TEST_F(Lets, OutletServesRightmostThenLowest)
{
    t_object *source = make_box(p, "zptest src", 0, 0);
    struct Case {
        const char *name;
        std::vector<std::pair<double, double>> at;  // destination x, y in connection order
        std::vector<std::string> want;
    };
    // The larger x is served first, then the larger y. Where both are equal, the cord made later
    // stays ahead: d2 before d0 in the row with ties between others. Positions 10.2 and 10.7 count
    // as the same x, 10, so y decides and d0 at 100 goes before d1 at 50.
    const Case cases[] = {
        {"x 10 and 300", {{10, 100}, {300, 100}}, {"d1 int 5", "d0 int 5"}},
        {"x 300 and 10", {{300, 100}, {10, 100}}, {"d0 int 5", "d1 int 5"}},
        {"same x: lower first", {{50, 100}, {50, 200}}, {"d1 int 5", "d0 int 5"}},
        {"same x: lower first, made first", {{50, 200}, {50, 100}}, {"d0 int 5", "d1 int 5"}},
        {"same x, same y: order kept", {{50, 100}, {50, 100}, {60, 0}},
         {"d2 int 5", "d1 int 5", "d0 int 5"}},
        {"level ties between others", {{50, 100}, {80, 100}, {50, 100}, {20, 0}},
         {"d1 int 5", "d2 int 5", "d0 int 5", "d3 int 5"}},
        {"within one whole x: the lower first", {{10.2, 100}, {10.7, 50}},
         {"d0 int 5", "d1 int 5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<t_object *> boxes;
        for (size_t i = 0; i < c.at.size(); ++i) {
            // The number in the text names the box in the recorded events, so it tells which
            // connection of the row was served.
            std::string text = "zptest d" + std::to_string(i);
            boxes.push_back(make_box(p, text, c.at[i].first, c.at[i].second));
            ASSERT_EQ(ZOL_ERR_NONE,
                      send_typed(p, "connect", {obj_atom(source), long_atom(0),
                                                obj_atom(boxes.back()), long_atom(0)}));
        }
        t_outlet *out = object_of(source)->out[0];
        outlet_sortconnections(out);
        // Drops what was recorded so far, so that only the order of this one delivery is compared.
        events().clear();
        outlet_int(out, 5);
        EXPECT_EQ(c.want, events());
        // Deleting the destinations takes their cords away, so the shared source starts the next
        // row with an empty outlet.
        for (t_object *box : boxes) jpatcher_deleteobj(p, box);
    }
}

// Two cords from one outlet end in the same box, so the box's position cannot order them; only the
// place of each inlet can. Inlet 1 is connected first, so without the sort the later cord, to
// inlet 0, would be ahead.
TEST_F(Lets, CompareUsesTheInletsLetX)
{
    t_object *source = make_box(p, "zptest src", 0, 0);
    t_object *dest = make_box(p, "zptest d", 100, 50);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(source), long_atom(0),
                                                      obj_atom(dest), long_atom(1)}));
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(source), long_atom(0),
                                                      obj_atom(dest), long_atom(0)}));
    t_outlet *out = object_of(source)->out[0];
    outlet_sortconnections(out);
    events().clear();
    outlet_int(out, 5);
    // Inlet 1 sits to the right of inlet 0 in the same box: it is served first.
    EXPECT_EQ((std::vector<std::string>{"d in1 5", "d int 5"}), events());
}

// The sort keeps the positions it read; moving or freeing a destination must drop them, or a
// later sort serves the cords in the order of the old positions.
TEST_F(Lets, SortSeesDestinationsMovedSinceTheLastSort)
{
    t_object *source = make_box(p, "zptest src", 0, 0);
    struct Case {
        const char *name;
        const char *attribute;
        std::vector<double> value;  // new place of d0, first at x 10 (d1 at x 300)
        std::vector<std::string> want;
    };
    // d1 stays at 300, 100. At x 500 d0 passes it and is served first; at 300, 150 the x is level
    // and the lower box wins; at 200 d0 has moved but is still to the left, so d1 stays first.
    // Both attributes that can move a box are tried.
    const Case cases[] = {
        {"patching_rect", "patching_rect", {500, 100, 40, 20}, {"d0 int 5", "d1 int 5"}},
        {"patching_position", "patching_position", {500, 100}, {"d0 int 5", "d1 int 5"}},
        {"moved level, lower", "patching_position", {300, 150}, {"d0 int 5", "d1 int 5"}},
        {"moved, still left", "patching_position", {200, 100}, {"d1 int 5", "d0 int 5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *d0 = make_box(p, "zptest d0", 10, 100);
        t_object *d1 = make_box(p, "zptest d1", 300, 100);
        ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(source), long_atom(0),
                                                          obj_atom(d0), long_atom(0)}));
        ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(source), long_atom(0),
                                                          obj_atom(d1), long_atom(0)}));
        t_outlet *out = object_of(source)->out[0];
        // This first sort reads the old positions. Without it the sort after the move would have
        // nothing outdated to serve from, and the test would prove nothing.
        outlet_sortconnections(out);
        std::vector<t_atom> atoms;
        for (double v : c.value) atoms.push_back(float_atom(v));
        // The box is moved through its attribute, the way that has to make the outlet drop the
        // kept position.
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(d0, gensym(c.attribute),
                                                       static_cast<int32_t>(atoms.size()),
                                                       atoms.data()));
        outlet_sortconnections(out);
        events().clear();
        outlet_int(out, 5);
        EXPECT_EQ(c.want, events());
        jpatcher_deleteobj(p, d0);
        jpatcher_deleteobj(p, d1);
    }
}

// An outlet with many cords keeps the positions its sorts read; a destination moved, a cord
// added or cut, a box freed and another made must each show in the next sort.
TEST_F(Lets, AWideFanFollowsItsDestinations)
{
    t_object *source = make_box(p, "zptest src", 0, 0);
    t_outlet *out = object_of(source)->out[0];
    // The test's own model of a cord: which box it goes to and where that box should be. It is
    // kept in step with the patcher by hand, and the expected order comes from it alone.
    struct Destination {
        int number;
        t_object *box;
        double x;
    };
    std::vector<Destination> fan;
    // Adds a box and its cord to both the patcher and the model. A failed ASSERT in a lambda
    // leaves only the lambda, not the test.
    auto connect = [&](int number, double x) {
        t_object *box = make_box(p, "zptest d" + std::to_string(number), x, 100);
        ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(source), long_atom(0),
                                                          obj_atom(box), long_atom(0)}));
        fan.push_back({number, box, x});
        outlet_sortconnections(out);  // as a load sorts after each cord
    };
    // Sorts a copy of the model from right to left and compares it with the order of delivery. All
    // destinations share y 100 and have different whole x values, so x alone decides and no tie
    // has to be modelled.
    auto check = [&](const char *step) {
        SCOPED_TRACE(step);
        std::vector<Destination> order = fan;
        std::stable_sort(order.begin(), order.end(),
                         [](const Destination &a, const Destination &b) { return a.x > b.x; });
        std::vector<std::string> want;
        for (const Destination &d : order) want.push_back("d" + std::to_string(d.number) + " int 5");
        outlet_sortconnections(out);
        events().clear();
        outlet_int(out, 5);
        EXPECT_EQ(want, events());
    };
    // Moves the box and its entry in the model together; the entry keeps its index, which the
    // steps below rely on.
    auto place = [&](int number, double x) {
        for (Destination &d : fan) {
            if (d.number != number) continue;
            t_atom at[2] = {float_atom(x), float_atom(100)};
            ASSERT_EQ(ZOL_ERR_NONE,
                      object_attr_setvalueof(d.box, gensym("patching_position"), 2, at));
            d.x = x;
        }
    };
    // Gives x 10, 30 and so on up to 230, so each new cord belongs in front of those before it.
    for (int i = 0; i < 12; ++i) connect(i, 10 + 20 * i);
    check("twelve cords, each sorted in");
    place(3, 1000);
    check("one destination moved to the right of all");
    // Takes number 11 from 230 to 5, past number 0 at 10.
    place(11, 5);
    check("the rightmost moved to the left of all");
    // 155 falls between number 7 at 150 and number 8 at 170, so the new cord must be sorted into
    // the middle.
    connect(12, 155);
    check("a cord added between others");
    // Entries are in order of connection, so index 7 is still number 7. Its box stays in the
    // patcher without a cord and leaves the model.
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "disconnect", {obj_atom(source), long_atom(0),
                                                         obj_atom(fan[7].box), long_atom(0)}));
    fan.erase(fan.begin() + 7);
    check("a cord cut");
    // The cord goes with its box here, unlike the step before. Number 4 stands before the entry
    // already erased, so its index has not shifted.
    jpatcher_deleteobj(p, fan[4].box);
    fan.erase(fan.begin() + 4);
    // Made right after a box was freed, with no check between, so a new box that lands at the old
    // address must not be given the old position.
    connect(13, 2000);
    check("a destination freed, another made");
    for (const Destination &d : fan) jpatcher_deleteobj(p, d.box);
}

int32_t accept_answer = 1;
// Answers whatever accept_answer holds, whichever connection is asked about, so despite its name
// it refuses only when a test sets that to 0.
t_atom_long refuse_connection(t_object *, t_object *, t_atom_long, t_atom_long, void *,
                              void *) noexcept
{
    return accept_answer;
}

// Declared ahead because picky_new needs the class to allocate from, while picky_class needs
// picky_new to make the class.
t_class *picky_class();

// Gives the object a single outlet, as it serves only as the source of a connection.
void *picky_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<TestObject *>(object_alloc(picky_class()));
    if (!x) return nullptr;
    x->name = gensym("p");
    x->out[0] = intout(x);
    return x;
}

t_class *picky_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zbpicky", as_method(picky_new), nullptr, sizeof(TestObject),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(refuse_connection), "connectionaccept", ZOL_ARG_CANT, 0);
        // Registered as a box class, unlike the "nobox" helpers, because the test makes it by
        // typing its name into a patcher.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Asks whether a cord could be made, without making it. The destination comes before the source in
// the call, while the outlet comes before the inlet.
TEST_F(Lets, CanConnect)
{
    // Registers the class, so that the text "zbpicky p" below finds it.
    picky_class();
    t_object *a = make_box(p, "zptest a", 0, 0);
    t_object *b = make_box(p, "zptest b", 0, 100);
    t_object *picky = make_box(p, "zbpicky p", 200, 0);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(0)}));
    struct Case {
        const char *name;
        t_object *destination, *source;
        int32_t outlet, inlet;
        int32_t want;
    };
    // Each "zptest" object has two lets on either side, so 2 is out of range, and -1 stands for
    // any. With the cord from outlet 0 to inlet 0 in place, outlet 0 still finds inlet 1 free, and
    // inlet 0 still finds outlet 1. With both sides left open the answer is 0.
    const Case cases[] = {
        {"to itself", a, a, 0, 0, 0},
        {"existing cord", b, a, 0, 0, 0},
        {"free pair", b, a, 1, 0, 1},
        {"no such outlet", b, a, 2, 0, 0},
        {"no such inlet", b, a, 0, 2, 0},
        {"any inlet of a used outlet", b, a, 0, -1, 1},
        {"any outlet to a used inlet", b, a, -1, 0, 1},
        {"both any", b, a, -1, -1, 0},
        {"accepted", a, picky, 0, 0, 1},
        {"null", nullptr, a, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, jbox_canconnect(reinterpret_cast<t_jbox *>(c.destination),
                                          reinterpret_cast<t_jbox *>(c.source), c.outlet,
                                          c.inlet));
    }
    accept_answer = 0;
    // The same pair was accepted in the table, so the 0 comes from the source's "connectionaccept"
    // method alone.
    EXPECT_EQ(0, jbox_canconnect(record(a), record(picky), 0, 0));
    // Set back at once, as the variable is shared by the whole program.
    accept_answer = 1;
    // Once every inlet of b hears outlet 0, "any inlet" is false.
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(a), long_atom(0), obj_atom(b),
                                                      long_atom(1)}));
    EXPECT_EQ(0, jbox_canconnect(record(b), record(a), 0, -1));
}

// Each box sees only the lets its own cords end in, whatever other cords the patcher holds.
TEST_F(Lets, ConnectedLetsAreTheBoxsOwn)
{
    t_object *a = make_box(p, "zptest a", 0, 0);
    t_object *b = make_box(p, "zptest b", 0, 100);
    t_object *c = make_box(p, "zptest c", 200, 0);
    auto connect = [&](t_object *from, long outlet, t_object *to, long inlet) {
        ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "connect", {obj_atom(from), long_atom(outlet),
                                                          obj_atom(to), long_atom(inlet)}));
    };
    // Three cords among three boxes: b is only a destination, c only a source, and a is both, so
    // cords counted for the wrong box or side would show.
    connect(a, 1, b, 0);
    connect(c, 0, b, 1);
    connect(c, 1, a, 1);
    struct Case {
        const char *name;
        t_object *box;
        int32_t isoutlet;
        std::vector<char> want;
    };
    const Case cases[] = {
        {"a's outlets", a, 1, {0, 1}},    {"a's inlets", a, 0, {0, 1}},
        {"b's inlets", b, 0, {1, 1}},     {"b's outlets", b, 1, {0, 0}},
        {"c's outlets", c, 1, {1, 1}},    {"c's inlets", c, 0, {0, 0}},
        {"no box", nullptr, 1, {0, 0}},   {"the patcher", p, 1, {0, 0}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Filled with 7, which is neither answer, so an entry left unwritten would be seen. The
        // rows for no box and for the patcher thus also prove that the array is cleared.
        std::vector<char> got(k.want.size(), 7);
        jbox_connectedlets(k.box, k.isoutlet, got.data(), int32_t(got.size()));
        EXPECT_EQ(k.want, got);
    }
    // A shorter array takes the lets that fit; a cord that goes is forgotten.
    char first = 7;
    // b has two connected inlets, but the count of 1 limits what is written to the single char
    // given.
    jbox_connectedlets(b, 0, &first, 1);
    EXPECT_EQ(1, first);
    ASSERT_EQ(ZOL_ERR_NONE, send_typed(p, "disconnect", {obj_atom(a), long_atom(1), obj_atom(b),
                                                         long_atom(0)}));
    std::vector<char> after(2, 7);
    jbox_connectedlets(b, 0, after.data(), 2);
    // The cord from c still ends in inlet 1, so only inlet 0 changes.
    EXPECT_EQ((std::vector<char>{0, 1}), after);
}

// Passed to box_class as the step that adds methods; having "mousedown" is what makes a box
// clickable in an unlocked view with autolock on.
void add_mousedown(t_class *c)
{
    class_addmethod(c, as_method(method_true), "mousedown", ZOL_ARG_CANT, 0);
}

t_atom_long hit_answer = 0;
// Ignores the point and returns the answer the current row has set, so the test decides what the
// box says.
t_atom_long hittest_method(t_jbox *, t_object *, double *) noexcept
{
    return hit_answer;
}

void add_hittest(t_class *c)
{
    class_addmethod(c, as_method(hittest_method), "hittest", ZOL_ARG_CANT, 0);
}

TEST_F(Lets, HitMarginsShrinkWithZoom)
{
    // One inlet at x 6..13, y -0.5..2.5 (t 7, i 6, height 3, offset 1) in a box at 0 0.
    box_class("zbhit", 0, ZOL_JBOX_DRAWFIRSTIN);
    t_jbox *b = &ui("zbhit", 0, 0, 50, 20)->box;
    struct Case {
        const char *name;
        double zoom;
        double x, y;
        int32_t flags;
        int32_t want;
    };
    // At x 4.2 the point is 1.8 left of the inlet: inside a margin of 2, outside one of 1.5, where
    // the box itself is hit instead. At y -1.8 it is 1.3 above: inside 1.5 but not 1, and as it
    // lies outside the box too, nothing is hit.
    const Case cases[] = {
        {"left margin 2 at zoom 1", 1, 4.2, 1, 0, ZOL_JBOX_PART_INLET},
        {"left margin 1.5 at zoom 2", 2, 4.2, 1, 0, ZOL_JBOX_PART_BOX},
        {"above: margin 1.5 at zoom 1", 1, 8, -1.8, 0, ZOL_JBOX_PART_INLET},
        {"above: margin 1 at zoom 2", 2, 8, -1.8, 0, ZOL_JBOX_PART_NOTHING},
        {"just above the top edge", 1, 8, -0.5, 0, ZOL_JBOX_PART_INLET},
        {"just above, cords first", 1, 8, -0.5, 8, ZOL_JBOX_PART_NOTHING},
        {"zoom 1.2 keeps the margins", 1.2, 4.2, 1, 0, ZOL_JBOX_PART_INLET},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->zoomfactor = c.zoom;
        int32_t part = -1, n = -1;
        jbox_hittest_part(b, &view->ob, c.x, c.y, c.flags, &part, &n);
        EXPECT_EQ(c.want, part);
    }
}

TEST_F(Lets, CordPreferenceGuardsTheTopEdge)
{
    box_class("zbhit", 0, ZOL_JBOX_DRAWFIRSTIN);
    t_jbox *b = &ui("zbhit", 0, 0, 50, 20)->box;
    // The preference outlives the test, so its value is kept and put back at the end.
    const t_atom_long was = preferences_getlong("prioritizepatchlines");
    struct Case {
        const char *name;
        int32_t preference, flags;
        int32_t want;
    };
    // Flag 8 turns the preference round for one call. The point lies in the part of the inlet that
    // sticks out above the box, where a cord may pass, so cords first means that nothing is hit.
    const Case cases[] = {
        {"inlets first", 0, 0, ZOL_JBOX_PART_INLET},
        {"cords first", 1, 0, ZOL_JBOX_PART_NOTHING},
        {"cords first, inverted", 1, 8, ZOL_JBOX_PART_INLET},
        {"inlets first, inverted", 0, 8, ZOL_JBOX_PART_NOTHING},
    };
    view->zoomfactor = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("prioritizepatchlines", c.preference));
        int32_t part = -1, n = -1;
        jbox_hittest_part(b, &view->ob, 8, -0.5, c.flags, &part, &n);  // just above the top
        EXPECT_EQ(c.want, part);
    }
    preferences_setlong("prioritizepatchlines", static_cast<int32_t>(was));
}

// The outlet zone reaches below the box: with cords first it ends one unit below the edge.
TEST_F(Lets, CordPreferenceEndsTheOutletZoneOneUnitBelowTheBox)
{
    t_jbox *b = record(make_box(p, "zptest a", 100, 100));
    ASSERT_NE(nullptr, b);
    // Read from the box, as the test gives no height when making it from text.
    const double H = b->b_patching_rect[3];
    const t_atom_long was = preferences_getlong("prioritizepatchlines");
    struct Case {
        const char *name;
        int32_t preference;
        double below;  // under the box's bottom edge
        int32_t want;
    };
    // The zone reaches at least 1.5 below the edge when inlets come first. With cords first, 0.5
    // below still hits the outlet and 1.5 does not, while a point inside the box is unaffected.
    const Case cases[] = {
        {"inlets first, just below", 0, 0.5, ZOL_JBOX_PART_OUTLET},
        {"cords first, just below", 1, 0.5, ZOL_JBOX_PART_OUTLET},
        {"inlets first, a unit and a half below", 0, 1.5, ZOL_JBOX_PART_OUTLET},
        {"cords first, a unit and a half below", 1, 1.5, ZOL_JBOX_PART_NOTHING},
        {"cords first, inside at the edge", 1, -0.5, ZOL_JBOX_PART_OUTLET},
    };
    view->zoomfactor = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ZOL_ERR_NONE, preferences_setlong("prioritizepatchlines", c.preference));
        int32_t part = -1, n = -1;
        // x 109 is 9 from the left edge of the box, within its first outlet.
        jbox_hittest_part(b, &view->ob, 109, 100 + H + c.below, 0, &part, &n);
        EXPECT_EQ(c.want, part);
    }
    preferences_setlong("prioritizepatchlines", static_cast<int32_t>(was));
}

TEST_F(Lets, HitPartsByViewAndBox)
{
    // Four classes that differ in one respect each: no mouse methods, a "mousedown", a "hittest",
    // and a flag to ignore clicks.
    box_class("zbhitplain", 0, 0);
    box_class("zbhitmouse", 0, 0, add_mousedown);
    box_class("zbhittest", 0, 0, add_hittest);
    box_class("zbhitignore", 0, ZOL_JBOX_IGNORELOCKCLICK);
    t_object *object_box = make_box(p, "zptest a", 100, 100);
    struct Case {
        const char *name;
        const char *zolclass;  // null: the object box
        t_atom_long locked, autolock;
        double x, y;           // relative to the box at 100 100, 50 x 20
        t_atom_long answer;
        int32_t want;
    };
    // The same inside point gives the box in an unlocked view and the object in a locked one.
    // Autolock gives the object only if the box takes clicks, and 3 units past the right edge it
    // still gives the box, so it can be grabbed there. In a locked view lets are not hit, and the
    // box's own "hittest" can refuse the point.
    const Case cases[] = {
        {"unlocked inside", "zbhitplain", 0, 0, 25, 10, 0, ZOL_JBOX_PART_BOX},
        {"locked inside", "zbhitplain", 1, 0, 25, 10, 0, ZOL_JBOX_PART_OBJECT},
        {"far outside", "zbhitplain", 0, 0, 200, 10, 0, ZOL_JBOX_PART_NOTHING},
        {"outlet zone", nullptr, 0, 0, 9, 19, 0, ZOL_JBOX_PART_OUTLET},
        {"inlet zone", nullptr, 0, 0, 9, 0, 0, ZOL_JBOX_PART_INLET},
        {"locked, no lets", nullptr, 1, 0, 9, 0, 0, ZOL_JBOX_PART_OBJECT},
        {"autolock, no mousedown", "zbhitplain", 0, 1, 25, 10, 0, ZOL_JBOX_PART_BOX},
        {"autolock with mousedown", "zbhitmouse", 0, 1, 25, 10, 0, ZOL_JBOX_PART_OBJECT},
        {"autolock margin outside", "zbhitmouse", 0, 1, 53, 10, 0, ZOL_JBOX_PART_BOX},
        {"ignoreclick under autolock", "zbhitignore", 0, 1, 25, 10, 0, ZOL_JBOX_PART_BOX},
        {"locked hittest says no", "zbhittest", 1, 0, 25, 10, 0, ZOL_JBOX_PART_NOTHING},
        {"locked hittest says yes", "zbhittest", 1, 0, 25, 10, 1, ZOL_JBOX_PART_OBJECT},
        {"rounded corner", "zbhitplain", 1, 0, 0.2, 0.2, 0, ZOL_JBOX_PART_NOTHING},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_jbox *b = c.zolclass ? &ui(c.zolclass, 100, 100, 50, 20)->box : record(object_box);
        // View state and answer are set for every row, so nothing carries over from the row
        // before.
        view->locked = c.locked;
        view->autolockunselected = c.autolock;
        hit_answer = c.answer;
        int32_t part = -1, n = -1;
        jbox_hittest_part(b, &view->ob, 100 + c.x, 100 + c.y, 0, &part, &n);
        EXPECT_EQ(c.want, part);
    }
}

// A stand-in box view: what it finds inside the box under a point.
t_object *view_found = nullptr;
// What boxview_hittest will report as the part under the point; set together with view_found for
// each row.
t_atom_long view_part = 0;
std::vector<double> view_point;

// The result goes back through the two pointers, not through the return value. It reports the
// values set by the test, wherever the point is.
void *boxview_hittest(t_object *, t_jbox *, t_object *, double *point, t_object **found,
                      t_atom_long *part) noexcept
{
    view_point.assign(point, point + 2);
    *found = view_found;
    *part = view_part;
    return nullptr;
}

// Makes the class once but a new object on each call, since each is handed over to a box that
// frees it.
t_object *new_boxview()
{
    static t_class *c = [] {
        t_class *made = class_new("zbhitboxview", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(boxview_hittest), "hittest", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// With "autolockunselected" on, a box showing a view of its own lets the view find the part: a
// clickable box found inside gives its part, anything else leaves the click to the box.
TEST_F(Lets, ABoxShowingItsOwnViewLetsTheViewFindThePart)
{
    box_class("zbhitmouse", 0, 0, add_mousedown);
    TestBox *holder = ui("zbhitmouse", 100, 100, 50, 20);
    ASSERT_NE(nullptr, holder);
    object_obex_store(holder, gensym("jboxview"), new_boxview());  // the box frees it
    t_object *clickable = &ui("zbhitmouse", 0, 0, 10, 10)->box.b_ob;
    // Of the same class as the clickable box, so it has "mousedown" too and only its flag makes it
    // unfit to take the click.
    TestBox *deaf = ui("zbhitmouse", 0, 0, 10, 10);
    deaf->box.b_ignoreclick = 1;
    struct Case {
        const char *name;
        t_atom_long locked, autolock;
        t_object *found;
        t_atom_long part;
        int32_t want;
    };
    // In the last two rows the view would report an outlet. The expected box and object differ
    // from that, which proves that the view's answer is not used without autolock or in a locked
    // view.
    const Case cases[] = {
        {"a clickable box inside", 0, 1, clickable, ZOL_JBOX_PART_OBJECT, ZOL_JBOX_PART_OBJECT},
        {"its outlet inside", 0, 1, clickable, ZOL_JBOX_PART_OUTLET, ZOL_JBOX_PART_OUTLET},
        {"nothing inside", 0, 1, nullptr, ZOL_JBOX_PART_NOTHING, ZOL_JBOX_PART_BOX},
        {"a box that ignores clicks", 0, 1, &deaf->box.b_ob, ZOL_JBOX_PART_OBJECT,
         ZOL_JBOX_PART_BOX},
        {"without autolock the box answers", 0, 0, clickable, ZOL_JBOX_PART_OUTLET,
         ZOL_JBOX_PART_BOX},
        {"locked the box answers", 1, 1, clickable, ZOL_JBOX_PART_OUTLET,
         ZOL_JBOX_PART_OBJECT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->locked = c.locked;
        view->autolockunselected = c.autolock;
        view_found = c.found;
        view_part = c.part;
        int32_t part = -1, n = -1;
        // The middle of the holder, which lies at 100, 100 and is 50 by 20.
        jbox_hittest_part(&holder->box, &view->ob, 125, 110, 0, &part, &n);
        EXPECT_EQ(c.want, part);
    }
    // The variable outlives the test, while the boxes it pointed to do not.
    view_found = nullptr;
    view->locked = 0;
    view->autolockunselected = 0;
}

TEST_F(Lets, VisibilityAndGeometryOfNamedRectangles)
{
    box_class("zbgeo", 0, 0);
    t_jbox *b = &ui("zbgeo", 10, 20, 30, 40)->box;
    t_symbol *patching = gensym("patching_rect");
    // The box covers x 10 to 40 and y 20 to 60. Its left and top edges belong to it, its right
    // edge does not, and a name that is no known rectangle contains no point.
    EXPECT_EQ(1, jbox_containspoint_for_sym(b, patching, 10, 20));
    EXPECT_EQ(0, jbox_containspoint_for_sym(b, patching, 40, 20));
    EXPECT_EQ(0, jbox_containspoint_for_sym(b, gensym("other"), 0, 0));
    // The first overlaps the box's lower right corner, from 35, 55 to 40, 60. The second lies
    // within the box but has no height, and so meets nothing.
    const double overlapping[4] = {35, 55, 10, 10}, flat[4] = {15, 25, 10, 0};
    EXPECT_EQ(1, jbox_intersectsrect_for_sym(b, patching, overlapping));
    EXPECT_EQ(0, jbox_intersectsrect_for_sym(b, patching, flat));
    // A vertical line at x 5 passes left of the box, so it crosses no edge; the level line at y 30
    // enters and leaves, which makes two.
    EXPECT_EQ(0, jbox_linecrossings_for_sym(b, patching, 5, 0, 5, 100));
    EXPECT_EQ(2, jbox_linecrossings_for_sym(b, patching, 0, 30, 100, 30));  // through the box
    // A hidden box is invisible only once the view is locked; in an unlocked view it can still be
    // seen and edited. The answer for invisible is -1, not 1.
    b->b_hidden = 1;
    view->locked = 1;
    EXPECT_EQ(-1, jbox_is_invisible_in_view(b, &view->ob));
    view->locked = 0;
    EXPECT_EQ(0, jbox_is_invisible_in_view(b, &view->ob));
    // The view is still unlocked, so here it is the presentation that makes the answer -1.
    view->presentation = 1;
    EXPECT_EQ(-1, jbox_is_invisible_in_view(b, &view->ob));
}

}  // namespace

}  // namespace jbox_lets_test
}  // namespace
