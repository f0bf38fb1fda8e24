// SPDX-License-Identifier: GPL-3.0-or-later
/* Adding files and folders to a project in a temporary folder: names already taken, the first
   patcher, refused modules, copies into category folders, dropped trees and the insert
   position, the drop test, the file-usage receiver and hostile names. */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/templates/templates_internal.h"
#include "browser/projects/projectadd_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"

namespace {
namespace projectadd_test {

namespace fs = std::filesystem;

t_atom_long as_long(void *answer)
{
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(answer));
}

void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// Module properties as a test sets them: name -> (key -> "yes").
std::vector<std::pair<std::string, std::string>> &marked()
{
    // The list lives in a static because a plain function pointer can carry no state of its own.
    // SetUp empties it, so the marks of one test do not reach the next.
    static std::vector<std::pair<std::string, std::string>> pairs;
    return pairs;
}
// Matches on file name and key alone and ignores the folder. Null means that the module lacks the
// property, which is the answer for each file a test has not marked.
t_symbol *fake_property(t_symbol *name, int16_t, t_symbol *key)
{
    for (const auto &[file, property] : marked()) {
        if (file == name->s_name && property == key->s_name) return gensym("yes");
    }
    return nullptr;
}

class Adding : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        folder.addFolder("Song");
        folder.addFolder("Outside/deeper");
        song = id_of(folder.at("Song"));
        outside = id_of(folder.at("Outside"));
        x = static_cast<t_project *>(object_new(gensym("nobox"), gensym("project"),
                                                gensym("Song"), word(song), nullptr));
        ASSERT_NE(nullptr, x);
        // The pointer is shared by the whole program, so its value is kept before the fake
        // replaces it and TearDown can put it back.
        saved_property = project_moduleproperty;
        project_moduleproperty = fake_property;
        marked().clear();
    }
    void TearDown() override
    {
        project_moduleproperty = saved_property;
        if (x) object_free(x);
    }
    // The item names of a category in their order.
    std::vector<std::string> keys(const char *category)
    {
        std::vector<std::string> names;
        t_dictionary *d = project_getcategorydictionary(x, project_categorynamed(gensym(category)));
        int32_t count = 0;
        t_symbol **list = nullptr;
        // The names come in the dictionary's own order, which the insertion tests rely on. A
        // category without a dictionary and one without items both give an empty list, so a test
        // cannot tell them apart here. The key array is freed only after each name is copied into
        // a string.
        if (!d || dictionary_getkeys_ordered(d, &count, &list) != ZOL_ERR_NONE) return names;
        for (int32_t i = 0; i < count; ++i) names.emplace_back(list[i]->s_name);
        dictionary_freekeys(d, count, list);
        return names;
    }
    t_projectitem *item(const char *name)
    {
        t_projectitem *found = nullptr;
        return project_finditembyname(x, name, &found) == 0 ? found : nullptr;
    }
    // The whole tree under the project folder, one relative name a line, sorted.
    std::vector<std::string> tree()
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(folder.at("Song")))
            names.push_back(fs::relative(entry.path(), folder.at("Song")).string());
        // The order of a directory walk is unspecified, so sorting is what makes the list
        // comparable. Folders count as entries too: one copied file gives both "data" and
        // "data/used.txt".
        std::sort(names.begin(), names.end());
        return names;
    }
    t_atom_long drop(t_atom_long insert, const char *target, const std::vector<std::string> &paths)
    {
        std::vector<t_atom> atoms(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) atom_setsym(&atoms[i], gensym(paths[i].c_str()));
        return as_long(object_method(&x->ob, gensym("dropfiles"), word(insert),
                                     gensym(target ? target : ""), word(t_atom_long(paths.size())),
                                     atoms.data()));
    }
    t_atom_long candrop(const char *category, const char *name,
                        const std::vector<std::string> &paths)
    {
        std::vector<t_atom> atoms(paths.size() + 1);
        for (size_t i = 0; i < paths.size(); ++i) atom_setsym(&atoms[i], gensym(paths[i].c_str()));
        return as_long(object_method(
            &x->ob, gensym("candropfiles"),
            category ? project_categorynamed(gensym(category)) : nullptr, gensym(name),
            word(t_atom_long(paths.size())), paths.empty() ? nullptr : atoms.data()));
    }

    // An object reporting a file it uses, as the file-usage calls send it.
    void report(const char *selector, t_atom_long flags, const char *name, t_atom_long path)
    {
        t_atom args[3];
        atom_setlong(args, flags);
        atom_setsym(args + 1, gensym(name));
        atom_setlong(args + 2, path);
        object_method_typed(&x->ob, gensym(selector), 3, args, nullptr);
    }

    TempFolder folder;
    int16_t song = 0;
    int16_t outside = 0;
    t_project *x = nullptr;
    t_project_moduleproperty saved_property = nullptr;
};

