// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view's file queries: the default suffix (help files being made, the registered
   suffix of the patcher's type), the type and type list, and "rawsave"; an owner with a method
   of the same name answers instead. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/document/jpatcher_internal.h"
#include "recording_owner.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// The object header is the first member, so what object_alloc returns serves both as a t_object
// and as a FileOwner.
struct FileOwner {
    t_object ob;
};

// One list for the whole program, made on first use. It keeps entries from test to test, so a test
// that counts them clears it first. Entries stand in the order the owner was asked.
std::vector<std::string> &owner_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void *owner_getdefext(FileOwner *, char *out) noexcept
{
    owner_heard().push_back("getdefext");
    // ".owned" takes seven bytes with its terminator and is no suffix the view itself would give,
    // so reading it back proves who answered. The caller's buffer has to hold those seven bytes.
    if (out) std::strcpy(out, ".owned");
    return nullptr;
}

void *owner_rawsave(FileOwner *, t_ptr_int *flag) noexcept
{
    // The flag is recorded before it is overwritten, so the entry shows the value the caller
    // passed; a null pointer is noted as -9.
    owner_heard().push_back("rawsave " + std::to_string(flag ? *flag : -9));
    if (flag) *flag = 0;
    // Seven differs from the -1 that a view without such an owner answers, so the two sources can
    // be told apart.
    return reinterpret_cast<void *>(t_ptr_int(7));
}

