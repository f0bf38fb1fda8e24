// SPDX-License-Identifier: GPL-3.0-or-later
/* What the bpatcher box answers: its name for menus, its context-menu items, the transform back
   to an object box, a reload after its file changed (the old patcher told first), clicks
   through it, its box views and the file browser's query, what the shown patcher learns of its
   file, and the background mode following the box colour. */
#include "patcher/boxes/bpatcher/bpatcher_fixture.h"
#include "patcher/document/jpatcher_dirty_internal.h"

#include "support/method_standin.h"
#include "support/test_class.h"
#include "zol_style.h"

namespace {
namespace bpatchermessages {

using namespace bpatcher_fixture;

// Gives the tests a file sub.zolpat to load; made with "a", its patcher reads back through texts()
// as the single entry "zptest a".
class BpatcherMessagesTest : public BpatcherTest {
protected:
    void SetUp() override
    {
        BpatcherTest::SetUp();
        addFile("sub.zolpat", plain_file({"a"}));
    }
};

TEST_F(BpatcherMessagesTest, PnameIsTheFileNameOrTheClass)
{
    // The entries are pieces of the box's saved dictionary, so a case is a box as a file would
    // describe it. The second row has embed set but no name, and falls back to the class name just
    // like the bare box.
    const std::pair<const char *, const char *> cases[] = {
        {"", "bpatcher"},
        {"\"embed\" : 1", "bpatcher"},
        {"\"name\" : \"sub.zolpat\"", "sub.zolpat"},
    };
    for (const auto &[entries, expected] : cases) {
        SCOPED_TRACE(entries);
        t_object *box = make(entries);
        EXPECT_STREQ(expected, static_cast<const char *>(object_method(box, gensym("pname"))));
    }
}

TEST_F(BpatcherMessagesTest, TheContextMenuNamesTheFileOrTheEmbeddedPatcher)
{
    struct Case {
        const char *entries;
        std::vector<std::string> items;  // empty: no items
    };
    // Embedding outweighs the name: the last row names sub.zolpat too, yet both items speak of the
    // embedded patcher instead of the file.
    const Case cases[] = {
        {"", {}},
        {"\"name\" : \"sub.zolpat\"", {"Open Original sub.zolpat", "New View of sub.zolpat"}},
        {"\"name\" : \"sub.zolpat\", \"embed\" : 1",
         {"New Patcher With Contents of Embedded Patcher", "New View of Embedded Patcher"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        // State and items are filled in by the method. They start at zero and null so that a box
        // that offers nothing can be told by finding them untouched.
        t_atom_long state = 0;
        t_symbol *items[2] = {nullptr, nullptr};
        object_method(box, gensym("contextmenu"), &state, items);
        // The bare box has to leave before the assertions below, which demand two items and read
        // their names.
        if (c.items.empty()) {
            EXPECT_EQ(0, state);
            EXPECT_EQ(nullptr, items[0]);
            continue;
        }
        EXPECT_EQ(2, state);
        ASSERT_NE(nullptr, items[0]);
        ASSERT_NE(nullptr, items[1]);
        EXPECT_EQ(c.items[0], items[0]->s_name);
        EXPECT_EQ(c.items[1], items[1]->s_name);
    }
}

TEST_F(BpatcherMessagesTest, TheTransformToAnObjectBoxKeepsTheFileOrTheContents)
{
    struct Case {
        const char *entries;
        const char *zolclass;
        const char *text;  // null: no text
        bool contents;     // the embedded patcher comes along
    };
    // A box with neither file nor contents turns into a plain "patcher" entry without text. The
    // others become "newobj", whose text is the file name, or the word patcher for embedded
    // contents, followed by the arguments: name sub.zolpat with args 1 and "two" gives "sub.zolpat
    // 1 two".
    const Case cases[] = {
        {"", "patcher", nullptr, false},
        {"\"name\" : \"sub.zolpat\"", "newobj", "sub.zolpat", false},
        {"\"name\" : \"sub.zolpat\", \"args\" : [ 1, \"two\" ]", "newobj", "sub.zolpat 1 two",
         false},
        {"\"embed\" : 1", "newobj", "patcher", true},
        {"\"embed\" : 1, \"args\" : [ 3 ]", "newobj", "patcher 3", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        t_dictionary *out = nullptr;
        // The method is looked up and called through its full signature, as it takes the message
        // symbol itself as second argument and the address of the result as third.
        method m = zgetfn(box, gensym("transform_topatcher"));
        ASSERT_NE(nullptr, m);
        reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, t_dictionary **)>(m)(
            box, gensym("transform_topatcher"), &out);
        ASSERT_NE(nullptr, out);
        Dict d(out);
        t_symbol *zolclass = nullptr;
        dictionary_getsym(d.get(), gensym("zolclass"), &zolclass);
        EXPECT_EQ(gensym(c.zolclass), zolclass);
        const char *text = nullptr;
        t_symbol *text_sym = nullptr;
        // The text entry may be held as a symbol or as a string, so both forms are tried. If
        // neither is there, text stays null, which is what the first case expects.
        if (dictionary_getsym(d.get(), gensym("text"), &text_sym) == ZOL_ERR_NONE && text_sym)
            text = text_sym->s_name;
        else
            dictionary_getstring(d.get(), gensym("text"), &text);
        if (c.text) EXPECT_STREQ(c.text, text);
        else EXPECT_EQ(nullptr, text);
        EXPECT_EQ(c.contents, dictionary_hasentry(d.get(), gensym("patcher")) != 0);
    }
}

// The object box reads its text back into the same name and arguments, whatever they hold.
// Single-value reads hand the getter an array of the caller's own (on the stack): it must be
// filled, never freed.
TEST_F(BpatcherMessagesTest, ArgumentsReadIntoTheCallersOwnArray)
{
    // The arguments mix a number and a symbol on purpose: the single-value reads below take the
    // first, 7, while the array reads have to deliver both with their types.
    t_object *box = make("\"name\" : \"sub.zolpat\", \"args\" : [ 7, \"two\" ]");
    EXPECT_EQ(7, object_attr_getlong(box, gensym("args")));
    EXPECT_DOUBLE_EQ(7.0, object_attr_getfloat(box, gensym("args")));
    t_atom own[4] = {};
    // The count goes in as the room in the array, 4, and comes back as the number of atoms
    // written, 2.
    int32_t count = 4;
    t_atom *atoms = own;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym("args"), &count, &atoms));
    // An unchanged pointer proves that the getter wrote into the array it was given instead of
    // swapping in one of its own.
    EXPECT_EQ(own, atoms);
    ASSERT_EQ(2, count);
    EXPECT_EQ(gensym("two"), atom_getsym(&own[1]));
    // A zero count with a null pointer asks the getter to allocate. The array then belongs to the
    // caller, hence the sysmem_freeptr at the end.
    int32_t allocated = 0;
    t_atom *fresh = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(box, gensym("args"), &allocated, &fresh));
    ASSERT_EQ(2, allocated);
    EXPECT_EQ(7, atom_getlong(&fresh[0]));
    sysmem_freeptr(fresh);
}

TEST_F(BpatcherMessagesTest, TheTransformTextReadsBackAsTheNameAndArguments)
{
    addFile("my sub.zolpat", plain_file({"a"}));
    struct Case {
        const char *entries;
        std::vector<t_atom> words;
    };
    // The words hold what the text syntax would otherwise split or swallow: spaces, a quote, a
    // comma and a backslash. They are escaped twice, for C++ and for the dictionary text, so
    // q\\\"x in the source is q"x as a value.
    const Case cases[] = {
        {"\"name\" : \"my sub.zolpat\"", {sym_atom("my sub.zolpat")}},
        {"\"name\" : \"my sub.zolpat\", \"args\" : [ \"a b\", 2, \"q\\\"x\" ]",
         {sym_atom("my sub.zolpat"), sym_atom("a b"), long_atom(2), sym_atom("q\"x")}},
        {"\"embed\" : 1, \"args\" : [ \"c, d\", \"e\\\\f\" ]",
         {sym_atom("patcher"), sym_atom("c, d"), sym_atom("e\\f")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        // The box must really have loaded, which for the first two cases means that the file was
        // found under a name with a space in it.
        ASSERT_EQ(1, rec(box)->loaded);
        t_dictionary *out = nullptr;
        method m = zgetfn(box, gensym("transform_topatcher"));
        ASSERT_NE(nullptr, m);
        ASSERT_EQ(1, reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, t_dictionary **)>(
                         m)(box, gensym("transform_topatcher"), &out));
        Dict d(out);
        t_symbol *text = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(d.get(), gensym("text"), &text));
        int32_t ac = 0;
        t_atom *av = nullptr;
        // Parsing the text is the round trip: without quoting, the second case would fall apart at
        // its spaces into six words instead of the four expected. The parser allocates the atoms,
        // so they are freed after the comparison.
        atom_setparse(&ac, &av, text->s_name);
        EXPECT_EQ(typed_text(c.words), typed_text(std::vector<t_atom>(av, av + ac))) << text->s_name;
        sysmem_freeptr(av);
    }
}

TEST_F(BpatcherMessagesTest, PupdateReloadsAFileBoxButNeverAnEmbeddedOne)
{
    t_object *filed = make("\"name\" : \"sub.zolpat\"");
    t_object *embedded = make("\"name\" : \"sub.zolpat\", \"embed\" : 1");
    // The file is replaced only after both boxes were made, so both start out showing "a" and a
    // difference afterwards can come only from pupdate.
    addFile("sub.zolpat", plain_file({"changed"}));
    for (t_object *box : {filed, embedded})
        object_method(box, gensym("pupdate"), parent, box);
    EXPECT_EQ(std::vector<std::string>{"zptest changed"}, texts(shown(filed)));
    EXPECT_EQ(std::vector<std::string>{"zptest a"}, texts(shown(embedded)));
}

// A box that names no file has nothing to reload: no failed load is reported, and what it
// shows stays.
TEST_F(BpatcherMessagesTest, PupdateOfABoxWithoutAFileReportsNothing)
{
    for (const char *entries : {"", "\"name\" : \"<none>\""}) {
        SCOPED_TRACE(entries);
        t_object *box = make(entries);
        ASSERT_NE(nullptr, box);
        // The patcher is remembered by address, so even a reload that gave the same contents would
        // be noticed.
        t_object *before = shown(box);
        // The capture begins after the box is made, so that only what pupdate prints is judged.
        ConsoleCapture console;
        object_method(box, gensym("pupdate"), parent, box);
        EXPECT_EQ(std::string::npos, console.joined().find("error loading patcher"))
            << console.joined();
        EXPECT_EQ(before, shown(box));
    }
}

TEST_F(BpatcherMessagesTest, ClicksReachAnEmptyBoxUnlessItClicksThrough)
{
    struct Case {
        const char *entries;
        t_atom_long clickthrough;
        t_ptr_int hit;
    };
    // Only the last row lets the click pass: the box must be empty and have clickthrough set. A
    // box showing a patcher is hit even with clickthrough on.
    const Case cases[] = {
        {"\"name\" : \"sub.zolpat\"", 1, 1},
        {"", 0, 1},
        {"", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entries);
        t_object *box = make(c.entries);
        object_attr_setlong(box, gensym("clickthrough"), c.clickthrough);
        method m = zgetfn(box, gensym("hittest"));
        ASSERT_NE(nullptr, m);
        // The method returns its answer as a pointer-sized value, so it is turned back into an
        // integer before comparing.
        EXPECT_EQ(c.hit, reinterpret_cast<t_ptr_int>(
                             reinterpret_cast<void *(*)(t_object *)>(m)(box)));
    }
}

TEST_F(BpatcherMessagesTest, QueriesOfViewsDragsAndFiles)
{
    t_object *empty = make("");
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    // Without a shown patcher there is nothing to make a view of, so the answer is null, while the
    // yes-or-no queries that follow are answered with 1 even by the empty box.
    EXPECT_EQ(nullptr, object_method(empty, gensym("getboxview")));
    for (const char *yes : {"candisplayview", "defaultvisibility", "hideobjecttransforms"})
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(empty, gensym(yes)))) << yes;
    // The argument is a number passed as a pointer. With 0 the target is the box itself, with 1
    // the patcher it shows; an empty box has none and names itself again.
    EXPECT_EQ(box, object_method(box, gensym("dragtarget"), reinterpret_cast<void *>(0)));
    EXPECT_EQ(shown(box), object_method(box, gensym("dragtarget"), reinterpret_cast<void *>(1)));
    EXPECT_EQ(empty, object_method(empty, gensym("dragtarget"), reinterpret_cast<void *>(1)));
    t_symbol *menuname = nullptr;
    object_method(box, gensym("getmenuclassname"), &menuname);
    EXPECT_EQ(gensym("bpatcher"), menuname);
    t_linklist *query = nullptr;
    object_method(box, gensym("getfilesquery"), &query);
    ASSERT_NE(nullptr, query);
    ASSERT_EQ(1, linklist_getsize(query));
    // The entry is used while the list still holds it; the list is freed last, after the symbols
    // have been read out.
    auto *entry = static_cast<t_dictionary *>(linklist_getindex(query, 0));
    t_symbol *kind = nullptr, *message = nullptr;
    dictionary_getsym(entry, gensym("kind"), &kind);
    dictionary_getsym(entry, gensym("message"), &message);
    EXPECT_EQ(gensym("bpatchers"), kind);
    EXPECT_EQ(gensym("replace"), message);
    object_free(query);
}