TEST_F(Adding, ASecondFileOfAnItemsNameAddsNothingButMakesAnImplicitItemExplicit)
{
    folder.addFile("Outside/notes.txt", "one");
    folder.addFile("Outside/deeper/notes.txt", "two");
    folder.addFile("Outside/used.txt", "three");
    const int16_t deeper = id_of(folder.at("Outside/deeper"));
    t_projectitem *made = nullptr;
    ASSERT_EQ(1, project_addfile(x, "notes.txt", outside, nullptr, &made));
    ASSERT_NE(nullptr, made);
    // Items are known by name alone, not by name and folder. The second notes.txt is a different
    // file with other contents, yet the call adds nothing and leaves the first item and its
    // recorded folder as they were.
    EXPECT_EQ(0, project_addfile(x, "notes.txt", deeper, nullptr, nullptr));
    EXPECT_EQ(made, item("notes.txt"));
    EXPECT_EQ(outside, made->path) << "the first file's folder stays recorded";
    EXPECT_EQ(std::vector<std::string>{"notes.txt"}, keys("data"));

    t_projectitem *implicit = projectitem_new(x, "used.txt", "textfile", 0, 0, 0);
    ASSERT_NE(nullptr, implicit);
    implicit->is_explicit = 0;
    ASSERT_EQ(0, project_additem(x, implicit));
    // The answer 0 means that no item was made, not that nothing changed: the implicit item
    // already there has its flag raised in place, and the same pointer is found afterwards.
    EXPECT_EQ(0, project_addfile(x, "used.txt", outside, nullptr, nullptr));
    EXPECT_EQ(implicit, item("used.txt"));
    EXPECT_EQ(1, implicit->is_explicit);
}

TEST_F(Adding, TheFirstPatcherIsTopLevelAndTheSecondIsNot)
{
    folder.addFile("Outside/main.zolpat", "{}");
    folder.addFile("Outside/other.zolpat", "{}");
    t_projectitem *first = nullptr;
    t_projectitem *second = nullptr;
    // The order of these two calls decides the flags: main.zolpat arrives while the project has no
    // patcher and becomes top level, and other.zolpat then finds one present.
    ASSERT_EQ(1, project_addfile(x, "main.zolpat", outside, nullptr, &first));
    ASSERT_EQ(1, project_addfile(x, "other.zolpat", outside, nullptr, &second));
    EXPECT_EQ(1, first->toplevel);
    EXPECT_EQ(0, second->toplevel);
    EXPECT_EQ(gensym("patcher"), first->kind);
}

