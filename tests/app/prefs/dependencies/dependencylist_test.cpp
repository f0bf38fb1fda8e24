// SPDX-License-Identifier: GPL-3.0-or-later
/* Dependency lists on real files: one entry per file with every document that asked for it,
   names matched with and without their suffix, folder scans and the entries a listed folder
   makes redundant, the maker's modules left out of the filtered size, code-generation patchers
   skipped, patcher files not loaded again while unchanged, files that cannot be found, and
   what a collective build adds. */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/dependencies/dependencylist_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/patcher_text.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_path.h"
#include "zol_sysmem.h"
#include "zol_patcher.h"

namespace {
namespace dependencylist_test {

namespace {

// What the usage objects of the current test report, one line of atoms after "#CX" each.
std::vector<std::vector<t_atom>> &usage_lines()
{
    // A static behind a function, because the "fileusage" method receives just the object and the
    // report. The usage object is a bare t_object with no room for its own lines, so every
    // instance reports the same ones; SetUp and TearDown clear them to keep one test's lines out
    // of the next.
    static std::vector<std::vector<t_atom>> lines;
    return lines;
}

// Copies each stored line into the report as one message with "#CX" put in front: the four atoms
// addfile, 1, zdep_direct.txt, 0 go in as five. With no stored lines it adds nothing, so the
// object is harmless in a patcher.
void *usage_fileusage(t_object *, t_binbuf *report) noexcept
{
    for (std::vector<t_atom> &line : usage_lines()) {
        std::vector<t_atom> atoms;
        t_atom target;
        atom_setsym(&target, gensym("#CX"));
        atoms.push_back(target);
        atoms.insert(atoms.end(), line.begin(), line.end());
        binbuf_insert(report, nullptr, static_cast<int32_t>(atoms.size()), atoms.data());
    }
    return nullptr;
}

// Declared ahead because usage_new needs the class, while building the class needs the address of
// usage_new.
t_class *usage_class();

void *usage_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(usage_class());
}

// The class is built and registered on the first call, and later calls return the same pointer.
// SetUp calls this before any test creates a "zdepusage" box, since the name must already be
// registered under "box" when the box text is looked up.
t_class *usage_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zdepusage", as_method(usage_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(usage_fileusage), "fileusage", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Callback for "funall": the caller's pointer arrives as the second argument, so the vector
// records names in the order the list visits its entries.
void visit_entry(t_dependency *entry, std::vector<std::string> *visited) noexcept
{
    visited->push_back(entry->name->s_name);
}

// A copy by value of what the tests compare. It stays usable after a refresh or a new make(), when
// pointers to the list's own entries may no longer be.
struct Entry {
    std::string name;
    int32_t flags;
    std::vector<std::string> sources;
};

// Fixture with a scratch folder, a "lib" folder inside it and an empty patcher. A test writes its
// files first, then names dependencies or adds boxes, then calls make(). Anything changed in the
// patcher after that shows up in the list after refresh().
class DependencyList : public testing::Test {
protected:
    void SetUp() override
    {
        usage_class();
        usage_lines().clear();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and the folder name is taken from it afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-deps-XXXXXX");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        std::filesystem::create_directory(folder + "/lib");
        path = path_folderid(folder.c_str(), 0);
        lib = path_folderid((folder + "/lib").c_str(), 0);
        // The folder with the test modules lies outside the scratch folder, so TearDown takes it
        // off the search path but does not delete it.
        modules = path_folderid(ZOL_TEST_MODULE_DIR, 0);
        ASSERT_LT(path, 0);
        ASSERT_LT(lib, 0);
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
    }
    // The list goes before the patcher it was built from, and the folders leave the search path
    // before their files are deleted. The null checks cover a SetUp that stopped at an assertion
    // and a test that never made a list.
    void TearDown() override
    {
        if (list) object_free(list);
        if (patcher) object_free(patcher);
        path_removepath(modules);
        path_removepath(lib);
        path_removepath(path);
        std::filesystem::remove_all(folder);
        usage_lines().clear();
    }
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    // Takes the name as a document would give it, with or without suffix. A failed ASSERT here
    // leaves just this helper, so the test itself would carry on.
    void depend_on(const char *name, t_fourcc type)
    {
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_adddependency(patcher, gensym(name), type));
    }
    // The search path learns its folders' files when a folder is added: after writing them.
    void search()
    {
        // A test may call this early to have modules found, and make() calls it again; the flag
        // keeps the folders from being added twice.
        if (searching) return;
        searching = true;
        path_addpath(path, 0, 0);
        path_addpath(lib, 0, 0);
        path_addpath(modules, 0, 0);
    }
    // Builds a fresh list from the patcher and frees the previous one, so entry pointers obtained
    // earlier must not be used after this call.
    t_dependencylist *make()
    {
        search();
        if (list) object_free(list);
        list = dependencylist_new(patcher);
        return reinterpret_cast<t_dependencylist *>(list);
    }
    void refresh()
    {
        // Works on the existing list object, which lets it reuse what it learned about unchanged
        // files; make() would start from nothing.
        object_method(list, gensym("refresh"));
    }
    std::vector<Entry> entries()
    {
        std::vector<Entry> out;
        // Reads the list's structure directly rather than through its methods. The source atoms
        // are used in place and not freed here, unlike the copy that object_attr_getvalueof hands
        // out.
        auto *x = reinterpret_cast<t_dependencylist *>(list);
        for (t_atom_long i = 0; i < linklist_getsize(x->entries); ++i) {
            auto *d = static_cast<t_dependency *>(linklist_getindex(x->entries, i));
            Entry e{d->name->s_name, d->flags, {}};
            t_atom_long count = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(d->sources, &count, &atoms);
            for (t_atom_long j = 0; j < count; ++j)
                e.sources.push_back(atom_getsym(&atoms[j])->s_name);
            out.push_back(e);
        }
        return out;
    }
    t_dependency *named(const char *name)
    {
        auto *x = reinterpret_cast<t_dependencylist *>(list);
        // Passes no types, so the name must be given just as the entry holds it, including the
        // suffix when it has one.
        return dependencylist_find(x->entries, gensym(name), nullptr, 0);
    }
    std::string folder;
    int16_t path = 0;
    int16_t lib = 0;
    int16_t modules = 0;
    t_object *patcher = nullptr;
    t_object *list = nullptr;
    bool searching = false;
};

std::vector<std::string> names_of(const std::vector<Entry> &entries)
{
    std::vector<std::string> out;
    for (const Entry &e : entries) out.push_back(e.name);
    return out;
}

TEST_F(DependencyList, AFileReachedFromTwoDocumentsIsOneEntryNamingBoth)
{
    write("zdep_shared.zolpat", patcher_with_boxes({}));
    // The shared file is named twice in this document, once with an argument, yet zdep_a.zolpat
    // must appear a single time among its sources.
    write("zdep_a.zolpat", patcher_with_boxes({"zdep_shared", "zdep_shared 2"}));
    write("zdep_b.zolpat", patcher_with_boxes({"zdep_shared"}));
    depend_on("zdep_a.zolpat", ZOL_FILETYPE_JSON);
    // Asked for without its suffix; the entry is still expected under the full file name, taken
    // from the file that was found.
    depend_on("zdep_b", ZOL_FILETYPE_JSON);
    make();
    std::vector<Entry> got = entries();
    // What a document brings in follows directly after it, so the shared file stands between the
    // two documents and not at the end.
    ASSERT_EQ((std::vector<std::string>{"zdep_a.zolpat", "zdep_shared.zolpat", "zdep_b.zolpat"}),
              names_of(got));
    EXPECT_EQ((std::vector<std::string>{"zdep_a.zolpat", "zdep_b.zolpat"}), got[1].sources);
    EXPECT_EQ(DEPENDENCY_FLAG_EXPLICIT, got[0].flags);
    EXPECT_EQ(DEPENDENCY_FLAG_EXPLICIT, got[2].flags);
    // No flag at all, because the patcher did not ask for this file itself; it came in through the
    // boxes of the two documents.
    EXPECT_EQ(0, got[1].flags);
    t_dependency *shared = named("zdep_shared.zolpat");
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(path, shared->path);
    EXPECT_NE(0u, shared->moddate);
    EXPECT_EQ(std::filesystem::file_size(folder + "/zdep_shared.zolpat"), shared->size);
}

TEST_F(DependencyList, ANameWithoutSuffixMatchesByTheSuffixesOfItsType)
{
    make();
    auto *x = reinterpret_cast<t_dependencylist *>(list);
    // The entry is made by hand and put in an empty list, so the matching is tested without a file
    // on disk.
    t_dependency *entry = dependency_new(gensym("zdep_name.zolpat"), ZOL_FILETYPE_JSON);
    ASSERT_NE(nullptr, entry);
    linklist_append(x->entries, entry);
    // A bare name matches when a suffix belonging to the given type completes it: "zdep_name" fits
    // as JSON but not as text. A full name matches whatever the type, as the last row shows.
    // Partial names such as "zdep_nam" or "zdep_name.zol" must not match.
    struct Case {
        const char *name;
        t_fourcc type;
        bool found;
    } cases[] = {
        {"zdep_name", ZOL_FILETYPE_JSON, true},   {"zdep_name", ZOL_FILETYPE_TEXT, false},
        {"zdep_name.zolpat", 0, true},            {"zdep_nam", ZOL_FILETYPE_JSON, false},
        {"zdep_name.zol", ZOL_FILETYPE_JSON, false}, {"zdep_name.zolpat", ZOL_FILETYPE_TEXT, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_fourcc types[1] = {c.type};
        // A type of 0 in the table means that no type is given, so the count passed along becomes
        // 0 instead of 1.
        void *got = object_method(list, gensym("getnamed"), gensym(c.name), types,
                                  static_cast<t_ptr_int>(c.type ? 1 : 0));
        EXPECT_EQ(c.found ? static_cast<void *>(entry) : nullptr, got);
    }
}

TEST_F(DependencyList, AFileFoundInAScannedFolderAndDirectlyLosesTheFolderFlag)
{
    std::ofstream(folder + "/lib/zdep_direct.txt") << "x";
    std::ofstream(folder + "/lib/zdep_only.txt") << "y";
    // Names beginning with a dot are passed over by the folder scan, which is why three entries
    // are expected below and not four.
    std::ofstream(folder + "/lib/.zdep_hidden") << "z";
    depend_on("lib", ZOL_FILETYPE_FOLDER);
    t_object *usage = newobject_fromboxtext(patcher, "zdepusage");
    ASSERT_NE(nullptr, usage);
    // The last atom is the folder id. It is left at 0, so the name has to lead to the entry that
    // the scan of "lib" already made.
    usage_lines().push_back({sym_atom("addfile"), long_atom(1), sym_atom("zdep_direct.txt"),
                             long_atom(0)});
    make();
    struct Case {
        const char *name;
        int32_t flags;
    } cases[] = {
        {"lib", DEPENDENCY_FLAG_EXPLICIT},
        {"zdep_direct.txt", DEPENDENCY_FLAG_ASKED},
        {"zdep_only.txt", DEPENDENCY_FLAG_FROMONLYFOLDER},
    };
    // The count also proves that the file met twice did not become two entries.
    EXPECT_EQ(3, static_cast<int>(entries().size()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dependency *entry = named(c.name);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(c.flags, entry->flags);
    }
    // The folder scan asked first, then the object's file-usage report.
    for (const Entry &e : entries()) {
        if (e.name == "zdep_direct.txt") {
            EXPECT_EQ((std::vector<std::string>{"lib", "zdepusage"}), e.sources);
        }
    }
}

TEST_F(DependencyList, AnAddedFolderPrunesTheFilesAskedForInsideIt)
{
    std::ofstream(folder + "/lib/zdep_inside.txt") << "a";
    std::ofstream(folder + "/lib/zdep_kept.txt") << "b";
    std::ofstream(folder + "/zdep_outside.txt") << "c";
    ASSERT_NE(nullptr, newobject_fromboxtext(patcher, "zdepusage"));
    // The three files differ in what decides pruning. zdep_inside.txt is asked for with 4 and lies
    // in lib, so it goes. zdep_kept.txt lies there too but is asked for with 0 and stays.
    // zdep_outside.txt has 4 but lies outside lib and stays. The folder line comes after the
    // files, so pruning has to reach entries that are already listed.
    usage_lines() = {
        {sym_atom("addfile"), long_atom(4), sym_atom("zdep_inside.txt"), long_atom(0)},
        {sym_atom("addfilename"), long_atom(0), sym_atom("zdep_kept.txt")},
        {sym_atom("addpathname"), long_atom(4), sym_atom("zdep_outside.txt")},
        {sym_atom("addfolder"), long_atom(lib), long_atom(1)},
        {sym_atom("addpackage"), sym_atom("zdep_package"), sym_atom("zdep_package/help")},
        {sym_atom("addfolder"), long_atom(12345), long_atom(0)},  // no such folder: nothing
    };
    make();
    // The survivors keep the order in which they were reported, and the package is listed under
    // its plain name, not the longer second one.
    const std::vector<std::string> kept{"zdep_kept.txt", "zdep_outside.txt", "lib",
                                        "zdep_package"};
    EXPECT_EQ(kept, names_of(entries()));
    t_dependency *added = named("lib");
    ASSERT_NE(nullptr, added);
    // A folder reported by an object carries its own flags, unlike one named through depend_on,
    // which is marked EXPLICIT.
    EXPECT_EQ(DEPENDENCY_FLAG_ADDEDFOLDER | DEPENDENCY_FLAG_FOLDERFLAG, added->flags);
    // The package entry still counts in the filtered size below: four entries less the folder lib
    // make 3.
    EXPECT_EQ(DEPENDENCY_FLAG_PACKAGE, named("zdep_package")->flags);
    // Folders with a path are not counted as files.
    EXPECT_EQ(3, reinterpret_cast<t_atom_long>(
                     object_method(list, gensym("getfilteredsize"), static_cast<t_ptr_int>(0))));
}

TEST_F(DependencyList, TheFilteredSizeLeavesOutTheMakersModulesWhenAsked)
{
    // Done ahead of make() here, because the module folder must be on the search path when the
    // boxes are created.
    search();
    ASSERT_NE(nullptr, newobject_fromboxtext(patcher, "zol_props_same"));
    ASSERT_NE(nullptr, newobject_fromboxtext(patcher, "zol_props_thirdparty"));
    ASSERT_NE(nullptr, newobject_fromboxtext(patcher, "zol_props_thirdparty"));
    ASSERT_NE(nullptr, newobject_fromboxtext(patcher, "zol_props_excluded"));
    make();
    std::vector<std::string> names = names_of(entries());
    // Sorted because the order of the modules is not what this test is about; the set of names is.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"zol_props_excluded.zxt64", "zol_props_same.zxt64",
                                        "zol_props_thirdparty.zxt64"}),
              names);
    // Three modules are listed and the excluded one is dropped for any flags, which leaves 2. Flag
    // 1 also drops the maker's own module, leaving 1. Flag 2 by itself changes nothing here, so
    // the answer is 2 again.
    struct Case {
        t_ptr_int flags;
        t_atom_long size;
    } cases[] = {{0, 2}, {1, 1}, {2, 2}};  // the excluded module never counts
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.size, reinterpret_cast<t_atom_long>(
                              object_method(list, gensym("getfilteredsize"), c.flags)));
    }
    // The plain size filters nothing, so the excluded module counts here.
    EXPECT_EQ(3, reinterpret_cast<t_atom_long>(object_method(list, gensym("getsize"))));
    std::vector<std::string> visited;
    object_method(list, gensym("funall"), as_method(visit_entry), &visited);
    // Compared with the unsorted names, so this checks the order of the visit as well as its
    // completeness.
    EXPECT_EQ(names_of(entries()), visited);
}

