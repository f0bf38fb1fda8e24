// SPDX-License-Identifier: GPL-3.0-or-later
/* The project file in small project folders: a saved project read back keeps its explicit
   items, their flags and folders and its search paths; the dates come back exactly in three
   time zones; what a file says is read with the warnings it calls for; hostile values leave the
   fields as they were; a file that does not read is never saved over; keys and search paths
   this run cannot use are written back as they were read. */
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {
namespace projectfile_test {

namespace fs = std::filesystem;

// Saves projects, reads the files back and applies hand-written ones. Creating a project on a
// folder reads the project file there, so a round trip is project_save, drop, then make again. The
// checks look at both sides: the new project's fields, and the file itself, opened as a dictionary
// by read_back and searched with sub, text and number. Where a test wants to see just the warnings
// of reading, or needs values JSON cannot express, it builds a dictionary and calls
// project_deserialize directly.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// A dictionary is an object of the library and has to be released with object_free, not delete.
struct DictionaryFree {
    void operator()(t_dictionary *d) const
    {
        if (d) object_free(d);
    }
};
using Dictionary = std::unique_ptr<t_dictionary, DictionaryFree>;

// A file that does not read gives an empty pointer, so callers check the result before using it.
Dictionary read_back(const std::string &folder, const char *file)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(file, id_of(folder), &d) != ZOL_ERR_NONE) return Dictionary();
    return Dictionary(d);
}

// Follows a path such as "contents::data::notes.txt" down nested dictionaries. A missing part or a
// value of another type gives null, as does a null start. The result is borrowed from the
// outermost dictionary and is valid only while that one lives.
t_dictionary *sub(t_dictionary *d, const char *path)
{
    t_dictionary *at = d;
    std::string rest = path;
    while (at && !rest.empty()) {
        const size_t cut = rest.find("::");
        // For "a::b" the cut is 1, the part is "a" and the rest starts two characters later, at
        // "b". Without a further "::" the cut is npos: substr then takes everything, and the
        // emptied rest ends the loop.
        const std::string part = rest.substr(0, cut);
        t_object *value = nullptr;
        if (!dictionary_entryisdictionary(at, gensym(part.c_str())) ||
            dictionary_getdictionary(at, gensym(part.c_str()), &value) != ZOL_ERR_NONE)
            return nullptr;
        at = reinterpret_cast<t_dictionary *>(value);
        rest = cut == std::string::npos ? "" : rest.substr(cut + 2);
    }
    return at;
}

// Returns a copy, and an empty string for a null dictionary, a missing key or a value that is not
// a string. A key that holds an empty string looks the same as an absent one.
std::string text(t_dictionary *d, const char *key)
{
    const char *value = nullptr;
    return d && dictionary_getstring(d, gensym(key), &value) == ZOL_ERR_NONE && value ? value
                                                                                     : "";
}

// The default of -99 is a value none of the expected fields has, so a test can tell "not written"
// from a written 0.
t_atom_long number(t_dictionary *d, const char *key, t_atom_long absent = -99)
{
    t_atom_long value = absent;
    if (d) dictionary_getlong(d, gensym(key), &value);
    return value;
}

