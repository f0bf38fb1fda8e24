// SPDX-License-Identifier: GPL-3.0-or-later
/* Applying an object prototype through the edit controller: the box becomes the prototype's
   box, keeping its id and cords, as one step named after the prototype that undo takes back;
   prototypes kept as older text work too; an unknown prototype, or a file that holds no box,
   changes nothing, and a file that holds no box says so on the console. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "patcher/document/controller_fixture.h"
#include "params/proto_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "support/application_folder.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_post.h"

namespace {
namespace jpatchercontroller_prototype_test {

using namespace controller_fixture;

namespace {

// Fills a temporary application folder with two prototypes, makes it the application's own folder,
// and applies them by name to boxes of the base fixture's patcher. The boxes, the controller and
// the undo queries come from ControllerTest, so its SetUp has to run first. Every check looks the
// box up again by id, and name_of then reads the name of the object inside it.
class ApplyPrototype : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_FALSE(app.path().empty());
        // Both resets run before the new folder takes effect and again in TearDown, so neither
        // side of the test works from what was gathered for another folder.
        packages_forgetregistry();
        proto_reset();
        int16_t id = 0;
        ASSERT_EQ(0, path_frompathname(app.path().c_str(), &id, nullptr));
        application = std::make_unique<AsApplicationFolder>(id);
        app.addFolder("object-prototypes/zptest");
        // The file gives its box the id obj-9, while the tests go on asking for obj-b, so the id
        // in the file must not win over the one the box already has.
        app.addFile("object-prototypes/zptest/big.zolproto",
                    "{ \"boxes\" : [ { \"box\" : { \"id\" : \"obj-9\", \"zolclass\" : "
                    "\"newobj\", \"text\" : \"zptest big\", \"patching_rect\" : "
                    "[ 0, 0, 90, 20 ] } } ] }");
        app.addFile("object-prototypes/zptest/old.txt",
                    "#N vpatcher 10 10 200 200;\r#P newex 20 20 70 196617 zptest old;\r"
                    "#P pop;\r");
    }
    void TearDown() override
    {
        // The folder switch ends while the temporary folder still exists, because app is a member
        // and is deleted only after TearDown. The base fixture is taken down last.
        proto_reset();
        application.reset();
        packages_forgetregistry();
        ControllerTest::TearDown();
    }
    std::string name_of(const char *id)
    {
        // The name is not the whole text: a box with the text "zptest big" reads as "big". A
        // missing box or one without an object gives an empty string, so the comparison fails
        // instead of crashing.
        t_object *box = jpatcher_getboxfromid(p, gensym(id));
        return box && object_of(box) ? object_of(box)->name->s_name : "";
    }
    TempFolder app;
    // Held by pointer because the folder id it needs is known only once path_frompathname has run
    // in SetUp.
    std::unique_ptr<AsApplicationFolder> application;
};

TEST_F(ApplyPrototype, TheBoxBecomesThePrototypesAndUndoTakesItBack)
{
    struct Case {
        const char *prototype;
        const char *becomes;
    };
    const Case cases[] = {{"big", "big"}, {"old", "old"}};
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, b, 0, c, 0));
    // In the body c is the fixture's third box, where the cord ends, so the loop variable must not
    // take that name.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.prototype);
        advance(1000);
        // Counted anew in each pass, so the check is for exactly one more step, whatever the pass
        // before left behind.
        const t_atom_long before = undos();
        t_object *box = jpatcher_getboxfromid(p, gensym("obj-b"));
        EXPECT_EQ(ZOL_ERR_NONE,
                  jpatchercontroller_applyprototype(controller, box, gensym(k.prototype)));
        EXPECT_EQ(k.becomes, name_of("obj-b"));
        // Fetched again by id, since the applied prototype may sit in a different object than the
        // pointer taken before the call.
        t_object *now = jpatcher_getboxfromid(p, gensym("obj-b"));
        EXPECT_NE(nullptr, jpatcher_findcord(p, now, 0, c, 0));
        EXPECT_EQ(std::string("applyprototype (") + k.prototype + ")", ask_text("topundoname"));
        EXPECT_EQ(before + 1, undos());
        ask("undo");
        EXPECT_EQ("b", name_of("obj-b"));
        EXPECT_NE(nullptr, jpatcher_findcord(p, jpatcher_getboxfromid(p, gensym("obj-b")), 0, c,
                                             0));
        EXPECT_EQ(3u, boxes_of(p).size());
    }
}

TEST_F(ApplyPrototype, AnUnknownPrototypeChangesNothing)
{
    t_object *box = jpatcher_getboxfromid(p, gensym("obj-a"));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_applyprototype(controller, box, gensym("none")));
    // "big" does exist, so this refusal comes from the null box alone.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              jpatchercontroller_applyprototype(controller, nullptr, gensym("big")));
    EXPECT_EQ("a", name_of("obj-a"));
    EXPECT_EQ(0, undos());
}

TEST_F(ApplyPrototype, AFileThatHoldsNoBoxIsToldAndChangesNothing)
{
    struct Case {
        const char *name;
        const char *contents;
    };
    // The first text breaks off in the middle. The others are complete but go wrong one level
    // further in each time: the root, the boxes key, its type, its length, its entries, and last a
    // list nested under "patcher".
    const Case cases[] = {
        {"cut", "{ \"boxes\" : [ { \"box\" : { \"zolclass\" : "},
        {"list", "[ 1, 2, 3 ]"},
        {"noboxes", "{ \"other\" : 1 }"},
        {"number", "{ \"boxes\" : 5 }"},
        {"empty", "{ \"boxes\" : [ ] }"},
        {"words", "{ \"boxes\" : [ \"box\" ] }"},
        {"flat", "{ \"boxes\" : [ { \"box\" : 7 } ] }"},
        {"nobox", "{ \"boxes\" : [ { \"other\" : { } } ] }"},
        {"innerlist", "{ \"patcher\" : { \"boxes\" : [ [ 1 ] ] } }"},
    };
    for (const Case &c : cases)
        app.addFile(std::string("object-prototypes/zptest/") + c.name + ".zolproto", c.contents);
    t_object *box = jpatcher_getboxfromid(p, gensym("obj-a"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made inside the loop, so the lines counted below belong to this one prototype.
        ConsoleCapture console;
        EXPECT_EQ(ZOL_ERR_GENERIC,
                  jpatchercontroller_applyprototype(controller, box, gensym(c.name)));
        // The same pointer, not just the same id: a refused prototype must not even swap the box
        // for an equal one.
        EXPECT_EQ(box, jpatcher_getboxfromid(p, gensym("obj-a")));
        EXPECT_EQ("a", name_of("obj-a"));
        EXPECT_EQ(0, undos());
        size_t told = 0;
        for (const CapturedLine &line : console.lines())
            told += line.kind == POST_KIND_ERROR &&
                    line.text.find(c.name) != std::string::npos;
        // Exactly one error line has to name the prototype, so both silence and a repeated message
        // fail.
        EXPECT_EQ(1u, told) << console.joined();
    }
    EXPECT_EQ(3u, boxes_of(p).size());
}

}  // namespace

}  // namespace jpatchercontroller_prototype_test
}  // namespace
