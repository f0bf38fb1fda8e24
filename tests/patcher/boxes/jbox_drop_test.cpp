// SPDX-License-Identifier: GPL-3.0-or-later
/* Drops onto boxes: what a box offers for dragged names, prototypes and colours, and what its
   object offers in a locked view; the drop roles it reports; the hover state a drop clears even
   when it does nothing; and the actions: a message box connected into inlet 0 as one step, a
   prototype named without its document suffix, a colour set through the edit controller. */
#include <algorithm>
#include <string>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"
#include "support/drag_items.h"
#include "zol_jdrag.h"
#include "zol_patcheraccess.h"

namespace {
namespace jbox_drop_test {

using namespace box_fixture;

// An object of two attributes and one method, held by an object box.
struct Held {
    // The object header has to come first, because the object calls treat a pointer to Held as a
    // pointer to t_object.
    t_object ob;
    // The values are not used. The tests drag the attribute names "alpha" and "beta", and what
    // counts is that the class has them.
    t_atom_long alpha, beta;
};

// Does nothing: a dragged "gamma" only has to be found among the messages of the class.
void *held_gamma(Held *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

// Declared ahead because the two functions need each other: held_class names the constructor, and
// the constructor allocates from held_class.
void *held_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *held_class()
{
    // The static makes and registers the class once for the whole program, however often SetUp
    // calls this. The constructor can safely ask for the class again, since it first runs when a
    // box is made, after the static is set.
    static t_class *c = [] {
        t_class *made = class_new("zpdropheld", as_method(held_new), nullptr, sizeof(Held),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addattr(made, attr_offset_new("alpha", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Held, alpha)));
        class_addattr(made, attr_offset_new("beta", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Held, beta)));
        class_addmethod(made, as_method(held_gamma), "gamma", ZOL_ARG_GIMME, 0);
        // Registered among the box classes, so that a box with the text "zpdropheld" finds it.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *held_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Held *>(object_alloc(held_class()));
    // Adds a second inlet, so the test of the connect action can tell inlet 0 from another one.
    if (x) intin(x, 1);
    return x;
}

void colour_attributes(t_class *c)
{
    // The attribute lies on b_color, the box's own colour, so no storage of its own is needed. The
    // four float64 values are its red, green, blue and alpha.
    class_addattr(c, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(t_jbox, b_color)));
    // The style marks the attribute as a colour, and the label gives the words of the offered
    // action, "Set Text Color".
    class_attr_addattr_parse(c, "textcolor", "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, "textcolor", "label", gensym("symbol"), 0, "\"Text Color\"");
}

// A user-interface box that reads files by "read": it offers the two standard actions for audio
// files itself, in a locked view too, and notes every message it is sent. Its "dragtarget"
// answers target() (null: the box answers for itself).
std::vector<std::string> &heard()
{
    // Lives as long as the program, so SetUp empties it; otherwise one test would see the messages
    // of another.
    static std::vector<std::string> messages;
    return messages;
}

t_object *&target()
{
    // Handed out by reference, so a test names another target by assigning to the call.
    static t_object *o = nullptr;
    return o;
}

void *reader_note(TestBox *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // The line is the message name followed by its arguments, so "read" with the symbol a.wav is
    // noted as "read a.wav". Arguments are read as symbols, so this only suits messages without
    // numbers.
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i) line += std::string(" ") + atom_getsym(&av[i])->s_name;
    heard().push_back(line);
    return nullptr;
}

void *reader_accepts(TestBox *x, t_object *drag, t_object *) noexcept
{
    // Null is the refusal, and any other role leaves the drag without actions. The 1 returned
    // below is the "accepted" that the tests compare with.
    if (!jdrag_matchdragrole(drag, gensym("audiofile"), 0)) return nullptr;
    // One call with the message to use stands for both standard actions, sending it to the box or
    // connecting a message box that holds it.
    jdrag_box_add(drag, &x->box.b_ob, gensym("read"));
    return reinterpret_cast<void *>(1);
}

void *reader_dragtarget(TestBox *, t_atom_long) noexcept
{
    return target();
}

void reader_methods(t_class *c)
{
    class_addmethod(c, as_method(reader_note), "read", ZOL_ARG_GIMME, 0);
    // Catches messages that have no method of their own, such as a file name sent as the message
    // itself.
    class_addmethod(c, as_method(reader_note), "anything", ZOL_ARG_GIMME, 0);
    // Both questions go to the same function, which ignores the view. That a locked view offers
    // fewer actions is therefore not decided here.
    class_addcodemethod(c, as_method(reader_accepts), "acceptsdrag_unlocked");
    class_addcodemethod(c, as_method(reader_accepts), "acceptsdrag_locked");
    class_addcodemethod(c, as_method(reader_dragtarget), "dragtarget");
}

// The prototype reader the drop asks: it knows "big" and notes every name asked for.
std::vector<std::string> &asked()
{
    static std::vector<std::string> names;
    return names;
}
t_zol_err read_prototype(t_symbol *, t_symbol *name, t_dictionary **out)
{
    // Noted before the name is judged, so that names which are then refused can be checked too.
    asked().push_back(name->s_name);
    // On refusal *out is left untouched; only the known name yields a dictionary, holding one
    // object box of the class zpdropheld.
    if (std::string(name->s_name) != "big") return ZOL_ERR_GENERIC;
    *out = dictionary_fromjsontext(
        R"({"boxes":[{"box":{"zolclass":"newobj","text":"zpdropheld","patching_rect":[0,0,60,20]}}]})");
    return ZOL_ERR_NONE;
}

class BoxDrop : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        // The class has to be registered before the box with its name is made at the end of SetUp.
        held_class();
        box_class("zpdropcolours", ZOL_JBOX_COLOR, 0, colour_attributes);
        box_class("zpdropreader", 0, 0, reader_methods);
        heard().clear();
        target() = nullptr;
        // The hooks are shared by the whole program. All are kept for TearDown, and the changed
        // copy differs in proto_read alone.
        saved = *jpatcher_getparamhooks();
        t_jpatcher_paramhooks hooks = saved;
        hooks.proto_read = read_prototype;
        jpatcher_setparamhooks(&hooks);
        asked().clear();
        p = patcher();
        controller = jpatcher_record(p)->controller;
        view = new RecordingView(p);
        // The position matters: the connect test works out the place of the new message box from
        // 100, 200.
        box = make_box(p, "zpdropheld", 100, 200);
    }
    void TearDown() override
    {
        // The drag is ended while the boxes and the view still exist. The view, made on p, then
        // goes before the base fixture takes down the rest.
        drag_items::finish();
        jpatcher_setparamhooks(&saved);
        delete view;
        PatcherTest::TearDown();
    }
    t_atom_long accepts(t_object *on, t_object *drag)
    {
        // Drops the actions of an earlier question, so that what is counted afterwards comes from
        // this call alone. The drag and its items stay, so one drag can be put to several boxes.
        jdrag_clearactions(drag);
        return reinterpret_cast<t_ptr_int>(
            object_method(on, gensym("acceptsdrag"), drag, view->object()));
    }
    t_object *reader() { return &make_ui(p, box_dictionary("zpdropreader"))->box.b_ob; }
    // The boxes of the patcher other than box, in order.
    std::vector<t_object *> others()
    {
        std::vector<t_object *> out;
        t_linklist *list = jpatcher_boxlist(p);
        // A patcher without a box list counts as one without boxes.
        for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
            auto *o = static_cast<t_object *>(linklist_getindex(list, i));
            if (o != box) out.push_back(o);
        }
        return out;
    }
    t_object *colours()
    {
        return &make_ui(p, box_dictionary("zpdropcolours"))->box.b_ob;
    }
    // Compared before and after an action, so steps made while building the fixture do not matter.
    t_atom_long undos() { return undomanager_count(jpatchercontroller_getundomanager(controller), 0); }
    t_jpatcher_paramhooks saved{};
    t_object *p = nullptr, *controller = nullptr, *box = nullptr;
    RecordingView *view = nullptr;
};

