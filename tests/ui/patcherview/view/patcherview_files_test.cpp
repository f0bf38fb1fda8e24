// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view's file queries: the default suffix (help files being made, the registered
   suffix of the patcher's type), the type and type list, and "rawsave"; an owner with a method
   of the same name answers instead. */
#include <gtest/gtest.h>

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
#include "support/temp_folder.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

struct FileOwner {
    t_object ob;
};

std::vector<std::string> &owner_heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void *owner_getdefext(FileOwner *, char *out) noexcept
{
    owner_heard().push_back("getdefext");
    if (out) std::strcpy(out, ".owned");
    return nullptr;
}

void *owner_rawsave(FileOwner *, t_ptr_int *flag) noexcept
{
    owner_heard().push_back("rawsave " + std::to_string(flag ? *flag : -9));
    if (flag) *flag = 0;
    return reinterpret_cast<void *>(t_ptr_int(7));
}

t_class *owner_class()
{
    static t_class *c = [] {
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
        for (t_object *v : views) object_free(v);
        if (owner) object_free(owner);
        PatcherTest::TearDown();
    }
    t_object *viewOf(t_object *with)
    {
        if (!p) p = patcher();
        std::vector<t_atom> atoms = {obj_atom(p)};
        atoms.push_back(with ? obj_atom(with) : sym_atom(""));
        auto *v = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"),
                                                           int32_t(atoms.size()), atoms.data()));
        if (v) views.push_back(v);
        return v;
    }
    std::string defext(t_object *v)
    {
        char out[32] = "?";
        object_method(v, gensym("getdefext"), out);
        return out;
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    std::vector<t_object *> views;
    t_object *owner = nullptr;
    t_object *p = nullptr;  // one patcher shown by every view of a test
};

TEST_F(FileQueries, DefaultSuffixOfAnUnsavedPatcher)
{
    fileformat_add(gensym(".zolpat"), gensym("JSON"), 0, nullptr, nullptr);
    t_object *v = viewOf(nullptr);
    ASSERT_NE(nullptr, v);
    struct Case { const char *filename; const char *want; };
    const Case cases[] = {
        {"lesson.help", ".zolhelp"},
        {"lesson.helpx", ".zolpat"},
        {"help", ".zolpat"},
        {"x.HELP", ".zolpat"},
        {".help", ".zolhelp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filename);
        object_attr_setsym(p, gensym("filename"), gensym(c.filename));
        EXPECT_EQ(c.want, defext(v));
    }
    // Once it has a folder it was saved: the help suffix no longer applies.
    int16_t folder = 0;
    char name[ZOL_PATH_MAX] = "";
    ASSERT_NE(nullptr, std::getenv("ZOL_HOME"));
    ASSERT_EQ(0, path_frompathname(std::getenv("ZOL_HOME"), &folder, name));
    ASSERT_NE(0, folder);
    jpatcher_setfilename(p, "lesson.help", folder);
    EXPECT_EQ(".zolpat", defext(v));
}

TEST_F(FileQueries, TypeAndTypeListAreThePatchers)
{
    t_object *v = viewOf(nullptr);
    ASSERT_NE(nullptr, v);
    t_symbol *type = object_attr_getsym(p, gensym("filetype"));
    ASSERT_NE(nullptr, type);
    t_fourcc got = 0;
    object_method(v, gensym("getdeftype"), &got);
    EXPECT_EQ(fileformat_symboltotype(type), got);
    int16_t count = 0;
    t_fourcc *list = nullptr;
    object_method(v, gensym("gettypelist"), &count, &list);
    EXPECT_EQ(1, count);
    ASSERT_NE(nullptr, list) << "the list is made for the asker, who frees it";
    EXPECT_EQ(got, list[0]);
    sysmem_freeptr(list);
    EXPECT_EQ(t_ptr_int(-1), reinterpret_cast<t_ptr_int>(object_method(v, gensym("getdeftype"))));
}

TEST_F(FileQueries, OwnerAnswersWhenItHasTheMethod)
{
    owner = static_cast<t_object *>(object_alloc(owner_class()));
    owner_heard().clear();
    t_object *plain = viewOf(nullptr);
    t_object *owned = viewOf(owner);
    ASSERT_NE(nullptr, owned);
    t_ptr_int flag = 5;
    EXPECT_EQ(t_ptr_int(-1), reinterpret_cast<t_ptr_int>(
                                 object_method(plain, gensym("rawsave"), &flag)))
        << "without the owner's method";
    EXPECT_EQ(5, flag);
    EXPECT_EQ(t_ptr_int(7), reinterpret_cast<t_ptr_int>(
                                object_method(owned, gensym("rawsave"), &flag)));
    EXPECT_EQ(".owned", defext(owned));
    ASSERT_EQ(2u, owner_heard().size());
    EXPECT_EQ("rawsave 1", owner_heard()[0]) << "the flag is set to 1 before the owner sees it";
}

// Each query goes to the owner only when it has that hook; the others stay the view's own.
TEST_F(FileQueries, EachQueryAsksTheOwnerOnlyWithItsHook)
{
    struct Case { const char *hook; };
    for (const Case &c : {Case{"getdeftype"}, Case{"gettypelist"}, Case{"updatelookandfeel"}}) {
        SCOPED_TRACE(c.hook);
        recording_owner::Owner *o = recording_owner::make({c.hook});
        o->answer(c.hook, t_ptr_int(3));
        t_object *v = viewOf(&o->ob);
        ASSERT_NE(nullptr, v);
        t_fourcc type = 0;
        int16_t count = 0;
        t_fourcc *list = nullptr;
        void *got = object_method(v, gensym(c.hook), std::string(c.hook) == "gettypelist"
                                                         ? static_cast<void *>(&count)
                                                         : static_cast<void *>(&type),
                                  &list);
        ASSERT_EQ(1u, o->state->calls.size());
        EXPECT_EQ(c.hook, o->state->calls[0].name);
        if (std::string(c.hook) != "updatelookandfeel") {
            EXPECT_EQ(t_ptr_int(3), recording_owner::word(got)) << "the owner's answer counts";
            EXPECT_EQ(0, count) << "the view did not fill the list itself";
            EXPECT_EQ(0u, type);
        }
        // The other queries are the view's own.
        object_method(v, gensym("getdeftype"), &type);
        object_method(v, gensym("gettypelist"), &count, &list);
        if (list) sysmem_freeptr(list);
        EXPECT_EQ(1u + (std::string(c.hook) != "updatelookandfeel"), o->state->calls.size());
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
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(v, gensym("saveto"), name,
                                                           reinterpret_cast<void *>(t_ptr_int(path)),
                                                           nullptr)));
    const std::string written = folder.path() + "/zp_saved.zolpat";
    std::ifstream in(written);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, text.find("\"patcher\"")) << text;
    EXPECT_STREQ("zp_saved.zolpat", object_attr_getsym(p, gensym("filename"))->s_name);

    char empty[] = "";
    EXPECT_NE(0, reinterpret_cast<t_ptr_int>(object_method(v, gensym("saveto"), empty,
                                                           reinterpret_cast<void *>(t_ptr_int(path)),
                                                           nullptr)))
        << "a refused save answers its failure";
}

}  // namespace
