// SPDX-License-Identifier: GPL-3.0-or-later
/* The bpatcher box finding and loading its patcher file: the name typed after the class name,
   no name at all, the arguments the patcher receives, an older file giving way to a ".zolpat"
   beside it, a file found outside the search path, the load-time messages held until the
   patcher is attached, a moved file's new folder, where a name is looked for (the collective,
   the project, the search path, then the name less its suffix), and the failures (missing, corrupt, not a
   patcher, an over-long name, a file holding itself, a bad "patcherdictionary"). */
#include "patcher/boxes/bpatcher/bpatcher_fixture.h"

#include "app/prefs/userhistory_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/classes/method_cast.h"

namespace {
namespace bpatcherload {

using namespace bpatcher_fixture;

class BpatcherLoadTest : public BpatcherTest {};

struct LoadCase {
    const char *label;
    const char *entries;           // the box's dictionary entries
    const char *expected_name;     // "name" afterwards
    std::vector<std::string> shown; // the shown patcher's object box texts; empty: nothing shown
};

TEST_F(BpatcherLoadTest, LoadsTheNamedFileOrShowsNothing)
{
    addFile("sub.zolpat", plain_file({"a", "b"}));
    // The older file's contents could not be shown even if it were read, so "zptest fresh" can
    // only come from the file beside it.
    addFile("old.txt", "not a patcher at all\n");
    addFile("old.zolpat", plain_file({"fresh"}));
    const LoadCase cases[] = {
        {"by name", "\"name\" : \"sub.zolpat\"", "sub.zolpat", {"zptest a", "zptest b"}},
        {"older file gives way", "\"name\" : \"old.txt\"", "old.zolpat", {"zptest fresh"}},
        {"no name", "\"name\" : \"<none>\"", "<none>", {}},
        {"nothing given", "", "<none>", {}},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(c.entries);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(gensym(c.expected_name), object_attr_getsym(box, gensym("name")));
        if (c.shown.empty()) {
            EXPECT_EQ(0, rec(box)->loaded);
            EXPECT_EQ(1, jbox_record(box)->b_placeholder);
            // An empty box has to agree in three places: the loaded flag, the placeholder flag and
            // a null patcher pointer.
            EXPECT_EQ(nullptr, rec(box)->patcher);
        } else {
            ASSERT_EQ(1, rec(box)->loaded);
            EXPECT_EQ(0, jbox_record(box)->b_placeholder);
            EXPECT_EQ(shown(box), rec(box)->patcher);
            EXPECT_EQ(c.shown, texts(shown(box)));
            // The link runs both ways: the box shows the patcher, and the patcher knows the box
            // that holds it.
            EXPECT_EQ(box, jpatcher_get_box(shown(box)));
            EXPECT_EQ(ZOL_FILETYPE_JSON, rec(box)->filetype);
            EXPECT_EQ(1, rec(box)->filebased);
        }
    }
}

TEST_F(BpatcherLoadTest, TheObjectBoxTextNamesTheFile)
{
    userhistory_forget();
    addFile("typed.zolpat", plain_file({"typed"}));
    // No dictionary entry is given here; the word after the class name in the text has to end up
    // as the name.
    t_object *box = make_box(parent, "bpatcher typed.zolpat", 30, 30);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(gensym("bpatcher"), object_classname(box));
    EXPECT_EQ(gensym("typed.zolpat"), object_attr_getsym(box, gensym("name")));
    EXPECT_EQ(std::vector<std::string>{"zptest typed"}, texts(shown(box)));
    // The shown patcher's inlet and outlet boxes give the box its lets.
    EXPECT_NE(nullptr, jbox_getinlet(jbox_record(box), 0));
    // The file has one inlet box and one outlet box, so index 0 must exist on both sides.
    EXPECT_NE(nullptr, jbox_getoutlet(jbox_record(box), 0));
}

TEST_F(BpatcherLoadTest, ThePatcherReceivesTenArguments)
{
    addFile("args.zolpat", plain_file({"x"}));
    // The number is read before the box is made, so the load's use of it can be measured
    // afterwards.
    const int32_t instance = loader_nextinstance();
    t_object *box = make("\"name\" : \"args.zolpat\", \"args\" : [ 5, \"word\", 2.5 ]");
    ASSERT_NE(nullptr, box);
    // The patcher keeps the nine after the instance number, which the load took.
    t_atom *av = nullptr;
    const int32_t ac = jpatcher_getarguments(shown(box), &av);
    // Three arguments were given and the rest is filled up: indexes 0 to 2 hold 5, word and 2.5,
    // and indexes 3 to 8 hold integer zeros.
    ASSERT_EQ(9, ac);
    EXPECT_EQ(5, atom_getlong(&av[0]));
    EXPECT_EQ(gensym("word"), atom_getsym(&av[1]));
    EXPECT_DOUBLE_EQ(2.5, atom_getfloat(&av[2]));
    for (int i = 3; i < 9; ++i) {
        EXPECT_EQ(atomtype_long, atom_gettype(&av[i])) << i;
        EXPECT_EQ(0, atom_getlong(&av[i])) << i;
    }
    // The load uses up exactly one instance number. Merely asking for the next one does not
    // advance it, or the difference here would be larger than 1.
    EXPECT_EQ(instance + 1, loader_nextinstance());
}

TEST_F(BpatcherLoadTest, AFileOutsideTheSearchPathIsShownWithAWarning)
{
    // This folder is not added to the search path, so the file can be reached just through the
    // full path given as the name.
    TempFolder elsewhere;
    elsewhere.addFile("far.zolpat", plain_file({"far"}));
    ConsoleCapture console;
    t_object *box = make("\"name\" : \"" + elsewhere.at("far.zolpat") + "\"");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(std::vector<std::string>{"zptest far"}, texts(shown(box)));
    // The box keeps the bare file name, without the folder part it was given.
    EXPECT_EQ(gensym("far.zolpat"), object_attr_getsym(box, gensym("name")));
    EXPECT_EQ(1u, console.count("far.zolpat: patcher is not in the search path"))
        << console.joined();
    // A file on the search path is found without a warning.
    addFile("near.zolpat", plain_file({"near"}));
    // The console is emptied so that the count below concerns the second box alone.
    console.clear();
    make("\"name\" : \"near.zolpat\"");
    EXPECT_EQ(0u, console.count("near.zolpat: patcher is not in the search path"))
        << console.joined();
}

// Stand-ins for the collective being loaded and the current project: each knows some names,
// all in one folder, and notes every name it is asked for.
struct Lookup {
    std::vector<std::string> knows, asked;
    int16_t path = 0;
    // Follows the hooks' convention: 0 for found, 1 for not found. The path and type are written
    // just when the name is known, so a miss leaves the caller's values alone.
    int16_t find(char *name, int16_t *path_out, t_fourcc *type)
    {
        // The name is noted before the lookup, so misses are recorded too; the tests depend on
        // that to see which places were tried without success.
        asked.push_back(name);
        if (std::find(knows.begin(), knows.end(), name) == knows.end()) return 1;
        *path_out = path;
        *type = ZOL_FILETYPE_JSON;
        return 0;
    }
};
Lookup collective_lookup, project_lookup;
// Null means no project is open, which is how a case lets the box go on to the search path.
t_object *current_project = nullptr;

// Ignores the wanted file types: the answer depends on the name alone.
int16_t collective_find(char *name, int16_t *path, t_fourcc *type, const t_fourcc *, int16_t)
{
    return collective_lookup.find(name, path, type);
}
t_object *project_current()
{
    return current_project;
}
// Ignores which project it is asked about, along with the type filter and the trailing options, so
// any object can play the project.
int16_t project_find(t_object *, char *name, int16_t *path, uint32_t *type, const uint32_t *,
                     int16_t, int32_t, int32_t)
{
    return project_lookup.find(name, path, type);
}

// The hooks point at the stand-ins for the test and are put back after it.
struct LookupStandins {
    // The two hook tables are copied whole by the member initialisers, which run before the
    // constructor body overwrites entries. They must stay initialised here for the restore to
    // work.
    t_collective_hooks collectives = collective_hooks;
    t_project_hooks projects = project_hooks;
    LookupStandins()
    {
        collective_hooks.xpcoll_locatefile_incontext = collective_find;
        project_hooks.project_fromcontext = project_current;
        project_hooks.project_locatefile = project_find;
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early. The project pointer
    // is cleared as well, since its object goes away with the fixture.
    ~LookupStandins()
    {
        collective_hooks = collectives;
        project_hooks = projects;
        current_project = nullptr;
    }
};

// Turns a folder's full name into its path id, or 0 when it cannot be resolved; the caller treats
// 0 as a failed setup. The leftover item name is not needed.
int16_t folder_path(const std::string &fullname)
{
    int16_t path = 0;
    char item[ZOL_PATH_MAX];
    return path_frompathname(fullname.c_str(), &path, item) == 0 ? path : 0;
}

// The first n names asked.
std::vector<std::string> first(const std::vector<std::string> &asked, size_t n)
{
    // The length is capped at what was asked. With one name asked and n of 2, the result holds one
    // entry and the comparison fails instead of reading past the end.
    return std::vector<std::string>(asked.begin(), asked.begin() + std::min(n, asked.size()));
}

TEST_F(BpatcherLoadTest, ANameIsLookedForInTheCollectiveTheProjectThenTheSearchPath)
{
    TempFolder in_collective, in_project;
    in_collective.addFile("sub.zolpat", plain_file({"collective"}));
    in_project.addFile("sub.zolpat", plain_file({"project"}));
    // Stored without a suffix, so it can be found only after "cut.zolpat" has been cut down to
    // "cut".
    in_project.addFile("cut", plain_file({"cut"}));
    addFile("sub.zolpat", plain_file({"path"}));
    t_object *project = patcher();  // any object stands for the project
    struct Case {
        const char *label, *name;
        std::vector<std::string> collective_knows, project_knows;
        bool project;
        std::vector<std::string> collective_asked, project_asked, shown;
    };
    // The same name exists in all three places with different contents, so the shown text names
    // the winner. In the third case the open project knows neither "sub.zolpat" nor "sub", and the
    // box stays empty even though the search path has the file.
    const Case cases[] = {
        {"collective first", "sub.zolpat", {"sub.zolpat"}, {"sub.zolpat"}, true,
         {"sub.zolpat"}, {}, {"zptest collective"}},
        {"then the project", "sub.zolpat", {}, {"sub.zolpat"}, true,
         {"sub.zolpat"}, {"sub.zolpat"}, {"zptest project"}},
        {"a project has the last word", "sub.zolpat", {}, {}, true,
         {"sub.zolpat", "sub"}, {"sub.zolpat", "sub"}, {}},
        {"no project: the search path", "sub.zolpat", {}, {}, false,
         {"sub.zolpat"}, {}, {"zptest path"}},
        {"again without the suffix", "cut.zolpat", {}, {"cut"}, true,
         {"cut.zolpat", "cut"}, {"cut.zolpat", "cut"}, {"zptest cut"}},
    };
    LookupStandins standins;
    collective_lookup.path = folder_path(in_collective.path());
    project_lookup.path = folder_path(in_project.path());
    ASSERT_NE(0, collective_lookup.path);
    ASSERT_NE(0, project_lookup.path);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        collective_lookup.knows = c.collective_knows;
        project_lookup.knows = c.project_knows;
        collective_lookup.asked.clear();
        project_lookup.asked.clear();
        current_project = c.project ? project : nullptr;
        ConsoleCapture console;
        t_object *box = make("\"name\" : \"" + std::string(c.name) + "\"");
        ASSERT_NE(nullptr, box);
        // Just the leading names are compared, because making the box may ask for further ones
        // once its own lookup is over.
        EXPECT_EQ(c.collective_asked, first(collective_lookup.asked, c.collective_asked.size()));
        EXPECT_EQ(c.project_asked, first(project_lookup.asked, c.project_asked.size()));
        // Comparing the first zero names would succeed whatever was asked, so "the project was not
        // consulted" needs this check of the full list.
        if (c.project_asked.empty()) {
            EXPECT_TRUE(project_lookup.asked.empty());
        }
        EXPECT_EQ(c.shown, texts(shown(box))) << console.joined();
        // The error line must appear once when nothing was found and not at all when something
        // was, even if the first attempt with the suffix failed.
        EXPECT_EQ(c.shown.empty() ? 1u : 0u,
                  console.count(std::string("bpatcher: error loading patcher ") + c.name));
    }
}

struct FailCase {
    const char *label;
    // A std::string, since the over-long name is built at run time.
    std::string name;
    const char *contents;  // null: no file is written
};

TEST_F(BpatcherLoadTest, AFailedLoadPostsAnErrorAndLeavesThePlaceholder)
{
    // The over-long name has 3000 letters plus its 7-character suffix, well above the 2047
    // characters that may be posted.
    const FailCase cases[] = {
        {"missing", "missing.zolpat", nullptr},
        {"corrupt", "corrupt.zolpat", "{ \"patcher\" : { \"boxes\" : [ "},
        {"over-long name", std::string(3000, 'n') + ".zolpat", nullptr},
    };
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.contents) addFile(c.name, c.contents);
        // An ordinary box goes in first, so the failed load happens in a parent that already has
        // contents.
        make_box(parent, "zptest before", 300, 300);
        ConsoleCapture console;
        t_object *box = make("\"name\" : \"" + c.name + "\"");
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(0, rec(box)->loaded);
        EXPECT_EQ(1, jbox_record(box)->b_placeholder);
        EXPECT_EQ(gensym(c.name.c_str()), object_attr_getsym(box, gensym("name")));
        // The name is taken up to 2047 characters, never more.
        const std::string prefix = "bpatcher: error loading patcher " + c.name.substr(0, 60);
        size_t posted = 0;
        // Lines are matched by how they begin, with at most 60 characters of the name, because a
        // long name may be cut in the posted text.
        for (const CapturedLine &line : console.lines())
            if (line.text.rfind(prefix, 0) == 0) {
                ++posted;
                // For the long name the prefix is 32 characters of message plus 60 of name, so the
                // bound is 92 - 60 + 2047 = 2079.
                EXPECT_LE(line.text.size(), prefix.size() - 60 + 2047);
            }
        EXPECT_EQ(1u, posted) << console.joined();
        // The parent keeps the box and what it had.
        EXPECT_NE(nullptr, jpatcher_getboxfromid(parent, object_attr_getsym(box, gensym("id"))));
    }
}