TEST_F(Adding, MarkedModulesAreRefusedAndNothingIsCopied)
{
    // With copying on, an accepted module would land in Song/externals. Without this line the
    // missing folder checked below would prove nothing about the refusal.
    x->autolocalize = 1;
    folder.addFile("Outside/factory.zxt", "module");
    folder.addFile("Outside/private.zxt", "module");
    folder.addFile("Outside/plain.zxt", "module");
    marked() = {{"factory.zxt", "q58factoryexternal"},
                {"private.zxt", "q58excludefromcollectives"}};
    ConsoleCapture console;
    EXPECT_EQ(0, project_addfile(x, "factory.zxt", outside, nullptr, nullptr));
    EXPECT_EQ(0, project_addfile(x, "private.zxt", outside, nullptr, nullptr));
    EXPECT_EQ(1, console.count("factory.zxt: cannot add Q58 factory externals to projects"))
        << console.joined();
    EXPECT_EQ(1, console.count("private.zxt: cannot add excluded external to projects"))
        << console.joined();
    EXPECT_FALSE(fs::exists(folder.at("Song/externals")));
    EXPECT_EQ(1, project_addfile(x, "plain.zxt", outside, nullptr, nullptr));
    EXPECT_TRUE(fs::exists(folder.at("Song/externals/plain.zxt")));
    EXPECT_EQ(std::vector<std::string>{"plain.zxt"}, keys("externals"));
}

TEST_F(Adding, WithAutolocalizeAnOutsideFileIsCopiedAndAFileInTheTreeIsNot)
{
    x->autolocalize = 1;
    folder.addFile("Outside/notes.txt", "outside");
    folder.addFolder("Song/stuff/inner");
    folder.addFile("Song/stuff/inner/kept.txt", "inside");
    folder.addFile("Outside/kept.txt", "outside copy");
    ASSERT_FALSE(fs::exists(folder.at("Song/data")));
    t_projectitem *copied = nullptr;
    ASSERT_EQ(1, project_addfile(x, "notes.txt", outside, nullptr, &copied));
    EXPECT_EQ("outside", file_contents(folder.at("Song/data/notes.txt")));
    EXPECT_EQ(1, copied->local);
    EXPECT_EQ(0, copied->path);
    EXPECT_EQ("outside", file_contents(folder.at("Outside/notes.txt"))) << "the source stays";

    t_projectitem *inside = nullptr;
    // The call names Outside, but a file called kept.txt already lies two levels down in Song.
    // That one is taken: the item is local, data gets no copy, and the text remains "inside"
    // rather than "outside copy".
    ASSERT_EQ(1, project_addfile(x, "kept.txt", outside, nullptr, &inside));
    EXPECT_EQ(1, inside->local);
    EXPECT_FALSE(fs::exists(folder.at("Song/data/kept.txt")));
    EXPECT_EQ("inside", file_contents(folder.at("Song/stuff/inner/kept.txt")));
}

TEST_F(Adding, WithoutAutolocalizeNothingIsCopiedAndTheFolderIsRecorded)
{
    folder.addFile("Outside/notes.txt", "outside");
    t_projectitem *made = nullptr;
    ASSERT_EQ(1, project_addfile(x, "notes.txt", outside, nullptr, &made));
    EXPECT_EQ(outside, made->path);
    // The local flag is 1 here although the file was not copied, so the flag alone does not tell
    // that a file lies under Song; the recorded folder has to be read with it.
    EXPECT_EQ(1, made->local);
    EXPECT_EQ(std::vector<std::string>{}, tree());
}

