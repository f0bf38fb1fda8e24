// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel object: the recent list (replacing while the targets stay, appending after
   they change, the oldest pushed out, the installed-only copy), the objects it follows and
   when it reloads their targets, the common font it shows, applying a font directly to
   targets outside a patcher and the notices that follow, the commands classes gain, and the
   lists kept on disk. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "graphics/fonts/fontpanel_internal.h"
#include "graphics/fonts/fontpanel_state.h"
#include "graphics/fonts/jucefontpanel.h"
#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace fontpanel_test {

// Gives the panel something to restyle: target_class publishes these fields by offset as
// attributes, so a test reads a field directly to see what the panel wrote through the attribute
// of that name.
struct Target {
    t_object ob;
    t_symbol *fontname;
    double fontsize;
    char fontface;
    // Published under another name, "fontpanel_isfixedwidth", which is what the panel reads to
    // decide on the fixed-width mark.
    t_atom_long fixed;
    int32_t infochanged;
    double textcolor[4];
};

// Counts the notices rather than setting a flag, so a test can tell one notice from two, and from
// none.
void *target_infochanged(Target *x) noexcept
{
    ++x->infochanged;
    return nullptr;
}

t_class *target_class()
{
    // The class is made on the first call and kept for the whole process, so every test allocates
    // targets of the same class.
    static t_class *c = test_class_new("tst_fontpanel_target", sizeof(Target), [](t_class *k) {
        class_addattr(k, attr_offset_new("fontname", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Target, fontname)));
        class_addattr(k, attr_offset_new("fontsize", gensym("float64"), 0, nullptr, nullptr,
                                         offsetof(Target, fontsize)));
        // The storage is one byte. Of a face given as 0x102 just 2 can remain, which the tests of
        // wide faces rely on.
        class_addattr(k, attr_offset_new("fontface", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(Target, fontface)));
        class_addattr(k, attr_offset_new("fontpanel_isfixedwidth", gensym("atom_long"), 0,
                                         nullptr, nullptr, offsetof(Target, fixed)));
        class_addattr(k, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0, offsetof(Target, textcolor)));
        class_addmethod(k, as_method(target_infochanged), "fontinfochanged", 0);
    });
    return c;
}

// A window-like object whose "fonttarget" answers the targets it is given.
struct Followed {
    t_object ob;
    t_atom_long client;
    // Borrowed from the test, not copied, so a test can change the list after the panel has
    // started to follow the object and see whether the panel reads it again. The vectors are
    // locals, so the tests send "free" for the object before their vector goes out of scope.
    std::vector<t_object *> *targets;
};

// Builds a new atom array from the list as it stands at the moment of the call and hands it to the
// caller to free. No list, or an empty one, answers a count of 0 and a null array.
t_zol_err followed_fonttarget(Followed *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    const auto n = static_cast<int32_t>(x->targets ? x->targets->size() : 0);
    *ac = n;
    *av = n ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n)) : nullptr;
    for (int32_t i = 0; i < n; ++i) atom_setobj(*av + i, (*x->targets)[i]);
    return ZOL_ERR_NONE;
}

t_class *followed_class()
{
    static t_class *c = test_class_new("tst_fontpanel_followed", sizeof(Followed), [](t_class *k) {
        // A getter without a setter: the targets are computed on each read, and the panel can't
        // write them through this attribute.
        class_addattr(k, attribute_new("fonttarget", gensym("object"), 0,
                                       as_method(followed_fonttarget), nullptr));
        // This attribute decides whether the panel agrees to follow the object: 0 is refused and 1
        // accepted.
        class_addattr(k, attr_offset_new("fontpanel_isclientwindow", gensym("atom_long"), 0,
                                         nullptr, nullptr, offsetof(Followed, client)));
    });
    return c;
}

// A class that gains the panel's attributes and commands.
t_class *client_class()
{
    // The instance is a bare t_object with no fields of its own, so whatever
    // fontpanel_class_addattributes adds has to work without storage in the object.
    static t_class *c = test_class_new("tst_fontpanel_client", sizeof(t_object),
                                       [](t_class *k) { fontpanel_class_addattributes(k); });
    return c;
}