// The list made holds the projects not yet dropped, and TearDown frees them, also when an ASSERT
// ended the test early.
class ProjectFile : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        // "Shared" and "Other" lie beside "Song", not in it, so they can serve as outside search
        // paths.
        for (const char *name : {"Song/patchers", "Song/media", "Song/data", "Shared", "Other",
                                 "App/resources/lib"})
            folder.addFolder(name);
        folder.addFile("Song/patchers/main.zolpat", "{}");
        folder.addFile("Song/media/hit.wav", "RIFF");
        folder.addFile("Song/data/notes.txt", "notes");
        folder.addFile("Song/data/lib.js", "var a;");
        folder.addFile("App/resources/lib/tool.txt", "tool");
    }
    void TearDown() override
    {
        for (t_project *x : made) object_free(x);
    }
    // Reads the project file in the folder if there is one, so a file a test wants read has to be
    // written first.
    t_project *make(const char *where = "Song", const char *name = "Song")
    {
        auto *x = static_cast<t_project *>(object_new(
            gensym("nobox"), gensym("project"), gensym(name), word(id_of(folder.at(where))),
            word(ZOL_PROJECT_NOAUTOOPEN)));
        if (x) made.push_back(x);
        return x;
    }
    void drop(t_project *x)
    {
        // Taken off the list before it is freed, or TearDown would free it a second time.
        std::erase(made, x);
        object_free(x);
    }
    t_projectitem *add(t_project *x, const char *name, const char *kind, int32_t local,
                       int32_t toplevel, int32_t is_explicit, const char *recorded)
    {
        // A null folder gives id 0, an item with no recorded folder; the saved file then has no
        // "singleton" for it.
        const int16_t path = recorded ? id_of(folder.at(recorded)) : 0;
        t_projectitem *item = projectitem_new(x, name, kind, local, toplevel, path);
        if (!item) return nullptr;
        item->is_explicit = is_explicit;
        EXPECT_EQ(0, project_additem(x, item));
        return item;
    }
    // Writes the text as it stands, so it can also produce files that are not JSON.
    void write_project(const std::string &json, const char *where = "Song",
                       const char *name = "Song")
    {
        write_file(folder.at(std::string(where) + "/" + name + ".zolproj"), json);
    }

    TempFolder folder;
    std::vector<t_project *> made;
};