TEST_F(Adding, HostileNamesAndFoldersAreRefused)
{
    x->autolocalize = 1;
    folder.addFile("evil.txt", "evil");
    folder.addFile("Outside/fine.txt", "fine");
    // The first two names lead to a real file, so the refusal cannot come from a failed lookup:
    // from Outside, "deeper/../../evil.txt" goes down to deeper, back to Outside, then up to the
    // folder that holds evil.txt. With autolocalize on, accepting either could write a copy, hence
    // the checks of Song and Song/data below.
    const char *const names[] = {"../evil.txt", "deeper/../../evil.txt", "a/b.txt", "..", ".",
                                 "", "x\\y.txt"};
    for (const char *name : names) {
        EXPECT_EQ(0, project_addfile(x, name, outside, nullptr, nullptr)) << name;
    }
    EXPECT_EQ(0, project_addfile(x, "fine.txt", 3, nullptr, nullptr)) << "a path id above 0";
    EXPECT_EQ(0, project_addfile(x, "absent.txt", outside, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::string>{}, keys("data"));
    EXPECT_EQ("evil", file_contents(folder.at("evil.txt")));
    EXPECT_FALSE(fs::exists(folder.at("Song/evil.txt")));
    EXPECT_FALSE(fs::exists(folder.at("Song/data/evil.txt")));
}

TEST_F(Adding, ADroppedFolderAddsItsTreeByKindAndSkipsIgnoredFolders)
{
    folder.addFolder("Drop/sub/deep");
    folder.addFolder("Drop/node_modules/pkg");
    folder.addFolder("Drop/.git");
    folder.addFolder("Drop/quiet");
    folder.addFile("Drop/a.txt");
    folder.addFile("Drop/sub/b.zolpat", "{}");
    folder.addFile("Drop/sub/deep/c.xyz");
    folder.addFile("Drop/node_modules/pkg/d.txt");
    folder.addFile("Drop/.git/e.txt");
    folder.addFile("Drop/quiet/.zolignore");
    folder.addFile("Drop/quiet/f.txt");
    folder.addFile("Drop/.hidden.txt");
    // Eight files lie in the tree and three become items. The path ends in a slash and is still
    // taken as a folder. The file f.txt stays out because its folder holds .zolignore, d.txt and
    // e.txt because of node_modules and .git above them, and .hidden.txt by its own name.
    EXPECT_EQ(1, drop(0, nullptr, {folder.at("Drop") + "/"}));
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, keys("data"));
    EXPECT_EQ(std::vector<std::string>{"b.zolpat"}, keys("patchers"));
    EXPECT_EQ(std::vector<std::string>{"c.xyz"}, keys("other"));
}

TEST_F(Adding, TheInsertFlagPlacesTheNewItemBeforeTheTarget)
{
    for (const char *name : {"one.txt", "two.txt", "three.txt", "four.txt"})
        folder.addFile(std::string("Outside/") + name);
    ASSERT_EQ(1, drop(0, nullptr, {folder.at("Outside/one.txt"), folder.at("Outside/two.txt")}));
    // With the flag set the new item goes directly before the target: one, two becomes one, three,
    // two. The next drop names one.txt as well but has the flag at 0, so the target has no effect
    // and four.txt goes last.
    EXPECT_EQ(1, drop(1, "two.txt", {folder.at("Outside/three.txt")}));
    EXPECT_EQ((std::vector<std::string>{"one.txt", "three.txt", "two.txt"}), keys("data"));
    EXPECT_EQ(1, drop(0, "one.txt", {folder.at("Outside/four.txt")})) << "no flag: at the end";
    EXPECT_EQ((std::vector<std::string>{"one.txt", "three.txt", "two.txt", "four.txt"}),
              keys("data"));
    EXPECT_EQ(0, drop(0, nullptr, {folder.at("Outside/one.txt")})) << "nothing new";
    EXPECT_EQ(0, drop(0, nullptr, {folder.at("Outside/missing.txt"), ""}));
}

TEST_F(Adding, CanDropAnswersForEveryFile)
{
    folder.addFile("Outside/a.txt");
    folder.addFile("Outside/b.txt");
    folder.addFile("Outside/c.zolpat", "{}");
    struct Case {
        const char *category;
        const char *name;
        std::vector<std::string> files;
        t_atom_long want;
    };
    // The files are judged together: one that belongs to another category turns the whole drop
    // down, as c.zolpat does beside a.txt. Without files it is enough to name a category or an
    // item; naming neither gives 0. The a.txt of the second row has no item behind it, and the
    // answer is still 1.
    const Case cases[] = {
        {nullptr, "", {}, 0},
        {nullptr, "a.txt", {}, 1},
        {"data", "", {}, 1},
        {"data", "", {folder.at("Outside/a.txt"), folder.at("Outside/b.txt")}, 1},
        {"data", "", {folder.at("Outside/a.txt"), folder.at("Outside/c.zolpat")}, 0},
        {"patchers", "", {folder.at("Outside/c.zolpat")}, 1},
        {"data", "", {folder.at("Outside/nothere.txt")}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.want, candrop(c.category, c.name, c.files))
            << (c.category ? c.category : "none") << " " << c.name << " " << c.files.size();
    }
}

