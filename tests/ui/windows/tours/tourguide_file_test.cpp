// SPDX-License-Identifier: GPL-3.0-or-later
/* The tour file as the guide reads it: its keys with their defaults, the stops in file order
   with the table that finds them by id, and values of the wrong kind or out of range keeping
   their defaults with a warning. A guide typed into a box reads nothing. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {
namespace tourguide_file_test {

class TourFile : public testing::Test {
protected:
    void SetUp() override
    {
        tourguide_initclass();
        char name[ZOL_PATH_MAX];
        ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, name));
    }
    void TearDown() override
    {
        for (t_tourguide *g : made) object_free(g);
        path_removefromlist(pathlist_searchlist(), path);
    }
    // A guide for a tour file of that text (none: a file that is not there).
    t_tourguide *tour(const char *file, const char *text)
    {
        if (text) folder.addFile(file, text);
        // The search list knows a folder's files as they were when it was added.
        path_removefromlist(pathlist_searchlist(), path);
        path_build(pathlist_searchlist(), path, 0);
        t_tourguide *g = tourguide_make(gensym(file));
        if (g) made.push_back(g);
        return g;
    }
    static std::vector<double> colour(const double *c) { return {c[0], c[1], c[2], c[3]}; }
    TempFolder folder;
    int16_t path = 0;
    std::vector<t_tourguide *> made;
};

TEST_F(TourFile, AMissingFileIsAnEmptyTourWithTheDefaults)
{
    t_tourguide *g = tour("zol_test_nowhere.zoltour", nullptr);
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(0, g->stopcount);
    EXPECT_EQ(nullptr, g->stops);
    EXPECT_EQ(800, g->width);
    EXPECT_EQ(600, g->height);
    EXPECT_EQ(gensym_tr("Welcome"), g->title);
    EXPECT_EQ(0, g->locked);
    EXPECT_EQ(std::vector<double>({0, 0, 0, 0.4}), colour(g->overlaycolor));
    EXPECT_EQ(std::vector<double>({0.33, 0.33, 0.31, 1}), colour(g->bgcolor));
}

TEST_F(TourFile, TheKeysOfAWholeFile)
{
    t_tourguide *g = tour("zol_test_whole.zoltour", R"({
        "title": "Getting Around", "locked": 0, "size": [640, 480],
        "overlaycolor": [0.1, 0.2, 0.3, 0.5], "bgcolor": [1, 1, 1],
        "stops": [
            {"id": "first", "patcher": "first.zolpat", "locked": 0, "lockedit": 1, "opaque": 1,
             "subpatcher": "inner"},
            {"id": "second", "patcher": "second.zolpat"}
        ]})");
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(gensym("Getting Around"), g->title);
    EXPECT_EQ(0, g->locked);
    EXPECT_EQ(640, g->width);
    EXPECT_EQ(480, g->height);
    EXPECT_EQ(std::vector<double>({0.1, 0.2, 0.3, 0.5}), colour(g->overlaycolor));
    EXPECT_EQ(std::vector<double>({1, 1, 1, 1}), colour(g->bgcolor));
    ASSERT_EQ(2, g->stopcount);
    const t_tourstop &a = g->stops[0], &b = g->stops[1];
    EXPECT_EQ(gensym("first"), a.id);
    EXPECT_EQ(gensym("first.zolpat"), a.patcher);
    EXPECT_EQ(0, a.locked);
    EXPECT_EQ(1, a.lockedit);
    EXPECT_EQ(0, a.transparent);
    EXPECT_EQ(gensym("inner"), a.subpatcher);
    // The stop defaults.
    EXPECT_EQ(1, b.locked);
    EXPECT_EQ(0, b.lockedit);
    EXPECT_EQ(1, b.transparent);
    EXPECT_EQ(gensym(""), b.subpatcher);
    EXPECT_EQ(&g->stops[1], tourguide_findstop(g, gensym("second")));
    EXPECT_EQ(nullptr, tourguide_findstop(g, gensym("third")));
    EXPECT_EQ(nullptr, tourguide_findstop(g, nullptr));
}

TEST_F(TourFile, AbsentKeysGiveTheirDefaults)
{
    t_tourguide *g = tour("zol_test_bare.zoltour", R"({"stops": [{"id": "only"}]})");
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(gensym_tr("Welcome"), g->title);
    EXPECT_EQ(1, g->locked) << "a file without \"locked\" locks the window";
    ASSERT_EQ(1, g->stopcount);
    EXPECT_EQ(nullptr, g->stops[0].patcher) << "no file name read that is not there";
}

// Stops whose keys are missing or of the wrong kind, and ids met twice.
TEST_F(TourFile, StopsOfEveryShape)
{
    t_tourguide *g = tour("zol_test_shapes.zoltour", R"({"stops": [
        {"id": "twice", "patcher": "a.zolpat"},
        "not a stop",
        {"id": 12, "patcher": 3.5},
        {"patcher": "noid.zolpat", "locked": 1e300, "opaque": "yes"},
        {"id": "twice", "patcher": "b.zolpat"}
    ]})");
    ASSERT_NE(nullptr, g);
    ASSERT_EQ(5, g->stopcount);
    struct Case {
        t_symbol *id, *patcher;
        t_atom_long locked, transparent;
    };
    const Case cases[] = {
        {gensym("twice"), gensym("a.zolpat"), 1, 1},
        {nullptr, nullptr, 1, 1},           // not a dictionary: every default, no names
        {gensym(""), gensym(""), 1, 1},     // not names: the empty symbol
        {nullptr, gensym("noid.zolpat"), 1, 1},  // a huge number reads as the default
        {gensym("twice"), gensym("b.zolpat"), 1, 1},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].id, g->stops[i].id);
        EXPECT_EQ(cases[i].patcher, g->stops[i].patcher);
        EXPECT_EQ(cases[i].locked, g->stops[i].locked);
        EXPECT_EQ(cases[i].transparent, g->stops[i].transparent);
    }
    EXPECT_EQ(&g->stops[4], tourguide_findstop(g, gensym("twice"))) << "the later one";
}

// A size of any other count is ignored quietly; sides and colours out of range are ignored
// with a warning naming the tour.
TEST_F(TourFile, BadSizesAndColoursKeepTheDefaults)
{
    struct Case {
        const char *text;
        t_atom_long width, height;
        bool warned;
    };
    const Case cases[] = {
        {R"({"size": [640, 480, 2]})", 800, 600, false},
        {R"({"size": [640]})", 800, 600, false},
        {R"({"size": [-640, 480]})", 800, 600, true},
        {R"({"size": [1e12, 480]})", 800, 600, true},
        {R"({"size": ["wide", 480]})", 800, 600, true},
        {R"({"size": [640.7, 480.2]})", 640, 480, false},
        {R"({"overlaycolor": [2, 0, 0, 1]})", 800, 600, true},
        {R"({"bgcolor": ["red", 0, 0]})", 800, 600, true},
        {R"({"bgcolor": [0.5]})", 800, 600, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        const std::string file = "zol_test_bad" + std::to_string(n++) + ".zoltour";
        t_tourguide *g = tour(file.c_str(), c.text);
        ASSERT_NE(nullptr, g);
        EXPECT_EQ(c.width, g->width);
        EXPECT_EQ(c.height, g->height);
        EXPECT_EQ(std::vector<double>({0, 0, 0, 0.4}), colour(g->overlaycolor));
        EXPECT_EQ(std::vector<double>({0.33, 0.33, 0.31, 1}), colour(g->bgcolor));
        EXPECT_EQ(c.warned, console.joined().find(file) != std::string::npos) << console.joined();
    }
}

TEST_F(TourFile, AFileThatIsNoJsonIsAnEmptyTour)
{
    ConsoleCapture console;
    t_tourguide *g = tour("zol_test_broken.zoltour", "{\"stops\": [ {\"id\": ");
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(0, g->stopcount);
    EXPECT_EQ(1u, console.debugCount("dictionary_read error in zol_test_broken.zoltour:\n"))
        << "the reader says why";
}

TEST_F(TourFile, AGuideTypedIntoABoxReadsNoName)
{
    folder.addFile("zol_test_typed.zoltour", R"({"stops": [{"id": "a"}]})");
    path_build(pathlist_searchlist(), path, 0);
    t_atom name;
    atom_setsym(&name, gensym("zol_test_typed.zoltour"));
    auto *g = static_cast<t_tourguide *>(
        object_new_typed(gensym("box"), gensym("tourguide"), 1, &name));
    ASSERT_NE(nullptr, g);
    made.push_back(g);
    EXPECT_EQ(nullptr, g->name);
    EXPECT_EQ(0, g->stopcount);
}

}  // namespace tourguide_file_test
}  // namespace