TEST_F(ProjectFile, ARoundTripKeepsExplicitItemsTheirFlagsAndFoldersAndTheSearchPaths)
{
    // Stays in force until the test ends, so saving and reading back see the same application
    // folder. "tool.txt" lies below it, which is why its bootpath is expected to start with
    // "Q58:/".
    AsApplicationFolder app(id_of(folder.at("App")));
    struct Item {
        const char *name;
        const char *kind;
        int32_t local, toplevel, is_explicit;
        const char *recorded;  // folder under the test's folder, or null
        const char *category;
        const char *bootpath;  // its start, or null for no singleton
        const char *relative;  // "projectrelativepath", or null for none
    };
    const std::string shared = folder.at("Shared");
    // The rows cover the ways a folder is recorded: none for "main.zolpat", one inside the project
    // with a relative path as well, and one in the application folder without a relative path.
    const Item items[] = {
        {"main.zolpat", "patcher", 1, 1, 1, nullptr, "patchers", nullptr, nullptr},
        {"hit.wav", "audiofile", 0, 0, 1, "Song/media", "media", "/", "./media"},
        {"notes.txt", "textfile", 1, 0, 1, "Song/data", "data", "/", "./data"},
        {"lib.js", "javascript", 0, 0, 0, nullptr, "code", nullptr, nullptr},  // implicit
        {"tool.txt", "textfile", 0, 1, 1, "App/resources/lib", "data", "Q58:/", nullptr},
    };
    t_project *x = make();
    ASSERT_NE(nullptr, x);
    for (const Item &i : items)
        ASSERT_NE(nullptr, add(x, i.name, i.kind, i.local, i.toplevel, i.is_explicit, i.recorded));
    // Of the numbers, the first is recursive and the last two are enabled and includeincollective,
    // as the checks below show: 1, 0 and 1. The second path has the opposite values, so swapped
    // fields would be noticed. A result of 0 or more means success.
    ASSERT_LE(0, project_addsearchpath(x, gensym(shared.c_str()), 1, -1, 0, 1, gensym("lib"),
                                       nullptr));
    ASSERT_LE(0, project_addsearchpath(x, gensym(folder.at("Other").c_str()), 0, -1, 1, 0,
                                       gensym(""), nullptr));
    const double rect[4] = {10, 20, 640, 480};
    std::copy(rect, rect + 4, x->viewrect);
    // Several of these differ on purpose from what a new project holds: showdependencies and
    // readonly start at 1, sortmode and viewmode at 0. A field that was not saved or not read
    // would fall back to that and fail below.
    x->hideprojectwindow = 1;
    x->showdependencies = 0;
    x->autolocalize = 1;
    x->detailsvisible = 1;
    x->autoorganize = 0;
    x->readonly = 0;
    x->sortmode = 2;
    x->viewmode = 1;
    x->browsertext = gensym("a note");
    ASSERT_EQ(ZOL_ERR_NONE, project_save(x));

    Dictionary file = read_back(folder.at("Song"), "Song.zolproj");
    ASSERT_TRUE(file);
    EXPECT_EQ("Song", text(file.get(), "name"));
    EXPECT_EQ(1, number(file.get(), "version"));
    for (const Item &i : items) {
        SCOPED_TRACE(i.name);
        t_dictionary *entry =
            sub(file.get(), ("contents::" + std::string(i.category) + "::" + i.name).c_str());
        // An item that is not explicit leaves no entry in the file.
        if (!i.is_explicit) {
            EXPECT_EQ(nullptr, entry);
            continue;
        }
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(i.kind, text(entry, "kind"));
        // A flag is written only when set: 1 for a set flag, and no key at all for a cleared one,
        // which number reports as -99.
        EXPECT_EQ(i.local ? 1 : -99, number(entry, "local"));
        EXPECT_EQ(i.toplevel ? 1 : -99, number(entry, "toplevel"));
        t_dictionary *singleton = sub(entry, "singleton");
        EXPECT_EQ(i.bootpath != nullptr, singleton != nullptr);
        if (!singleton) continue;
        // rfind with start 0 can match at the very beginning only, so a result of 0 means that the
        // bootpath starts with the expected text.
        EXPECT_EQ(0u, text(singleton, "bootpath").rfind(i.bootpath, 0)) << text(singleton, "bootpath");
        EXPECT_EQ(i.relative ? i.relative : "", text(singleton, "projectrelativepath"));
    }
    // The implicit item's category is there, empty.
    ASSERT_NE(nullptr, sub(file.get(), "contents::code"));
    EXPECT_EQ(0, dictionary_getentrycount(sub(file.get(), "contents::code")));
    // Entries in the file count from 0 without the project folder, while the project counts it as
    // slot 0. File entry 0 is therefore slot 1 below.
    t_dictionary *first = sub(file.get(), "searchpath::0");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(shared, text(first, "bootpath"));
    // The relative form is written even for a folder outside the project, by way of the parent
    // folder.
    EXPECT_EQ("../Shared", text(first, "projectrelativepath"));
    EXPECT_EQ("lib", text(first, "label"));
    EXPECT_EQ(1, number(first, "recursive"));
    EXPECT_EQ(0, number(first, "enabled"));
    EXPECT_EQ(1, number(first, "includeincollective"));
    EXPECT_NE(nullptr, sub(file.get(), "searchpath::1"));
    EXPECT_EQ(nullptr, sub(file.get(), "searchpath::2"));  // the project folder is not written

    // Freed first, so that y takes its state from the file and not from a project that is still
    // open.
    drop(x);
    t_project *y = make();
    ASSERT_NE(nullptr, y);
    for (const Item &i : items) {
        SCOPED_TRACE(i.name);
        t_projectitem *item = nullptr;
        // The implicit "lib.js" must not be found, although its file lies in the project folder.
        const bool found = project_finditembyname(y, i.name, &item) == 0 && item;
        EXPECT_EQ(i.is_explicit != 0, found);
        if (!found) continue;
        EXPECT_EQ(i.local, item->local);
        EXPECT_EQ(i.toplevel, item->toplevel);
        EXPECT_EQ(1, item->is_explicit);
        EXPECT_EQ(gensym(i.kind), item->kind);
        // Folder ids are compared, so both the relative and the application folder form must lead
        // back to the very same folder.
        EXPECT_EQ(i.recorded ? id_of(folder.at(i.recorded)) : 0, item->path);
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rect[i], y->viewrect[i]);
    EXPECT_EQ(1, y->hideprojectwindow);
    EXPECT_EQ(0, y->showdependencies);
    EXPECT_EQ(1, y->autolocalize);
    EXPECT_EQ(1, y->detailsvisible);
    EXPECT_EQ(0, y->autoorganize);
    EXPECT_EQ(0, y->savedautoorganize);
    EXPECT_EQ(0, y->readonly);
    EXPECT_EQ(2, y->sortmode);
    EXPECT_EQ(1, y->viewmode);
    EXPECT_EQ(gensym("a note"), y->browsertext);
    t_pathslot *lib = project_getslot(y, 1);
    ASSERT_NE(nullptr, lib);
    EXPECT_EQ(id_of(shared), lib->path);
    EXPECT_EQ(gensym("lib"), lib->label);
    EXPECT_EQ(1, lib->recursive);
    EXPECT_EQ(0, lib->enabled);
    EXPECT_EQ(1, lib->includeincollective);
    t_pathslot *other = project_getslot(y, 2);
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(id_of(folder.at("Other")), other->path);
    // Slot 0 is the project folder and the two saved paths fill 1 and 2, so nothing may follow.
    EXPECT_EQ(nullptr, project_getslot(y, 3));
}

