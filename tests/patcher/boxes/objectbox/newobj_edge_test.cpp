// SPDX-License-Identifier: GPL-3.0-or-later
/* The object box at its edges: the maker's "vtable" leaves no next-load folder behind, a typed
   box-class name waits for its text to be tried while a file loads, text entry without a
   text, sub-patchers nested as deep as a file can hold, a box that keeps its own lets from
   its patcher's inlet boxes, and what a reloaded box restores for its object. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "browser/search/objectcollection_internal.h"
#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "support/console_capture.h"
#include "zol_binbuf.h"
#include "zol_fileformat.h"
#include "zol_loader.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace newobj_edge_test {

namespace {

using namespace box_fixture;

// Each test gets its own patcher p, made after the box classes are registered so that texts typed
// into it can find them. The helpers tell a box from the object inside it: record() and saved()
// take the box, held() answers the object.
class ObjectBoxEdges : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
    }
    void TearDown() override
    {
        PatcherTest::TearDown();
        userhistory_forget();  // typed words go into the user's object history
    }
    // The cast is unchecked, so pass a box here and not the object it holds.
    t_jbox *record(t_object *box) { return reinterpret_cast<t_jbox *>(box); }
    t_object *held(t_object *box) { return record(box)->b_firstin; }
    Dict saved(t_object *box) { return saved_entry(box); }
    t_object *p = nullptr;
};

// The symbol's s_thing holds the address of the maker's result slot rather than an object, hence
// the pointer to a pointer. After a message to the maker, the slot holds the object made, or null.
// The tests free that object themselves.
t_object **newest_slot()
{
    return reinterpret_cast<t_object **>(gensym("g_zol_newest")->s_thing);
}

// The constructor gets no class pointer, so it looks its class up by name. This works because it
// runs after class_register has filed "table" under "box".
void *table_for_vtable_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(class_findbyname(gensym("box"), gensym("table")));
}

// A folder holding a patcher file named like a class nobody registered.
std::string probe_folder()
{
    const char *home = std::getenv("ZOL_HOME");
    std::string folder = std::string(home ? home : "/tmp") + "/vtable_probe";
    std::string command = "mkdir -p '" + folder + "'";
    // With -p the command also succeeds when an earlier run has left the folder behind.
    EXPECT_EQ(0, std::system(command.c_str()));
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a caller can ask for it. The file name has no extension and equals the selector sent
    // to the maker later.
    std::ofstream(folder + "/zol_vtable_probe") << R"({"patcher":{"boxes":[],"lines":[]}})";
    return folder;
}

TEST_F(ObjectBoxEdges, VtableLeavesNoNextLoadFolder)
{
    // Another test in the same process may have registered "table" already. Registering only when
    // it is absent lets this test run alone or after the others.
    if (!class_getifloaded(gensym("box"), gensym("table"))) {
        t_class *c = class_new("table", as_method(table_for_vtable_new), nullptr,
                               sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
    }
    std::string folder = probe_folder();
    int16_t path = 0;
    ASSERT_EQ(0, path_frompathname(folder.c_str(), &path, nullptr));
    t_object *maker = gensym("#N")->s_thing;
    t_object **newest = newest_slot();
    // The first pass shows that the folder really makes the probe loadable. Without it the second
    // pass would prove nothing, since a probe that can't load at all also leaves the slot null.
    for (bool vtable_first : {false, true}) {
        SCOPED_TRACE(vtable_first ? "after vtable" : "folder still set");
        ConsoleCapture console;
        // Set anew in each pass, so the second does not depend on what the first left of it.
        loader_setpath(ZOL_FILETYPE_JSON, path);
        if (vtable_first) {
            object_method_typed(maker, gensym("vtable"), 0, nullptr, nullptr);
            ASSERT_NE(nullptr, *newest);
            EXPECT_EQ(gensym("table"), object_classname(*newest));
            // The table is freed and the slot emptied before the probe is sent, so a non-null slot
            // afterwards can come from the probe alone.
            object_free(*newest);
            *newest = nullptr;
        }
        // Only the folder set beforehand knows the probe.
        object_method_typed(maker, gensym("zol_vtable_probe"), 0, nullptr, nullptr);
        // With vtable_first false an object is expected, with true none: the "vtable" message in
        // between has used up or dropped the folder.
        EXPECT_EQ(!vtable_first, *newest != nullptr);
        if (*newest) object_free(*newest);
        *newest = nullptr;
    }
    // Clears the folder, so that tests running later in the process do not search the probe's.
    loader_setpath(0, 0);
}

TEST_F(ObjectBoxEdges, WhileAFileLoadsATypedBoxClassIsTriedAsTextFirst)
{
    box_class("znewobjloadpromote", 0, 0);
    struct Case {
        const char *name;
        bool loading;
        const char *zolclass;  // of the box made
    };
    const Case cases[] = {
        {"typed", false, "znewobjloadpromote"},
        // From a file the text is evaluated; a class made only from a box entry makes nothing
        // from text, so the saved box stays as it was written.
        {"loaded", true, "newobj"},
    };
    // A non-null binding of "#PD" is what tells the object box that a file is being loaded. An
    // empty dictionary is enough to stand for the document here.
    t_symbol *file_binding = gensym("#PD");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dict file(dictionary_new());
        auto *was = file_binding->s_thing;
        if (c.loading) file_binding->s_thing = reinterpret_cast<t_object *>(file.get());
        ConsoleCapture console;
        t_object *box = make_box(p, "znewobjloadpromote @hidden 1", 5, 6);
        // Put back before the first assertion: a failing ASSERT leaves the function at once, and
        // the binding would then point at a dictionary that Dict has freed.
        file_binding->s_thing = was;
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(gensym(c.zolclass), object_classname(box));
        if (!c.loading) {
            EXPECT_EQ(1, record(box)->b_hidden);  // the typed attribute argument
        } else {
            // The outer box is still an object box and holds a "jbogus". Its saved text keeps the
            // attribute argument too, so loading and saving such a file loses nothing of what was
            // typed.
            EXPECT_EQ(1, record(box)->b_placeholder);
            EXPECT_EQ(gensym("jbogus"), object_classname(held(box)));
            const char *text = nullptr;
            Dict d = saved(box);
            dictionary_getstring(d.get(), gensym("text"), &text);
            EXPECT_STREQ("znewobjloadpromote @hidden 1", text);
        }
        object_free(box);
    }
}

TEST_F(ObjectBoxEdges, PromotionWithoutAPatcherPostsAndMakesNothing)
{
    box_class("znewobjorphan", 0, 0);
    // Any class other than the patcher's will do. It is static because the class should be made
    // once in a process, however often the test is repeated.
    static t_class *stand_in = test_class_new("zol_not_a_patcher", sizeof(t_object));
    t_object *not_patcher = static_cast<t_object *>(object_alloc(stand_in));
    Dict d(dictionary_new());
    dictionary_appendsym(d.get(), gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d.get(), gensym("text"), "znewobjorphan");
    // The entry is a reference: the test frees not_patcher itself while d is still alive, so the
    // dictionary must not own it.
    dictionary_appendobject_flags(d.get(), gensym("#P"), not_patcher, ZOL_DICTIONARY_FLAG_REF);
    ConsoleCapture console;
    // The constructor is called directly, since the usual helper would supply a real patcher under
    // "#P". The text names a registered box class, so construction reaches the promotion step,
    // which then finds nothing to add the new box to.
    EXPECT_EQ(nullptr, newobj_construct(newobj_getclass(), d.get()));
    EXPECT_EQ(1u, console.count("method newobject called on invalid object"));
    object_free(not_patcher);
}

// A text field whose text is not there.
void *no_text(t_object *, char **text, t_ptr_size *size) noexcept
{
    // Either out pointer may be null. A caller that passes both gets a null text and a size of 0.
    if (text) *text = nullptr;
    if (size) *size = 0;
    return nullptr;
}

TEST_F(ObjectBoxEdges, EnterWithoutTextChangesNothing)
{
    // The callback gives the class its one method, "gettextptr". An object of this class can thus
    // stand in for a text field that exists but has no text to give.
    static t_class *field_class = test_class_new("zol_textless_field", sizeof(t_object),
                                                 [](t_class *c) {
                                                     class_addcodemethod(c, as_method(no_text),
                                                                         "gettextptr");
                                                 });
    t_object *box = make_box(p, "zptest kept");
    t_object *object = held(box);
    t_object *textless = static_cast<t_object *>(object_alloc(field_class));
    t_object *field = jbox_get_textfield(box);
    record(box)->b_textfield = textless;
    ConsoleCapture console;
    object_method(box, gensym("enter"));
    record(box)->b_textfield = field;
    object_free(textless);
    EXPECT_EQ(1u, console.count("jnewobj_enter: textPtr is NULL!"));
    EXPECT_EQ(std::vector<t_object *>{box}, boxes_of(p));
    // Both the box and the object in it are compared by pointer, so a silent remake with the same
    // text would be noticed.
    EXPECT_EQ(object, held(box));
}

// "depth" sub-patchers, each inside the one before.
std::string nested_subpatchers(int depth)
{
    // One level opens a patcher, its box list, a list entry and the box's dictionary, which is why
    // the closing part has four brackets. The opening parts all come first and the closing parts
    // last, so each level lies inside the one before.
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"boxes":[{"box":{"zolclass":"newobj","text":"p","patching_rect":[0,0,50,20],)"
                R"("patcher":)";
        close += "}}]}";
    }
    // The outermost object adds one container and the innermost empty patcher two, so the text
    // nests 4 * depth + 3 deep: 403 for a depth of 100, 803 for 200.
    return R"({"patcher":)" + open + R"({"boxes":[]})" + close + "}";
}

// Follows the first box of each patcher and stops at an empty patcher or at a box that holds
// something else. The patcher passed in is not counted, so a file made with depth 100 answers 100.
int depth_of(t_object *patcher)
{
    int depth = 0;
    while (patcher) {
        std::vector<t_object *> boxes = boxes_of(patcher);
        t_object *inner_patcher = boxes.empty() ? nullptr : jbox_get_object(boxes.front());
        if (!inner_patcher || !jpatcher_is(inner_patcher)) break;
        patcher = inner_patcher;
        ++depth;
    }
    return depth;
}

TEST_F(ObjectBoxEdges, NestedSubPatchersLoadUpToTheFileDepthBoundAndFailCleanlyBeyond)
{
    struct Case {
        int depth;
        bool loads;
    };
    // Each level takes four containers of the file's nesting bound (512).
    for (const Case &c : {Case{100, true}, Case{200, false}}) {
        SCOPED_TRACE(c.depth);
        ConsoleCapture console;
        t_object *loaded = from_text(nested_subpatchers(c.depth));
        // Beyond the bound the whole load answers null; a tree cut off at the deepest level
        // allowed would fail here.
        EXPECT_EQ(c.loads, loaded != nullptr);
        if (loaded) {
            EXPECT_EQ(c.depth, depth_of(loaded));
        }
    }
}

TEST_F(ObjectBoxEdges, ABoxThatKeepsItsOwnLetsIgnoresInletBoxes)
{
    for (bool keeps : {false, true}) {
        SCOPED_TRACE(keeps ? "keeps its own" : "takes the inlet boxes'");
        t_object *holder = make_box(p, "p inner");
        // The mark has to be stored before the inlet box is made, because making that box is what
        // would add the inlet. It is a reference to the holder itself, so nothing extra has to be
        // freed.
        if (keeps)
            object_obex_storeflags(holder, gensym("##noimbedinoutlets##"), holder,
                                   ZOL_OBJ_FLAG_REF);
        t_object *sub = jbox_get_object(holder);
        const int before = jbox_countinlets(record(holder));
        t_dictionary *d = box_dictionary("inlet");
        put_numbers(d, "patching_rect", {10, 10, 30, 30});
        // The inlet box goes into the inner patcher, while the inlets are counted on the box
        // outside that holds it.
        ASSERT_NE(nullptr, make_ui(sub, d));
        EXPECT_EQ(keeps ? before : before + 1, jbox_countinlets(record(holder)));
        object_free(holder);
    }
}

/* "zrestore": writes a "save2" message to a listener and has an attribute whose own "min" is
   saved with it. */
