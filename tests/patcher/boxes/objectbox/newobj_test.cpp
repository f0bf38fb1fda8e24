// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box: the object its text makes, placeholders for what is not made, promotion of a
   typed box class, embedded sub-patchers, text entry (retyping in place, replacement,
   substitutions), what it saves for its object, and the object maker's entries. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "app/shell/loading/objectmaker_internal.h"
#include "kernel/data/binbuf_support.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/jbox_stamp.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "patcher/boxes/objectbox/substitution_internal.h"
#include "support/console_capture.h"
#include "zol_binbuf.h"
#include "zol_fontinfo.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace newobj_test {

namespace {

using namespace box_fixture;

// Set in the flags of "zretype" and left out of "zheir". With it, a text that begins with the name
// of the class already held goes to the living object as a message instead of making a new one.
constexpr uint32_t retype_in_place_flag = 0x80000u;

/* "zretype" takes its own name retyped; "zheir" records whether it could see the object it
   replaces. */
struct Retype {
    t_object ob;
    t_outlet *out;
};

// The constructors and methods of the test classes write here in the order they are called. SetUp
// empties it, so each test sees its own lines.
std::vector<std::string> &heard()
{
    static std::vector<std::string> lines;
    return lines;
}

void *retype_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Retype *>(object_alloc(class_findbyname(gensym("box"), gensym("zretype"))));
    // object_alloc may answer null, and a constructor that answers null leaves the box with a
    // placeholder.
    if (x) x->out = outlet_new(x, nullptr);
    return x;
}

void *retype_message(Retype *, t_symbol *s, int32_t ac, t_atom *) noexcept
{
    // Notes the selector and the number of arguments: retyping to "zretype 1 2" is heard as
    // "zretype 2".
    heard().push_back(std::string(s->s_name) + " " + std::to_string(ac));
    return nullptr;
}

void *retype_appendtodictionary(Retype *, t_dictionary *d) noexcept
{
    dictionary_appendlong(d, gensym("kept"), 42);
    return nullptr;
}

void *retype_dblclick(Retype *) noexcept
{
    heard().push_back("dblclick");
    return nullptr;
}

void *retype_itemchosen(Retype *, t_atom_long item) noexcept
{
    heard().push_back("item " + std::to_string(item));
    return nullptr;
}

t_class *retype_class()
{
    // Registered once in a process, while SetUp calls this function before every test.
    static t_class *c = [] {
        t_class *made = class_new("zretype", as_method(retype_new), nullptr, sizeof(Retype),
                                  nullptr, ZOL_ARG_GIMME, 0);
        // The flag goes with the handler added next, which bears the class's own name: that name,
        // the first word of the retyped text, is the message the object gets.
        made->c_flags |= retype_in_place_flag;
        class_addmethod(made, as_method(retype_message), "zretype", ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(retype_appendtodictionary), "appendtodictionary");
        class_addcodemethod(made, as_method(retype_dblclick), "dblclick");
        class_addcodemethod(made, as_method(retype_itemchosen), "objectspecific_itemchosen");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *heir_new(t_symbol *, int32_t, t_atom *) noexcept
{
    // While one object replaces another, this symbol is bound to a dictionary describing the old
    // one. Outside a replacement the binding is null and the line reads "heir sees nothing". The
    // look is taken in the constructor because the binding is gone once the box has been entered.
    auto *old = reinterpret_cast<t_dictionary *>(gensym("__newobj_old_object__")->s_thing);
    t_symbol *classname = nullptr;
    if (old) dictionary_getsym(old, gensym("newobj_old_object_classname"), &classname);
    heard().push_back(std::string("heir sees ") + (classname ? classname->s_name : "nothing"));
    return object_alloc(class_findbyname(gensym("box"), gensym("zheir")));
}

t_class *heir_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zheir", as_method(heir_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Registers the test classes and empties their log before making the patcher p, so that each test
// starts with known classes and nothing heard. type() drives a box as a user's edit would and
// answers the box that stands there afterwards.
class ObjectBox : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        retype_class();
        heir_class();
        heard().clear();
        p = patcher();
    }
    void TearDown() override
    {
        PatcherTest::TearDown();
        userhistory_forget();  // typed words go into the user's object history
    }
    t_jbox *record(t_object *box) { return reinterpret_cast<t_jbox *>(box); }
    // Answers what the box holds, a "jbogus" placeholder included.
    t_object *held(t_object *box) { return record(box)->b_firstin; }
    Dict saved(t_object *box) { return saved_entry(box); }
    std::string text_of(t_dictionary *d)
    {
        const char *text = nullptr;
        dictionary_getstring(d, gensym("text"), &text);
        // An absent text and an empty one both answer an empty string; a test that must tell them
        // apart has to ask for the entry itself.
        return text ? text : "";
    }
    // Types text into box and ends the edit; answers the box now in its place.
    t_object *type(t_object *box, const char *text)
    {
        // The text is put into the field first, because "enter" reads it from there.
        object_method(jbox_get_textfield(box), gensym("settext"), text);
        object_method(box, gensym("enter"));
        std::vector<t_object *> all = boxes_of(p);
        // Takes the front box. SubPatchers depends on this with two boxes in the patcher, where
        // the one made last is the one in front. It answers null if the edit has left no box.
        return all.empty() ? nullptr : all.front();
    }
    t_object *p = nullptr;
};