TEST_F(ProjectFile, DatesComeBackExactlyInEveryTimeZone)
{
    // One date on each side of the clock change: in Berlin and Los Angeles their offsets from UTC
    // differ, so using a single offset for both would move one of them by an hour.
    const t_sysdatetime created = {2020, 6, 1, 12, 34, 56, 0};    // summer time where it exists
    const t_sysdatetime modified = {2021, 1, 15, 8, 0, 1, 0};     // winter
    ScopedEnv zone;
    for (const char *tz : {"UTC", "Europe/Berlin", "America/Los_Angeles"}) {
        SCOPED_TRACE(tz);
        zone.set("TZ", tz);
        // Makes the C library take up the new TZ value before any date is converted.
        tzset();
        t_project *x = make();
        ASSERT_NE(nullptr, x);
        x->creationdate = created;
        x->modificationdate = modified;
        // Each round saves, frees the project and reads the file into a new one, so the dates pass
        // through the file three times.
        for (int cycle = 0; cycle < 3; ++cycle) {  // a drift would grow with every cycle
            ASSERT_EQ(ZOL_ERR_NONE, project_save(x));
            drop(x);
            x = make();
            ASSERT_NE(nullptr, x);
        }
        const t_sysdatetime *got[] = {&x->creationdate, &x->modificationdate};
        const t_sysdatetime *want[] = {&created, &modified};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(want[i]->year, got[i]->year);
            EXPECT_EQ(want[i]->month, got[i]->month);
            EXPECT_EQ(want[i]->day, got[i]->day);
            EXPECT_EQ(want[i]->hour, got[i]->hour);
            EXPECT_EQ(want[i]->minute, got[i]->minute);
            EXPECT_EQ(want[i]->second, got[i]->second);
        }
        // In UTC the local time is the stored moment itself, so the number in the file can be
        // checked directly.
        if (std::string(tz) == "UTC") {
            // 2020-06-01 12:34:56 is 1591014896 s after 1970, and 1970 is 2082844800 s
            // after 1904: other readers of the format read the same moment.
            Dictionary file = read_back(folder.at("Song"), "Song.zolproj");
            // The sum is 3673859696, too large for a signed 32-bit integer; the LL suffix makes
            // the addition 64 bits wide.
            EXPECT_EQ(1591014896 + 2082844800LL, number(file.get(), "creationdate"));
        }
        drop(x);
        // The next zone starts in a folder without a project file.
        fs::remove(folder.at("Song/Song.zolproj"));
    }
    // The variable goes back first and tzset after it, so that later tests run in the zone the
    // process started with.
    zone.restore();
    tzset();
}