t_class *owner_class()
{
    // The static makes the class once, on the first call; later calls return the same pointer and
    // register nothing again.
    static t_class *c = [] {
        // The class has no constructor, so the test makes its object with object_alloc and not by
        // name.
        t_class *made = class_new("zpfileowner", nullptr, nullptr, sizeof(FileOwner), nullptr, 0);
        class_addmethod(made, as_method(owner_getdefext), "getdefext", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(owner_rawsave), "rawsave", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class FileQueries : public patcher_fixture::PatcherTest {
protected:
    void TearDown() override
    {
        // The views go first, while the owner they were made with and the patcher they show still
        // exist. The base fixture frees the patcher, which would take remaining views with it, so
        // they have to be gone by then.
        for (t_object *v : views) object_free(v);
        if (owner) object_free(owner);
        PatcherTest::TearDown();
    }
    t_object *viewOf(t_object *with)
    {
        // The patcher is made by the first call and shared by later ones. A test that reads p has
        // to call this first or set p itself.
        if (!p) p = patcher();
        std::vector<t_atom> atoms = {obj_atom(p)};
        // The second argument is present in both cases, an object or a symbol, so the constructor
        // gets two atoms with or without an owner.
        atoms.push_back(with ? obj_atom(with) : sym_atom(""));
        auto *v = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                           int32_t(atoms.size()), atoms.data()));
        // A failed creation is returned as null but not listed, so TearDown frees real views
        // alone; the caller checks the result.
        if (v) views.push_back(v);
        return v;
    }
    std::string defext(t_object *v)
    {
        // The "?" stands for no answer: a query that writes nothing returns it, and it equals none
        // of the wanted suffixes.
        char out[32] = "?";
        object_method(v, gensym("getdefext"), out);
        return out;
    }
    // A member, so the toolkit outlives TearDown and is still running while the views are freed
    // there.
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<t_object *> views;
    t_object *owner = nullptr;
    t_object *p = nullptr;  // one patcher shown by every view of a test
};

TEST_F(FileQueries, DefaultSuffixOfAnUnsavedPatcher)
{
    // The cases that are not help files expect this suffix, so it is registered for the JSON type
    // before the first query.
    fileformat_add(gensym(".zolpat"), gensym("JSON"), 0, nullptr, nullptr);
    t_object *v = viewOf(nullptr);
    ASSERT_NE(nullptr, v);
    struct Case { const char *filename; const char *want; };
    // The name has to end in exactly ".help". "lesson.helpx" goes on after it, "help" lacks the
    // dot and "x.HELP" differs in case, so these three get the registered suffix; ".help" counts
    // although nothing stands before the dot.
    const Case cases[] = {
        {"lesson.help", ".zolhelp"},
        {"lesson.helpx", ".zolpat"},
        {"help", ".zolpat"},
        {"x.HELP", ".zolpat"},
        {".help", ".zolhelp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filename);
        // The name is set through the attribute alone, with no folder, which keeps the patcher
        // unsaved for every case.
        object_attr_setsym(p, gensym("filename"), gensym(c.filename));
        EXPECT_EQ(c.want, defext(v));
    }
    // Once it has a folder it was saved: the help suffix no longer applies.
    int16_t folder = 0;
    char name[ZOL_PATH_MAX] = "";
    ASSERT_NE(nullptr, std::getenv("ZOL_HOME"));
    ASSERT_EQ(0, path_frompathname(std::getenv("ZOL_HOME"), &folder, name));
    // The id started as 0, so another value shows that a real folder was found; with 0 the patcher
    // would still count as unsaved.
    ASSERT_NE(0, folder);
    // The name is that of the first case, which gave ".zolhelp", so the folder alone accounts for
    // the different answer.
    jpatcher_setfilename(p, "lesson.help", folder);
    EXPECT_EQ(".zolpat", defext(v));
}

TEST_F(FileQueries, TypeAndTypeListAreThePatchers)
{
    t_object *v = viewOf(nullptr);
    ASSERT_NE(nullptr, v);
    // Read after viewOf, which makes p. The type symbol is the expected value, turned into a
    // four-character code below.
    t_symbol *type = object_attr_getsym(p, gensym("filetype"));
    ASSERT_NE(nullptr, type);
    t_fourcc got = 0;
    object_method(v, gensym("getdeftype"), &got);
    EXPECT_EQ(fileformat_symboltotype(type), got);
    int16_t count = 0;
    t_fourcc *list = nullptr;
    // The count and the list come back through two out-pointers. Both start empty, so the values
    // checked below were written by the view.
    object_method(v, gensym("gettypelist"), &count, &list);
    EXPECT_EQ(1, count);
    ASSERT_NE(nullptr, list) << "the list is made for the asker, who frees it";
    EXPECT_EQ(got, list[0]);
    sysmem_freeptr(list);
    // Without an out-pointer: a null one, passed as such (a missing argument is not null).
    EXPECT_EQ(t_ptr_int(-1),
              reinterpret_cast<t_ptr_int>(object_method(v, gensym("getdeftype"), nullptr)));
}

TEST_F(FileQueries, OwnerAnswersWhenItHasTheMethod)
{
    // Kept in the fixture's member, so TearDown frees it after the views that refer to it.
    owner = static_cast<t_object *>(object_alloc(owner_class()));
    owner_heard().clear();
    // A view of the same patcher without an owner, for comparison: what differs between the two
    // answers comes from the owner.
    t_object *plain = viewOf(nullptr);
    t_object *owned = viewOf(owner);
    ASSERT_NE(nullptr, owned);
    // Five is written by neither the view nor the owner. It survives the plain view's refusal,
    // then becomes 1 on the way to the owner, which sets it to 0.
    t_ptr_int flag = 5;
    EXPECT_EQ(t_ptr_int(-1), reinterpret_cast<t_ptr_int>(
                                 object_method(plain, gensym("rawsave"), &flag)))
        << "without the owner's method";
    EXPECT_EQ(5, flag);
    EXPECT_EQ(t_ptr_int(7), reinterpret_cast<t_ptr_int>(
                                object_method(owned, gensym("rawsave"), &flag)));
    EXPECT_EQ(".owned", defext(owned));
    // One entry for "rawsave" and one for "getdefext": the plain view's query left no trace in the
    // owner's list.
    ASSERT_EQ(2u, owner_heard().size());
    EXPECT_EQ("rawsave 1", owner_heard()[0]) << "the flag is set to 1 before the owner sees it";
}

// Each query goes to the owner only when it has that hook; the others stay the view's own.
TEST_F(FileQueries, EachQueryAsksTheOwnerOnlyWithItsHook)
{
    struct Case { const char *hook; };
    for (const Case &c : {Case{"getdeftype"}, Case{"gettypelist"}, Case{"updatelookandfeel"}}) {
        SCOPED_TRACE(c.hook);
        // Each round has a new owner with a single hook, so a call it records can only have come
        // through that hook.
        recording_owner::Owner *o = recording_owner::make({c.hook});
        o->answer(c.hook, t_ptr_int(3));
        t_object *v = viewOf(&o->ob);
        ASSERT_NE(nullptr, v);
        t_fourcc type = 0;
        int16_t count = 0;
        t_fourcc *list = nullptr;
        // One call serves three messages: "gettypelist" gets the count and the list, the other two
        // get the type's address first. What the out-pointers hold afterwards tells whether the
        // view filled them itself.
        void *got = object_method(v, gensym(c.hook), std::string(c.hook) == "gettypelist"
                                                         ? static_cast<void *>(&count)
                                                         : static_cast<void *>(&type),
                                  &list);
        ASSERT_EQ(1u, o->state->calls.size());
        EXPECT_EQ(c.hook, o->state->calls[0].name);
        // For "updatelookandfeel" it matters only that the owner was asked; its answer and the
        // out-values are not checked.
        if (std::string(c.hook) != "updatelookandfeel") {
            EXPECT_EQ(t_ptr_int(3), recording_owner::word(got)) << "the owner's answer counts";
            EXPECT_EQ(0, count) << "the view did not fill the list itself";
            EXPECT_EQ(0u, type);
        }
        // The other queries are the view's own.
        object_method(v, gensym("getdeftype"), &type);
        object_method(v, gensym("gettypelist"), &count, &list);
        if (list) sysmem_freeptr(list);
        // Both type queries have now been sent again. With the hook "getdeftype" or "gettypelist"
        // one of them reaches the owner a second time, 1 + 1 = 2 calls; with "updatelookandfeel"
        // neither does and the count stays 1.
        EXPECT_EQ(1u + (std::string(c.hook) != "updatelookandfeel"), o->state->calls.size());
        // The view goes before its owner, and its entry leaves the list so that TearDown does not
        // free it twice. This owner is not the fixture's member, so the round frees it too.
        object_free(v);
        views.pop_back();
        object_free(&o->ob);
    }
}

}  // namespace

namespace {

// The window saves a patcher through its view: the file is written and the answer is the
// save's own, so a failed save is not reported as done.
TEST_F(FileQueries, SavetoWritesThePatcherAndAnswersItsResult)
{
    t_object *v = viewOf(nullptr);
    ASSERT_NE(nullptr, v);
    TempFolder folder;
    int16_t path = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    char name[] = "zp_saved.zolpat";
    // The folder id is a 16-bit number, widened to a pointer-sized word because object_method
    // takes its arguments untyped.
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(v, gensym("saveto"), name,
                                                           reinterpret_cast<void *>(t_ptr_int(path)),
                                                           nullptr)));
    const std::string written = folder.path() + "/zp_saved.zolpat";
    std::ifstream in(written);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is read back from disk, so an answer of 0 alone does not pass; an absent or empty
    // file fails here.
    EXPECT_NE(std::string::npos, text.find("\"patcher\"")) << text;
    EXPECT_STREQ("zp_saved.zolpat", object_attr_getsym(p, gensym("filename"))->s_name);

    // An empty name cannot be saved under, which gives a failure without touching the disk's
    // permissions.
    char empty[] = "";
    EXPECT_NE(0, reinterpret_cast<t_ptr_int>(object_method(v, gensym("saveto"), empty,
                                                           reinterpret_cast<void *>(t_ptr_int(path)),
                                                           nullptr)))
        << "a refused save answers its failure";
}

}  // namespace