TEST_F(ObjectBox, TextMakesItsObjectOrAPlaceholder)
{
    struct Case {
        const char *text;
        const char *held_class;
        int placeholder;
        int inlets, outlets;
        const char *posted;
    };
    // An empty text is no failure: it also holds a "jbogus", but the box is not marked as a
    // placeholder and has one inlet and one outlet. The failed texts are marked and have none,
    // since nothing tells how many the object would have had.
    const Case cases[] = {
        {"zptest a", "zptest", 0, 2, 2, nullptr},
        {"zol_no_such_class", "jbogus", 1, 0, 0, nullptr},
        {"zptest a , b", "jbogus", 1, 0, 0, "object box has comma or semicolon"},
        {"zptest a ; b", "jbogus", 1, 0, 0, "object box has comma or semicolon"},
        {"", "jbogus", 0, 1, 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *box = make_box(p, c.text);
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, held(box));
        EXPECT_EQ(gensym(c.held_class), object_classname(held(box)));
        EXPECT_EQ(c.placeholder, record(box)->b_placeholder);
        EXPECT_EQ(c.inlets, jbox_countinlets(record(box)));
        EXPECT_EQ(c.outlets, jbox_countoutlets(record(box)));
        // A null here means the messages are not looked at, not that there are none.
        if (c.posted) {
            EXPECT_EQ(1u, console.count(c.posted));
        }
        // The text is saved as it was typed, and the held object names its box.
        EXPECT_EQ(c.text, text_of(saved(box).get()));
        // The object finds its way back to its box through the "#B" entry, so that link has to be
        // set for placeholders as well.
        t_object *named = nullptr;
        object_obex_lookup(held(box), gensym("#B"), &named);
        EXPECT_EQ(box, named);
    }
}

TEST_F(ObjectBox, ArgumentsReachTheObject)
{
    t_object *box = make_box(p, "zptest hello");
    // The first word picks the class and the rest become its arguments, so "hello" is the name the
    // object was given.
    EXPECT_EQ("hello", name_of(object_of(box)));
    object_method(box, gensym("postname"), nullptr);  // no out pointer: nothing happens
    t_symbol *name = nullptr;
    object_method(box, gensym("postname"), &name);
    EXPECT_EQ(gensym("zptest"), name);
    t_object *missing = make_box(p, "zol_missing 1 2");
    // For a placeholder the answer is the first word typed, not "jbogus", so a message about the
    // box names what the user asked for.
    object_method(missing, gensym("postname"), &name);
    EXPECT_EQ(gensym("zol_missing"), name);
}

TEST_F(ObjectBox, PlaceholderTakesEveryMessageSilently)
{
    t_object *box = make_box(p, "zol_unknown_thing arg");
    // The messages go to the held object, not to the box around it, since the placeholder is what
    // must swallow them.
    t_object *bogus = held(box);
    ConsoleCapture console;
    t_atom a;
    atom_setlong(&a, 3);
    // The bang goes without an argument and the others with the number 3. "whatever" stands for a
    // selector that no class here declares.
    for (const char *selector : {"int", "float", "bang", "list", "whatever"})
        object_method_typed(bogus, gensym(selector),
                            std::string(selector) == "bang" ? 0 : 1, &a, nullptr);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(ObjectBox, PlaceholderHelpName)
{
    struct Case {
        const char *text;
        const char *help;  // recorded for the first word, or null
        const char *want;
    };
    const Case cases[] = {
        {"zol_helpless one two", nullptr, "zol_helpless"},
        {"zol_helped one", "zol_helped_help", "zol_helped_help"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The table maps an object's name to the name of its help file. The first case records
        // nothing, so the answer falls back to the first word of the text, without its arguments.
        if (c.help)
            userdb_hooks.nametab_add(gensym("zol_helped"), gensym("zol_helped.zxt64"), gensym(c.help),
                                  nullptr);
        t_object *box = make_box(p, c.text);
        // The method writes into the caller's buffer, so there has to be room for the name.
        char name[256] = "";
        object_method(held(box), gensym("helpname"), name);
        EXPECT_STREQ(c.want, name);
    }
    // Without a box the placeholder names itself.
    auto *lone = static_cast<t_object *>(
        object_new_typed(gensym("box"), gensym("jbogus"), 0, nullptr));
    ASSERT_NE(nullptr, lone);
    char name[256] = "";
    object_method(lone, gensym("helpname"), name);
    EXPECT_STREQ("jbogus", name);
    // No box owns this one, so the test frees it.
    object_free(lone);
}

TEST_F(ObjectBox, GrowingLetsUpToTheIndexAsked)
{
    t_object *box = make_box(p, "zol_grows");
    EXPECT_EQ(0, jbox_countinlets(record(box)));
    // The argument is an index counted from 0, not a number of lets. Asking for inlet 3 on a box
    // with none makes four, and outlet 5 makes six.
    EXPECT_NE(nullptr, jbox_grow_inlet(record(box), 3));
    EXPECT_NE(nullptr, jbox_grow_outlet(record(box), 5));
    EXPECT_EQ(4, jbox_countinlets(record(box)));
    EXPECT_EQ(6, jbox_countoutlets(record(box)));
    // An index already there adds nothing.
    EXPECT_EQ(jbox_getinlet(record(box), 1), jbox_grow_inlet(record(box), 1));
    EXPECT_EQ(4, jbox_countinlets(record(box)));
    // A negative index names no inlet and answers null.
    EXPECT_EQ(nullptr, jbox_grow_inlet(record(box), -1));
}

TEST_F(ObjectBox, SubPatchers)
{
    ConsoleCapture console;
    t_object *alone = make_box(p, "p");
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    // The cast to a patcher's methods is meaningful only if a patcher is held, hence the ASSERT
    // before its attributes are read.
    ASSERT_TRUE(jpatcher_is(held(alone)));
    EXPECT_EQ(alone, object_attr_getobj(held(alone), gensym("box")));
    EXPECT_EQ(gensym(""), object_attr_getsym(held(alone), gensym("name")));

    t_object *named = make_box(p, "patcher inner");
    t_object *sub = held(named);
    EXPECT_EQ(gensym("inner"), object_attr_getsym(sub, gensym("name")));
    // Retyped, the same sub-patcher takes its new name.
    t_object *now = type(named, "p other");
    // Neither the box nor the sub-patcher is made again, so what the user had drawn inside
    // survives a change of name.
    EXPECT_EQ(named, now);
    EXPECT_EQ(sub, held(now));
    EXPECT_EQ(gensym("other"), object_attr_getsym(sub, gensym("name")));
    // An embedded sub-patcher saves its content; an abstraction's box saves none.
    EXPECT_NE(nullptr, inner(saved(now).get(), "patcher"));
    t_object *abstraction = make_box(p, "zpsub a");
    // An abstraction holds a patcher too, so being a patcher is not what decides whether the
    // content is written. Its content stays in its own file.
    ASSERT_TRUE(jpatcher_is(held(abstraction)));
    EXPECT_EQ(nullptr, inner(saved(abstraction).get(), "patcher"));
}

TEST_F(ObjectBox, TypedBoxClassPromotesOutsideLoading)
{
    box_class("znewobjpromote", 0, 0);
    // The text names a class of box rather than an object to put in one, so a box of that class
    // takes the place of the object box. The position and the typed attribute both have to carry
    // over to it.
    t_object *box = make_box(p, "znewobjpromote @hidden 1", 30, 40);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(gensym("znewobjpromote"), object_classname(box));
    EXPECT_EQ(1, record(box)->b_hidden);
    std::vector<double> rect = rect_of(box, "patching_rect");
    EXPECT_EQ(30.0, rect[0]);
    EXPECT_EQ(40.0, rect[1]);
    EXPECT_EQ(1u, boxes_of(p).size());  // the object box is gone
}

TEST_F(ObjectBox, RetypeInPlaceOrReplace)
{
    t_object *box = make_box(p, "zretype");
    t_object *object = held(box);
    // The same name is typed again and the class has the flag, so box and object stay and the
    // object gets "zretype" with two arguments. The saved text must follow the edit even though
    // nothing was made.
    t_object *same = type(box, "zretype 1 2");
    EXPECT_EQ(box, same);
    EXPECT_EQ(object, held(same));
    EXPECT_EQ(std::vector<std::string>{"zretype 2"}, heard());
    EXPECT_EQ("zretype 1 2", text_of(saved(same).get()));

    // Emptied so that the next comparison sees the replacement's lines alone.
    heard().clear();
    t_object *replaced = type(same, "zheir");
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(gensym("zheir"), object_classname(held(replaced)));
    // The new constructor ran while the old object was still described under
    // "__newobj_old_object__".
    EXPECT_EQ(std::vector<std::string>{"heir sees zretype"}, heard());
    // The binding has to be cleared afterwards, or an object made later by itself would believe
    // that it replaces a "zretype".
    EXPECT_EQ(nullptr, gensym("__newobj_old_object__")->s_thing);
    EXPECT_EQ(1u, boxes_of(p).size());
}

TEST_F(ObjectBox, PassesClicksAndMenuItemsToItsObject)
{
    t_object *box = make_box(p, "zretype");
    ASSERT_NE(nullptr, box);
    object_method(box, gensym("mousedoubleclick"), nullptr, nullptr, nullptr);
    // Arguments of object_method travel as pointer-sized values. The 3 is cast to a pointer here
    // and arrives in retype_itemchosen as an integer.
    object_method(box, gensym("objectspecific_itemchosen"), reinterpret_cast<void *>(3));
    EXPECT_EQ((std::vector<std::string>{"dblclick", "item 3"}), heard());
    // Without a view of its own it takes no clicks while unselected boxes stay locked.
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(box, gensym("noautolockunselected"))));
}