TEST_F(ProjectFile, WhatAFileSaysIsReadWithTheWarningsItCallsFor)
{
    // A row is applied to a new project and states the whole outcome: readonly, azodtype, the one
    // line posted, and an item that must have been read.
    struct Case {
        const char *label;
        const char *json;
        t_atom_long preset_azodtype;  // set before the file is applied
        // A file that says nothing about it leaves a project at 1. A zero clears it whether
        // written as an integer, a float or the text "0".
        char readonly;
        t_atom_long azodtype;
        const char *line;   // posted once, or null for no line at all
        const char *item;   // read, or null
    };
    const Case cases[] = {
        {"no readonly", R"({"name":"Song"})", 0, 1, 0, nullptr, nullptr},
        {"readonly 0", R"({"name":"Song","readonly":0})", 0, 0, 0, nullptr, nullptr},
        {"readonly as a float", R"({"readonly":0.0})", 0, 0, 0, nullptr, nullptr},
        {"readonly as text", R"({"readonly":"0"})", 0, 0, 0, nullptr, nullptr},
        {"azodtype taken", R"({"azodtype":1835887981})", 0, 1, 1835887981, nullptr, nullptr},
        {"azodtype kept", R"({"azodtype":1835887981})", 1768515945, 1, 1768515945, nullptr,
         nullptr},
        {"version 1", R"({"version":1})", 0, 1, 0, nullptr, nullptr},
        {"newer version",
         R"({"version":2,"contents":{"data":{"notes.txt":{"kind":"textfile"}}}})", 0, 1, 0,
         "project Song created with a newer version of Zol", "notes.txt"},
        {"renamed", R"({"name":"Old"})", 0, 1, 0, "project 'Old' has been renamed to 'Song'",
         nullptr},
        {"unknown category", R"({"contents":{"Gadgets":{"notes.txt":{"kind":"textfile"}}}})", 0,
         1, 0, "invalid category Gadgets in project Song", "notes.txt"},
        {"category in other case", R"({"contents":{"Data":{"notes.txt":{}}}})", 0, 1, 0,
         nullptr, "notes.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_project *x = make();
        ASSERT_NE(nullptr, x);
        // Set before the dictionary is applied, because a value already there wins: the file's
        // azodtype is taken only while the field is 0.
        x->azodtype = c.preset_azodtype;
        Dictionary d(dictionary_fromjsontext(c.json));
        ASSERT_TRUE(d);
        // Starts after make, so lines posted while the project was created do not count.
        ConsoleCapture console;
        project_deserialize(x, d.get());
        // The name stays "Song" even where the file says "Old"; the difference shows up in the
        // posted line alone.
        EXPECT_EQ(gensym("Song"), x->name);
        EXPECT_EQ(c.readonly, x->readonly);
        EXPECT_EQ(c.azodtype, x->azodtype);
        if (c.line) {
            EXPECT_EQ(1u, console.count(c.line)) << console.joined();
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
        // A newer version or an unknown category is a warning, not a refusal: "notes.txt" is read
        // in those rows too.
        if (c.item) {
            EXPECT_EQ(0, project_finditembyname(x, c.item, nullptr));
        }
        drop(x);
    }
}

TEST_F(ProjectFile, HostileValuesLeaveTheFieldsAsTheyWere)
{
    // All rows share the same expectations, the values of an untouched new project, so a row has
    // only to name its input and the line it causes.
    struct Case {
        const char *label;
        const char *json;
        const char *line;  // posted once, or null
    };
    const Case cases[] = {
        {"huge numbers",
         R"({"viewrect":[1e300,0,10,10],"sortmode":1e300,"creationdate":1e300,"viewmode":[1]})",
         nullptr},
        {"negative", R"({"viewrect":[0,0,-5,10],"sortmode":-1,"creationdate":-5,"devpathtype":-2})",
         nullptr},
        {"wrong types",
         R"({"viewrect":"wide","sortmode":"often","creationdate":{"a":1},"readonly":[0,1],)"
         R"("showdependencies":"yes","name":5,"devpath":7,"browsertext":[1]})",
         nullptr},
        {"too few corners", R"({"viewrect":[1,2,3]})", nullptr},
        {"contents not a dictionary", R"({"contents":7})",
         "project Song: its contents are not a dictionary"},
        {"item escaping its folder", R"({"contents":{"data":{"../evil.txt":{"kind":"textfile"}}}})",
         "invalid item name ../evil.txt in project Song: not read"},
        {"item with an absolute name", R"({"contents":{"data":{"/etc/passwd":{}}}})",
         "invalid item name /etc/passwd in project Song: not read"},
        {"item that is not a dictionary", R"({"contents":{"data":{"notes.txt":3}}})", nullptr},
        {"absolute relative folder",
         R"({"contents":{"data":{"notes.txt":{"singleton":{"projectrelativepath":"/etc"}}}}})",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_project *x = make();
        ASSERT_NE(nullptr, x);
        Dictionary d(dictionary_fromjsontext(c.json));
        ASSERT_TRUE(d);
        // A copy taken before the file is applied, as the creation date has no fixed starting
        // value to compare with.
        const t_sysdatetime created = x->creationdate;
        ConsoleCapture console;
        project_deserialize(x, d.get());
        EXPECT_EQ(0, x->viewrect[0]);
        EXPECT_EQ(0, x->viewrect[1]);
        // 0, 0, 300, 500 is the rectangle a new project has. Too large, negative, too few or
        // non-numeric values must leave all four corners as they are, not just the bad one.
        EXPECT_EQ(300, x->viewrect[2]);
        EXPECT_EQ(500, x->viewrect[3]);
        EXPECT_EQ(0, x->sortmode);
        EXPECT_EQ(0, x->viewmode);
        EXPECT_EQ(0, x->devpathtype);
        EXPECT_EQ(1, x->showdependencies);
        EXPECT_EQ(1, x->readonly);
        EXPECT_EQ(gensym("."), x->devpath);
        EXPECT_EQ(gensym("Song"), x->name);
        EXPECT_EQ(created.year, x->creationdate.year);
        EXPECT_EQ(created.second, x->creationdate.second);
        // A name with a path in it must not enter the project, neither one climbing out with "../"
        // nor an absolute one.
        EXPECT_NE(0, project_finditembyname(x, "../evil.txt", nullptr));
        EXPECT_NE(0, project_finditembyname(x, "/etc/passwd", nullptr));
        t_projectitem *notes = nullptr;
        // Only some rows name this item. Where it is found, an absolute "projectrelativepath" must
        // not have become its folder.
        if (project_finditembyname(x, "notes.txt", &notes) == 0 && notes) {
            EXPECT_NE(id_of("/etc"), notes->path);
        }
        if (c.line) {
            EXPECT_EQ(1u, console.count(c.line)) << console.joined();
        } else {
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        }
        drop(x);
    }

    // Numbers no text can hold.
    t_project *x = make();
    ASSERT_NE(nullptr, x);
    // JSON has no way to write NaN or infinity, so the dictionary is filled by hand.
    Dictionary d(dictionary_new());
    t_atom rect[4];
    for (t_atom &a : rect) atom_setfloat(&a, NAN);
    dictionary_appendatoms(d.get(), gensym("viewrect"), 4, rect);
    dictionary_appendfloat(d.get(), gensym("sortmode"), NAN);
    dictionary_appendfloat(d.get(), gensym("creationdate"), INFINITY);
    dictionary_appendfloat(d.get(), gensym("readonly"), -INFINITY);
    // An unusable version must not count as a newer one, which the empty console below confirms.
    dictionary_appendfloat(d.get(), gensym("version"), NAN);
    ConsoleCapture console;
    project_deserialize(x, d.get());
    EXPECT_EQ(300, x->viewrect[2]);
    EXPECT_EQ(0, x->sortmode);
    EXPECT_EQ(1, x->readonly);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(ProjectFile, AFileThatDoesNotReadIsNeverSavedOver)
{
    struct Case {
        const char *label;
        std::string bytes;
        const char *line;
    };
    // Three ways to fail: text that breaks off, valid JSON whose outermost value is not an object,
    // and a file with no bytes.
    const Case cases[] = {
        {"not JSON", "{ \"contents\": {\"data\": ", "could not read the project file Song.zolproj"},
        {"an array", "[1, 2, 3]", "could not read the project file Song.zolproj"},
        {"empty", "", "could not read the project file Song.zolproj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        write_project(c.bytes);
        // Starts before make here, because the file is read and the line posted while the project
        // is being created.
        ConsoleCapture console;
        t_project *x = make();
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(1u, console.count(c.line)) << console.joined();
        // Adds up the entries of all categories: nothing from the broken file may have got in.
        t_atom_long items = 0;
        for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i)
            items += dictionary_getentrycount(project_getcategorydictionary(x, project_categoryat(i)));
        EXPECT_EQ(0, items);
        // The project exists and can be used, but saving must fail, since it would replace
        // contents that were not read. The bytes on disk are compared to prove it.
        EXPECT_EQ(ZOL_ERR_GENERIC, project_save(x));
        EXPECT_EQ(c.bytes, file_contents(folder.at("Song/Song.zolproj")));
        drop(x);
    }

    // Larger than any project file: refused before it is read.
    fs::resize_file(folder.at("Song/Song.zolproj"), ZOL_PROJECT_FILE_MAX + 1);
    // The last round left an empty file, which the resize above grows to one byte over the limit.
    ConsoleCapture console;
    t_project *x = make();
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(1u, console.count("project file Song.zolproj is too large to read"))
        << console.joined();
    EXPECT_EQ(ZOL_ERR_GENERIC, project_save(x));
    // The size alone shows that the refused save did not touch the file.
    EXPECT_EQ(static_cast<uintmax_t>(ZOL_PROJECT_FILE_MAX + 1),
              fs::file_size(folder.at("Song/Song.zolproj")));
}

TEST_F(ProjectFile, WhatThisRunCannotUseIsWrittenBackAsItWasRead)
{
    // This folder is not created yet, so the search path in the file leads nowhere at first.
    const std::string missing = folder.at("Unmounted/Disk");
    write_project(R"({"name":"Song","futurekey":{"depth":[1,2,3]},"alsonew":"text",)"
                  R"("searchpath":{"0":{"bootpath":")" +
                  missing + R"(","label":"disk","recursive":1,"enabled":1,)"
                  R"("includeincollective":0,"futureflag":7}}})");
    t_project *x = make();
    ASSERT_NE(nullptr, x);
    // Slot 0 is the project folder, so the one entry in the file becomes slot 1. It keeps its
    // place even though its folder cannot be found.
    t_pathslot *slot = project_getslot(x, 1);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(0, slot->path);  // a placeholder while the folder is missing
    ASSERT_EQ(ZOL_ERR_NONE, project_save(x));
    Dictionary file = read_back(folder.at("Song"), "Song.zolproj");
    ASSERT_TRUE(file);
    // Unknown keys survive a save at both levels: "futurekey" and "alsonew" at the top, and
    // "futureflag" inside the search path entry further down.
    EXPECT_NE(nullptr, sub(file.get(), "futurekey"));
    EXPECT_EQ("text", text(file.get(), "alsonew"));
    t_dictionary *kept = sub(file.get(), "searchpath::0");
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(missing, text(kept, "bootpath"));
    EXPECT_EQ("disk", text(kept, "label"));
    EXPECT_EQ(7, number(kept, "futureflag"));

    // The disk is back: the next project finds the folder through the kept entry.
    fs::create_directories(missing);
    // The folder is made before the new project, because the path is looked up while the file is
    // read. That file is the one saved above, so its entry must have kept the full bootpath.
    drop(x);
    x = make();
    ASSERT_NE(nullptr, x);
    slot = project_getslot(x, 1);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(id_of(missing), slot->path);
}

TEST_F(ProjectFile, AMovedProjectFindsItsSearchPathsBesideItAndPathGoesBeforeBootpath)
{
    folder.addFolder("Work/Song");
    folder.addFolder("Work/Shared");
    folder.addFolder("First");
    folder.addFolder("Second");
    t_project *x = make("Work/Song");
    ASSERT_NE(nullptr, x);
    // The entry is saved with the absolute folder and with its place relative to the project, here
    // "../Shared".
    ASSERT_LE(0, project_addsearchpath(x, gensym(folder.at("Work/Shared").c_str()), 1, -1, 1, 0,
                                       gensym(""), nullptr));
    ASSERT_EQ(ZOL_ERR_NONE, project_save(x));
    drop(x);
    // A copy of the whole folder: the old one is still there, and loses.
    fs::copy(folder.at("Work"), folder.at("Moved"), fs::copy_options::recursive);
    // In the copy the bootpath still names the existing "Work/Shared", while "../Shared" leads to
    // "Moved/Shared". The relative form has to be tried first.
    x = make("Moved/Song");
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, project_getslot(x, 1));
    EXPECT_EQ(id_of(folder.at("Moved/Shared")), project_getslot(x, 1)->path);
    drop(x);

    // Both folders exist, so the outcome depends on the order of the keys tried and not on one of
    // them being missing.
    write_project(R"({"searchpath":{"0":{"path":")" + folder.at("First") +
                  R"(","bootpath":")" + folder.at("Second") + R"(","enabled":1}}})");
    x = make();
    ASSERT_NE(nullptr, x);
    ASSERT_NE(nullptr, project_getslot(x, 1));
    EXPECT_EQ(id_of(folder.at("First")), project_getslot(x, 1)->path);
}

