// SPDX-License-Identifier: GPL-3.0-or-later
/* Applying an object prototype through the edit controller: the box becomes the prototype's
   box, keeping its id and cords, as one step named after the prototype that undo takes back;
   prototypes kept as older text work too; an unknown prototype changes nothing. */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/prefs/packages/packages_internal.h"
#include "patcher/document/controller_fixture.h"
#include "params/proto_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "support/application_folder.h"
#include "support/temp_folder.h"

namespace {
namespace jpatchercontroller_prototype_test {

using namespace controller_fixture;

namespace {

class ApplyPrototype : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_FALSE(app.path().empty());
        packages_forgetregistry();
        proto_reset();
        int16_t id = 0;
        ASSERT_EQ(0, path_frompathname(app.path().c_str(), &id, nullptr));
        application = std::make_unique<AsApplicationFolder>(id);
        app.addFolder("object-prototypes/zptest");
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
        proto_reset();
        application.reset();
        packages_forgetregistry();
        ControllerTest::TearDown();
    }
    std::string name_of(const char *id)
    {
        t_object *box = jpatcher_getboxfromid(p, gensym(id));
        return box && object_of(box) ? object_of(box)->name->s_name : "";
    }
    TempFolder app;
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
    for (const Case &k : cases) {
        SCOPED_TRACE(k.prototype);
        advance(1000);
        const t_atom_long before = undos();
        t_object *box = jpatcher_getboxfromid(p, gensym("obj-b"));
        EXPECT_EQ(ZOL_ERR_NONE,
                  jpatchercontroller_applyprototype(controller, box, gensym(k.prototype)));
        EXPECT_EQ(k.becomes, name_of("obj-b"));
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
    EXPECT_EQ(ZOL_ERR_GENERIC,
              jpatchercontroller_applyprototype(controller, nullptr, gensym("big")));
    EXPECT_EQ("a", name_of("obj-a"));
    EXPECT_EQ(0, undos());
}

}  // namespace

}  // namespace jpatchercontroller_prototype_test
}  // namespace