// An abstraction's file changed: the box is made again from its text as written.
TEST_F(ObjectBox, SourceUpdateMakesTheBoxAgainFromTheTextAsWritten)
{
    // The argument turns "#1" into 5 for the object, while the box has to remember the text before
    // that step. Were the box made again from the expanded text, the saved text below would read
    // "zptest 5".
    t_atom given = atom_fromlong(5);
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 1, &given));
    t_object *box = make_box(p, "zptest #1");
    ASSERT_NE(nullptr, box);
    // A new box may take the freed one's memory: the old box's stamp tells them apart.
    jbox_setstamp(box, 77);
    object_method(box, gensym("pupdate"));
    std::vector<t_object *> all = boxes_of(p);
    ASSERT_EQ(1u, all.size());
    // A stamp of 0 instead of 77 shows a new box, even if its address is that of the old one.
    EXPECT_EQ(0, jbox_getstamp(all.front()));
    EXPECT_EQ(gensym("zptest"), object_classname(held(all.front())));
    EXPECT_EQ("zptest #1", text_of(saved(all.front()).get()));
}

TEST_F(ObjectBox, SubstitutionReplacesTheWholeText)
{
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym("zptest"));
    atom_setsym(&atoms[1], gensym("world"));
    // The word "zol_hello" is defined to stand for "zptest world".
    newobj_definesubstitution(gensym("zol_hello"), 2, atoms);
    t_object *box = make_box(p, "");
    // The first word alone picks the substitution, and the text it stands for replaces everything
    // typed: "there" is dropped, not added behind "world".
    t_object *now = type(box, "zol_hello there");
    ASSERT_NE(nullptr, now);
    EXPECT_EQ("zptest world", text_of(saved(now).get()));
    EXPECT_EQ("world", name_of(object_of(now)));
}