namespace {

// Answers 0 when the file cannot be looked up, so an absent file differs from one that exists.
ino_t inode_of(const std::string &name)
{
    struct stat about {};
    return ::stat(name.c_str(), &about) == 0 ? about.st_ino : 0;
}

// A file that cannot be opened reads as an empty string, so a search for any word in it fails.
std::string text_of_file(const std::string &name)
{
    std::ifstream in(name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The window of a sub-patcher without a file of its own saves the document it lies in, whole:
// the parent's boxes and cords and the sub-patcher inside them, never the sub-patcher alone.
// So does a window two levels down.
TEST_F(FileQueries, ASubPatchersWindowSavesTheWholeDocumentItLiesIn)
{
    jwind_initclass();
    FileDialogStandIn person;  // any dialog asked is cancelled, and the test sees it asked
    p = patcher();
    t_object *first = patcher_fixture::make_box(p, "zptest top_one", 10, 10, "obj-1");
    t_object *inner = patcher_fixture::make_box(p, "p inner", 10, 60, "obj-2");
    t_object *last = patcher_fixture::make_box(p, "zptest top_two", 10, 110, "obj-3");
    ASSERT_TRUE(first && inner && last);
    // The cord runs from the first box's outlet 0 to the last one's inlet 0; it puts the
    // "patchline" searched for below into the file.
    EXPECT_EQ(ZOL_ERR_NONE, patcher_fixture::send_typed(p, "connect", {obj_atom(first), long_atom(0),
                                                                         obj_atom(last), long_atom(0)}));
    t_object *sub = jbox_get_object(inner);
    ASSERT_TRUE(jpatcher_is(sub));
    ASSERT_NE(nullptr, patcher_fixture::make_box(sub, "zptest inside_one", 10, 10));
    t_object *deeper = patcher_fixture::make_box(sub, "p deeper", 10, 60);
    ASSERT_NE(nullptr, deeper);
    t_object *subsub = jbox_get_object(deeper);
    ASSERT_NE(nullptr, patcher_fixture::make_box(subsub, "zptest deepest", 10, 10));

    TempFolder folder;
    int16_t path = 0;
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    // This first save gives the top patcher its name and folder. The nested patchers have none, so
    // a save from their windows has to find this file through the parents.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, "whole.zolpat", path));
    const std::string file = folder.path() + "/whole.zolpat";
    for (t_object *shown : {sub, subsub}) {
        SCOPED_TRACE(shown == sub ? "one level down" : "two levels down");
        const ino_t before = inode_of(file);
        // This view is not in the fixture's list, so the round frees it itself once the save is
        // checked.
        t_object *view = jpatcher_newview(shown, nullptr);
        ASSERT_NE(nullptr, view);
        t_object *window = nullptr;
        // The save is sent to the window holding the view, not to the view, to take the path a
        // user's save takes.
        object_method(view, gensym("getholder"), &window);
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(window, gensym("save"))));
        EXPECT_TRUE(person.asked.empty()) << "the parent's file is known: no dialog";
        EXPECT_NE(before, inode_of(file)) << "a save writes a new file over the old";
        object_free(view);
        const std::string text = text_of_file(file);
        // The list is the same for both windows: a file holding just the shown patcher would lack
        // "zptest top_one" and the cord.
        for (const char *held : {"zptest top_one", "p inner", "zptest top_two", "patchline",
                                 "zptest inside_one", "p deeper", "zptest deepest"})
            EXPECT_NE(std::string::npos, text.find(held)) << held << " missing from:\n" << text;
    }
    EXPECT_STREQ("whole.zolpat", object_attr_getsym(p, gensym("filename"))->s_name);
}

}  // namespace