TEST_F(BoxDrop, DraggedNamesOfferAConnectedMessageBox)
{
    struct Case {
        const char *label, *role;
        std::vector<const char *> names;
        std::vector<std::string> want;
    };
    // The offer is all or nothing: "alpha" and "beta" together give one action, but a third name
    // that nobody knows takes it away. "presentation" shows that attributes of the box count as
    // well as those of its object.
    const Case cases[] = {
        {"two attributes of the object", "attribute", {"alpha", "beta"},
         {"drag_attr_connectmessage"}},
        {"and a name that is nothing", "attribute", {"alpha", "beta", "zzbogus"}, {}},
        {"a method of the object", "message", {"gamma"}, {"drag_connectmessage"}},
        {"attributes of the box itself", "attribute", {"presentation"},
         {"drag_attr_connectmessage"}},
        {"a name that is nothing", "message", {"zzbogus"}, {}},
        {"no names", "attribute", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        for (const char *n : c.names)
            jdrag_additem(drag, &drag_items::make(c.role, n)->ob, JDRAG_ITEM_FREE);
        // The answer has to agree with the list: 1 when something is offered, 0 when nothing is.
        EXPECT_EQ(c.want.empty() ? 0 : 1, accepts(box, drag));
        EXPECT_EQ(c.want, drag_items::actions(drag));
        if (!c.want.empty()) {
            // Comparing the whole list also shows that two dragged names share one action.
            EXPECT_EQ(std::vector<std::string>{"Connect a message box to this object"},
                      drag_items::descriptions(drag));
        }
    }
}

TEST_F(BoxDrop, APrototypeOfTheClassIsOffered)
{
    t_object *drag = drag_items::start_named("prototype", {"big"});
    EXPECT_EQ(1, accepts(box, drag));
    EXPECT_EQ(std::vector<std::string>{"drag_applyprototype"}, drag_items::actions(drag));
    EXPECT_EQ(std::vector<std::string>{"Apply the big prototype to this object"},
              drag_items::descriptions(drag));
    // The prototype reader refuses "small", so a name alone is not enough for an offer.
    EXPECT_EQ(0, accepts(box, drag_items::start_named("prototype", {"small"})));
}

TEST_F(BoxDrop, AColourOffersEveryColourAttributeTheLabelledOneFirst)
{
    // In this test the variable hides the function target().
    t_object *target = colours();
    struct Case {
        const char *label;
        const char *first;
        t_atom_long forcemenu;
    };
    // A label equal to an attribute's name puts that attribute first and needs no menu. An empty
    // or unknown label leaves no favourite, so the menu is forced.
    const Case cases[] = {
        {"color", "color", 0},
        {"textcolor", "textcolor", 0},
        {"", nullptr, 1},
        {"zznone", nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        drag_items::Item *x = drag_items::make("color", "");
        x->label = gensym(c.label);
        t_object *drag = drag_items::start({x});
        EXPECT_EQ(1, accepts(target, drag));
        std::vector<std::string> attributes;
        for (t_atom_long i = 0; i < jdrag_actioncount(drag); ++i) {
            EXPECT_EQ(gensym("drag_applycolor"), jdrag_actionmessage(drag, i));
            // The actions share one message, and the data of each names the attribute it would
            // set.
            attributes.push_back(static_cast<t_symbol *>(jdrag_actiondata(drag, i))->s_name);
        }
        // Both "color" and "textcolor" must be there; this also guards the look at the first
        // entry.
        ASSERT_GE(attributes.size(), 2u);
        // Without a matching label no colour comes first: the attribute list's own order.
        if (c.first) {
            EXPECT_EQ(c.first, attributes[0]);
        }
        const auto texts = drag_items::descriptions(drag);
        // Searched for and not compared by position, because the order changes with the label.
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Set Text Color"));
        EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Set Color"));
        EXPECT_EQ(c.forcemenu, object_attr_getlong(drag, gensym("forcemenu")));
    }
}

TEST_F(BoxDrop, AMatchedLabelTakesItsActionAgainAfterABoxThatHadNone)
{
    // A colour drag is kept while it moves from box to box: the menu forced over a box without
    // the labelled attribute must not stick to the next box, which has it.
    t_object *target = colours();
    drag_items::Item *x = drag_items::make("color", "");
    x->label = gensym("zznone");
    t_object *drag = drag_items::start({x});
    EXPECT_EQ(1, accepts(target, drag));
    EXPECT_EQ(1, object_attr_getlong(drag, gensym("forcemenu")));
    // Only the item is changed, in place. The drag is not started again, so the 0 below cannot
    // come from a fresh start.
    x->label = gensym("color");
    EXPECT_EQ(1, accepts(target, drag));
    EXPECT_EQ(0, object_attr_getlong(drag, gensym("forcemenu")));
}

TEST_F(BoxDrop, ALockedViewAsksTheObjectAlone)
{
    // The class zpdropheld has no method for drags in a locked view, so even "alpha", which the
    // unlocked box takes, gets no offer.
    view->setLocked(true);
    for (t_object *drag : {drag_items::start_named("attribute", {"alpha"}),
                           drag_items::start_named("color", {""}),
                           drag_items::start_named("patcher", {"x.zolpat"})}) {
        EXPECT_EQ(0, accepts(box, drag));
        EXPECT_EQ(0, jdrag_actioncount(drag));
    }
}

TEST_F(BoxDrop, DropRolesBeginWithBoxWhenUnlocked)
{
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        // The lock is set on the patcher because reading the attribute passes no view.
        object_attr_setlong(p, gensym("locked"), locked);
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_attr_getvalueof(box, gensym("droprole"), &ac, &av);
        if (locked) {
            // A locked box reports no roles at all, not even "box".
            EXPECT_EQ(0, ac);
        } else {
            ASSERT_GE(ac, 1);
            // Only the first role is fixed here; others may follow it.
            EXPECT_EQ(gensym("box"), atom_getsym(av));
        }
        if (av) sysmem_freeptr(av);
    }
}

TEST_F(BoxDrop, ADropClearsTheHoverEvenWhenItDoesNothing)
{
    // No box here knows this role, so the drop has no action to run.
    t_object *drag = drag_items::start_named("zzunknown", {"x"});
    EXPECT_EQ(0, accepts(box, drag));
    // Entering sets the hover flag although the drag was just refused, so the drop has something
    // to clear.
    object_method(box, gensym("dragenter"), drag, view->object());
    EXPECT_EQ(1, jbox_record(box)->b_hilitedragging);
    object_method(box, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(5), reinterpret_cast<void *>(5));
    EXPECT_EQ(0, jbox_record(box)->b_hilitedragging);
    // The remembered view has to go along with the flag.
    EXPECT_EQ(nullptr, jbox_record(box)->b_dropview);
    // The patcher still holds just the fixture's box, so the drop made nothing.
    EXPECT_EQ(1u, jpatcher_boxlist(p) ? size_t(linklist_getsize(jpatcher_boxlist(p))) : 0u);
}

TEST_F(BoxDrop, AConnectActionIsOneStepFeedingInletZero)
{
    for (const char *role : {"message", "attribute"}) {
        SCOPED_TRACE(role);
        // Taken anew for each role, since the round before has made and undone a step of its own.
        const t_atom_long before = undos();
        t_object *drag = drag_items::start_named(role, {std::string(role) == "message" ? "gamma"
                                                                                        : "alpha"});
        ASSERT_EQ(1, accepts(box, drag));
        object_method(box, gensym("dragdrop"), drag, view->object(), nullptr,
                      reinterpret_cast<void *>(0), reinterpret_cast<void *>(0));
        // Making the message box and its cord must count as one step, not two.
        EXPECT_EQ(before + 1, undos());
        ASSERT_EQ(2, linklist_getsize(jpatcher_boxlist(p)));
        // The new box is whichever of the two is not the fixture's, so the test does not depend on
        // the list's order.
        auto *made = static_cast<t_object *>(linklist_getindex(jpatcher_boxlist(p), 1));
        if (made == box) made = static_cast<t_object *>(linklist_getindex(jpatcher_boxlist(p), 0));
        // The new box shares the left edge, 100, and its top is 200 - 40 = 160.
        EXPECT_EQ(100, rect_of(made, "patching_rect")[0]);
        EXPECT_EQ(160, rect_of(made, "patching_rect")[1]) << "40 above the box";
        // Another test of this program may stand a message box class without outlets in.
        if (object_attr_getlong(made, gensym("numoutlets")) > 0 || std::string(role) == "attribute") {
            t_linklist *cords = jpatcher_cordlist(p);
            ASSERT_EQ(1, cords ? linklist_getsize(cords) : 0);
            auto *cord = static_cast<t_object *>(linklist_getindex(cords, 0));
            // The cord runs from the message box to the target, and ends in the first of the
            // target's two inlets.
            EXPECT_EQ(made, jpatchline_get_box1(cord));
            EXPECT_EQ(box, jpatchline_get_box2(cord));
            EXPECT_EQ(0, jpatchline_get_inletnum(cord));
        }
        // One undo must remove both cord and box. It also leaves the patcher with one box, as the
        // next role expects.
        object_method(controller, gensym("undo"));
        EXPECT_EQ(0, linklist_getsize(jpatcher_cordlist(p)));
        EXPECT_EQ(1, linklist_getsize(jpatcher_boxlist(p)));
    }
}

TEST_F(BoxDrop, ApplyingAPrototypeCutsADocumentSuffix)
{
    // The folders and the suffix .zolpat are cut from a dragged name, but "big.png" stays whole
    // because .png is not a document suffix.
    const std::pair<const char *, const char *> names[] = {
        {"big.zolpat", "big"}, {"/tmp/protos/big.zolpat", "big"}, {"big", "big"},
        {"big.png", "big.png"}};
    for (const auto &[dragged, wanted] : names) {
        SCOPED_TRACE(dragged);
        asked().clear();
        // A known prototype replaces the box: each row drops onto a box of its own.
        t_object *target = make_box(p, "zpdropheld", 300, 300);
        object_method(target, gensym("drag_applyprototype"),
                      drag_items::start_named("prototype", {dragged}), nullptr);
        // Has to stop the test when nothing was asked, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(asked().empty());
        EXPECT_EQ(wanted, asked().back());
    }
}

TEST_F(BoxDrop, AColourGoesThroughTheEditController)
{
    t_object *target = colours();
    drag_items::Item *x = drag_items::make("color", "");
    const double rgba[4] = {0.1, 0.2, 0.3, 1};
    std::copy(rgba, rgba + 4, x->color);
    t_object *drag = drag_items::start({x});
    // Index 1 is the green part, which is 0.2 in the dragged colour. It is noted now so that the
    // undo can be checked against it.
    const double before = rect_of(target, "color")[1];
    const t_atom_long steps = undos();
    // The last argument names the attribute to set, as the data of an offered colour action does.
    object_method(target, gensym("drag_applycolor"), drag, nullptr, nullptr, gensym("color"));
    EXPECT_DOUBLE_EQ(0.2, rect_of(target, "color")[1]);
    EXPECT_EQ(steps + 1, undos());
    object_method(controller, gensym("undo"));
    EXPECT_DOUBLE_EQ(before, rect_of(target, "color")[1]);
}

TEST_F(BoxDrop, TheTargetAnswersThroughTheBoxLockedOrUnlocked)
{
    struct Case {
        const char *label;
        bool locked, other_target;
        const char *role;
        std::vector<std::string> actions;
        std::vector<std::string> texts;
    };
    // The reader takes the role "audiofile" only. Unlocked, it offers to send the message or
    // connect a box; locked, just to send it, as connecting would edit the patcher. The last row's
    // empty texts mean they are not compared, not that none are expected.
    const Case cases[] = {
        {"unlocked", false, false, "audiofile", {"drag_jbox_message", "drag_jbox_connect"},
         {"Read a.wav into this object (using message read)",
          "Connect a message box containing read a.wav to this object"}},
        {"locked", true, false, "audiofile", {"drag_jbox_message"},
         {"Read a.wav into this object (using message read)"}},
        {"a role it does not read", false, false, "textfile", {}, {}},
        {"another target", false, true, "audiofile", {"drag_jbox_message", "drag_jbox_connect"},
         {}},
    };
    // Made once, before the loop, and used only by the row that names another target.
    t_object *other = reader();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The box's "dragtarget" answers null unless another target is named: the box itself
        // then answers.
        target() = c.other_target ? other : nullptr;
        t_object *on = reader();
        // View and patcher are locked together, so both tell the box the same.
        view->setLocked(c.locked);
        object_attr_setlong(p, gensym("locked"), c.locked);
        t_object *drag = drag_items::start_named(c.role, {"a.wav"});
        EXPECT_EQ(c.actions.empty() ? 0 : 1, accepts(on, drag));
        EXPECT_EQ(c.actions, drag_items::actions(drag));
        if (!c.texts.empty()) {
            EXPECT_EQ(c.texts, drag_items::descriptions(drag));
        }
        for (t_atom_long i = 0; i < jdrag_actioncount(drag); ++i) {
            // The action must point at the object that answered, even though the question was put
            // to the box "on".
            EXPECT_EQ(c.other_target ? other : on, jdrag_actiontarget(drag, i));
            EXPECT_EQ(gensym("read"), jdrag_actiondata(drag, i));
        }
    }
    // An object box whose object answers neither question accepts no file.
    view->setLocked(false);
    // Unlocked again, so that the refusal below comes from the object and not from a lock.
    object_attr_setlong(p, gensym("locked"), 0);
    EXPECT_EQ(0, accepts(box, drag_items::start_named("audiofile", {"a.wav"})));
}

TEST_F(BoxDrop, ReadingItemsSendsTheBoxEachName)
{
    t_object *on = reader();
    // The second name holds a space, yet must arrive as one message and not be split in two.
    t_object *drag = drag_items::start_named("audiofile", {"a.wav", "my b.wav"});
    object_method(on, gensym("drag_jbox_message"), drag, nullptr, view->object(), gensym("read"));
    // Without a message to put in front, each name is sent as the message itself and reaches the
    // "anything" method.
    object_method(on, gensym("drag_jbox_message"), drag, nullptr, view->object(), nullptr);
    EXPECT_EQ((std::vector<std::string>{"read a.wav", "read my b.wav", "a.wav", "my b.wav"}),
              heard());
    // The fixture's own box is left out of the count, so the one that remains is the reader.
    EXPECT_EQ(1u, others().size()) << "nothing made besides the reader";
}

}  // namespace jbox_drop_test
}  // namespace