TEST_F(ObjectBox, EnterEdgeCases)
{
    // An empty new box losing focus changes nothing.
    t_object *box = make_box(p, "");
    t_object *placeholder = held(box);
    // Box and placeholder are the same pointers as before, so ending an empty edit does not make
    // the box again.
    EXPECT_EQ(box, type(box, ""));
    EXPECT_EQ(placeholder, held(box));
    EXPECT_EQ(1u, boxes_of(p).size());
    t_jbox *r = record(box);
    // Without its field or its text the box stays as it was.
    ConsoleCapture console;
    t_object *field = jbox_get_textfield(&r->b_ob);
    // The field is taken out for this one call and put back before anything else touches the box;
    // the next edit through type() needs it.
    r->b_textfield = nullptr;
    object_method(box, gensym("enter"));
    r->b_textfield = field;
    EXPECT_EQ(1u, console.count("jnewobj_enter: no textfield!"));
    EXPECT_EQ(std::vector<t_object *>{box}, boxes_of(p));

    // A first word longer than the history keeps is cut, not overrun.
    std::string longword(3000, 'q');
    // A text of 3000 letters names no class, so the box must end up as an ordinary placeholder.
    t_object *now = type(box, longword.c_str());
    ASSERT_NE(nullptr, now);
    EXPECT_EQ(1, record(now)->b_placeholder);
}

TEST_F(ObjectBox, HiddenIsWrittenOnlyWhenSet)
{
    for (t_atom_long hidden : {0, 1}) {
        SCOPED_TRACE(hidden);
        t_object *box = make_box(p, "zptest h");
        object_attr_setlong(box, gensym("hidden"), hidden);
        Dict d = saved(box);
        // Both sides are turned into truth values before they are compared: with hidden at 0 no
        // entry may be there, with 1 there must be one.
        EXPECT_EQ(hidden != 0, dictionary_hasentry(d.get(), gensym("hidden")) != 0);
    }
}

// "bordercolor" is the border colour under a second name: either name sets what both read.
TEST_F(ObjectBox, BordercolorIsColorUnderAnotherName)
{
    t_object *box = make_box(p, "zptest b");
    // The two colours differ in every channel but green, alpha included, so a value left from the
    // first round can't pass for the second.
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    const double blue[4] = {0.0, 0.0, 1.0, 0.5};
    struct Case {
        const char *set, *read;
        const double *rgba;
    };
    // One round in each direction: set by the second name and read by the first, then the other
    // way about.
    for (const Case &c : {Case{"bordercolor", "color", red}, Case{"color", "bordercolor", blue}}) {
        SCOPED_TRACE(c.set);
        // The setter takes a non-const pointer, hence the cast; the test needs the array unchanged
        // for the comparison below.
        object_attr_setdouble_array(box, gensym(c.set), 4, const_cast<double *>(c.rgba));
        double got[4] = {};
        object_attr_getdouble_array(box, gensym(c.read), 4, got);
        for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(c.rgba[i], got[i]);
    }
    // Only "color" is written: the second name is never saved.
    Dict d = saved(box);
    EXPECT_FALSE(dictionary_hasentry(d.get(), gensym("bordercolor")));
    EXPECT_TRUE(dictionary_hasentry(d.get(), gensym("color")));
}

// A file without the modern mark draws its object boxes in the older colours, and a box that
// came with them writes them back; a modern file keeps the class's own: light text on a dark
// body, whether or not the box's field was made before the text colour was asked.
TEST_F(ObjectBox, OlderFilesGetTheOlderColours)
{
    struct Case {
        const char *name;
        const char *version;  // the file's "appversion" entry, or none
        const char *box_keys;
        double bgcolor0;      // red of the box's background
        bool writes_bgcolor;
        double text0;         // red of the text's colour
    };
    // About 0.92, the red part of the class's own light text colour.
    const double light = 235.0 / 255.0;
    // A missing mark and a mark of 0 count the same. The older colours fill in only what the box
    // does not state: a background of 0.5 stays 0.5, while the text beside it still turns black. A
    // text colour given by the box does not stop the older background, which is written back as
    // 1.0.
    const Case cases[] = {
        {"modern file", R"("appversion":{"modernui":1},)", "", 0.2, false, light},
        {"modern box with a text colour", R"("appversion":{"modernui":1},)",
         R"("textcolor":[0.5,0,0,1],)", 0.2, false, 0.5},
        {"file without the mark", "", "", 1.0, true, 0.0},
        {"file marked not modern", R"("appversion":{"modernui":0},)", "", 1.0, true, 0.0},
        {"old box with a text colour", "", R"("textcolor":[1,0,0,1],)", 1.0, true, 1.0},
        {"box colour of its own", "", R"("bgcolor":[0.5,0.5,0.5,1],)", 0.5, true, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The version and box parts each bring their own trailing comma, so an empty string in
        // either place still gives valid JSON.
        const std::string text = std::string(R"({"patcher":{)") + c.version +
                                 R"("rect":[0,0,200,200],"boxes":[{"box":{"id":"obj-1",)" +
                                 c.box_keys +
                                 R"("zolclass":"newobj","text":"zptest c","patching_rect":[1,1,50,22]}}]}})";
        t_object *loaded = from_text(text);
        ASSERT_NE(nullptr, loaded);
        std::vector<t_object *> all = boxes_of(loaded);
        ASSERT_EQ(1u, all.size());
        double bg[4] = {};
        object_attr_getdouble_array(all[0], gensym("bgcolor"), 4, bg);
        EXPECT_DOUBLE_EQ(c.bgcolor0, bg[0]);
        double ink[4] = {};
        object_attr_getdouble_array(all[0], gensym("textcolor"), 4, ink);
        EXPECT_DOUBLE_EQ(c.text0, ink[0]);
        EXPECT_DOUBLE_EQ(1.0, ink[3]);
        Dict d = saved(all[0]);
        // The class's own background is not written for a modern box. One from an older file must
        // write its colour, or it would turn dark once the file is saved with the modern mark.
        EXPECT_EQ(c.writes_bgcolor, dictionary_hasentry(d.get(), gensym("bgcolor")) != 0);
    }
}

TEST_F(ObjectBox, TextMarginsFollowTallnewobj)
{
    struct Case {
        t_atom_long tall;
        double top;
    };
    // The switch belongs to the patcher and is set before the box is made, so each round looks at
    // a new box. Margins 1 and 3 grow from 4 to 6, while 0 and 2 stay at 4.
    for (const Case &c : {Case{0, 4.0}, Case{1, 6.0}}) {
        SCOPED_TRACE(c.tall);
        object_attr_setlong(p, gensym("tallnewobj"), c.tall);
        t_object *box = make_box(p, "zptest m");
        // Filled with zeros, so a failed read shows up as a wrong margin rather than as leftover
        // memory.
        double margins[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(jbox_get_textfield(box), gensym("textmargins"), 4, margins);
        EXPECT_EQ(4.0, margins[0]);
        EXPECT_EQ(c.top, margins[1]);
        EXPECT_EQ(4.0, margins[2]);
        EXPECT_EQ(c.top, margins[3]);
    }
}

// A new object box's field is edited once the patcher is unlocked and sizes itself to the text;
// clicking does not start an edit and a return ends it.
TEST_F(ObjectBox, FieldSwitchesOfANewBox)
{
    t_object *box = make_box(p, "zptest s");
    t_object *field = jbox_get_textfield(box);
    ASSERT_NE(nullptr, field);
    struct Case {
        const char *name;
        t_atom_long want;
    };
    // These four are read from the text field and not from the box, which hands them to its field
    // when it makes it.
    const Case cases[] = {
        {"editwhenunlocked", 1}, {"autofixwidth", 1}, {"editonclick", 0}, {"wantsreturn", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, object_attr_getlong(field, gensym(c.name)));
    }
}

TEST_F(ObjectBox, SaveMessagesTakeThePatchersArguments)
{
    // The box gets its "$1" from here: the patcher's first argument.
    t_atom args[1];
    atom_setsym(&args[0], gensym("fromargs"));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 1, args));
    Dict d(dictionary_new());
    dictionary_appendsym(d.get(), gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d.get(), gensym("text"), "zptest ignored");
    // The saved message reads "#N zptest $1 ;": the maker, the class to make, its argument and the
    // semicolon that ends the message.
    t_atom save[4];
    atom_setsym(&save[0], gensym("#N"));
    atom_setsym(&save[1], gensym("zptest"));
    atom_setsym(&save[2], gensym("$1"));
    save[3].a_type = atomtype_semi;
    dictionary_appendatoms(d.get(), gensym("save"), 4, save);
    t_object *box = newobject_fromdictionary(p, d.get());
    ASSERT_NE(nullptr, box);
    // The name comes from the message with "$1" filled in. Had the object been made from "text",
    // its name would be "ignored".
    EXPECT_EQ("fromargs", name_of(object_of(box)));
}