struct Restore {
    // The header stands first, since a pointer to this struct is passed wherever a t_object
    // pointer is expected.
    t_object ob;
    t_atom_long shade;
    t_outlet *out;
};

// The list lives as long as the process, so a test that reads it has to clear it first.
std::vector<t_atom_long> &marks()
{
    static std::vector<t_atom_long> heard;
    return heard;
}

void *listener_mark(t_object *, t_atom_long n) noexcept
{
    marks().push_back(n);
    return nullptr;
}

void *restore_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<Restore *>(
        object_alloc(class_findbyname(gensym("box"), gensym("zrestore"))));
    if (x) x->out = outlet_new(x, nullptr);
    return x;
}

void *restore_save2(Restore *, t_binbuf *b) noexcept
{
    // "ssl" stands for two symbols and a long: the receiver's name, the message and its argument.
    // The reload sends "mark 7" to whatever is bound to the receiver's name, and listener_mark
    // then records the 7.
    binbuf_vinsert(b, "ssl", gensym("zol_restore_listener"), gensym("mark"),
                   static_cast<t_atom_long>(7));
    return nullptr;
}

t_class *restore_class()
{
    // The initializer runs once, however often the function is called, so the class is registered
    // a single time.
    static t_class *c = [] {
        t_class *made = class_new("zrestore", as_method(restore_new), nullptr, sizeof(Restore),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(made, as_method(restore_save2), "save2");
        class_addattr(made, attr_offset_new("shade", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Restore, shade)));
        // Without this mark on "shade" the box would write no "saved_attribute_attributes" entry
        // for it.
        class_attr_addattr_parse(made, "shade", "attr_attr_save", gensym("long"), 0, "1");
        class_attr_addattr_parse(made, "shade", "min", gensym("long"), 0, "0");
        // Marks "min" itself as saved. It is looked up on the attribute "shade", so "min" has to
        // be added first, by the line above.
        object_attr_addattr_parse(class_attr_get(made, gensym("shade")), "min", "save",
                                  gensym("long"), 0, "1");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(ObjectBoxEdges, ReloadRestoresSave2AndTheAttributesOfAttributes)
{
    restore_class();
    static t_class *listener_class = test_class_new("zol_restore_listener", sizeof(t_object),
                                                    [](t_class *c) {
                                                        class_addmethod(c, as_method(listener_mark),
                                                                        "mark", ZOL_ARG_LONG, 0);
                                                    });
    t_object *listener = static_cast<t_object *>(object_alloc(listener_class));
    // The saved message finds its receiver through this binding, so it must be in place before the
    // reload.
    gensym("zol_restore_listener")->s_thing = listener;
    marks().clear();
    t_object *box = make_box(p, "zrestore");
    t_object *object = jbox_get_object(box);
    // The class declares a "min" of 0. A 3 read from the reloaded object can therefore only have
    // come out of the saved dictionary.
    t_atom three = long_atom(3);
    ASSERT_EQ(ZOL_ERR_NONE,
              object_attr_attr_setvalueof(object, gensym("shade"), gensym("min"), 1, &three));
    Dict d = saved(box);
    ASSERT_TRUE(dictionary_hasentry(d.get(), gensym("save2")));
    t_dictionary *attributes = inner(d.get(), "saved_attribute_attributes");
    ASSERT_NE(nullptr, attributes);
    EXPECT_NE(nullptr, inner(attributes, "shade"));
    // Saving records the message without sending it; the listener hears it when the box is made
    // again.
    EXPECT_TRUE(marks().empty());

    t_object *again = newobject_fromdictionary(p, d.get());
    ASSERT_NE(nullptr, again);
    t_object *reloaded = jbox_get_object(again);
    // The first box is still there, so the two objects must differ. Otherwise the check of "min"
    // below would read the value set by hand.
    ASSERT_NE(object, reloaded);
    EXPECT_EQ(std::vector<t_atom_long>{7}, marks());
    EXPECT_EQ(3, object_attr_attr_getlong(reloaded, gensym("shade"), gensym("min")));
    // Unbound before it is freed, so the name does not lead a later message to a dead object.
    gensym("zol_restore_listener")->s_thing = nullptr;
    object_free(listener);
}

TEST_F(ObjectBoxEdges, EnteredTextsLeadTheRecentList)
{
    t_object *box = make_box(p, "");
    t_object *now = box;
    // The first text is entered twice. The list goes from "first" to "second, first" and then to
    // "first, second": a repeated text moves to the front instead of standing there a second time.
    for (const char *text : {"zptest first", "zptest second", "zptest first"}) {
        object_method(jbox_get_textfield(now), gensym("settext"), text);
        object_method(now, gensym("enter"));
        // Entering text may replace the box, so the old pointer must not be used for the next
        // round. The patcher holds a single box, which makes the front one the right one.
        now = boxes_of(p).front();
    }
    t_object *collection = objectcollection_get(gensym("box"), gensym("newobj"));
    t_symbol *items[4] = {};
    ASSERT_GE(objectcollection_getitems(collection, gensym("recent"), items, 4), 2);
    EXPECT_EQ(gensym("zptest first"), items[0]);
    EXPECT_EQ(gensym("zptest second"), items[1]);
}

void *failing_new(t_symbol *, int32_t, t_atom *) noexcept
{
    // While an object is being made, "#B" is bound to its box. Posting the error there names the
    // box as the one that failed.
    object_error(gensym("#B")->s_thing, "zol_fails: cannot be made");
    return nullptr;
}

TEST_F(ObjectBoxEdges, WhatMakesNothingLeavesAPlaceholderAndItsReason)
{
    static t_class *failing = [] {
        t_class *c = class_new("zol_fails", as_method(failing_new), nullptr, sizeof(t_object),
                               nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
        return c;
    }();
    // Besides the check, this is the one use of the variable, whose initializer registers the
    // class before any text names it.
    ASSERT_NE(nullptr, failing);
    struct Case {
        const char *text;
        const char *posted;  // the reason, posted once
    };
    const Case cases[] = {
        {"zol_fails 1 2", "zol_fails: cannot be made"},
        {"zol_not_anywhere 1", "zol_not_anywhere: No such object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        t_object *box = make_box(p, c.text);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(gensym("jbogus"), object_classname(held(box)));
        EXPECT_EQ(1, record(box)->b_placeholder);
        // Each case fails in its own way: the first class exists and its constructor answers null,
        // the second name is found nowhere. Either way the reason is posted once and the box keeps
        // its full text, arguments included.
        EXPECT_EQ(1u, console.count(c.posted));
        const char *text = nullptr;
        Dict d = saved(box);
        dictionary_getstring(d.get(), gensym("text"), &text);
        EXPECT_STREQ(c.text, text);
    }
}

TEST_F(ObjectBoxEdges, MissingUserInterfaceBoxNeedsItsDictionary)
{
    t_atom number;
    atom_setlong(&number, 3);
    // This box remembers the entries it was read from, so it can't be made from a message. Neither
    // an empty argument list nor a plain number gives it a dictionary, and both answer null.
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("juibogus"), 0, nullptr));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("juibogus"), 1, &number));
}

}  // namespace

}  // namespace newobj_edge_test
}  // namespace