TEST_F(DependencyList, ACodeGenerationPatcherYieldsNothing)
{
    write("zdep_shared.zolpat", patcher_with_boxes({}));
    depend_on("zdep_shared.zolpat", ZOL_FILETYPE_JSON);
    // The explicit dependency stays in place while the namespace changes, so an empty list means
    // that the whole patcher was skipped and not just its boxes.
    jpatcher_record(patcher)->classnamespace = gensym("dsp.qub");
    make();
    EXPECT_EQ(0, reinterpret_cast<t_atom_long>(object_method(list, gensym("getsize"))));
    jpatcher_record(patcher)->classnamespace = gensym("box");
    refresh();
    EXPECT_EQ(1, reinterpret_cast<t_atom_long>(object_method(list, gensym("getsize"))));
}

TEST_F(DependencyList, AnUnchangedPatcherFileIsNotLoadedAgain)
{
    write("zdep_leaf.zolpat", patcher_with_boxes({}));
    write("zdep_other.zolpat", patcher_with_boxes({}));
    write("zdep_child.zolpat", patcher_with_boxes({"zdep_leaf"}));
    depend_on("zdep_child.zolpat", ZOL_FILETYPE_JSON);
    // The counter is compared with an earlier reading, never with a fixed number, since loads made
    // before this point are in it too.
    t_atom_long parsed = loader_parsecount();
    make();
    EXPECT_LT(parsed, loader_parsecount());
    const std::vector<std::string> first{"zdep_child.zolpat", "zdep_leaf.zolpat"};
    ASSERT_EQ(first, names_of(entries()));
    // Taken from the entry itself, so the rewritten file can be given exactly the date the list
    // remembers.
    uint64_t date = named("zdep_child.zolpat")->moddate;

    // New contents under the old date: what the file brought in last time is kept.
    write("zdep_child.zolpat", patcher_with_boxes({"zdep_other"}));
    // Writing the file gave it a new date, so the old one has to be put back before the refresh;
    // otherwise the list would see a change and load it.
    ASSERT_EQ(0, path_setfilemoddate("zdep_child.zolpat", path, date));
    parsed = loader_parsecount();
    refresh();
    // Equal counts mean that neither the child nor the leaf it named was parsed again.
    EXPECT_EQ(parsed, loader_parsecount());
    EXPECT_EQ(first, names_of(entries()));
    EXPECT_EQ((std::vector<std::string>{"zdep_child.zolpat"}), entries()[1].sources);

    // A different date is enough to cause a load. The new contents then replace the old result, so
    // zdep_leaf.zolpat disappears and zdep_other.zolpat takes its place.
    ASSERT_EQ(0, path_setfilemoddate("zdep_child.zolpat", path, date + 10));
    refresh();
    EXPECT_LT(parsed, loader_parsecount());
    EXPECT_EQ((std::vector<std::string>{"zdep_child.zolpat", "zdep_other.zolpat"}),
              names_of(entries()));
}