// A box typed with "#N" items in a patcher opened with arguments saves the text as typed while
// the patcher saves frozen text, so the next load takes its own arguments; with that off it
// saves the text the arguments made.
TEST_F(ObjectBox, TextTypedWithArgumentsIsSavedAsTyped)
{
    // Two symbols and a number. The last one is 0, so an argument of zero must come out as "0" and
    // not be mistaken for a missing one.
    t_atom args[3];
    atom_setsym(&args[0], gensym("five"));
    atom_setsym(&args[1], gensym("x"));
    atom_setlong(&args[2], 0);
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 3, args));
    struct Case {
        t_atom_long save_frozen_text;
        const char *written;
    };
    const Case cases[] = {{1, "zptest #1 #2 #3"}, {0, "zptest five x 0"}};
    // Made once, before the loop. The switch is looked at when the box is saved, so the same box
    // can write either text.
    t_object *box = make_box(p, "zptest #1 #2 #3");
    ASSERT_NE(nullptr, box);
    // The object itself has the argument in both cases; what varies is the text that is written.
    EXPECT_EQ("five", name_of(object_of(box)));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        object_attr_setlong(p, gensym("save_frozen_text"), c.save_frozen_text);
        EXPECT_EQ(c.written, text_of(saved(box).get()));
    }
    object_attr_setlong(p, gensym("save_frozen_text"), 1);
}

// Every entry of a saved box as "key=values", the id left out.
std::vector<std::string> entries_of(t_dictionary *d)
{
    std::vector<std::string> out;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    for (int32_t i = 0; i < count; ++i) {
        // Two boxes in one patcher have different ids, so leaving the id in would make equal boxes
        // look unequal.
        if (keys[i] == gensym("id")) continue;
        int32_t n = 0;
        t_atom *atoms = nullptr;
        // The atoms still belong to the dictionary and are not freed here, unlike the list of
        // keys, which is handed back after the loop.
        dictionary_getatoms(d, keys[i], &n, &atoms);
        out.push_back(std::string(keys[i]->s_name) + "=" +
                      typed_text(std::vector<t_atom>(atoms, atoms + n)));
    }
    if (keys) dictionary_freekeys(d, count, keys);
    return out;
}

std::string value_of(t_object *box, const char *name)
{
    // A count of 0 and a null pointer ask the getter to allocate the atoms. The caller owns them
    // then and frees them once the text is made.
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(box, gensym(name), &ac, &av);
    std::string text = typed_text(std::vector<t_atom>(av, av + ac));
    sysmem_freeptr(av);
    return text;
}

