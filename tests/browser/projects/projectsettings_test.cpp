// SPDX-License-Identifier: GPL-3.0-or-later
/* What setting a project's attributes does, and device projects: the device-type codes, the
   on/off settings, the refused values, the dependencies dropped by "showdependencies", the
   development folder of a device (relative to the device's folder or absolute, organising off
   while it is in use), a device project made from a device patcher or from its saved
   dictionary, which projects count as devices, and the device owner. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectdevice_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectsettings_internal.h"
#include "kernel/files/paths/relativepath.h"
#include "outside/stageowner_internal.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_linklist.h"
#include "zol_path.h"

namespace {
namespace projectsettings_test {

// Menu index 2 is expected to store this code, and the setazodtype message is given it directly,
// so the attribute speaks in menu indices while the message speaks in codes.
const t_atom_long midi = ZOL_FOURCC('m', 'm', 'm', 'm');

// Arguments of object_new and object_method travel as untyped pointer-sized words. The value goes
// to t_ptr_int first so that the cast to a pointer changes no width.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The folder is a path id, an int16_t, and has to go through word() because the constructor's
// arguments are passed untyped.
t_project *folder_project(const char *name, int16_t folder)
{
    return static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"), gensym(name),
                                               word(folder), nullptr));
}

// A device patcher as the patcher layer marks one, loaded from folder (0: none).
t_object *device_patcher(const char *name, int16_t folder)
{
    // The caller owns the patcher returned. A project made for it later goes when the patcher is
    // freed, so that project must not be freed on its own.
    t_object *patcher = patcher_new_empty();
    if (!patcher) return nullptr;
    // The entry being there is what counts, not its value: WhichProjectsAreDevicesAndTheirOwner
    // stores 0 here and still expects a device.
    object_obex_storelong(patcher, gensym("##azod##"), 1);
    object_obex_storesym(patcher, gensym("##devicename##"), gensym(name));
    // With folder 0 the "vol" entry is left out altogether rather than stored as 0.
    if (folder) object_obex_storelong(patcher, gensym("vol"), folder);
    return patcher;
}

// Reads the patcher's own side of the link, so comparing it with a project shows that the two
// point at each other. The result is null for a patcher without a project.
t_project *project_of(t_object *patcher)
{
    return reinterpret_cast<t_project *>(object_attr_getobj(patcher, gensym("project")));
}

// Counts the items whose is_explicit equals the flag given: 0 counts the implicit ones, which are
// those "showdependencies" drops.
int explicit_count(t_project *x, int32_t explicit_flag)
{
    int count = 0;
    // The callback has to be a plain function pointer, so its lambda can capture nothing. The
    // counter and the wanted flag reach it through the data pointer instead, and both outlive the
    // walk.
    std::pair<int *, int32_t> wanted(&count, explicit_flag);
    project_iterate(
        x,
        [](t_project *, t_projectitem *item, t_categoryref *, void *data) -> int32_t {
            auto *pair = static_cast<std::pair<int *, int32_t> *>(data);
            if (item->is_explicit == pair->second) ++*pair->first;
            return 0;
        },
        &wanted);
    return count;
}

// Each test starts with x, a plain project in the temporary folder "Song". A device project is
// made only by a test that calls device(), and it belongs to the fixture's patcher, not to the
// test.
class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        // Both classes have to be registered before object_new can find them by name.
        project_initclass();
        stageowner_initclass();
        folder.addFolder("Song");
        x = folder_project("Song", id_of(folder.at("Song")));
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override
    {
        // The temporary folder is a member and goes after TearDown, so it is still on disk while
        // the projects are freed.
        if (x) object_free(x);
        if (patcher) object_free(patcher);  // frees the device project it holds
        project_forgetdefaultfolders();
    }
    // A device project of a patcher loaded from the folder "Device".
    t_project *device()
    {
        folder.addFolder("Device");
        // Kept in the fixture so that TearDown frees it, and the device project with it. A second
        // call in one test would lose the first patcher.
        patcher = device_patcher("Synth.azod", id_of(folder.at("Device")));
        if (!patcher) return nullptr;
        auto *made = reinterpret_cast<t_project *>(
            project_newfromdevicepatcher(gensym("Synth.azod"), patcher));
        if (made) made->pluginvol = id_of(folder.at("Device"));  // as the device host sets it
        return made;
    }
    // Adds an item as if it had been found as a dependency rather than put there by the user. A
    // failed assertion leaves this helper, not the test that called it.
    void implicit(const char *name)
    {
        t_projectitem *item = projectitem_new(x, name, "textfile", 1, 0, 0);
        ASSERT_NE(nullptr, item);
        // Cleared before the item is added, so the project never holds it as an explicit one.
        item->is_explicit = 0;
        ASSERT_EQ(0, project_additem(x, item));
    }

    TempFolder folder;
    // Both pointers stay null until something is made, which TearDown relies on when SetUp fails
    // or no device was asked for.
    t_project *x = nullptr;
    t_object *patcher = nullptr;
};

// Setting takes a menu index and stores a four-character code, and reading turns the code back
// into the index: 2 stores midi and reads as 2. An index outside 1 to 3 stores 0 and reads as 0.
TEST_F(Settings, TheDeviceTypeMenuAndItsCodes)
{
    struct Case {
        t_atom_long index;
        t_atom_long stored;
        t_atom_long read;
    };
    const t_atom_long audio = ZOL_FOURCC('a', 'a', 'a', 'a');
    const t_atom_long instrument = ZOL_FOURCC('i', 'i', 'i', 'i');
    // The order matters: 4 comes right after 3, so the test shows that a bad index clears the
    // instrument code and does not merely leave it.
    const Case cases[] = {{1, audio, 1}, {2, midi, 2},  {3, instrument, 3},
                          {4, 0, 0},     {-1, 0, 0},    {0, 0, 0}};
    for (const Case &c : cases) {
        object_attr_setlong(x, gensym("azodtype"), c.index);
        EXPECT_EQ(c.stored, x->azodtype) << c.index;
        EXPECT_EQ(c.read, object_attr_getlong(x, gensym("azodtype"))) << c.index;
    }
    // The loop ended with 0 stored. Starting from 3 makes it visible whether the two atoms below
    // change anything.
    object_attr_setlong(x, gensym("azodtype"), 3);
    t_atom two[2];
    atom_setlong(two, 1);
    atom_setlong(two + 1, 2);
    object_attr_setvalueof(x, gensym("azodtype"), 2, two);
    EXPECT_EQ(instrument, x->azodtype) << "only exactly one atom sets the type";
    object_method(x, gensym("setazodtype"), word(midi));
    EXPECT_EQ(midi, x->azodtype);
    EXPECT_EQ(midi,
              reinterpret_cast<t_ptr_int>(object_method(x, gensym("getazodtype"))));
    EXPECT_EQ(0, project_isdevice(x)) << "a device type alone makes no device";
}

// For the first three settings any nonzero value is stored as 1, as 5, -3 and 9 show, the negative
// one included. The sort order is a number of its own and keeps 2 as 2.
TEST_F(Settings, OnOffTextAndOrderSettings)
{
    struct Case {
        const char *name;
        t_atom_long given;
        t_atom_long stored;
    };
    // Each on/off setting is turned on and then off, so the second row can't pass on a value that
    // was 0 from the start.
    const Case cases[] = {{"hideprojectwindow", 5, 1}, {"hideprojectwindow", 0, 0},
                          {"autolocalize", -3, 1},     {"autolocalize", 0, 0},
                          {"viewmode", 9, 1},          {"viewmode", 0, 0},
                          {"sortmode", 2, 2},          {"sortmode", 1, 1}};
    for (const Case &c : cases) {
        object_attr_setlong(x, gensym(c.name), c.given);
        EXPECT_EQ(c.stored, object_attr_getlong(x, gensym(c.name))) << c.name << " " << c.given;
    }
    object_attr_setsym(x, gensym("browsertext"), gensym("a note"));
    // Symbols with the same text are one object, so comparing the pointers compares the texts.
    EXPECT_EQ(gensym("a note"), x->browsertext);
    // No atoms at all empties the text to the empty symbol, not to null.
    object_attr_setvalueof(x, gensym("browsertext"), 0, nullptr);
    EXPECT_EQ(gensym(""), x->browsertext);
}

TEST_F(Settings, OutOfRangeValuesAreRefusedWithAMessage)
{
    // The refused values below must leave this 1 in place.
    object_attr_setlong(x, gensym("sortmode"), 1);
    ConsoleCapture console;
    t_atom bad[4];
    atom_setlong(bad, 7);
    atom_setlong(bad + 1, -1);
    // Cut to a whole number this would be 1, which is allowed and is also the value already
    // stored. Only the count of four messages shows that it is refused.
    atom_setfloat(bad + 2, 1.5);
    atom_setsym(bad + 3, gensym("up"));
    // Each atom is sent as a set of its own, so four refusals give four messages.
    for (t_atom &each : bad) object_attr_setvalueof(x, gensym("sortmode"), 1, &each);
    EXPECT_EQ(1, x->sortmode);
    EXPECT_EQ(4u, console.count(
                      "sortmode: only 0 (manual), 1 (ascending) or 2 (descending) can be set"))
        << console.joined();
    object_attr_setlong(x, gensym("devpathtype"), 9);
    EXPECT_EQ(1u, console.count("devpathtype: only 0 (disabled), 1 (relative to device) or 2 "
                                "(absolute) can be set"))
        << console.joined();
    EXPECT_EQ(0, x->devpathtype);
    // Together with the leading slash this is 11 characters longer than ZOL_PATH_MAX.
    const std::string huge(ZOL_PATH_MAX + 10, 'd');
    object_attr_setsym(x, gensym("devpath"), gensym(("/" + huge).c_str()));
    // A project that is no device keeps "." for a short path as well, so it is the message counted
    // next that tells this refusal apart.
    EXPECT_EQ(gensym("."), x->devpath);
    EXPECT_EQ(1u, console.count("devpath: a path of more than 2047 bytes cannot be set"))
        << console.joined();
}

// The dependencies are dropped when the setting changes, in either direction. The implicit count
// goes 1 while it stays on, 0 when turned off, 0 again when turned on, and 1 after setting it on
// once more.
TEST_F(Settings, ShowDependenciesOnTwiceDropsTheImplicitItemsOnce)
{
    implicit("uses.txt");
    object_attr_setlong(x, gensym("showdependencies"), 1);  // on already
    EXPECT_EQ(1, explicit_count(x, 0));
    object_attr_setlong(x, gensym("showdependencies"), 0);
    EXPECT_EQ(0, explicit_count(x, 0));
    EXPECT_EQ(0, x->showdependencies);
    // Added while the setting is off, so there is something for turning it on to drop.
    implicit("found.txt");
    object_attr_setlong(x, gensym("showdependencies"), 1);
    EXPECT_EQ(0, explicit_count(x, 0)) << "turned on: found again as patchers report them";
    implicit("again.txt");
    object_attr_setlong(x, gensym("showdependencies"), 1);
    EXPECT_EQ(1, explicit_count(x, 0)) << "on while on changes nothing";
}

// Both attributes are set as a device would have them, yet the type stays 0, the path stays "."
// and no development folder id results.
TEST_F(Settings, TheDevelopmentPathOfAProjectThatIsNoDevice)
{
    object_attr_setsym(x, gensym("devpath"), gensym("/somewhere/else"));
    EXPECT_EQ(gensym("."), x->devpath);
    object_attr_setlong(x, gensym("devpathtype"), 2);
    EXPECT_EQ(0, x->devpathtype);
    EXPECT_EQ(gensym("."), x->devpath);
    EXPECT_EQ(1, object_attr_getdisabled(x, gensym("devpath")));
    EXPECT_EQ(0, project_devpathid(x));
    EXPECT_EQ(id_of(folder.at("Song")), project_getprojectfolder(x)) << "its folder stays";
}

TEST_F(Settings, ARelativeDevelopmentPathInsideTheDevicesFolder)
{
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    folder.addFolder("Device/Work");
    object_attr_setlong(d, gensym("devpathtype"), 1);
    EXPECT_EQ(1, d->devpathtype);
    EXPECT_EQ(0, object_attr_getdisabled(d, gensym("devpath")));
    // An absolute path is given on purpose. With type 1 it is stored relative to the device's
    // folder, so the type has to be set before the path.
    object_attr_setsym(d, gensym("devpath"), gensym(folder.at("Device/Work").c_str()));
    ASSERT_NE(nullptr, d->devpath);
    EXPECT_EQ(1, path_isrelativename(d->devpath->s_name)) << d->devpath->s_name;
    const int16_t work = id_of(folder.at("Device/Work"));
    // The relative path is resolved back to the same folder it was made from.
    EXPECT_EQ(work, project_devpathid(d));
    char name[ZOL_PATH_MAX];
    project_getfoldername(d, name);
    EXPECT_STREQ("", name) << "the development folder is the project folder";
    EXPECT_EQ(work, project_getprojectfolder(d));
    EXPECT_EQ(work, d->path);
}

TEST_F(Settings, AnAbsoluteDevelopmentPathIsStoredInFull)
{
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    folder.addFolder("Device/Work");
    object_attr_setlong(d, gensym("devpathtype"), 2);
    // The other way round from the relative case: a bare name is given, and with type 2 it is
    // looked up in the device's folder and stored as a full path.
    object_attr_setsym(d, gensym("devpath"), gensym("Work"));
    char full[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(id_of(folder.at("Device/Work")), "", full));
    ASSERT_NE(nullptr, d->devpath);
    // Compared as paths and not as text, so a doubled separator makes no difference.
    EXPECT_EQ(std::filesystem::path(full), std::filesystem::path(d->devpath->s_name));
    EXPECT_EQ(id_of(folder.at("Device/Work")), project_devpathid(d));
    // The set itself is not what fails here; the id is 0 because no such folder exists.
    object_attr_setsym(d, gensym("devpath"), gensym(folder.at("Absent").c_str()));
    EXPECT_EQ(0, project_devpathid(d)) << "a folder that is not there";
}

// Organising is off while a development folder is in use, and comes back as it was: also
// when the type changes between two that use one, or is set to 0 while it is 0.
TEST_F(Settings, ADevelopmentFolderTurnsOrganisingOffUntilItGoes)
{
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    struct Step {
        t_atom_long type;
        char autoorganize;
    };
    d->autoorganize = 1;
    // From 1, type 1 turns organising off. Going on to type 2 must not take that 0 for the user's
    // choice, or the first 0 step could not bring 1 back. The second 0 step finds nothing to
    // restore and leaves 1.
    const Step steps[] = {{1, 0}, {2, 0}, {0, 1}, {0, 1}};
    for (const Step &s : steps) {
        object_attr_setlong(d, gensym("devpathtype"), s.type);
        EXPECT_EQ(s.type, d->devpathtype);
        EXPECT_EQ(s.autoorganize, d->autoorganize) << "type " << s.type;
    }
    object_attr_setlong(d, gensym("autoorganize"), 0);
    object_attr_setlong(d, gensym("devpathtype"), 0);
    EXPECT_EQ(0, d->autoorganize) << "the user's choice stays";
    // One more round with organising already off: the value brought back is the one found on
    // entering, here 0, not a fixed 1.
    object_attr_setlong(d, gensym("devpathtype"), 1);
    object_attr_setlong(d, gensym("devpathtype"), 0);
    EXPECT_EQ(0, d->autoorganize);
}

TEST_F(Settings, ADeviceProjectHoldsItsPatcherAndNothingElse)
{
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(d, project_of(patcher));
    EXPECT_EQ(1, project_isdevice(d));
    EXPECT_EQ(1, d->hideprojectwindow);
    // The fixture sets pluginvol by hand but never devicevol, so this value was filled in when the
    // project was made.
    EXPECT_EQ(id_of(folder.at("Device")), d->devicevol);
    int items = 0;
    t_projectitem *only = nullptr;
    // Carries the counter and the place for the item to the capture-free callback. The item kept
    // is the last one walked, which is the sole one when the count is 1.
    std::pair<int *, t_projectitem **> found(&items, &only);
    project_iterate(
        d,
        [](t_project *, t_projectitem *item, t_categoryref *, void *data) -> int32_t {
            auto *found = static_cast<std::pair<int *, t_projectitem **> *>(data);
            ++*found->first;
            *found->second = item;
            return 0;
        },
        &found);
    // Fatal, because "only" is still null when nothing was found and is dereferenced next.
    ASSERT_EQ(1, items);
    EXPECT_EQ(gensym("Synth.azod"), only->name);
    EXPECT_EQ(patcher, only->devicepatcher);
    EXPECT_EQ(only, project_finditem(d, project_categorynamed(gensym("patchers")),
                                     gensym("Synth.azod"), 0));
    t_categoryref *patchers = project_categorynamed(gensym("patchers"));
    // The same category and name that project_finditem just found, so the message fails to delete
    // for being refused and not for missing its item. A result of 0 below means the item was
    // found.
    object_method(d, gensym("deleteitem"), patchers, gensym("Synth.azod"));
    EXPECT_EQ(0, project_finditembyname(d, "Synth.azod", nullptr)) << "it cannot be deleted";
}

TEST_F(Settings, TheSavedDeviceDictionaryHasNoNameAndLoadsUnderTheDevicesName)
{
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    object_attr_setsym(d, gensym("browsertext"), gensym("kept"));
    t_dictionary *saved = project_serialize(d);
    ASSERT_NE(nullptr, saved);
    // The name is left out because it comes from the device at loading.
    EXPECT_EQ(0, dictionary_hasentry(saved, gensym("name")));
    // A second patcher that the fixture doesn't know, so the test frees it itself.
    t_object *again = device_patcher("Synth.azod", 0);
    ASSERT_NE(nullptr, again);
    t_project *loaded = project_newfromdevicedictionary(again, saved);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(gensym("Synth.azod"), loaded->name);
    EXPECT_EQ(gensym("kept"), loaded->browsertext);
    EXPECT_EQ(loaded, project_of(again));
    EXPECT_EQ(0, project_finditembyname(loaded, "Synth.azod", nullptr));
    // Frees the loaded project as well. The dictionary is still the test's after loading and is
    // freed separately.
    object_free(again);
    object_free(saved);
}

// Reading its dictionary names a device project after its device; a device that lost its
// name leaves the project nameless, which is said.
TEST_F(Settings, ReadingADeviceProjectTakesTheDevicesNameOrWarns)
{
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    t_dictionary *saved = project_serialize(d);
    ASSERT_NE(nullptr, saved);
    // A name planted in the dictionary, which must lose to the device's own name in each reading
    // below.
    dictionary_appendsym(saved, gensym("name"), gensym("Stored"));
    object_obex_storesym(patcher, gensym("##devicename##"), gensym("Renamed.azod"));
    {
        // The block ends this capture before the loop starts captures of its own, which count the
        // warnings of one reading each.
        ConsoleCapture console;
        project_deserialize(d, saved);
        EXPECT_EQ(gensym("Renamed.azod"), d->name);
        EXPECT_EQ(0u, console.lines().size()) << console.joined();
    }
    struct Case {
        bool stored;  // a "##devicename##" entry, empty
    };
    // Two ways of being nameless: no entry at all, and an entry holding the empty symbol. Both
    // must empty the project's name instead of falling back to "Stored" or to the last name.
    for (const Case c : {Case{false}, Case{true}}) {
        // Removes what the step before left, so the first case really has no entry.
        object_obex_chuck(patcher, gensym("##devicename##"));
        if (c.stored) object_obex_storesym(patcher, gensym("##devicename##"), gensym(""));
        ConsoleCapture console;
        project_deserialize(d, saved);
        EXPECT_EQ(gensym(""), d->name) << c.stored;
        EXPECT_EQ(1u, console.count("missing device name")) << console.joined();
        EXPECT_EQ(1u, console.count(
                          "project has invalid name (project_deserialize()): what went wrong?"))
            << console.joined();
    }
    object_free(saved);
}

// The development path belongs to devices: a folder project reads its settings with both
// attributes disabled; a device has the type to edit, and the path once a type is chosen.
TEST_F(Settings, TheDevelopmentPathAttributesAreOnlyForDevices)
{
    struct Case {
        bool device;
        t_atom_long type;
        int32_t type_disabled, path_disabled;
    };
    // A folder project has both attributes disabled even when its dictionary asks for type 2. A
    // device has the type enabled in both rows, and the path disabled with type 0 but enabled with
    // type 1.
    const Case cases[] = {{false, 0, 1, 1}, {false, 2, 1, 1}, {true, 0, 0, 1}, {true, 1, 0, 0}};
    t_project *d = device();
    ASSERT_NE(nullptr, d);
    for (const Case &c : cases) {
        t_project *target = c.device ? d : x;
        // Holds nothing but the type, so no other saved setting can have a part in the outcome.
        t_dictionary *saved = dictionary_new();
        dictionary_appendlong(saved, gensym("devpathtype"), c.type);
        project_deserialize(target, saved);
        object_free(saved);
        EXPECT_EQ(c.type_disabled, object_attr_getdisabled(target, gensym("devpathtype")))
            << c.device << " " << c.type;
        EXPECT_EQ(c.path_disabled, object_attr_getdisabled(target, gensym("devpath")))
            << c.device << " " << c.type;
    }
}

TEST_F(Settings, ADevicePatcherWithoutANameMakesNoProject)
{
    t_dictionary *d = dictionary_new();
    t_object *nameless = patcher_new_empty();
    ASSERT_NE(nullptr, nameless);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, project_newfromdevicedictionary(nameless, d));
    // Counted before the two calls with null, so the test says nothing about messages from those.
    EXPECT_EQ(1u, console.count("device project: device patcher has no name!"))
        << console.joined();
    EXPECT_EQ(nullptr, project_newfromdevicedictionary(nullptr, d));
    EXPECT_EQ(nullptr, project_newfromdevicedictionary(nameless, nullptr));
    // The refused patcher was left without a project, and both it and the dictionary stay the
    // test's to free.
    EXPECT_EQ(nullptr, project_of(nameless));
    object_free(nameless);
    object_free(d);
}

TEST_F(Settings, WhichProjectsAreDevicesAndTheirOwner)
{
    t_object *owner = static_cast<t_object *>(object_new(gensym("nobox"), gensym("stageowner")));
    ASSERT_NE(nullptr, owner);
    // An object of another class, to show that the class of what is held decides and not merely
    // that something is held.
    t_object *stranger = static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    t_object *plain = patcher_new_empty();
    ASSERT_NE(nullptr, plain);
    struct Case {
        t_object *held;  // under "##plugdevice##"
        bool marked;     // "##azod##"
        int32_t device;
    };
    // Either sign is enough alone: the mark, or a stage owner held under "##plugdevice##". The
    // linklist held in the third row doesn't make a device.
    const Case cases[] = {{nullptr, true, 1}, {owner, false, 1}, {stranger, false, 0},
                          {nullptr, false, 0}};
    for (const Case &c : cases) {
        // Both entries are removed first, so no row sees what the one before it stored.
        object_obex_chuck(plain, gensym("##plugdevice##"));
        object_obex_chuck(plain, gensym("##azod##"));
        // Stored as a reference only, so removing the entry or freeing the patcher leaves the held
        // object alive; the test frees it at the end.
        if (c.held) object_obex_storeflags(plain, gensym("##plugdevice##"), c.held, ZOL_OBJ_FLAG_REF);
        if (c.marked) object_obex_storelong(plain, gensym("##azod##"), 0);
        x->devicepatcher = plain;
        EXPECT_EQ(c.device, project_isdevice(x)) << (c.held ? "held" : "") << c.marked;
        // A pointer that is no object, so a null written by the message can be told from an answer
        // that never came.
        t_object *found = reinterpret_cast<t_object *>(word(-1));
        object_method(x, gensym("getplugdevice"), &found);
        // The message reports whatever is held, even the stranger that doesn't make the project a
        // device.
        EXPECT_EQ(c.held, found);
    }
    // Taken away before plain is freed, since x lives on until TearDown and would keep a pointer
    // to a freed patcher.
    x->devicepatcher = nullptr;
    // Starts out non-null so that the null expected below has to be written by the message.
    t_object *found = owner;
    object_method(x, gensym("getplugdevice"), &found);
    EXPECT_EQ(nullptr, found) << "no device patcher";
    object_obex_chuck(plain, gensym("##plugdevice##"));
    object_free(plain);
    object_free(stranger);
    object_free(owner);
}

}  // namespace projectsettings_test
}  // namespace