TEST_F(DependencyList, AFileThatCannotBeFoundStaysWithoutPathDateOrSize)
{
    depend_on("zdep_missing.txt", 0);
    depend_on("zdep_missing", ZOL_FILETYPE_JSON);
    make();
    ASSERT_EQ(2u, entries().size());
    // The second name was given a JSON type but stays without suffix, because no file was found to
    // supply the full name.
    for (const char *name : {"zdep_missing.txt", "zdep_missing"}) {
        SCOPED_TRACE(name);
        t_dependency *entry = named(name);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(0, entry->path);
        EXPECT_EQ(0u, entry->moddate);
        EXPECT_EQ(0u, entry->size);
        EXPECT_EQ(DEPENDENCY_FLAG_EXPLICIT, entry->flags);
    }
}

TEST_F(DependencyList, EntriesAnswerTheirAttributes)
{
    write("zdep_shared.zolpat", patcher_with_boxes({}));
    write("zdep_a.zolpat", patcher_with_boxes({"zdep_shared"}));
    depend_on("zdep_a.zolpat", ZOL_FILETYPE_JSON);
    make();
    // Indexes start at 0, where zdep_a.zolpat stands, so 1 is the file it brought in.
    auto *entry = static_cast<t_object *>(
        object_method(list, gensym("getindex"), static_cast<t_ptr_int>(1)));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(gensym("zdep_shared.zolpat"), object_attr_getsym(entry, gensym("name")));
    EXPECT_EQ(static_cast<t_atom_long>(ZOL_FILETYPE_JSON),
              object_attr_getlong(entry, gensym("type")));
    EXPECT_EQ(path, static_cast<int16_t>(object_attr_getlong(entry, gensym("path"))));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(entry, gensym("sources"), &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(gensym("zdep_a.zolpat"), atom_getsym(av));
    // The attribute call was given a count of 0 and a null pointer and allocated the atoms itself,
    // so they are freed here.
    sysmem_freeptr(av);
    t_atom other = sym_atom("changed");
    // The sources can be read but not set from outside; the attempt must return an error.
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(entry, gensym("sources"), 1, &other));
    // Two entries make 2 the first index past the end, which answers null.
    EXPECT_EQ(nullptr, object_method(list, gensym("getindex"), static_cast<t_ptr_int>(2)));
    EXPECT_EQ(-1, reinterpret_cast<t_atom_long>(object_method(list, gensym("buildtofile"))));
}