// A box dictionary without the class's defaults makes the box one holding them makes: the same
// attribute values and saved entry. While a document is restored its box dictionary is left as
// it was given, unless the patcher's arguments go into its entries; any other caller's
// dictionary holds the defaults afterwards.
TEST_F(ObjectBox, DefaultsReadFromTheClassMakeTheSameBox)
{
    const char *const attributes[] = {"bgcolor", "presentation_rect", "patching_rect", "hidden",
                                      "background", "ignoreclick", "presentation"};
    // Stands for the document being restored. It has to carry the modern mark: without it the
    // restored box would be taken for one from an older file and get the older colours, not the
    // 0.2 expected below.
    Dict document(dictionary_new());
    Dict version(dictionary_new());
    dictionary_appendlong(version.get(), gensym("modernui"), 1);
    // The document takes over what is appended to it. It gets a copy, because version is freed by
    // its own Dict.
    dictionary_appenddictionary(document.get(), gensym("appversion"),
                                reinterpret_cast<t_object *>(dictionary_clone(version.get())));
    t_symbol *restoring = gensym("#PD");
    t_object *was_restoring = restoring->s_thing;
    struct Case { const char *name; bool restore; bool arguments; bool left_as_given; };
    // The last case gives p arguments that stay with it from then on, so it has to come after the
    // two that need a patcher without any.
    const Case cases[] = {
        {"restored", true, false, true},
        {"made by a caller", false, false, false},
        {"restored, patcher with arguments", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool arguments = c.arguments;
        if (arguments) {
            t_atom args[1];
            atom_setsym(&args[0], gensym("given"));
            ASSERT_EQ(ZOL_ERR_NONE, jpatcher_setarguments(p, 1, args));
        }
        Dict bare(dictionary_new());
        dictionary_appendsym(bare.get(), gensym("zolclass"), gensym("newobj"));
        dictionary_appendstring(bare.get(), gensym("text"), "zptest d");
        put_numbers(bare.get(), "patching_rect", {10.0, 20.0, 60.0, 22.0});
        // Counted before the box is made, since making it may add entries to this very dictionary.
        const int32_t given = dictionary_getentrycount(bare.get());
        // Copied while bare is still bare, then filled with the class's defaults.
        Dict full(dictionary_clone(bare.get()));
        ASSERT_EQ(ZOL_ERR_NONE, object_dictionary_addprototypedefaults(full.get(),
                                                                       newobj_getclass()));
        const int32_t with_defaults = dictionary_getentrycount(full.get());
        // If the defaults added nothing, the count at the end of the loop could not tell a
        // dictionary that was filled from one left as given.
        ASSERT_LT(given, with_defaults);
        if (c.restore) restoring->s_thing = reinterpret_cast<t_object *>(document.get());
        t_object *from_bare = newobject_fromdictionary(p, bare.get());
        // Put back at once, so the full dictionary is always used outside a restore and serves as
        // the yardstick in all three cases.
        restoring->s_thing = was_restoring;
        t_object *from_full = newobject_fromdictionary(p, full.get());
        ASSERT_NE(nullptr, from_bare);
        ASSERT_NE(nullptr, from_full);
        for (const char *name : attributes) {
            SCOPED_TRACE(name);
            EXPECT_EQ(value_of(from_full, name), value_of(from_bare, name));
        }
        EXPECT_EQ("f:0.2 f:0.2 f:0.2 f:1", value_of(from_bare, "bgcolor"));
        EXPECT_EQ(entries_of(saved(from_full).get()), entries_of(saved(from_bare).get()));
        // In the restored case the count stays at what was given. Arguments have to be put into
        // the entries, so there the dictionary is filled as in the call outside a restore.
        EXPECT_EQ(c.left_as_given ? given : with_defaults, dictionary_getentrycount(bare.get()));
    }
}

TEST_F(ObjectBox, MakerEntries)
{
    auto *newest = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    t_object *maker = gensym("#N")->s_thing;
    ASSERT_NE(nullptr, maker);
    ConsoleCapture console;
    t_atom a;
    atom_setsym(&a, gensym("x"));
    // A name the maker can't find leaves the result slot null, so a caller can tell failure from
    // the object of an earlier message.
    object_method_typed(maker, gensym("zol_no_class_by_this_name"), 1, &a, nullptr);
    EXPECT_EQ(nullptr, *newest);

    object_method_typed(maker, gensym("zptest"), 1, &a, nullptr);
    ASSERT_NE(nullptr, *newest);
    EXPECT_EQ(gensym("zptest"), object_classname(*newest));
    // The slot still holds the freed object's address here. The next message must set it anew,
    // which the check for null after "comlet" relies on.
    object_free(*newest);

    t_atom comment[2];
    atom_setsym(&comment[0], gensym("left"));
    atom_setlong(&comment[1], 7);
    // This entry makes no object. It keeps its arguments, "left" and 7, until they are asked for.
    object_method_typed(maker, gensym("comlet"), 2, comment, nullptr);
    EXPECT_EQ(nullptr, *newest);
    // Taking hands the buffer over: the caller frees it, and a second call finds nothing and
    // answers null.
    t_atombuf *kept = objectmaker_takecomlet();
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(2, atombuf_count(kept));
    EXPECT_EQ(gensym("left"), atom_getsym(atombuf_atoms(kept)));
    atombuf_free(kept);
    EXPECT_EQ(nullptr, objectmaker_takecomlet());
}

// The older names the maker serves itself, each by its class's own constructor.
TEST_F(ObjectBox, MakerFixedEntries)
{
    auto *newest = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    t_object *maker = gensym("#N")->s_thing;
    ASSERT_NE(nullptr, maker);
    struct Case {
        const char *entry, *made;
    };
    // An entry may differ from the name of the class it makes: "sel" makes a "select" and "f" a
    // "float".
    const Case cases[] = {
        {"unpack", "unpack"}, {"seq", "seq"}, {"sel", "select"}, {"f", "float"},
        {"stripnote", "stripnote"}, {"vpreset", "vpreset"},  // from the preset box's module
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // The maker's class has to have a message of that very name, so an object found merely by
        // the general search for classes would not be enough.
        EXPECT_NE(nullptr, class_findmess(object_class(maker), gensym(c.entry)));
        ConsoleCapture console;
        object_method_typed(maker, gensym(c.entry), 0, nullptr, nullptr);
        if (!c.made) {
            EXPECT_EQ(nullptr, *newest);
            EXPECT_EQ(0u, console.lines().size());
            continue;
        }
        ASSERT_NE(nullptr, *newest);
        EXPECT_EQ(gensym(c.made), object_classname(*newest));
        object_free(*newest);
        *newest = nullptr;
    }
}

}  // namespace

