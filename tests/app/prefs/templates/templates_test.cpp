// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher templates: file names, which settings a template passes on, the first folder's
   template winning, the namespace defaults, and saving a patcher as a template. */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/templates/templates_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "app/prefs/prefs_fixture.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {
namespace templates_test {

namespace {

// Writes template files into the packages of a temporary application folder and checks what a
// patcher takes from them. A test puts its files in place with addTemplate, then reaches them by
// applying a template, opening an untitled patcher, locating the default or making a sub-patcher
// from a dictionary; the last test instead saves a patcher as a template and applies the result.
// The package registry and the default template are shared by the process, so the fixture forgets
// the registry on both sides of a test and clears the "box" default afterwards.
class Templates : public PrefsFolder {
protected:
    void SetUp() override
    {
        PrefsFolder::SetUp();
        packages_forgetregistry();
        application = std::make_unique<AsApplicationFolder>(path_folderid(app.path().c_str(), 0));
        patcher = patcher_new_empty();
        // A fatal failure in SetUp skips the test body but not TearDown, which is why TearDown
        // tests the pointer before it frees.
        ASSERT_NE(nullptr, patcher);
    }
    void TearDown() override
    {
        if (patcher) object_free(patcher);
        // An empty name clears the default. Left set, it would also shape the untitled patchers of
        // later tests.
        templates_setdefault(gensym(""), gensym("box"));
        application.reset();
        packages_forgetregistry();
        PrefsFolder::TearDown();
    }
    // The settings are JSON text for the inner object: {"default_fontsize": 18} is written as
    // {"patcher": {"default_fontsize": 18}}. The name is used as it stands, so callers add the
    // .zolpat suffix themselves.
    void addTemplate(const std::string &package, const std::string &name,
                     const std::string &settings) const
    {
        app.addFolder("packages/" + package + "/templates");
        app.addFile("packages/" + package + "/templates/" + name,
                    "{\"patcher\": " + settings + "}");
    }
    TempFolder app;
    std::unique_ptr<AsApplicationFolder> application;
    t_object *patcher = nullptr;
};

TEST_F(Templates, NamesGetTheSuffixOnce)
{
    struct Case { const char *name; const char *want; };
    // A dot alone does not count as a suffix: "a.b" still gets .zolpat added, while "Grid.zolpat"
    // is left alone.
    const Case cases[] = {{"Grid", "Grid.zolpat"}, {"Grid.zolpat", "Grid.zolpat"},
                          {"a.b", "a.b.zolpat"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, templates_filename(c.name));
    }
}

TEST_F(Templates, SettingsPassedOnAndDropped)
{
    struct Case {
        const char *settings;
        const char *attribute;
        double want;
    };
    // The grid settings are not stored as the attribute's own value: 2 leaves the attribute at 1,
    // and 1 turns it to 0. The font size changes its name on the way, from default_fontsize in the
    // file to fontsize on the patcher.
    const Case cases[] = {
        {R"({"gridonopen": 2})", "gridonopen", 1},
        {R"({"gridonopen": 1})", "gridonopen", 0},
        {R"({"gridsnaponopen": 2})", "gridsnaponopen", 1},
        {R"({"default_fontsize": 18})", "fontsize", 18},
        {R"({"presentation": 1})", "presentation", 0},  // not saved, not a style: dropped
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        // A new name for every case, case0 to case4, keeps a case from meeting the template of the
        // one before.
        std::string name = "case" + std::to_string(i++);
        addTemplate("alpha", name + ".zolpat", c.settings);
        t_object *fresh = patcher_new_empty();
        ASSERT_NE(nullptr, fresh);
        // The grid attributes start at 1, so the case that wants 0 can pass only if the template
        // switched the attribute off.
        if (std::string(c.attribute) == "gridonopen" || std::string(c.attribute) ==
                                                            "gridsnaponopen")
            object_attr_setlong(fresh, gensym(c.attribute), 1);
        EXPECT_EQ(1, templates_apply(fresh, gensym(name.c_str())));
        EXPECT_EQ(c.want, object_attr_getfloat(fresh, gensym(c.attribute)));
        object_free(fresh);
    }
    // The answer is 1 when a template was applied and 0 when the name leads to none, a name with a
    // path in it included.
    EXPECT_EQ(0, templates_apply(patcher, gensym("missing")));
    EXPECT_EQ(0, templates_apply(patcher, gensym("../escape")));
}

TEST_F(Templates, ANewPatcherComesFromTheDefaultTemplateWhenThereIsOne)
{
    addTemplate("alpha", "Roomy.zolpat", R"({"default_fontsize": 21})");
    templates_setdefault(gensym("Roomy"), gensym("box"));
    t_object *templated = jpatcher_newuntitled();
    ASSERT_NE(nullptr, templated);
    EXPECT_EQ(21, object_attr_getfloat(templated, gensym("fontsize")));
    object_free(templated);
    // With the default cleared, the same call must no longer give the template's 21.
    templates_setdefault(gensym(""), gensym("box"));
    t_object *plain = jpatcher_newuntitled();
    ASSERT_NE(nullptr, plain);
    EXPECT_NE(21, object_attr_getfloat(plain, gensym("fontsize")));
    // rfind with position 0 looks at the start of the name alone, so 0 means that the name begins
    // with "Untitled".
    EXPECT_EQ(0u, std::string(object_attr_getsym(plain, gensym("name"))->s_name).rfind("Untitled", 0));
    object_free(plain);
}

TEST_F(Templates, TheEarlierPackagesTemplateWinsAndBecomesTheDefaultsDocument)
{
    // Both packages hold a file of the same name, and the sizes tell them apart: 18 can only come
    // from alpha, 24 only from beta.
    addTemplate("alpha", "Wide.zolpat", R"({"default_fontsize": 18})");
    addTemplate("beta", "Wide.zolpat", R"({"default_fontsize": 24})");
    EXPECT_EQ(1, templates_apply(patcher, gensym("Wide")));
    EXPECT_EQ(18, object_attr_getfloat(patcher, gensym("fontsize")));

    // Applying a template to a patcher does not make it the default, so there is nothing to locate
    // yet.
    EXPECT_EQ(nullptr, templates_locate(gensym("box")));
    templates_setdefault(gensym("Wide"), gensym("box"));
    EXPECT_EQ(gensym("Wide"), templates_getdefault(gensym("box")));
    // Defaults are kept per namespace: setting "box" leaves "other" with the empty name.
    EXPECT_EQ(gensym(""), templates_getdefault(gensym("other")));
    // The located document is an object of its own that the caller has to free.
    t_object *made = templates_locate(gensym("box"));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(18, object_attr_getfloat(made, gensym("fontsize")));
    object_free(made);

    for (t_symbol *none : {symbol_tr(gensym("<none>")), gensym("<none>")}) {
        templates_setdefault(gensym("Wide"), gensym("box"));
        templates_setdefault(none, gensym("box"));
        EXPECT_EQ(gensym(""), templates_getdefault(gensym("box")));
        EXPECT_EQ(nullptr, templates_locate(gensym("box")));
    }
}

// A sub-patcher typed into a box of a patcher that names a template takes that template, and
// names it for its own sub-patchers unless the template or its own dictionary names one.
TEST_F(Templates, ANewSubpatcherTakesTheTemplateItsDictionaryNames)
{
    addTemplate("alpha", "Wide.zolpat",
                R"({"default_fontsize": 18, "subpatcher_template": "Own"})");
    addTemplate("alpha", "Plain.zolpat", R"({"default_fontsize": 16})");
    struct Case {
        const char *templ;
        double fontsize;
        const char *names;
        const char *own = nullptr;  // the dictionary's own "subpatcher_template"
    };
    // Wide names "Own" itself, so that name stands. Plain names nothing, so the patcher passes on
    // "Plain". An empty name applies no template and leaves size 12. In the last case the
    // dictionary's "Narrow" wins as the name, while the size of 16 still comes from Plain.
    const Case cases[] = {{"Wide", 18, "Own"},
                          {"Plain", 16, "Plain"},
                          {"", 12, ""},
                          {"Plain", 16, "Narrow", "Narrow"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.templ);
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("newobj_subpatcher_template"), gensym(c.templ));
        // The key is left out when there is no name, because an absent key and an empty one are
        // different input.
        if (c.own) dictionary_appendsym(d, gensym("subpatcher_template"), gensym(c.own));
        t_object *made = patcher_new_from(reinterpret_cast<t_object *>(d));
        // The dictionary goes before the checks, so what they read has to be held by the new
        // patcher.
        object_free(d);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.fontsize, object_attr_getfloat(made, gensym("fontsize")));
        EXPECT_EQ(gensym(c.names), object_attr_getsym(made, gensym("subpatcher_template")));
        object_free(made);
    }
}