TEST_F(DependencyList, ACollectiveGetsTheLocatedFilesAndTheMarkerOnlyWhenAsked)
{
    write("zdep_shared.zolpat", patcher_with_boxes({}));
    depend_on("zdep_shared.zolpat", ZOL_FILETYPE_JSON);
    depend_on("zdep_missing.txt", 0);
    make();
    // The missing file is left out of both builds without making them fail. Flag 2 appends one
    // more entry after the files and prints one line; without it neither appears.
    struct Case {
        t_ptr_int flags;
        std::vector<std::string> names;
        std::vector<std::string> said;  // the debugger output of the build
    } cases[] = {
        {0, {"zdep_shared.zolpat"}, {}},
        {2, {"zdep_shared.zolpat", "fff888aaakkkeee"}, {"adding the fake data thingie\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        // Each case gets its own file name, so the second build cannot be mistaken for the first
        // when it is read back.
        std::string file = "zdep_built" + std::to_string(c.flags) + ".zxc";
        t_xpcoll *collective = xpcoll_create(file.c_str(), path);
        ASSERT_NE(nullptr, collective);
        ConsoleCapture capture;
        EXPECT_EQ(0, reinterpret_cast<t_atom_long>(object_method(
                         list, gensym("buildcollective"), collective, c.flags)));
        EXPECT_EQ(c.said, capture.debugTexts());
        // The collective must be finished before it is opened again, because the names are checked
        // from the file as written and not from the object that built it.
        ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(collective));
        t_xpcoll *read = xpcoll_open(file.c_str(), path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0,
                                     nullptr);
        ASSERT_NE(nullptr, read);
        // The reference is held while the entry names are copied and dropped once they have been
        // compared.
        xpcoll_reference(read);
        std::vector<std::string> names;
        for (const t_xpcentry &entry : xpcoll_entries(read)) names.push_back(entry.name);
        EXPECT_EQ(c.names, names);
        xpcoll_dereference(read);
    }
}

}  // namespace

}  // namespace dependencylist_test
}  // namespace