TEST_F(BpatcherMessagesTest, AnEditedShownPatcherDisablesNameAndArgs)
{
    addFile("sub.zolpat", plain_file({"a"}));
    struct Case {
        const char *label, *entries;
        bool edited;
        int32_t name, args;  // disabled flags afterwards
    };
    // Name is disabled when the box is embedded or its patcher edited, args only when it is
    // edited. That is why the unedited embedded row expects 1 and 0.
    const Case cases[] = {
        {"file, unedited", "\"name\" : \"sub.zolpat\"", false, 0, 0},
        {"file, edited", "\"name\" : \"sub.zolpat\"", true, 1, 1},
        {"embedded, unedited", "\"embed\" : 1", false, 1, 0},
        {"embedded, edited", "\"embed\" : 1", true, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(c.entries);
        ASSERT_NE(nullptr, box);
        auto *view = static_cast<t_object *>(object_method(box, gensym("getboxview")));
        ASSERT_NE(nullptr, view);
        // The edit has to come before the notification, since the box is to find the patcher
        // already edited when it hears of the change.
        if (c.edited) jpatcher_markedited(shown(box));
        // This plays the part of the view reporting a change: the view is the sender and its dirty
        // attribute the data. Calling notify directly makes the test independent of when the view
        // would send it.
        object_method(box, gensym("notify"), gensym("nobox"), gensym("attr_modified"), view,
                      object_attr_get(view, gensym("dirty")));
        EXPECT_EQ(c.name, object_attr_getdisabled(box, gensym("name")));
        EXPECT_EQ(c.args, object_attr_getdisabled(box, gensym("args")));
        object_free(view);
    }
}

TEST_F(BpatcherMessagesTest, ADeviceIsAPatcherWithAProjectAndADeviceEntry)
{
    t_object *project = keep(patcher_new_empty());  // any live object serves as the project
    struct Case {
        const char *label;
        bool project, entry;
        t_ptr_int holds;
    };
    const Case cases[] = {
        {"neither", false, false, 0},
        {"a project without the entry", true, false, 0},
        {"the entry without a project", false, true, 0},
        {"both", true, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *p = patcher();
        if (c.project) jpatcher_record(p)->project = project;
        // The entry is stored with a null object, so the "both" case also shows that the presence
        // of the key is what counts, not what it refers to.
        if (c.entry) object_obex_storeflags(p, gensym("##azod##"), nullptr, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(c.holds, reinterpret_cast<t_ptr_int>(object_method(p, gensym("holdsazod"))));
        // The project is shared by all the cases, so the patcher lets go of it before the turn
        // ends and does not keep a pointer to something it does not own.
        jpatcher_record(p)->project = nullptr;
    }
}

// What the patcher class heard of "preparetofree": the patcher, and "#P" and "#B" then.
struct Prepared {
    t_object *patcher, *patcher_binding, *box_binding;
};
// The list is static because the method that fills it is a plain function and has no other way to
// reach the test. It outlives a test, so it must be cleared before use.
std::vector<Prepared> &prepared()
{
    static std::vector<Prepared> list;
    return list;
}
void *note_preparetofree(t_object *patcher) noexcept
{
    // The bindings are read while the message is being handled, as "#P" and "#B" may name
    // something else once pupdate has returned.
    prepared().push_back({patcher, gensym("#P")->s_thing, gensym("#B")->s_thing});
    return nullptr;
}

TEST_F(BpatcherMessagesTest, PupdateTellsTheOldPatcherBeforeTheReload)
{
    MethodStandIn standin(object_class(parent), "preparetofree", as_method(note_preparetofree),
                          ZOL_ARG_CANT);
    t_object *filed = make("\"name\" : \"sub.zolpat\"");
    t_object *embedded = make("\"name\" : \"sub.zolpat\", \"embed\" : 1");
    t_object *waiting = make("\"name\" : \"later.zolpat\"");
    t_object *holder = patcher();  // "#P" and "#B" name what the caller gives
    struct Case {
        const char *label;
        t_object *box;
        bool told;
        std::vector<std::string> shown;
    };
    // Only the first box has a loaded file to replace. The embedded one keeps its contents and
    // must not announce that they are going; the last one has no loaded patcher to tell, though it
    // does try its file again.
    const Case cases[] = {
        {"file box", filed, true, {"zptest a"}},
        {"embedded box", embedded, false, {"zptest a"}},
        {"file never found", waiting, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Messages from making the boxes or from the previous case must not count towards this
        // one.
        prepared().clear();
        t_object *old = rec(c.box)->loaded ? shown(c.box) : nullptr;
        ConsoleCapture console;
        // Holder and parent are passed only to be recognised later: the first should turn up in
        // "#P" and the second in "#B".
        object_method(c.box, gensym("pupdate"), holder, parent);
        // The failed load is expected once for the missing file and not at all for the others,
        // whose expected contents are not empty.
        EXPECT_EQ(c.shown.empty() ? 1u : 0u,
                  console.count("bpatcher: error loading patcher later.zolpat"));
        if (c.told) {
            // Exactly one message is required, and the check has to stop the test, as the lines
            // below read the first record.
            ASSERT_EQ(1u, prepared().size());
            EXPECT_EQ(old, prepared()[0].patcher);
            EXPECT_EQ(holder, prepared()[0].patcher_binding);
            EXPECT_EQ(parent, prepared()[0].box_binding);
            // Old is compared as an address and not looked into, because the reload has replaced
            // that patcher by now.
            EXPECT_NE(old, shown(c.box));
        } else {
            EXPECT_TRUE(prepared().empty());
        }
        EXPECT_EQ(c.shown, texts(shown(c.box)));
    }
}

// The shown patcher knows its file and whether it stands for one (an abstraction).
TEST_F(BpatcherMessagesTest, TheShownPatcherLearnsOfItsFile)
{
    // The folder of a box loaded from the file serves as the reference. It must not be 0, or the
    // rows expecting no folder could not be told from those expecting one.
    const int16_t folder = jpatcher_record(shown(make("\"name\" : \"sub.zolpat\""))) ->pathid;
    ASSERT_NE(0, folder);
    struct Case {
        const char *label, *entries;
        bool embed_after;
        char abstraction;
        const char *filename;
        bool in_folder;
    };
    // An embedded patcher still remembers the file name but is no abstraction and has no folder.
    // Setting embed after loading has to lead to the same state as loading with it.
    const Case cases[] = {
        {"file", "\"name\" : \"sub.zolpat\"", false, 1, "sub.zolpat", true},
        {"embedded", "\"name\" : \"sub.zolpat\", \"embed\" : 1", false, 0, "sub.zolpat", false},
        {"embedded later", "\"name\" : \"sub.zolpat\"", true, 0, "sub.zolpat", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(c.entries);
        if (c.embed_after) object_attr_setlong(box, gensym("embed"), 1);
        t_jpatcher *p = jpatcher_record(shown(box));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.abstraction, p->abstraction);
        ASSERT_NE(nullptr, p->filename);
        EXPECT_STREQ(c.filename, p->filename->s_name);
        EXPECT_EQ(c.in_folder ? folder : 0, p->pathid);
    }
}

// Records the attributes the box says were modified.
struct AttrListener {
    t_object ob;
};
std::vector<std::string> &modified()
{
    static std::vector<std::string> list;
    return list;
}
t_zol_err attr_listener_notify(AttrListener *, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    // Other messages, and changes that bring no attribute object, are passed over; the name below
    // is asked of that object.
    if (msg != gensym("attr_modified") || !data) return ZOL_ERR_NONE;
    auto *name = static_cast<t_symbol *>(object_method(static_cast<t_object *>(data), gensym("getname")));
    if (name) modified().push_back(name->s_name);
    return ZOL_ERR_NONE;
}
t_class *attr_listener_class()
{
    // The class is made on the first call and kept, so later calls get the same one.
    static t_class *c = test_class_new("bpattrlistener", sizeof(AttrListener), [](t_class *made) {
        class_addmethod(made, as_method(attr_listener_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// The box's background mode is told again when its colour changes, so its view repaints.
TEST_F(BpatcherMessagesTest, ABackgroundColourTouchesTheBackgroundMode)
{
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    auto *listener = static_cast<t_object *>(object_alloc(attr_listener_class()));
    // The listener is attached after the box is made, so it hears the changes below and not those
    // of creation.
    object_attach_byptr(listener, box);
    struct Case {
        const char *attribute;
        bool touches;
    };
    // Border is the counter-check: a change to another attribute must not report bgmode, or the
    // first row would prove nothing.
    const Case cases[] = {{"bgcolor", true}, {"border", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        modified().clear();
        if (std::string(c.attribute) == "bgcolor") {
            t_jrgba colour = {0.1, 0.2, 0.3, 1.0};
            object_attr_setcolor(box, gensym("bgcolor"), &colour);
        } else {
            object_attr_setlong(box, gensym("border"), 1);
        }
        // The whole list is searched, since one change may report several attributes and their
        // order does not matter here.
        const bool touched =
            std::find(modified().begin(), modified().end(), "bgmode") != modified().end();
        EXPECT_EQ(c.touches, touched);
    }
    // The listener is detached before it is freed, so that the box is not left notifying an object
    // that is gone.
    object_detach_byptr(listener, box);
    object_free(listener);
}

// The settings the inspector and the saved entry read from the box's attributes.
TEST_F(BpatcherMessagesTest, TheAttributesCarryTheirSettings)
{
    t_object *box = make("");
    struct Case {
        const char *attribute, *setting, *text;  // the setting's atoms as text
    };
    const Case cases[] = {
        {"name", "default", "<none>"},      {"name", "save", "1"},
        {"args", "default", ""},            {"args", "save", "1"},
        {"args", "order", "2"},             {"embed", "default", "0"},
        {"embed", "style", "onoff"},        {"bgcolor", "default", "1. 1. 1. 1."},
        {"patching_rect", "default", "0. 0. 128. 128."},
        {"patcherdictionary", "invisible", "1"},
        {"extract", "invisible", "1"},      {"extract", "save", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.attribute) + " " + c.setting);
        int32_t ac = 0;
        t_atom *av = nullptr;
        // This reads an attribute of the attribute, such as the default of embed, and not the
        // box's own value. Null and zero ask for a fresh array, which is freed below.
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_attr_getvalueof(box, gensym(c.attribute),
                                                            gensym(c.setting), &ac, &av));
        char *text = nullptr;
        t_atom_long size = 0;
        std::string got;
        // With no atoms there is nothing to convert and the text stays empty. The converted text
        // is a separate allocation from the atoms, so each is freed on its own.
        if (ac > 0 && atom_gettext(ac, av, &size, &text, 0) == ZOL_ERR_NONE && text) got = text;
        if (text) sysmem_freeptr(text);
        if (av) sysmem_freeptr(av);
        EXPECT_EQ(c.text, got);
    }
}

// A patcher offers a view of itself for a box only when it is shown in a bpatcher.
TEST_F(BpatcherMessagesTest, APatcherDisplaysInABoxViewOnlyInsideABpatcher)
{
    t_object *bpatcher = make("\"name\" : \"sub.zolpat\"");
    // This object box also holds a patcher, which separates being shown in a bpatcher from merely
    // sitting inside some box.
    t_object *objectbox = make_box(parent, "zpsub a", 300, 300);
    ASSERT_NE(nullptr, objectbox);
    struct Case {
        const char *label;
        t_object *box;      // holding the patcher, or null
        t_object *patcher;
        t_ptr_int displays;
    };
    const Case cases[] = {
        {"in a bpatcher", bpatcher, shown(bpatcher), 1},
        {"in an object box", objectbox, jbox_get_object(objectbox), 0},
        {"in no box", nullptr, patcher(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(nullptr, c.patcher);
        EXPECT_EQ(c.displays, reinterpret_cast<t_ptr_int>(
                                  object_method(c.patcher, gensym("candisplayview"))));
        // The box's own answer has to agree with the patcher's. The last case has no box to ask,
        // so 0 stands in for it.
        EXPECT_EQ(c.displays, c.box ? jbox_is_bpatcher(c.box) : 0);
        // Each ask makes a view of its own.
        auto *one = static_cast<t_object *>(object_method(c.patcher, gensym("getboxview")));
        // Both views are alive at once, so different addresses mean different objects. Even the
        // patcher that answered 0 above hands them out, and the caller frees them.
        auto *two = static_cast<t_object *>(object_method(c.patcher, gensym("getboxview")));
        ASSERT_NE(nullptr, one);
        ASSERT_NE(nullptr, two);
        EXPECT_NE(one, two);
        EXPECT_EQ(gensym("patcherview"), object_classname(one));
        object_free(two);
        object_free(one);
    }
    // The question may be put to null or to something that is not a box, here a patcher; both
    // count as no.
    EXPECT_EQ(0, jbox_is_bpatcher(nullptr));
    EXPECT_EQ(0, jbox_is_bpatcher(parent));
}

}  // namespace bpatchermessages
}  // namespace
