// SPDX-License-Identifier: GPL-3.0-or-later
/* The chooser's preview link: a cord from its fifth outlet to a player tells the player
   "__controller__" and polls it once, a cord elsewhere does nothing; removing that cord or
   freeing the player unlinks; clicking a row's play button starts, switches and pauses items
   on the player; a dragged row names its file and its kind. */
#include "tests/browser/chooser/chooser_fixture.h"

#include "support/temp_folder.h"
#include "zol_jdataview.h"

namespace {
namespace chooser_preview_test {

using namespace chooser_fixture;

class ChooserPreview : public ChooserTest {
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        if (HasFatalFailure()) return;
        playerBox = patcher_fixture::make_box(p, "vyx.movie", 250, 20);
        ASSERT_NE(nullptr, playerBox);
        player = reinterpret_cast<Player *>(jbox_get_object(playerBox));
    }
    // Clicks row's play button (1-based), as the view's click message does.
    void clickPlay(int32_t row)
    {
        x->rowheight = 20;
        x->effectivemargin = 4;
        double at[2] = {4 + 10, 10};  // inside the button: margin + 0.2 h .. margin + 0.8 h
        object_method(box, gensym("click"), gensym("list"),
                      reinterpret_cast<t_rowref>(t_ptr_int(row)), at);
    }
    std::vector<std::string> playerHeard()
    {
        std::vector<std::string> out;
        for (const std::string &line : take())
            if (line.rfind("player: ", 0) == 0) out.push_back(line.substr(8));
        return out;
    }
    t_object *playerBox = nullptr;
    Player *player = nullptr;
};

TEST_F(ChooserPreview, ACordFromTheFifthOutletToAPlayerLinksItAndPollsOnce)
{
    take();
    connect(box, 4, playerBox);
    EXPECT_EQ(std::vector<std::string>{"__controller__"}, playerHeard());
    EXPECT_EQ(&player->ob, x->player);
    EXPECT_EQ(1, x->playerkind);
    sched_dequeue();  // the poll's queue element
    EXPECT_EQ(std::vector<std::string>{"getplaystate"}, playerHeard());
    t_object *message = patcher_fixture::make_box(p, "zt_chrec other", 250, 80);
    connect(box, 4, message);
    sched_dequeue();
    for (const std::string &line : take()) EXPECT_EQ(std::string::npos, line.find("__controller__"));
}

TEST_F(ChooserPreview, OnlyRemovingThePlayersCordUnlinks)
{
    connect(box, 4, playerBox);
    connect(box, 0, playerBox);
    ASSERT_EQ(&player->ob, x->player);
    disconnect(box, 0, playerBox);
    EXPECT_EQ(&player->ob, x->player);  // another outlet's cord
    disconnect(box, 4, playerBox);
    EXPECT_EQ(nullptr, x->player);
}

TEST_F(ChooserPreview, AFreedPlayerIsUnlinked)
{
    connect(box, 4, playerBox);
    ASSERT_EQ(&player->ob, x->player);
    jpatcher_deleteobj(p, playerBox);
    EXPECT_EQ(nullptr, x->player);
    clickPlay(1);  // no player: nothing is sent anywhere
}

TEST_F(ChooserPreview, PlayButtonsStartSwitchAndPause)
{
    setItems({"one.mov", "two.mov"});
    object_attr_setlong(box, gensym("preview"), 1);
    connect(box, 4, playerBox);
    sched_dequeue();
    take();
    clickPlay(1);
    EXPECT_EQ((std::vector<std::string>{"read one.mov", "loop 0", "toggleplay"}), playerHeard());
    EXPECT_EQ(0, x->playingindex);
    ASSERT_TRUE(x->playing);
    clickPlay(2);  // row 1 stops first
    EXPECT_EQ((std::vector<std::string>{"toggleplay", "read two.mov", "loop 0", "toggleplay"}),
              playerHeard());
    EXPECT_EQ(1, x->playingindex);
    x->position = 0.4;
    clickPlay(2);  // the playing row, part way through: pause only
    EXPECT_EQ(std::vector<std::string>{"toggleplay"}, playerHeard());
    clickPlay(5);  // no item there: the playing one stops, nothing starts
    EXPECT_EQ(std::vector<std::string>{"toggleplay"}, playerHeard());
    EXPECT_EQ(-1, x->playingindex);
}

TEST_F(ChooserPreview, ThePlayersReportsMoveTheStateAndAClickOffTheButtonDoesNothing)
{
    setItems({"one.mov"});
    object_attr_setlong(box, gensym("preview"), 1);
    connect(box, 4, playerBox);
    player->state = 1;
    player->position = 0.25;
    object_notify(playerBox, gensym("update"), nullptr);
    object_notify(&player->ob, gensym("update"), nullptr);
    EXPECT_TRUE(x->playing);
    EXPECT_DOUBLE_EQ(0.25, x->position);
    take();
    x->rowheight = 20;
    x->effectivemargin = 4;
    double off[2] = {60, 10};
    object_method(box, gensym("click"), gensym("list"), reinterpret_cast<t_rowref>(t_ptr_int(1)),
                  off);
    EXPECT_TRUE(playerHeard().empty());
    sched_dequeue();  // a poll while playing bangs a player that is not automatic
    EXPECT_EQ((std::vector<std::string>{"getplaystate", "bang"}), playerHeard());
}

TEST_F(ChooserPreview, ADraggedRowNamesItsFileAndKind)
{
    TempFolder folder;
    folder.addFile("take.zolpat", "{}");
    folder.addFile("notes.qqqz", "x");
    object_attr_setsym(box, gensym("prefix"), gensym(folder.path().c_str()));
    setItems({"take.zolpat", "notes.qqqz"});
    struct Case {
        t_ptr_int row;
        const char *role;
        std::string name;
    };
    const Case cases[] = {
        {2, "file", folder.path() + "/notes.qqqz"},  // a suffix no kind is bound to
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.row);
        auto *drag = static_cast<t_object *>(
            object_method(box, gensym("getrowobject"), reinterpret_cast<t_rowref>(k.row)));
        ASSERT_NE(nullptr, drag);
        EXPECT_STREQ(k.role, object_attr_getsym(drag, gensym("dragrole"))->s_name);
        auto *name = static_cast<t_symbol *>(object_method(drag, gensym("getname")));
        EXPECT_EQ(k.name, name->s_name);
    }
    auto *first = static_cast<t_object *>(
        object_method(box, gensym("getrowobject"), reinterpret_cast<t_rowref>(t_ptr_int(1))));
    ASSERT_NE(nullptr, first);
    EXPECT_STRNE("file", object_attr_getsym(first, gensym("dragrole"))->s_name);
    EXPECT_EQ(nullptr, object_method(box, gensym("getrowobject"),
                                     reinterpret_cast<t_rowref>(t_ptr_int(9))));
    send("clear");
    EXPECT_STREQ("", static_cast<t_symbol *>(object_method(first, gensym("getname")))->s_name);
    object_attr_setlong(box, gensym("enabledrag"), 0);
    setItems({"a"});
    EXPECT_EQ(nullptr, object_method(box, gensym("getrowobject"),
                                     reinterpret_cast<t_rowref>(t_ptr_int(1))));
}

}  // namespace chooser_preview_test
}  // namespace