TEST_F(Adding, TheFileUsageReceiverCopiesOnlyReadableFilesAndBitZeroChangesNothing)
{
    folder.addFile("Outside/used.txt", "used");
    folder.addFolder("Outside/afolder.txt");
    ConsoleCapture console;
    // The report with bit 0 set must come first: once the second has copied the file, the tree is
    // no longer empty and could not show that the first did nothing.
    report("addfile", 1, "used.txt", outside);
    EXPECT_EQ(std::vector<std::string>{}, tree()) << "bit 0 set";
    report("addfile", 0, "used.txt", outside);
    EXPECT_EQ("used", file_contents(folder.at("Song/data/used.txt")));
    EXPECT_EQ(std::vector<std::string>{}, keys("data")) << "no item is made by this road";
    EXPECT_EQ(1, console.count("copied used.txt into data")) << console.joined();
    // The name has a text file's ending but belongs to a folder, so it is not copied. The report
    // after it would reach the real used.txt by way of the parent folder and is refused too; the
    // tree stays as the one good copy left it.
    report("addfiletype", 0, "afolder.txt", outside);
    report("addfile", 0, "../Outside/used.txt", outside);
    EXPECT_EQ((std::vector<std::string>{"data", "data/used.txt"}), tree());
}

TEST_F(Adding, TheFileUsageReceiverRefusesAFileItCannotRead)
{
    if (geteuid() == 0) GTEST_SKIP() << "an unreadable file is readable by the superuser";
    folder.addFile("Outside/secret.txt", "secret");
    fs::permissions(folder.at("Outside/secret.txt"), fs::perms::none);
    ConsoleCapture console;
    report("addfile", 0, "secret.txt", outside);
    fs::permissions(folder.at("Outside/secret.txt"), fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(folder.at("Song/data/secret.txt")));
    EXPECT_EQ(0u, console.count("copied secret.txt into data")) << console.joined();
    EXPECT_EQ("secret", file_contents(folder.at("Outside/secret.txt")));
}

// An item whose file went missing gives way to the file added under its name.
TEST_F(Adding, AMissingItemOfTheSameNameMakesWayForTheAddedFile)
{
    folder.addFile("Outside/a.txt", "found again");
    t_projectitem *gone = projectitem_new(x, "a.txt", "textfile", 0, 0, 0);
    ASSERT_NE(nullptr, gone);
    gone->missing = 1;
    ASSERT_EQ(0, project_additem(x, gone));
    t_projectitem *made = nullptr;
    // A present item of this name would give 0 and stay. A missing one is replaced, so the answer
    // is 1 and the category still lists the name once; the pointer to the old item is not used
    // after this call.
    EXPECT_EQ(1, project_addfile(x, "a.txt", outside, nullptr, &made));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(0, made->missing);
    EXPECT_EQ(made, item("a.txt"));
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), keys("data"));
    int16_t found = 0;
    ASSERT_EQ(0, projectitem_locate(x, made, nullptr, &found, nullptr));
    EXPECT_EQ(outside, found);
}

TEST_F(Adding, AddFilenameCopiesWhatTheProjectFinds)
{
    folder.addFolder("Song/sub");
    folder.addFile("Song/sub/found.txt", "found");
    folder.addFile("Outside/elsewhere.txt", "not on the project's path");
    // The message carries a name without a folder, so the file is looked up on the project's
    // search path. The path is rebuilt after Song/sub is made, so that found.txt can be reached
    // there.
    project_rebuildsearchpath(x);
    t_atom args[2];
    atom_setlong(args, 0);
    atom_setsym(args + 1, gensym("elsewhere.txt"));
    object_method_typed(&x->ob, gensym("addfilename"), 2, args, nullptr);
    EXPECT_FALSE(fs::exists(folder.at("Song/data")));
    atom_setsym(args + 1, gensym("found.txt"));
    object_method_typed(&x->ob, gensym("addfilename"), 2, args, nullptr);
    EXPECT_EQ("found", file_contents(folder.at("Song/data/found.txt")));
}