TEST_F(Templates, APatcherIsSavedAsATemplate)
{
    ConsoleCapture console;
    EXPECT_NE(ZOL_ERR_NONE, template_create(patcher, gensym(""), 0));
    EXPECT_EQ(1u, console.count("can't create template with a blank name"));
    // A slash is refused, as the name becomes a file name.
    EXPECT_NE(ZOL_ERR_NONE, template_create(patcher, gensym("a/b"), 0));

    object_attr_setfloat(patcher, gensym("fontsize"), 20);
    // The last argument of 1 also makes the saved template the default for "box", as the next
    // check shows.
    ASSERT_EQ(ZOL_ERR_NONE, template_create(patcher, gensym("Mine"), 1));
    EXPECT_EQ(gensym("Mine"), templates_getdefault(gensym("box")));
    // The search answers with a folder id, and 0 means not found.
    int16_t folder = templates_findfile("Mine.zolpat");
    ASSERT_NE(0, folder);
    t_object *fresh = patcher_new_empty();
    ASSERT_NE(nullptr, fresh);
    // The name is given with its suffix here and still finds the file.
    EXPECT_EQ(1, templates_apply(fresh, gensym("Mine.zolpat")));
    EXPECT_EQ(20, object_attr_getfloat(fresh, gensym("fontsize")));
    object_free(fresh);
    char name[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(folder, "Mine.zolpat", name));
    // The template was saved in a folder that template_create chose, so the test removes the file
    // itself.
    std::filesystem::remove(name);
}

}  // namespace

}  // namespace templates_test
}  // namespace