// Every test works on the one shared panel, so state would leak from test to test. SetUp and
// TearDown therefore both bring it back to the same point: no targets, nothing followed, hidden,
// and an empty recent list. The favourites are not reset here; a test that uses them clears them
// itself.
class FontPanel : public testing::Test {
protected:
    void SetUp() override
    {
        jwind_initclass();  // the panel's window, shown by "show"
        panel = fontpanel_get();
        ASSERT_NE(nullptr, panel);
        set_targets({});
        // Poses as the followed object being freed, which makes the panel let go of it. The sender
        // is null when nothing is followed.
        object_method(panel, gensym("notify"), gensym(""), gensym("free"),
                      fontpanel_followed(panel), nullptr);
        fontpanel_clearrecent();
        object_method(panel, gensym("hide"));
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp has failed, and then there is no panel to
        // reset.
        if (panel) {
            set_targets({});
            object_method(panel, gensym("notify"), gensym(""), gensym("free"),
                          fontpanel_followed(panel), nullptr);
            object_method(panel, gensym("hide"));
            fontpanel_clearrecent();
        }
        // The objects are freed after the panel has dropped its targets and the object it follows.
        // In the other order the calls above would reach freed memory.
        for (t_object *o : made) object_free(o);
        jucefontpanel_quit();  // its window goes before this test's toolkit
    }
    // Makes a target that stays valid until TearDown, since the fixture owns it through made. The
    // notice count and the fixed-width field are not set here, so the tests count on object_alloc
    // handing out zeroed memory.
    Target *target(const char *font, double size, char face = 0)
    {
        auto *t = static_cast<Target *>(object_alloc(target_class()));
        t->fontname = gensym(font);
        t->fontsize = size;
        t->fontface = face;
        made.push_back(&t->ob);
        return t;
    }
    // Keeps the pointer to the caller's vector, so later changes to that vector show in what the
    // object answers. A null pointer counts as an empty list.
    Followed *followed(t_atom_long client, std::vector<t_object *> *targets)
    {
        auto *f = static_cast<Followed *>(object_alloc(followed_class()));
        f->client = client;
        f->targets = targets;
        made.push_back(&f->ob);
        return f;
    }
    // Sends "set" with the objects packed as atoms and, optionally, an object to follow. The atoms
    // last just for the call, so the panel has to take what it needs out of them. An empty list is
    // sent as a count of 0 with a null array.
    void set_targets(std::vector<t_object *> objects, t_object *follow = nullptr)
    {
        std::vector<t_atom> atoms(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) atom_setobj(&atoms[i], objects[i]);
        object_method(panel, gensym("set"), static_cast<t_atom_long>(atoms.size()),
                      atoms.empty() ? nullptr : atoms.data(), follow);
    }
    // Reads the names oldest first, the order in which they went in. Mind that
    // fontpanel_recentfont counts the other way, with 0 for the newest. The argument 0 asks for
    // the list itself and not the installed-only copy.
    std::vector<std::string> recent()
    {
        std::vector<std::string> names;
        t_dictionary *d = fontpanel_getrecentfonts(0);
        int32_t count = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys_ordered(d, &count, &keys);
        for (int32_t i = 0; i < count; ++i) names.emplace_back(keys[i]->s_name);
        // The key array was allocated for this call and goes back through its own release
        // function; the names have been copied into strings by then.
        dictionary_freekeys(d, count, keys);
        return names;
    }
    // Calls the panel's notify method directly, so the sender need not have the panel attached to
    // it. For "attr_modified" the data is the attribute object, from which the panel learns what
    // changed.
    void notify(const char *message, t_object *sender, t_object *data = nullptr)
    {
        object_method(panel, gensym("notify"), gensym(""), gensym(message), sender, data);
    }

    t_fontpanel *panel = nullptr;
    std::vector<t_object *> made;
};

TEST_F(FontPanel, TryingFontsOnTheSameTargetsKeepsTheLastOnly)
{
    // "Old" needs a selection of its own. Had it been added with a as the target, "One" would have
    // replaced it instead of following it.
    Target *first = target("Lato", 12);
    Target *a = target("Lato", 12);
    set_targets({&first->ob});
    fontpanel_addrecentfont(gensym("Old"));
    set_targets({&a->ob});  // a new selection: the next one is appended, later ones replace it
    // On one selection "One" is appended, "Two" replaces it and "Three" replaces that, which
    // leaves "Old" and "Three".
    for (const char *f : {"One", "Two", "Three"}) fontpanel_addrecentfont(gensym(f));
    EXPECT_EQ((std::vector<std::string>{"Old", "Three"}), recent());
    Target *b = target("Lato", 12);
    set_targets({&b->ob});
    fontpanel_addrecentfont(gensym("Four"));
    EXPECT_EQ((std::vector<std::string>{"Old", "Three", "Four"}), recent());
    fontpanel_addrecentfont(gensym("Three"));  // listed already: nothing
    EXPECT_EQ((std::vector<std::string>{"Old", "Three", "Four"}), recent());
    // An empty name is ignored, so the count stays at 3.
    fontpanel_addrecentfont(gensym(""));
    EXPECT_EQ(3u, recent().size());
    // Index 0 is the newest entry and 2 the oldest of three; an index past the end answers null.
    EXPECT_EQ(gensym("Four"), fontpanel_recentfont(0));
    EXPECT_EQ(gensym("Old"), fontpanel_recentfont(2));
    EXPECT_EQ(nullptr, fontpanel_recentfont(3));
}