TEST_F(BpatcherLoadTest, AFileHoldingItselfStopsAtTheLoader)
{
    // The file's one box is a bpatcher naming the same file, so loading it asks for itself again
    // while the first load is still under way.
    addFile("self.zolpat",
                   patcher_file({box_entry("bpatcher", "", 10, 10, "\"name\" : \"self.zolpat\"")}));
    ConsoleCapture console;
    t_object *box = make("\"name\" : \"self.zolpat\"");
    ASSERT_NE(nullptr, box);
    // The outer load succeeds; the recursion is cut at the inner box, not by giving up the whole
    // file.
    ASSERT_EQ(1, rec(box)->loaded);
    // The inner box could not load the file being loaded: it shows nothing.
    t_linklist *list = jpatcher_boxlist(shown(box));
    ASSERT_EQ(1, linklist_getsize(list));
    auto *inner = static_cast<t_object *>(linklist_getindex(list, 0));
    EXPECT_EQ(0, rec(inner)->loaded);
    EXPECT_GE(console.count("bpatcher: error loading patcher self.zolpat"), 1u) << console.joined();
}

TEST_F(BpatcherLoadTest, ANonPatcherIsRefused)
{
    addFile("sub.zolpat", plain_file({"a"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    ASSERT_EQ(1, rec(box)->loaded);
    t_object *other = keep(patcher_new_empty());
    // Dict owns this dictionary and frees it at the end of the test, so the box must refuse it
    // without freeing it. This is the opposite of an object the box loaded from a file itself.
    Dict plain(dictionary_new());
    ConsoleCapture console;
    object_method(box, gensym("setpatcher"), plain.get());
    EXPECT_EQ(1u, console.count("what was loaded is not a patcher!")) << console.joined();
    // The refusal does not bring back the previous patcher: a box that was showing sub.zolpat ends
    // up empty.
    EXPECT_EQ(0, rec(box)->loaded);
    EXPECT_EQ(1, jbox_record(box)->b_placeholder);
    (void)other;
}

// An object an old text file makes in place of a patcher; counts its frees.
int &counted_frees()
{
    // The count lasts for the whole process and just grows, so a test compares it with a value
    // taken beforehand.
    static int frees = 0;
    return frees;
}
// Declared ahead because the class refers to this constructor, and the constructor needs the class
// to allocate from.
void *counted_new(t_symbol *, int32_t, t_atom *) noexcept;
void counted_free(t_object *) noexcept
{
    ++counted_frees();
}
t_class *counted_class()
{
    // The static initialiser makes and registers the class once, on the first call; later calls
    // return the same pointer.
    static t_class *c = [] {
        t_class *made = class_new("bplcounted", as_method(counted_new), as_method(counted_free),
                                  sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}
void *counted_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(counted_class());
}

// What a file load made that is no patcher is the box's to free.
TEST_F(BpatcherLoadTest, ALoadedNonPatcherIsRefusedAndFreed)
{
    // The class has to be registered before the load, or the "#N" line in the file would name
    // something unknown.
    counted_class();
    addFile("thing.txt", "#N bplcounted;\n");
    const int before = counted_frees();
    ConsoleCapture console;
    t_object *box = make("\"name\" : \"thing.txt\"");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(1u, console.count("what was loaded is not a patcher!")) << console.joined();
    // Exactly one more free: an unchanged count would mean the refused object was leaked, and two
    // more that it was freed twice.
    EXPECT_EQ(before + 1, counted_frees());
    EXPECT_EQ(0, rec(box)->loaded);
    EXPECT_EQ(1, jbox_record(box)->b_placeholder);
    EXPECT_EQ(gensym("thing.txt"), object_attr_getsym(box, gensym("name")));
}

TEST_F(BpatcherLoadTest, PatcherDictionaryTakesOnlyADictionary)
{
    addFile("sub.zolpat", plain_file({"a"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    t_object *before = shown(box);
    t_atom a;
    atom_setlong(&a, 3);
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(box, gensym("patcherdictionary"), 1, &a));
    // A patcher is a valid object of the wrong kind, so this tells a check of the object's type
    // from a mere check that the atom holds an object.
    t_object *notdict = keep(patcher_new_empty());
    atom_setobj(&a, notdict);
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(box, gensym("patcherdictionary"), 1, &a));
    // Unlike "setpatcher", a refused "patcherdictionary" leaves the shown patcher in place.
    EXPECT_EQ(before, shown(box));
    EXPECT_EQ(std::vector<std::string>{"zptest a"}, texts(shown(box)));
}

TEST_F(BpatcherLoadTest, AnOldBinaryFileGivesWayToThePatcherFileBesideIt)
{
    // Neither ".pat" file holds anything that could be loaded, so a shown patcher has to come from
    // the ".zolpat" of the same name.
    addFile("legacy.pat", "not read\n");
    addFile("legacy.zolpat", plain_file({"new"}));
    addFile("lonely.pat", "not a patcher\n");
    struct Case {
        const char *label, *name;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"a patcher file beside it", "legacy.pat", {"zptest new"}},
        {"none beside it", "lonely.pat", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(std::string("\"name\" : \"") + c.name + "\"");
        ASSERT_NE(nullptr, box);
        // The patcher pointer may be null here; texts() answers a null patcher with an empty list,
        // which is what the second case expects.
        EXPECT_EQ(c.shown, texts(rec(box)->patcher));
        if (!c.shown.empty()) {
            EXPECT_EQ(ZOL_FILETYPE_JSON, rec(box)->filetype);
        }
    }
}

TEST_F(BpatcherLoadTest, PatcherDictionaryEmbedsThePatcherADictionaryDescribes)
{
    addFile("sub.zolpat", plain_file({"a"}));
    t_object *box = make("\"name\" : \"sub.zolpat\"");
    EXPECT_EQ(std::vector<std::string>{"zptest a"}, texts(shown(box)));
    struct Case {
        const char *label, *json;
        std::vector<std::string> shown;
    };
    // Each case shows other boxes: a freed patcher's memory may hold the next one, so the texts
    // tell the patchers apart, not their addresses.
    const std::string file = plain_file({"given"});
    const std::string other = plain_file({"inner"});
    // The search starts at index 1 to pass the file's opening brace and find the patcher's own.
    // The length stops just before the last closing brace, which belongs to the file, so what
    // remains is a balanced dictionary.
    const std::string inner = other.substr(other.find('{', 1), other.rfind('}') - other.find('{', 1));
    // The attribute takes both shapes: a whole file's dictionary with a "patcher" key, and the
    // dictionary that would stand under that key.
    const Case cases[] = {
        {"under \"patcher\"", file.c_str(), {"zptest given"}},
        {"the patcher itself", inner.c_str(), {"zptest inner"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Dict d(dictionary_fromjsontext(c.json));
        ASSERT_TRUE(d);
        t_atom a;
        atom_setobj(&a, d.get());
        EXPECT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(box, gensym("patcherdictionary"), 1, &a));
        EXPECT_EQ(c.shown, texts(shown(box)));
        // A patcher made from a dictionary must be tied to its box just as one loaded from a file
        // is.
        EXPECT_EQ(box, jpatcher_get_box(shown(box)));
    }
}

// A box class whose "loadbang" notes what the watched bpatcher box showed at that moment.
struct LoadWatch {
    t_object *box = nullptr;   // the bpatcher box watched
    int calls = 0;
    bool attached = false;     // the box showed the patcher holding the watcher, with its inlet
};
// The "loadbang" method is called with the watcher object alone, so the box to look at and the
// findings pass through this shared record.
LoadWatch &watch()
{
    static LoadWatch w;
    return w;
}
// Looks at the box from inside the load. It counts a call even when no box is being watched, in
// which case attached becomes false.
void *watch_loadbang(t_object *) noexcept
{
    LoadWatch &w = watch();
    ++w.calls;
    t_bpatcher *b = w.box ? bpatcher_record(w.box) : nullptr;
    // Flags alone would not do: the box must also hand out this same patcher as its object and
    // already have inlet 0, so a message sent between setting the pointer and building the lets is
    // caught.
    w.attached = b && b->loaded && b->patcher && jbox_get_object(w.box) == b->patcher &&
                 jbox_getinlet(jbox_record(w.box), 0) != nullptr;
    return nullptr;
}
t_class *watch_class();
void *watch_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(watch_class());
}
// Built once on first use. The watcher is registered among the box classes, so an object box whose
// text is "zpbploadwatch" creates one.
t_class *watch_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpbploadwatch", as_method(watch_new), nullptr,
                                  sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(watch_loadbang), "loadbang", ZOL_ARG_NOTHING);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

TEST_F(BpatcherLoadTest, LoadTimeMessagesWaitUntilThePatcherIsAttached)
{
    // Registration comes before the file is loaded, since the file's second box can only be made
    // if the class is known.
    watch_class();
    addFile("watched.zolpat", patcher_file({box_entry("inlet", "", 10, 5),
                                            box_entry("newobj", "zpbploadwatch", 30, 40)}));
    struct Case {
        const char *label;
        const char *entries;  // pupdate reloads a box that shows its file already
        void (*load)(t_object *box);
    };
    // Three ways into a load: the "replace" message, setting the name attribute, and "pupdate" on
    // a box that already shows the file.
    const Case cases[] = {
        {"replace", "", [](t_object *box) {
             object_method(box, gensym("replace"), gensym("watched.zolpat"));
         }},
        {"name", "", [](t_object *box) {
             object_attr_setsym(box, gensym("name"), gensym("watched.zolpat"));
         }},
        {"pupdate", "\"name\" : \"watched.zolpat\"", [](t_object *box) {
             object_method(box, gensym("pupdate"), jbox_get_patcher(box), box);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = make(c.entries);
        ASSERT_NE(nullptr, box);
        // The record is set after the box is made. In the "pupdate" case making the box loads the
        // file once already, and that "loadbang" must not be counted.
        watch() = {box, 0, false};
        c.load(box);
        // Holding the message back must not lose it or send it twice.
        EXPECT_EQ(1, watch().calls);
        EXPECT_TRUE(watch().attached);
        // The pointer is dropped before the next round, because making that round's box may send
        // "loadbang" while this record would still name the old box.
        watch() = {};
    }
}

TEST_F(BpatcherLoadTest, UpdatepathTakesTheFolderAMovedFileIsNowFoundIn)
{
    TempFolder second;
    const std::string listed = second.path() + "/";
    // Both folders are on the search path, so a file moved from one to the other can still be
    // found by its name.
    ASSERT_EQ(0, path_addnamed(1, listed.c_str(), 0));
    struct Case {
        const char *label;
        const char *entries;
        bool moved;
        bool follows;  // the box takes the new folder
    };
    const Case cases[] = {
        {"moved", "\"name\" : \"moving.zolpat\"", true, true},
        {"in place", "\"name\" : \"moving.zolpat\"", false, false},
        {"embedded", "\"name\" : \"moving.zolpat\", \"embed\" : 1", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Clears away the copy an earlier case moved here, so a round starts with the file in the
        // first folder alone. In the first round there is nothing to remove, which is no error.
        std::filesystem::remove(second.at("moving.zolpat"));
        addFile("moving.zolpat", plain_file({"m"}));
        t_object *box = make(c.entries);
        ASSERT_EQ(1, rec(box)->loaded);
        // The folder the box recorded at load time, kept for comparing after "updatepath".
        const int16_t before = rec(box)->path;
        if (c.moved) {
            std::filesystem::remove(folder.at("moving.zolpat"));
            second.addFile("moving.zolpat", plain_file({"m"}));
            // Both folders are taken off the search path and put back, so that the lookup sees
            // where the file is now instead of its remembered place.
            path_removenamed((folder.path() + "/").c_str());
            path_addnamed(1, (folder.path() + "/").c_str(), 0);
            path_removenamed(listed.c_str());
            path_addnamed(1, listed.c_str(), 0);
        }
        // The lookup takes a writable name, so it gets a buffer of full path size and not a
        // literal.
        char name[ZOL_PATH_MAX] = "moving.zolpat";
        int16_t now = 0;
        t_fourcc type = 0;
        // The lookup is done separately first, which gives an answer to compare with that does not
        // depend on the box.
        ASSERT_EQ(0, locatefile_extended(name, &now, &type, nullptr, 0));
        object_method(box, gensym("updatepath"));
        // The moved file's box switches to the new folder. The embedded box keeps its old one
        // although the lookup gives another, since its contents no longer come from the file.
        EXPECT_EQ(c.follows ? now : before, rec(box)->path);
        // Checks the setup itself: the lookup's folder must differ from the recorded one exactly
        // in the cases that moved the file.
        EXPECT_EQ(c.moved, now != before);
    }
    // The fixture takes just its own folder off the search path, so the second one is removed
    // here, before the temporary folder goes away.
    path_removenamed(listed.c_str());
}

}  // namespace bpatcherload
}  // namespace