TEST_F(Adding, AddFolderAndAddAnswerAsMessages)
{
    folder.addFile("Outside/a.txt");
    folder.addFile("Outside/deeper/b.txt");
    // As a message the result is 0 for an added file and -1 otherwise, where project_addfile
    // answers 1 and 0.
    EXPECT_EQ(0, as_long(object_method(&x->ob, gensym("add"), const_cast<char *>("a.txt"),
                                       word(outside))));
    EXPECT_EQ(-1, as_long(object_method(&x->ob, gensym("add"), const_cast<char *>("a.txt"),
                                        word(outside))));
    EXPECT_EQ(0, as_long(object_method(&x->ob, gensym("addfolder"), word(outside))));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), keys("data"));
    folder.addFolder("Gone");
    const int16_t gone = id_of(folder.at("Gone"));
    fs::remove(folder.at("Gone"));
    EXPECT_EQ(-1, as_long(object_method(&x->ob, gensym("addfolder"), word(gone))));
    t_symbol *kind = gensym("patcher");
    // Nothing above makes Song/patchers; asking for the folder of a kind creates it.
    const t_atom_long patchers = as_long(object_method(&x->ob, gensym("getpathforfilekind"), &kind));
    EXPECT_EQ(id_of(folder.at("Song/patchers")), patchers);
    EXPECT_TRUE(fs::is_directory(folder.at("Song/patchers")));
}

TEST_F(Adding, ADeviceProjectHasNoCategoryFolders)
{
    t_project *device = static_cast<t_project *>(
        object_new(gensym("nobox"), gensym("project"), gensym("Device"),
                   word(ZOL_PROJECT_DEVICE_PATH), nullptr));
    ASSERT_NE(nullptr, device);
    // The answer for no folder is 0, both for a project without one of its own and for a null
    // category in a project that has one.
    EXPECT_EQ(0, project_getcategoryfolder(device, project_categorynamed(gensym("data"))));
    EXPECT_EQ(0, project_getcategoryfolder(x, nullptr));
    object_free(device);
}

TEST_F(Adding, AddExistingFileAddsEveryChosenFile)
{
    folder.addFile("Outside/a.txt");
    folder.addFile("Outside/b.zolpat", "{}");
    FileDialogStandIn dialogs;
    dialogs.chosen_many = {folder.at("Outside/a.txt"), folder.at("Outside/b.zolpat")};
    object_handlecommand(x, gensym("addexistingfile"), nullptr, nullptr, nullptr);
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_TRUE(dialogs.asked[0].several);
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, keys("data"));
    EXPECT_EQ(std::vector<std::string>{"b.zolpat"}, keys("patchers"));
    dialogs.chosen_many.clear();  // cancelled
    object_handlecommand(x, gensym("addexistingfile"), nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"a.txt"}, keys("data"));
    EXPECT_EQ(1, object_commandenabled(x, gensym("addexistingfile")));
    EXPECT_EQ(1, object_commandenabled(x, gensym("addnewfile")));
}