TEST_F(FontPanel, TheTwentyFirstPushesOutTheOldest)
{
    Target *a = target("Lato", 12);
    Target *b = target("Lato", 12);
    // Adds one name more than fits, tst_recent0 to tst_recent20. The first is pushed out, so the
    // list begins at tst_recent1. The expected last name also ties the test to a limit of 20.
    for (int i = 0; i < FONTPANEL_RECENT_MAX + 1; ++i) {
        // Alternating between two targets makes each selection differ from the one before. With a
        // single target each name would replace the last, and the list would never grow past one
        // entry.
        set_targets({i % 2 ? &a->ob : &b->ob});  // a new selection each time
        fontpanel_addrecentfont(gensym(("tst_recent" + std::to_string(i)).c_str()));
    }
    std::vector<std::string> got = recent();
    ASSERT_EQ(size_t(FONTPANEL_RECENT_MAX), got.size());
    EXPECT_EQ("tst_recent1", got.front());
    EXPECT_EQ("tst_recent20", got.back());
}

TEST_F(FontPanel, TheInstalledCopyLeavesOutMissingFamilies)
{
    Target *a = target("Lato", 12);
    Target *b = target("Lato", 12);
    set_targets({&a->ob});
    fontpanel_addrecentfont(gensym("Liberation Sans"));
    // Changing the selection keeps both names in the list; otherwise the missing family would
    // replace the installed one.
    set_targets({&b->ob});
    fontpanel_addrecentfont(gensym("Zq No Such Family"));
    t_dictionary *copy = fontpanel_getrecentfonts(1);
    ASSERT_NE(nullptr, copy);
    // The filtered list has to be a dictionary of its own, since leaving names out of the shared
    // one would lose them for good.
    EXPECT_NE(copy, fontpanel_getrecentfonts(0));
    EXPECT_EQ(1, dictionary_hasentry(copy, gensym("Liberation Sans")));
    EXPECT_EQ(0, dictionary_hasentry(copy, gensym("Zq No Such Family")));
    // Asking for the copy has not touched the list itself: the family that is not installed is
    // still there.
    EXPECT_EQ((std::vector<std::string>{"Liberation Sans", "Zq No Such Family"}), recent());
}

TEST_F(FontPanel, FavouritesAreListedOnce)
{
    t_dictionary *fav = fontpanel_getfavoritefonts();
    ASSERT_NE(nullptr, fav);
    // The favourites outlive a test and the fixture does not reset them, so they are cleared
    // before the count and again at the end.
    dictionary_clear(fav);
    fontpanel_addfavoritefont(gensym("Lato"));
    fontpanel_addfavoritefont(gensym("Lato"));
    fontpanel_addfavoritefont(gensym(""));
    fontpanel_addfavoritefont(gensym("Courier"));
    // Four calls leave two entries, because the second "Lato" and the empty name add nothing.
    EXPECT_EQ(2, dictionary_getentrycount(fav));
    dictionary_clear(fav);
}

TEST_F(FontPanel, FollowsOnlyViewsAndClientWindows)
{
    std::vector<t_object *> targets;
    Target *a = target("Lato", 12);
    targets.push_back(&a->ob);
    struct Case {
        const char *name;
        t_atom_long client;
        bool followed;
    };
    for (const Case &c :
         {Case{"not a client window", 0, false}, Case{"a client window", 1, true}}) {
        SCOPED_TRACE(c.name);
        Followed *f = followed(c.client, &targets);
        set_targets({}, &f->ob);
        // The refused object leaves the panel following nothing, and not some earlier object,
        // because the fixture and the end of each pass let go of whatever was followed.
        EXPECT_EQ(c.followed ? &f->ob : nullptr, fontpanel_followed(panel));
        // Lets go of the object before the next pass, and before the local vector it points to is
        // gone. In the first case the sender is null.
        notify("free", fontpanel_followed(panel));
    }
}