namespace {

using namespace box_fixture;

void *table_stand_in_new(t_symbol *, int32_t, t_atom *) noexcept
{
    // Looks the class up by name, as it is registered before any object of it is made.
    return object_alloc(class_findbyname(gensym("box"), gensym("table")));
}

// Needs neither the "zretype" classes nor their log, so it sets up just the common box classes and
// a patcher.
class Placeholders : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
    }
    t_object *p = nullptr;
};

TEST_F(Placeholders, VtableMakesWhatTableMakes)
{
    // The class may be there from another test of the same process, and then that one is used. The
    // test compares the two selectors, so it does not matter which "table" it is.
    if (!class_getifloaded(gensym("box"), gensym("table"))) {
        t_class *c = class_new("table", as_method(table_stand_in_new), nullptr,
                               sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
    }
    auto *newest = reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
    t_object *maker = gensym("#N")->s_thing;
    t_symbol *made[2] = {nullptr, nullptr};
    const char *selectors[2] = {"table", "vtable"};
    for (int i = 0; i < 2; ++i) {
        object_method_typed(maker, gensym(selectors[i]), 0, nullptr, nullptr);
        ASSERT_NE(nullptr, *newest);
        // The class name is a symbol and is kept past the object, which is freed right after.
        // Equal symbols are equal pointers, so the last line compares them directly.
        made[i] = object_classname(*newest);
        object_free(*newest);
        *newest = nullptr;
    }
    EXPECT_EQ(made[0], made[1]);
}

TEST_F(Placeholders, MissingUserInterfaceClassIsSavedAsRead)
{
    const char *json = R"({"zolclass":"zol_missing_ui","mykey":[1,2],"arguments":[3]})";
    t_dictionary *d = dictionary_fromjsontext(json);
    ASSERT_NE(nullptr, d);
    // The patcher is entered as a reference, since d is freed below while p must live on.
    dictionary_appendobject_flags(d, gensym("#P"), p, ZOL_DICTIONARY_FLAG_REF);
    ConsoleCapture console;
    t_object *box = newobject_fromdictionary(p, d);
    // Freed before the box is looked at, so the entries the box writes later must come from what
    // it kept itself.
    object_free(d);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(gensym("juibogus"), object_classname(box));
    EXPECT_EQ(1, reinterpret_cast<t_jbox *>(box)->b_placeholder);
    EXPECT_EQ(gensym("zol_missing_ui"), object_attr_getsym(box, gensym("realclass")));
    // The user learns of the missing class once, by the name in the file and not by that of the
    // box standing in for it.
    EXPECT_EQ(1u, console.count("zol_missing_ui: no such object"));
    Dict out(dictionary_new());
    object_method(box, gensym("appendtodictionary"), out.get());
    t_symbol *zolclass = nullptr;
    dictionary_getsym(out.get(), gensym("zolclass"), &zolclass);
    // The name written is the one that was read. The file therefore loads properly again where the
    // class is present.
    EXPECT_EQ(gensym("zol_missing_ui"), zolclass);
    int32_t n = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(out.get(), gensym("mykey"), &n, &atoms));
    ASSERT_EQ(2, n);
    EXPECT_EQ(2, atom_getlong(&atoms[1]));
    for (const char *never : {"arguments", "#P", "realclass"}) {
        SCOPED_TRACE(never);
        EXPECT_FALSE(dictionary_hasentry(out.get(), gensym(never)));
    }
}

}  // namespace

namespace {

using namespace box_fixture;

/* "zattrs": three saved attributes with defaults (their names sort as gamma, alpha, beta
   would not) and one that saves the attributes of its attributes. */
struct Attrs {
    t_object ob;
    // Declared, and added to the class, in an order that is not alphabetical, so a sorted
    // dictionary can't come about by chance.
    t_atom_long gamma, alpha, beta;
    t_atom_long shade;
    t_outlet *out;
};

void *attrs_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Attrs *>(object_alloc(class_findbyname(gensym("box"), gensym("zattrs"))));
    if (x) x->out = outlet_new(x, nullptr);
    return x;
}

t_class *attrs_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zattrs", as_method(attrs_new), nullptr, sizeof(Attrs), nullptr,
                                  ZOL_ARG_GIMME, 0);
        const struct {
            const char *name;
            size_t offset;
        } longs[] = {{"gamma", offsetof(Attrs, gamma)},
                     {"alpha", offsetof(Attrs, alpha)},
                     {"beta", offsetof(Attrs, beta)},
                     {"shade", offsetof(Attrs, shade)}};
        // All four get the same treatment: they are saved, and have a default of 0 that is
        // compared with the value when the box is saved.
        for (const auto &l : longs) {
            class_addattr(made, attr_offset_new(l.name, gensym("long"), 0, nullptr, nullptr,
                                                static_cast<int32_t>(l.offset)));
            class_attr_addattr_parse(made, l.name, "save", gensym("long"), 0, "1");
            class_attr_addattr_parse(made, l.name, "default", gensym("long"), 0, "0");
        }
        // Given to "shade" alone, so the other three show what happens without it.
        class_attr_addattr_parse(made, "shade", "attr_attr_save", gensym("long"), 0, "1");
        // Registered last, when all the attributes are in place.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Registers "zattrs" before making the patcher. Its tests set attributes on the object inside the