TEST_F(ProjectFile, TheFilepathAttributeAndTheStringReader)
{
    t_project *x = make();
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(folder.at("Song/Song.zolproj"), object_attr_getsym(x, gensym("filepath"))->s_name);
    // Made with folder id 0, so there is no folder from which a file path could be formed. It is
    // added to made for TearDown to free.
    auto *loose = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                      gensym("Loose"), word(0), word(0)));
    ASSERT_NE(nullptr, loose);
    made.push_back(loose);
    int32_t ac = 0;
    t_atom *av = nullptr;
    EXPECT_NE(ZOL_ERR_NONE, object_attr_getvalueof(loose, gensym("filepath"), &ac, &av));
    // The call has to fail, but it may still hand out a value. If it does, that must be the empty
    // symbol, and the array is the caller's to free.
    if (av && ac == 1) {
        EXPECT_EQ(gensym(""), atom_getsym(av));
    }
    if (av) sysmem_freeptr(av);

    // In the raw string the escape reaches the JSON reader undecoded and becomes an "e" followed
    // by a separate combining accent.
    Dictionary d(dictionary_fromjsontext(R"({"a":"Cafe\u0301","n":3})"));
    ASSERT_TRUE(d);
    // The two characters are composed into one, the UTF-8 bytes C3 A9. The returned text belongs
    // to the caller and is freed with sysmem_freeptr.
    char *a = dictionary_getstring_nfc(d.get(), gensym("a"));
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("Caf\xc3\xa9", a);
    sysmem_freeptr(a);
    // A number is not turned into text: it gives null, just like a key that is not there.
    EXPECT_EQ(nullptr, dictionary_getstring_nfc(d.get(), gensym("n")));
    EXPECT_EQ(nullptr, dictionary_getstring_nfc(d.get(), gensym("absent")));
}

}  // namespace projectfile_test
}  // namespace