TEST_F(FontPanel, ReloadsTheFollowedTargetsButNotWhileDragging)
{
    std::vector<t_object *> targets;
    Target *a = target("Lato", 12);
    Target *b = target("Lato", 12);
    targets.push_back(&a->ob);
    Followed *f = followed(1, &targets);
    set_targets({&a->ob}, &f->ob);
    ASSERT_EQ(&f->ob, fontpanel_followed(panel));
    // Adds a second target without telling the panel. From here the count shows whether the panel
    // has read the list again: 1 means it has not, 2 that it has.
    targets.push_back(&b->ob);
    struct Case {
        const char *name;
        const char *attribute;
        int32_t want;
    };
    // The order matters: the attribute that must not cause a reload comes first, while the count
    // is still 1. After a reload the count would be 2 whatever the other attribute did.
    for (const Case &c : {Case{"another attribute", "patching_rect", 1},
                          Case{"selected boxes", "selectedboxes", 2}}) {
        SCOPED_TRACE(c.name);
        // A loose attribute object that belongs to no class is enough, as it is the attribute's
        // name that tells the two cases apart. The test owns it and frees it.
        t_object *attr = attribute_new(c.attribute, gensym("long"), 0, nullptr, nullptr);
        notify("attr_modified", &f->ob, attr);
        EXPECT_EQ(c.want, fontpanel_targetcount(panel));
        object_free(attr);
    }
    // Now the list holds one target while the panel still has two, so a reload would show as a
    // drop to 1.
    targets.pop_back();
    notify("startdrag", &f->ob);
    t_object *attr = attribute_new("fonttarget", gensym("object"), 0, nullptr, nullptr);
    notify("attr_modified", &f->ob, attr);
    EXPECT_EQ(2, fontpanel_targetcount(panel));  // ignored while dragging
    // The end of the drag reloads by itself: no further "attr_modified" is sent, yet the count
    // falls to 1.
    notify("enddrag", &f->ob);
    EXPECT_EQ(1, fontpanel_targetcount(panel));
    object_free(attr);
    // The followed object's end takes the targets with it, so the panel keeps no pointers that
    // came from an object that is gone.
    notify("free", &f->ob);
    EXPECT_EQ(nullptr, fontpanel_followed(panel));
    EXPECT_EQ(0, fontpanel_targetcount(panel));
}

TEST_F(FontPanel, NonObjectAtomsAreNullTargets)
{
    t_atom atoms[2];
    Target *a = target("Lato", 12);
    // A number where an object belongs. It keeps its place as a null target instead of being
    // skipped, so the second atom stays at index 1. Code that walks the targets must therefore
    // expect nulls.
    atom_setlong(&atoms[0], 5);
    atom_setobj(&atoms[1], &a->ob);
    // Sent directly because set_targets packs nothing but object atoms.
    object_method(panel, gensym("set"), t_atom_long(2), atoms, nullptr);
    EXPECT_EQ(2, fontpanel_targetcount(panel));
    EXPECT_EQ(nullptr, fontpanel_target(panel, 0));
    EXPECT_EQ(&a->ob, fontpanel_target(panel, 1));
}

TEST_F(FontPanel, ShowsTheTargetsCommonFont)
{
    struct Case {
        const char *name;
        const char *font2;
        double size2;
        char face2;
        const char *family;
        double size;
    };
    // The first target is always "Liberation Sans" at 12 with face 0; the rows vary the second.
    // Whatever the two don't share is shown as blank, or as 0 for the size, independently of the
    // rest: "Lato" at 12 blanks the family but keeps 12.
    const Case cases[] = {
        {"same font", "Liberation Sans", 12, 0, "Liberation Sans", 12},
        {"different families: blank family", "Lato", 12, 0, "", 12},
        {"same family, different sizes: size 0", "Liberation Sans", 14, 0, "Liberation Sans", 0},
        {"all different", "Lato", 14, 1, "", 0},
    };
    // The panel has to be visible first, since a hidden one is not updated, as the end of this
    // test checks.
    object_method(panel, gensym("show"));
    t_object *window = jucefontpanel_get();
    ASSERT_EQ(1, jucefontpanel_isvisible(window));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Target *a = target("Liberation Sans", 12);
        Target *b = target(c.font2, c.size2, c.face2);
        // Set on the first target alone, and the panel is still expected to show fixed width.
        a->fixed = 1;
        set_targets({&a->ob, &b->ob});
        t_jucefontpanel_shown shown = jucefontpanel_lastshown(window);
        EXPECT_EQ(gensym(c.family), shown.family);
        EXPECT_EQ(c.size, shown.size);
        // With face 0 on both targets the style reads "Regular". In the last row the faces are 0
        // and 1, so there is no common style and it is blank.
        EXPECT_EQ(c.face2 ? gensym("") : gensym("Regular"), shown.style);
        EXPECT_EQ(1, shown.fixedwidth);
    }
    object_method(panel, gensym("hide"));
    EXPECT_EQ(0, jucefontpanel_isvisible(window));
    // The count goes up with each update of the window, so an equal count afterwards proves that
    // nothing was sent, which comparing the font shown could not.
    const int32_t shown_before = jucefontpanel_lastshown(window).count;
    Target *c = target("Lato", 10);
    set_targets({&c->ob});
    EXPECT_EQ(shown_before, jucefontpanel_lastshown(window).count);  // hidden: not shown
}

TEST_F(FontPanel, HidingAPanelNeverShownMakesNoWindow)
{
    // Removes any window so that the test starts without one. The "hide" that follows must then
    // find nothing to hide and still not create it.
    jucefontpanel_quit();
    object_method(panel, gensym("hide"));
    // Asks for the window without creating one, so the question does not change its own answer.
    EXPECT_EQ(nullptr, jucefontpanel_ifmade());
    object_method(panel, gensym("show"));
    ASSERT_NE(nullptr, jucefontpanel_ifmade());
    EXPECT_EQ(1, jucefontpanel_isvisible(jucefontpanel_ifmade()));
    object_method(panel, gensym("hide"));
    EXPECT_EQ(0, jucefontpanel_isvisible(jucefontpanel_ifmade()));
}

