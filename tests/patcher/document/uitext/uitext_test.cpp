// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface text table read from zolelements.json: a found key answers its text, anything
   missing answers the key's own name, and the edit controller names its undo steps by it. */
#include <gtest/gtest.h>

#include <string>

#include "app/prefs/translation/translation_internal.h"
#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/uitext/uitext.h"
#include "support/atoms.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"

namespace {
namespace uitext_test {

const char *const elements = R"({ "zolelements": [
  { "class": "transactions", "elements": [
      { "id": "setboxrect", "label": "Move Box" },
      { "id": "nolabel" },
      { "id": "twice", "label": "First" },
      { "id": "twice", "label": "Second" },
      { "id": "dropped", "label": "Kept" },
      { "id": "dropped" },
      { "id": 7, "label": "Numbered" },
      { "id": "numberlabel", "label": 3 },
      "not an entry",
      { "label": "no id" } ] },
  { "class": "things", "elements": [ { "id": "box", "label": "Old Box" } ] },
  { "class": "things", "elements": [ { "id": "boxes", "label": "Boxes" } ] },
  12,
  { "elements": [ { "id": "setboxrect", "label": "Classless" }, { "id": "orphan", "label": "Lost" } ] },
  { "class": 5, "elements": [ { "id": "numbered", "label": "In the empty category" } ] },
  { "class": "translated", "elements": [ { "id": "open", "label": "Zut Open" } ] },
  { "class": "flat", "elements": "not an array" } ] })";

// The table of one test, in a folder of its own; no table again when the test ends.
class UiText : public ::testing::Test {
protected:
    void TearDown() override { uitext_load(0); }
    void load(const std::string &contents)
    {
        folder.addFile("zolelements.json", contents);
        uitext_load(id_of(folder.path()));
    }
    TempFolder folder;
};

struct Case {
    const char *category, *key;
    t_zol_err result;
    const char *text;
};

TEST_F(UiText, AnswersFoundTextsAndElseTheKey)
{
    load(elements);
    const Case cases[] = {
        {"transactions", "setboxrect", ZOL_ERR_NONE, "Move Box"},
        {"transactions", "nolabel", ZOL_ERR_GENERIC, "nolabel"},
        {"transactions", "twice", ZOL_ERR_NONE, "Second"},
        {"transactions", "dropped", ZOL_ERR_GENERIC, "dropped"},
        {"transactions", "", ZOL_ERR_NONE, "Numbered"},  // a key that is no string is ""
        {"transactions", "numberlabel", ZOL_ERR_NONE, ""},
        {"transactions", "absent", ZOL_ERR_GENERIC, "absent"},
        {"things", "box", ZOL_ERR_GENERIC, "box"},  // the second "things" replaced the first
        {"things", "boxes", ZOL_ERR_NONE, "Boxes"},
        {"flat", "anything", ZOL_ERR_GENERIC, "anything"},
        {"nocategory", "setboxrect", ZOL_ERR_GENERIC, "setboxrect"},
        // A category without "class" is skipped and leaves the others alone.
        {"", "orphan", ZOL_ERR_GENERIC, "orphan"},
        {"", "numbered", ZOL_ERR_NONE, "In the empty category"},  // a "class" that is no string
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.category) + "/" + c.key);
        const char *text = nullptr;
        EXPECT_EQ(c.result, uitext_lookup(gensym(c.category), gensym(c.key), &text));
        EXPECT_STREQ(c.text, text);
    }
}

// Labels are translated once, as the file is read.
TEST_F(UiText, ALabelWithATranslationAnswersTheTranslation)
{
    translation_add(gensym("Zut Open"), gensym("Zut Ouvrir"));
    load(elements);
    translation_add(gensym("Zut Open"), gensym("Zut Open"));  // untranslated again
    const char *text = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, uitext_lookup(gensym("translated"), gensym("open"), &text));
    EXPECT_STREQ("Zut Ouvrir", text);
    EXPECT_EQ(ZOL_ERR_NONE, uitext_lookup(gensym("transactions"), gensym("setboxrect"), &text));
    EXPECT_STREQ("Move Box", text);  // untranslated texts stay as they are
}

TEST_F(UiText, WithoutATableOrAFileEveryKeyNamesItself)
{
    const char *const files[] = {nullptr, "{ not json", R"({"zolelements": {"class": "x"}})"};
    for (const char *contents : files) {
        SCOPED_TRACE(contents ? contents : "no table");
        if (contents) load(contents);
        const char *text = nullptr;
        EXPECT_EQ(ZOL_ERR_GENERIC,
                  uitext_lookup(gensym("transactions"), gensym("insertobject"), &text));
        EXPECT_STREQ("insertobject", text);
    }
    uitext_load(id_of(folder.path()));  // a folder without the file: an empty table
    const char *text = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, uitext_lookup(gensym("things"), gensym("box"), &text));
    EXPECT_STREQ("box", text);
    EXPECT_EQ(ZOL_ERR_GENERIC, uitext_lookup(gensym("things"), nullptr, &text));
    EXPECT_EQ(nullptr, text);
}

using controller_fixture::ControllerTest;

class UiTextController : public ControllerTest {
protected:
    void TearDown() override
    {
        uitext_load(0);
        ControllerTest::TearDown();
    }
    TempFolder folder;
};

// The name of the open step, or "" when none is open.
std::string open_name(t_object *controller)
{
    t_object *step = jpatchercontroller_getopenstep(controller);
    const char *name = step ? undoable_command_getname(step) : nullptr;
    return name ? name : "";
}

TEST_F(UiTextController, StepsAreNamedByTheTransactionsTexts)
{
    folder.addFile("zolelements.json", elements);
    uitext_load(id_of(folder.path()));
    call("setboxrect", atom_list({"patching_rect", 1, "obj-a", 5.0, 5.0, 50.0, 20.0}));
    EXPECT_STREQ("Move Box", undomanager_topname(manager, 0));

    const struct {
        const char *begin, *rename, *name;
    } cases[] = {{"absent", nullptr, "absent"},
                 {"absent", "twice", "Second"},
                 {"setboxrect", "nolabel", "nolabel"},
                 {nullptr, nullptr, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.begin ? c.begin : "null");
        jpatchercontroller_begintransaction_key(controller, c.begin);
        if (c.rename) {
            EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_renametransaction(controller, c.rename));
        }
        EXPECT_EQ(c.name, open_name(controller));
        jpatchercontroller_canceltransaction(controller, 0);
    }
}

}  // namespace uitext_test
}  // namespace
