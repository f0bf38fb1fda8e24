// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's explicit dependencies: kept once per name and type, saved under "dependencies"
   and read back, cleared by a malformed entry, handed to the project when the patcher has one;
   and the module entries of the outermost patcher's dependency cache. */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "zol_atomarray.h"
#include "zol_fileformat.h"
#include "zol_path.h"

namespace {
namespace jpatcher_dependencies_test {

using namespace patcher_fixture;

namespace {

// Saves the patcher and returns what was stored under "patcher". That inner dictionary belongs to
// d, which is freed on return, so the caller gets a clone. The result holds null when nothing was
// stored there, which entries() accepts.
Dict written(t_object *patcher)
{
    Dict d(dictionary_new());
    jpatcher_appendtodictionary(patcher, d.get());
    t_object *inner = nullptr;
    dictionary_getdictionary(d.get(), gensym("patcher"), &inner);
    Dict copy(inner ? dictionary_clone(reinterpret_cast<t_dictionary *>(inner)) : nullptr);
    return copy;
}

// "name:type" per entry of an array of dictionaries; "-" when the key is absent.
std::vector<std::string> entries(t_dictionary *p, const char *key)
{
    t_object *array = nullptr;
    // A null dictionary, an absent key and a value that is no array all give "-", while an array
    // that is present but empty gives an empty list, so tests can tell the two apart.
    if (!p || dictionary_getatomarray(p, gensym(key), &array) != ZOL_ERR_NONE || !array)
        return {"-"};
    std::vector<std::string> out;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *d = static_cast<t_dictionary *>(atom_getobj(&atoms[i]));
        t_symbol *name = nullptr, *type = nullptr;
        dictionary_getsym(d, gensym("name"), &name);
        dictionary_getsym(d, gensym("type"), &type);
        // A "?" marks a name or type that was not stored as a symbol.
        out.push_back(std::string(name ? name->s_name : "?") + ":" + (type ? type->s_name : "?"));
    }
    return out;
}

class Dependencies : public PatcherTest {};

TEST_F(Dependencies, SavedEntriesComeBackOnceEach)
{
    // Six elements go in and four come out: the number 5 is no dictionary, and the second a.txt of
    // type TEXT repeats the first. The a.txt of type JSON stays, because name and type together
    // identify an entry. The order of first appearance is kept.
    t_object *p = from_text(
        "{\"dependencies\":[{\"name\":\"a.txt\",\"type\":\"TEXT\"},"
        "{\"name\":\"lib\",\"type\":\"fold\"},{\"name\":\"b.js\",\"type\":\"JS\"},5,"
        "{\"name\":\"a.txt\",\"type\":\"TEXT\"},{\"name\":\"a.txt\",\"type\":\"JSON\"}]}");
    ASSERT_NE(nullptr, p);
    Dict out = written(p);
    EXPECT_EQ((std::vector<std::string>{"a.txt:TEXT", "lib:fold", "b.js:JS", "a.txt:JSON"}),
              entries(out.get(), "dependencies"));
}

TEST_F(Dependencies, AddingRefusesTheSameRecord)
{
    t_object *p = patcher();
    struct Case {
        const char *name;
        t_fourcc type;
        t_zol_err err;
    };
    // The rows run in order on one patcher, so each result depends on the rows before it. Type 0
    // is refused for x.zolpat, which is already listed, but accepted for y.zolpat, whose name is
    // new. TEXT is accepted beside JSON because two non-zero types must be equal to match.
    const Case cases[] = {
        {"x.zolpat", ZOL_FILETYPE_JSON, ZOL_ERR_NONE},
        {"x.zolpat", ZOL_FILETYPE_JSON, ZOL_ERR_GENERIC},
        {"x.zolpat", 0, ZOL_ERR_GENERIC},  // type 0 matches any type
        {"x.zolpat", ZOL_FILETYPE_TEXT, ZOL_ERR_NONE},
        {"y.zolpat", 0, ZOL_ERR_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
        EXPECT_EQ(c.err, jpatcher_adddependency(p, gensym(c.name), c.type));
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_adddependency(nullptr, gensym("z"), 0));
    Dict out = written(p);
    EXPECT_EQ((std::vector<std::string>{"x.zolpat:JSON", "x.zolpat:TEXT", "y.zolpat:"}),
              entries(out.get(), "dependencies"));
}

TEST_F(Dependencies, EntryThatIsNoArrayClearsTheList)
{
    // A value of the wrong type and a missing key have the same effect: reading replaces the list,
    // it does not merge into it. An emptied list is then saved without its key, hence the "-".
    for (const char *text : {"{\"dependencies\":5}", "{\"other\":1}"}) {
        SCOPED_TRACE(text);
        t_object *p = patcher();
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_adddependency(p, gensym("kept.txt"), 0));
        Dict d(dictionary_fromjsontext(text));
        jpatcher_dependencies_fromdictionary(p, d.get());
        Dict out = written(p);
        EXPECT_EQ((std::vector<std::string>{"-"}), entries(out.get(), "dependencies"));
    }
}

// A project that records what a patcher hands it.
std::vector<std::string> &project_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records only whether a folder came with the file, not its path id, since the id is assigned at
// run time and is no fixed value to compare with.
void *project_add(t_object *, t_symbol *file, t_ptr_int path) noexcept
{
    project_calls().push_back(std::string("add ") + file->s_name + (path ? " in folder" : ""));
    return nullptr;
}

// No call is expected here; it is recorded so that an unexpected one would show up in the
// comparison.
void *project_addfolder(t_object *, t_ptr_int) noexcept
{
    project_calls().push_back("addfolder");
    return nullptr;
}

void *project_update(t_object *) noexcept
{
    project_calls().push_back("update");
    return nullptr;
}

t_class *project_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpproject", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addcodemethod(made, as_method(project_add), "add");
        class_addcodemethod(made, as_method(project_addfolder), "addfolder");
        class_addcodemethod(made, as_method(project_update), "update");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(Dependencies, WithAProjectTheEntriesGoToTheProject)
{
    t_object *project = static_cast<t_object *>(object_alloc(project_class()));
    ASSERT_NE(nullptr, project);
    t_object *p = patcher();
    // Set directly on the record, without going through any project setup. It must be reset before
    // the project is freed below, or the patcher would keep a dangling pointer.
    jpatcher_record(p)->project = project;
    Dict d(dictionary_fromjsontext(
        "{\"dependencies\":[{\"name\":\"/tmp/a.txt\",\"type\":\"TEXT\"},"
        "{\"name\":\"b.txt\",\"type\":\"TEXT\"}]}"));
    project_calls().clear();
    jpatcher_dependencies_fromdictionary(p, d.get());
    // A full path is split into file name and folder, while a bare name is passed with folder 0.
    // The update comes once, after the last entry, not after each one.
    EXPECT_EQ((std::vector<std::string>{"add a.txt in folder", "add b.txt", "update"}),
              project_calls());
    // The add reports success, yet the patcher's own saved form still has no "dependencies" key
    // while a project is set.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_adddependency(p, gensym("own.txt"), 0));
    Dict out = written(p);
    EXPECT_EQ((std::vector<std::string>{"-"}), entries(out.get(), "dependencies"));
    jpatcher_record(p)->project = nullptr;
    object_free(project);
}

t_dictionary *serialized = nullptr;

// Makes a new dictionary on each call and hands it to the code that saves the patcher. The "kind"
// entry lets the test recognise it in the saved result.
void *project_serialize(t_object *) noexcept
{
    serialized = dictionary_new();
    dictionary_appendsym(serialized, gensym("kind"), gensym("project"));
    return serialized;
}

TEST_F(Dependencies, OwnedProjectIsWrittenUnderProject)
{
    static t_class *owned_class = [] {
        t_class *made = class_new("zpownedproject", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addcodemethod(made, as_method(project_serialize), "serialize");
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *project = static_cast<t_object *>(object_alloc(owned_class));
    // The same project is used in both rounds and only the projectowned flag changes: with 0 the
    // saved patcher has no "project" key, with 1 it holds the serialized dictionary.
    for (char owned : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(owned));
        t_object *p = patcher();
        jpatcher_record(p)->project = project;
        jpatcher_record(p)->projectowned = owned;
        serialized = nullptr;
        Dict out = written(p);
        t_object *saved = nullptr;
        dictionary_getdictionary(out.get(), gensym("project"), &saved);
        EXPECT_EQ(owned != 0, saved != nullptr);
        if (saved) {
            t_symbol *kind = nullptr;
            dictionary_getsym(reinterpret_cast<t_dictionary *>(saved), gensym("kind"), &kind);
            EXPECT_EQ(gensym("project"), kind);
        }
        // Detached in each round, because the project outlives the loop body and is freed only
        // after the last round, while this patcher may still exist.
        jpatcher_record(p)->project = nullptr;
    }
    object_free(project);
}

int editor_updates = 0;

void *editor_update(t_object *) noexcept
{
    ++editor_updates;
    return nullptr;
}

TEST_F(Dependencies, AddingTellsTheEditor)
{
    static t_class *editor_class = [] {
        t_class *made = class_new("zpdepeditor", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(editor_update), "updatedependencies", ZOL_ARG_NOTHING);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *editor = static_cast<t_object *>(object_alloc(editor_class));
    t_object *p = patcher();
    // Stored as a reference, so the editor stays the test's to free. The entry is replaced with
    // null before that, so that the patcher cannot reach a freed editor.
    object_obex_storeflags(p, gensym("dependencies_editor"), editor, ZOL_OBJ_FLAG_REF);
    editor_updates = 0;
    jpatcher_adddependency(p, gensym("a"), 0);
    jpatcher_adddependency(p, gensym("a"), 0);  // refused: nothing to tell
    EXPECT_EQ(1, editor_updates);
    object_obex_storeflags(p, gensym("dependencies_editor"), nullptr, ZOL_OBJ_FLAG_REF);
    object_free(editor);
}

// A box class that came from a module file in a folder on disk.
void *module_new(t_symbol *, int32_t, t_atom *) noexcept;

// This function and module_new refer to each other, which is why module_new is declared ahead of
// it. The class is registered under "box", unlike the helper classes above, so that make_box can
// create it by name.
t_class *module_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpmodule", as_method(module_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        int16_t path = 0;
        path_frompathname("/tmp", &path, nullptr);
        // Giving the class a folder is what makes it look as if it was loaded from a module file;
        // no such file has to exist.
        class_setpath(made, path);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Runs only when a box is created, by which time the static in module_class is complete. Calling
// it from inside that initializer would re-enter the initialization, which is undefined.
void *module_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(module_class());
}

TEST_F(Dependencies, CacheNamesEachModuleClassOnce)
{
    // This call also registers the class, so it has to come before the first make_box that names
    // it. A folder id of 0 stops the test here instead of showing up later as a wrong cache list.
    ASSERT_NE(0, class_getpath(module_class()));
    t_object *p = patcher();
    ASSERT_NE(nullptr, make_box(p, "zpmodule"));
    ASSERT_NE(nullptr, make_box(p, "zpmodule"));
    ASSERT_NE(nullptr, make_box(p, "zptest plain"));
    Dict out = written(p);
    // Two boxes of the module class give one entry, named after the class with the module file
    // extension added. The "zptest" box adds nothing to the list.
    EXPECT_EQ((std::vector<std::string>{"zpmodule.zxt64:zx64"}),
              entries(out.get(), "dependency_cache"));
    // Found inside a sub-patcher too.
    t_object *outer = patcher();
    t_object *box = make_box(outer, "zpsub a");
    ASSERT_NE(nullptr, box);
    // The module box goes into the patcher inside the "zpsub" box, and only the outer patcher is
    // saved. The entry can therefore appear only if the search goes down into sub-patchers.
    ASSERT_NE(nullptr, make_box(jbox_get_object(box), "zpmodule"));
    Dict nested = written(outer);
    EXPECT_EQ((std::vector<std::string>{"zpmodule.zxt64:zx64"}),
              entries(nested.get(), "dependency_cache"));
}

}  // namespace

}  // namespace jpatcher_dependencies_test
}  // namespace