TEST_F(FontPanel, TargetsOutsideAPatcherAreSetDirectly)
{
    Target *a = target("Lato", 12);
    Target *b = target("Courier", 12);
    set_targets({&a->ob, &b->ob});
    t_atom family;
    atom_setsym(&family, gensym("Liberation Sans"));
    // The result tells whether anything was applied: 1 with the two targets here, and 0 further
    // down once there are none.
    EXPECT_EQ(1, fontpanel_apply(panel, gensym("fontname"), 1, &family));
    EXPECT_EQ(gensym("Liberation Sans"), a->fontname);
    EXPECT_EQ(gensym("Liberation Sans"), b->fontname);
    set_targets({});
    EXPECT_EQ(0, fontpanel_apply(panel, gensym("fontname"), 1, &family));
}

// The application object's font attributes reach every target, which then hears
// "fontinfochanged".
struct App {
    t_object ob;
    t_symbol *fontpanelfontname;
    // The size, like the other fields, is written directly by the tests, which then send the
    // notice themselves.
    double fontpanelfontsize;
    // Wider than the one-byte face of a target, so a value such as 0x102 has to be narrowed on its
    // way there.
    t_atom_long fontpanelfontface;
    double fontpanelfontcolor[4];
    t_atom_long other;
};

t_class *app_class()
{
    static t_class *c = test_class_new("tst_fontpanel_app", sizeof(App), [](t_class *k) {
        class_addattr(k, attr_offset_new("fontpanelfontname", gensym("symbol"), 0, nullptr,
                                         nullptr, offsetof(App, fontpanelfontname)));
        class_addattr(k, attr_offset_new("fontpanelfontsize", gensym("float64"), 0, nullptr,
                                         nullptr, offsetof(App, fontpanelfontsize)));
        class_addattr(k, attr_offset_new("fontpanelfontface", gensym("atom_long"), 0, nullptr,
                                         nullptr, offsetof(App, fontpanelfontface)));
        class_addattr(k, attr_offset_array_new("fontpanelfontcolor", gensym("float64"), 4, 0,
                                               nullptr, nullptr, 0,
                                               offsetof(App, fontpanelfontcolor)));
        // A control: its name starts like the font attributes, but a change to it must not alter a
        // target or send a notice.
        class_addattr(k, attr_offset_new("fontpanelother", gensym("atom_long"), 0, nullptr,
                                         nullptr, offsetof(App, other)));
    });
    return c;
}

TEST_F(FontPanel, TheApplicationsFontChoiceReachesEveryTarget)
{
    auto *app = static_cast<App *>(object_alloc(app_class()));
    made.push_back(&app->ob);
    t_object *real_app = gensym("zol")->s_thing;
    // The panel finds the application through the symbol "zol", so the test object is put there
    // for the notices. The real one has to be back before TearDown frees this object, or the
    // symbol would point at freed memory.
    gensym("zol")->s_thing = &app->ob;
    Target *a = target("Lato", 12);
    Target *b = target("Courier", 9);
    set_targets({&a->ob, &b->ob});
    app->fontpanelfontname = gensym("Liberation Sans");
    app->fontpanelfontsize = 20;
    struct Case {
        const char *attribute;
    };
    for (const char *name : {"fontpanelfontname", "fontpanelfontsize"}) {
        // Takes the attribute from the object itself, so the panel can read the current value
        // through it as well as the name.
        t_object *attr = object_attr_get(&app->ob, gensym(name));
        notify("attr_modified", &app->ob, attr);
    }
    gensym("zol")->s_thing = real_app;
    EXPECT_EQ(gensym("Liberation Sans"), a->fontname);
    EXPECT_EQ(gensym("Liberation Sans"), b->fontname);
    EXPECT_EQ(20.0, a->fontsize);
    EXPECT_EQ(20.0, b->fontsize);
    // One notice per attribute change: the name and the size were sent in turn, so each target has
    // heard two.
    EXPECT_EQ(2, a->infochanged);
    EXPECT_EQ(2, b->infochanged);
}