TEST_F(Adding, AddNewFileIntoTheProjectFolderSavesThePatcherInPatchers)
{
    FileDialogStandIn dialogs;
    dialogs.chosen = folder.at("Song/Fresh.zolpat");
    object_handlecommand(x, gensym("addnewfile"), nullptr, nullptr, nullptr);
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_TRUE(dialogs.asked[0].save);
    EXPECT_EQ("New File.zolpat", dialogs.asked[0].proposed);
    EXPECT_EQ(song, dialogs.asked[0].proposed_path);
    EXPECT_EQ((std::vector<std::string>{"JSON", "TEXT"}), dialogs.asked[0].types);
    EXPECT_FALSE(fs::exists(folder.at("Song/Fresh.zolpat")));
    // The chosen place was Song itself, but a new patcher is filed in the folder of its category,
    // and nothing is left at the chosen spot. It is also the first patcher, which makes it top
    // level.
    EXPECT_TRUE(fs::is_regular_file(folder.at("Song/patchers/Fresh.zolpat")));
    EXPECT_EQ(std::vector<std::string>{"Fresh.zolpat"}, keys("patchers"));
    ASSERT_NE(nullptr, item("Fresh.zolpat"));
    EXPECT_EQ(1, item("Fresh.zolpat")->toplevel);
}

TEST_F(Adding, AddNewFileStartsFromTheDefaultTemplate)
{
    TempFolder app;
    app.addFolder("packages/alpha/templates");
    app.addFile("packages/alpha/templates/Roomy.zolpat",
                R"({"patcher": {"default_fontsize": 21}})");
    struct Templated {
        explicit Templated(int16_t path) : application(path)
        {
            // The member application is set up before this body runs, so the registry is forgotten
            // with the temporary folder already in place and Roomy can be found in its package.
            // The destructor's body runs before that member is destroyed, so the default template
            // is reset first and the folder given back last.
            packages_forgetregistry();
            templates_setdefault(gensym("Roomy"), gensym("box"));
        }
        ~Templated()
        {
            templates_setdefault(gensym(""), gensym("box"));
            packages_forgetregistry();
        }
        AsApplicationFolder application;
    } templated(id_of(app.path()));
    FileDialogStandIn dialogs;
    dialogs.chosen = folder.at("Song/Roomy.zolpat");
    object_handlecommand(x, gensym("addnewfile"), nullptr, nullptr, nullptr);
    const std::string made = file_contents(folder.at("Song/patchers/Roomy.zolpat"));
    // The value 21 shows that the template was used. The template has no space before the colon
    // and the new file does, so the patcher was written out afresh, not copied byte for byte.
    EXPECT_NE(std::string::npos, made.find("\"default_fontsize\" : 21")) << made;
}

TEST_F(Adding, AddNewFileNeverEmptiesAnExistingFile)
{
    folder.addFolder("Song/data");
    folder.addFile("Song/data/kept.txt", "precious");
    FileDialogStandIn dialogs;
    // The dialog can return a file that exists, and the command must then refuse: the contents
    // stay, one line is posted and no item is made.
    dialogs.chosen = folder.at("Song/data/kept.txt");
    ConsoleCapture console;
    object_handlecommand(x, gensym("addnewfile"), project_categorynamed(gensym("data")), nullptr,
                         nullptr);
    ASSERT_EQ(1u, dialogs.asked.size());
    EXPECT_EQ(id_of(folder.at("Song/data")), dialogs.asked[0].proposed_path) << "the category's";
    EXPECT_EQ("precious", file_contents(folder.at("Song/data/kept.txt")));
    EXPECT_EQ(1, console.count("could not create file kept.txt: a file of that name exists"))
        << console.joined();
    EXPECT_EQ(std::vector<std::string>{}, keys("data"));

    // No category is passed this time. The chosen folder is already the right one for a text file,
    // so the file stays there, made empty.
    dialogs.chosen = folder.at("Song/data/fresh.txt");
    object_handlecommand(x, gensym("addnewfile"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(fs::is_regular_file(folder.at("Song/data/fresh.txt")));
    EXPECT_EQ("", file_contents(folder.at("Song/data/fresh.txt")));
    EXPECT_EQ(std::vector<std::string>{"fresh.txt"}, keys("data"));
    dialogs.chosen.clear();  // cancelled
    object_handlecommand(x, gensym("addnewfile"), nullptr, nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"fresh.txt"}, keys("data"));
}

}  // namespace projectadd_test
}  // namespace