// box and then look at what the box writes for it.
class ObjectSave : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        attrs_class();
        p = patcher();
    }
    Dict saved(t_object *box) { return saved_entry(box); }
    std::vector<std::string> keys(t_dictionary *d)
    {
        std::vector<std::string> out;
        t_symbol **names = nullptr;
        int32_t count = 0;
        // A null dictionary answers an empty list, so a test can pass the result of inner()
        // straight in and see a readable difference instead of a crash.
        if (!d || dictionary_getkeys_ordered(d, &count, &names) != ZOL_ERR_NONE) return out;
        for (int32_t i = 0; i < count; ++i) out.push_back(names[i]->s_name);
        dictionary_freekeys(d, count, names);
        return out;
    }
    t_object *p = nullptr;
};

TEST_F(ObjectSave, AttributeDictionariesAreSortedWithoutDefaultsAndAbsentWhenEmpty)
{
    t_object *box = make_box(p, "zattrs");
    t_object *object = jbox_get_object(box);
    // Every attribute still has its default of 0, so each dictionary would be empty and none may
    // be written.
    Dict fresh = saved(box);
    for (const char *key :
         {"saved_object_attributes", "frozen_object_attributes", "saved_attribute_attributes"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(dictionary_hasentry(fresh.get(), gensym(key)));
    }
    object_attr_setlong(object, gensym("gamma"), 3);
    object_attr_setlong(object, gensym("alpha"), 1);
    object_attr_setlong(object, gensym("beta"), 0);  // its default: left out
    Dict d = saved(box);
    t_dictionary *attrs = inner(d.get(), "saved_object_attributes");
    // "gamma" was set first but comes second, and "beta" is missing because it was set to its
    // default.
    EXPECT_EQ((std::vector<std::string>{"alpha", "gamma"}), keys(attrs));
    EXPECT_FALSE(dictionary_hasentry(d.get(), gensym("frozen_object_attributes")));
}

TEST_F(ObjectSave, ReloadRestoresSavedAndFrozenAttributes)
{
    t_object *box = make_box(p, "zattrs");
    t_object *object = jbox_get_object(box);
    object_attr_setlong(object, gensym("alpha"), 7);
    object_attr_setlong(object, gensym("gamma"), 9);
    // Freezing moves "gamma" into a dictionary of its own, while "alpha" stays among the saved
    // ones.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_freeze(object, gensym("gamma"), 1));
    Dict d = saved(box);
    EXPECT_EQ((std::vector<std::string>{"gamma"}), keys(inner(d.get(), "frozen_object_attributes")));

    t_object *again = newobject_fromdictionary(p, d.get());
    ASSERT_NE(nullptr, again);
    t_object *reloaded = jbox_get_object(again);
    // The original box is still in the patcher; this makes sure the values below are read from the
    // new object.
    ASSERT_NE(object, reloaded);
    EXPECT_EQ(7, object_attr_getlong(reloaded, gensym("alpha")));
    EXPECT_EQ(9, object_attr_getlong(reloaded, gensym("gamma")));
    // Being frozen has to survive too, or the next save would write "gamma" among the ordinary
    // saved attributes.
    EXPECT_NE(0, object_attr_attr_getlong(reloaded, gensym("gamma"), gensym("frozen")));
}

}  // namespace

namespace {

TEST(ObjectBoxLegacy, OlderRecordsBecomeBoxDictionaries)
{
    struct Case {
        const char *kind;
        std::vector<const char *> words;
        const char *text;  // null: no "text"
        t_atom_long donewobj;
    };
    const Case cases[] = {
        // Separators render as such: as escaped symbols they would read "print \\, $1 \\; x".
        {"newex", {"print", ",", "$1", ";", "x"}, "print, $1;\r\nx", 0},
        {"newobj", {}, nullptr, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // An older record begins with four numbers: x, y, the width and a packed font. The words
        // of the text follow them.
        std::vector<t_atom> atoms(4);
        atom_setlong(&atoms[0], 10);
        atom_setlong(&atoms[1], 20);
        atom_setlong(&atoms[2], 100);
        // The font's number is in the upper half and its size in the lower 16 bits: (3 << 16) | 12
        // is 196620, which is read back as font 3 at 12 points.
        atom_setlong(&atoms[3], (3 << 16) | 12);
        for (const char *w : c.words) {
            t_atom a;
            atom_setsym(&a, gensym(w));
            atoms.push_back(a);
        }
        Dict d(dictionary_new());
        EXPECT_EQ(ZOL_ERR_NONE, newobj_convertlegacy(d.get(), gensym(c.kind),
                                                     static_cast<int32_t>(atoms.size()),
                                                     atoms.data()));
        int32_t n = 0;
        t_atom *rect = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("patching_rect"), &n, &rect));
        ASSERT_EQ(4, n);
        EXPECT_EQ(100.0, atom_getfloat(&rect[2]));
        // The record has no height, so the rectangle's last number is 0.
        EXPECT_EQ(0.0, atom_getfloat(&rect[3]));
        double size = 0;
        dictionary_getfloat(d.get(), gensym("fontsize"), &size);
        EXPECT_EQ(12.0, size);
        t_symbol *font = nullptr;
        dictionary_getsym(d.get(), gensym("fontname"), &font);
        EXPECT_EQ(fontinfo_getname(3), font);
        // Starts at 0, so a "newex" record passes whether it writes a 0 or no entry at all.
        t_atom_long donewobj = 0;
        dictionary_getlong(d.get(), gensym("donewobj"), &donewobj);
        EXPECT_EQ(c.donewobj, donewobj);
        // Stays null if there is no "text" entry, which is what the record without words must
        // give.
        const char *text = nullptr;
        dictionary_getstring(d.get(), gensym("text"), &text);
        if (c.text) EXPECT_STREQ(c.text, text);
        else EXPECT_EQ(nullptr, text);
    }
}

}  // namespace

}  // namespace newobj_test
}  // namespace