TEST_F(FontPanel, ClassesGainTheTargetAttributesAndCommands)
{
    t_object *o = static_cast<t_object *>(object_alloc(client_class()));
    made.push_back(o);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // With no buffer passed in, the getter allocates the array, and the caller frees it below.
    ASSERT_EQ(0, object_attr_getvalueof(o, gensym("fonttarget"), &ac, &av));
    ASSERT_EQ(1, ac);
    // An object of such a class is its own single target, which is why "showfontpanel" further
    // down can both follow it and target it.
    EXPECT_EQ(o, atom_getobj(av));
    sysmem_freeptr(av);
    EXPECT_EQ(1, object_attr_getlong(o, gensym("fontpanel_isclientwindow")));
    // Methods answer through a pointer-sized result, so the number is read back by converting it
    // to an integer of that width.
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_method(o, gensym("showfontpanel"))));
    EXPECT_EQ(1, jucefontpanel_isvisible(jucefontpanel_get()));
    EXPECT_EQ(o, fontpanel_followed(panel));
    EXPECT_EQ(o, fontpanel_target(panel, 0));
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_method(o, gensym("hidefontpanel"))));
    EXPECT_EQ(0, jucefontpanel_isvisible(jucefontpanel_get()));
    // As commands: always enabled, and handled the same way.
    for (const char *command : {"showfontpanel", "hidefontpanel"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(1, object_commandenabled(o, gensym(command)));
        EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_handlecommand(o, gensym(command),
                                                                        nullptr, nullptr,
                                                                        nullptr)));
        // The first letter tells the two commands apart: "showfontpanel" must leave the window
        // visible and "hidefontpanel" must leave it hidden.
        EXPECT_EQ(command[0] == 's' ? 1 : 0, jucefontpanel_isvisible(jucefontpanel_get()));
    }
    // The panel still follows the object here and must let go of it before it is freed.
    notify("free", o);
}

TEST_F(FontPanel, TheListsAreWrittenAndReadBackByANewPanel)
{
    Target *a = target("Lato", 12);
    Target *b = target("Lato", 12);
    set_targets({&a->ob});
    fontpanel_addrecentfont(gensym("Lato"));
    // A second selection, so that "Courier" is added after "Lato" instead of replacing it; the
    // test needs two entries to check that their order survives.
    set_targets({&b->ob});
    fontpanel_addrecentfont(gensym("Courier"));
    t_dictionary *fav = fontpanel_getfavoritefonts();
    dictionary_clear(fav);
    fontpanel_addfavoritefont(gensym("Liberation Sans"));
    int16_t path = 0;
    // Asks for the preferences folder with the create flag set, so that there is a place to write
    // to before the lists are saved.
    ASSERT_EQ(0, preferences_path("", 1, &path));
    ASSERT_EQ(1, fontpanel_savefontlists());
    // Nothing is added to this second panel, so any name in its lists was read in while it was
    // being made.
    t_fontpanel *fresh = fontpanel_new(0, nullptr, nullptr);
    ASSERT_NE(nullptr, fresh);
    struct Case {
        const char *name;
        t_dictionary *list;
        std::vector<std::string> want;
    };
    const Case cases[] = {{"recent", fresh->recent, {"Lato", "Courier"}},
                          {"favourite", fresh->favorite, {"Liberation Sans"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        int32_t count = 0;
        t_symbol **keys = nullptr;
        // The ordered keys are compared, since the order is part of what has to survive: it
        // decides which recent font is the oldest.
        dictionary_getkeys_ordered(c.list, &count, &keys);
        for (int32_t i = 0; i < count; ++i) got.emplace_back(keys[i]->s_name);
        dictionary_freekeys(c.list, count, keys);
        EXPECT_EQ(c.want, got);
    }
    object_free(fresh);
    EXPECT_EQ(panel, fontpanel_ifmade());  // freeing another panel leaves the shared one
    // The lists are emptied before the save. Saving first would leave these names on disk for the
    // next panel to load.
    dictionary_clear(fav);
    fontpanel_clearrecent();
    fontpanel_savefontlists();  // leaves empty lists for whoever reads next
}

// A window of the application whose "getassoc" answers the view it shows, and an owner that
// claims the panel's targets as its own.
struct Window {
    t_object ob;
    t_object *assoc;
};

// Hands out the pointer without giving up ownership. It can be any object, which lets a test put
// something there that is not a font client.
void *window_getassoc(Window *x) noexcept
{
    return x->assoc;
}

t_class *window_class()
{
    static t_class *c = test_class_new("tst_fontpanel_window", sizeof(Window), [](t_class *k) {
        class_addmethod(k, as_method(window_getassoc), "getassoc", 0);
    });
    return c;
}

// A second application class that has the active window and none of the font attributes, so a
// notice sent from it concerns the window alone.
struct ActiveApp {
    t_object ob;
    t_object *activewindow;
};

t_class *active_app_class()
{
    static t_class *c =
        test_class_new("tst_fontpanel_activeapp", sizeof(ActiveApp), [](t_class *k) {
        class_addattr(k, attr_offset_new("activewindow", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(ActiveApp, activewindow)));
    });
    return c;
}

TEST_F(FontPanel, FollowsTheViewOfTheActiveWindow)
{
    std::vector<t_object *> targets;
    Target *a = target("Lato", 12);
    targets.push_back(&a->ob);
    Followed *view = followed(1, &targets);
    auto *window = static_cast<Window *>(object_alloc(window_class()));
    // The panel gets to the view in steps: the application's "activewindow" gives the window, the
    // window's "getassoc" the view, and the view's "fonttarget" the targets. A break at any step
    // would leave the panel following nothing.
    window->assoc = &view->ob;
    made.push_back(&window->ob);
    auto *app = static_cast<ActiveApp *>(object_alloc(active_app_class()));
    app->activewindow = &window->ob;
    made.push_back(&app->ob);
    t_object *real_app = gensym("zol")->s_thing;
    gensym("zol")->s_thing = &app->ob;
    notify("attr_modified", &app->ob, object_attr_get(&app->ob, gensym("activewindow")));
    // The real application is put back before the checks, and again in each pass below, so the
    // symbol holds the test object just while a notice is handled.
    gensym("zol")->s_thing = real_app;
    EXPECT_EQ(&view->ob, fontpanel_followed(panel));
    EXPECT_EQ(1, fontpanel_targetcount(panel));  // reloaded from the view
    EXPECT_EQ(&a->ob, fontpanel_target(panel, 0));
    // The font panel's own window in front keeps the view it follows; another window that
    // shows no client is followed by nothing.
    struct Case {
        const char *what;
        t_object *assoc;
        t_object *followed;
        int32_t targets;
    };
    // The order counts, because the first row needs the view to be followed already. In the second
    // row the window shows a plain target, which has no "fontpanel_isclientwindow". The panel then
    // follows nothing but keeps its one target, unlike after "free", which empties the targets
    // too.
    const Case cases[] = {{"the font panel's window", jucefontpanel_getshared(), &view->ob, 1},
                          {"a window of no client", &a->ob, nullptr, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window->assoc = c.assoc;
        gensym("zol")->s_thing = &app->ob;
        notify("attr_modified", &app->ob, object_attr_get(&app->ob, gensym("activewindow")));
        gensym("zol")->s_thing = real_app;
        EXPECT_EQ(c.followed, fontpanel_followed(panel));
        EXPECT_EQ(c.targets, fontpanel_targetcount(panel));
    }
    notify("free", &view->ob);
}

// A client whose "owner" attribute leads the panel to the object that may claim the current
// targets.
struct Inspected {
    t_object ob;
    t_object *owner;
    t_atom_long client;
};

struct Inspector {
    t_object ob;
    t_atom_long match;
};

// Ignores the targets it is given and answers the value the test has set, so the test decides
// whether the owner claims them.
t_atom_long inspector_matchinspectees(Inspector *x, t_atom_long, t_object **) noexcept
{
    return x->match;
}

t_class *inspector_class()
{
    static t_class *c =
        test_class_new("tst_fontpanel_inspector", sizeof(Inspector), [](t_class *k) {
        // Registered as an untyped method, since it takes a count and a raw array of object
        // pointers instead of atoms.
        class_addmethod(k, as_method(inspector_matchinspectees), "matchinspectees",
                        ZOL_ARG_CANT, 0);
    });
    return c;
}

t_class *inspected_class()
{
    static t_class *c =
        test_class_new("tst_fontpanel_inspected", sizeof(Inspected), [](t_class *k) {
        class_addattr(k, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(Inspected, owner)));
        class_addattr(k, attr_offset_new("fontpanel_isclientwindow", gensym("atom_long"), 0,
                                         nullptr, nullptr, offsetof(Inspected, client)));
    });
    return c;
}

TEST_F(FontPanel, AnOwnerMatchingTheTargetsKeepsThem)
{
    Target *a = target("Lato", 12);
    set_targets({&a->ob});
    // With a match of 1 the owner claims the panel's targets, so the new client is not followed.
    // With 0 it is an ordinary client and is followed.
    for (t_atom_long match : {1, 0}) {
        SCOPED_TRACE(match);
        auto *inspector = static_cast<Inspector *>(object_alloc(inspector_class()));
        inspector->match = match;
        made.push_back(&inspector->ob);
        auto *c = static_cast<Inspected *>(object_alloc(inspected_class()));
        // The owner must be in place before "set" is sent, as the panel asks it while handling
        // that message.
        c->owner = &inspector->ob;
        c->client = 1;
        made.push_back(&c->ob);
        object_method(panel, gensym("set"), t_atom_long(0), nullptr, &c->ob);
        // "set" follows first, then takes its own (empty) targets either way.
        EXPECT_EQ(match ? nullptr : &c->ob, fontpanel_followed(panel));
        notify("free", fontpanel_followed(panel));
        // The "set" above has emptied the targets, and the next pass needs one again for the owner
        // to be asked about.
        set_targets({&a->ob});
    }
}

TEST_F(FontPanel, SetFontAndGetFont)
{
    Target *a = target("Lato", 12);
    // Works on an object that is not among the panel's targets. The face 0x102 goes into a
    // one-byte attribute and reads back as 2.
    fontpanel_object_setfont(&a->ob, gensym("Courier"), 15.5, 0x102);
    t_symbol *family = nullptr;
    double size = 0;
    char face = 0;
    fontpanel_object_getfont(&a->ob, &family, &size, &face);
    EXPECT_EQ(gensym("Courier"), family);
    EXPECT_EQ(15.5, size);
    EXPECT_EQ(2, face);
    t_object *bare = static_cast<t_object *>(object_alloc(client_class()));
    made.push_back(bare);
    // Filled with values that are not the expected answers, to prove that an object without font
    // attributes gets its outputs cleared and not left alone.
    family = gensym("x");
    size = 3;
    face = 3;
    fontpanel_object_getfont(bare, &family, &size, &face);
    EXPECT_EQ(nullptr, family);
    EXPECT_EQ(0.0, size);
    EXPECT_EQ(0, face);
}

TEST_F(FontPanel, EachApplicationFontAttributeReachesItsTargetAttribute)
{
    auto *app = static_cast<App *>(object_alloc(app_class()));
    made.push_back(&app->ob);
    app->fontpanelfontname = gensym("Liberation Sans");
    app->fontpanelfontsize = 21;
    app->fontpanelfontface = 0x102;
    const double colour[4] = {0.25, 0.5, 0.75, 1};
    std::copy(colour, colour + 4, app->fontpanelfontcolor);
    app->other = 1;
    struct Case {
        const char *attribute;
        bool changes;
        // The check on the target's own field. The colour row captures the local array by
        // reference, so the rows must not outlive this test.
        std::function<bool(const Target &)> holds;
    };
    const std::vector<Case> cases = {
        {"fontpanelfontname", true,
         [](const Target &t) { return t.fontname == gensym("Liberation Sans"); }},
        {"fontpanelfontsize", true, [](const Target &t) { return t.fontsize == 21; }},
        {"fontpanelfontface", true, [](const Target &t) { return t.fontface == 2; }},
        {"fontpanelfontcolor", true,
         [&](const Target &t) { return std::equal(colour, colour + 4, t.textcolor); }},
        {"fontpanelother", false, [](const Target &) { return true; }},
    };
    t_object *real_app = gensym("zol")->s_thing;
    gensym("zol")->s_thing = &app->ob;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        // A new target for each row starts with a notice count of 0 and default values, so nothing
        // applied by an earlier row can make a later one pass.
        Target *a = target("Lato", 12);
        set_targets({&a->ob});
        notify("attr_modified", &app->ob, object_attr_get(&app->ob, gensym(c.attribute)));
        EXPECT_TRUE(c.holds(*a));
        EXPECT_EQ(c.changes ? 1 : 0, a->infochanged);
        // The std::string on one side makes this a comparison of text; two plain pointers would
        // compare addresses.
        if (c.attribute != std::string("fontpanelfontname")) {
            EXPECT_EQ(gensym("Lato"), a->fontname);  // only its own attribute changes
        }
    }
    gensym("zol")->s_thing = real_app;
}

TEST_F(FontPanel, SettingTheFontOfTheOnlyTargetShowsIt)
{
    // The window has to be visible for the panel to send updates to it at all.
    object_method(panel, gensym("show"));
    t_object *window = jucefontpanel_get();
    Target *a = target("Lato", 12);
    Target *b = target("Lato", 12);
    struct Case {
        const char *name;
        std::vector<t_object *> targets;
        bool shown;
    };
    const Case cases[] = {
        {"the only target", {&a->ob}, true},
        {"one of two targets", {&a->ob, &b->ob}, false},
        {"not a target", {&b->ob}, false},
    };
    double size = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_targets(c.targets);
        // Read after set_targets, because changing the targets of a visible panel updates the
        // window as well and would otherwise be counted here.
        const int32_t before = jucefontpanel_lastshown(window).count;
        // A different size in each pass, 21, 22 and 23, so each call really changes the font and a
        // missing update cannot be put down to an unchanged value.
        size += 1;
        fontpanel_object_setfont(&a->ob, gensym("Liberation Sans"), size, 0);
        const t_jucefontpanel_shown shown = jucefontpanel_lastshown(window);
        // With two targets, or when the object is not a target, the count must stay the same.
        EXPECT_EQ(c.shown ? before + 1 : before, shown.count);
        if (c.shown) {
            EXPECT_EQ(size, shown.size);
            EXPECT_EQ(gensym("Liberation Sans"), shown.family);
            EXPECT_EQ(gensym("Liberation Sans"), fontpanel_recentfont(0));  // recorded
        }
    }
}

}  // namespace fontpanel_test
}  // namespace
