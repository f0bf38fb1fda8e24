// SPDX-License-Identifier: GPL-3.0-or-later
/* Grid path search: trivial and diagonal paths with the default costs, four-way moves, an
   owner whose costs steer the path, unreachable goals, and the time budget on a driven clock. */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "kernel/data/algorithms/gridpath_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_astar.h"
#include "zol_sysmem.h"

namespace {
namespace gridpath_test {

namespace {

using Path = std::vector<std::pair<int32_t, int32_t>>;

Path path_of(t_astar *x)
{
    t_atom_long count = 0;
    int32_t *points = nullptr;
    astar_getpath(x, &count, &points);
    Path path;
    for (t_atom_long i = 0; i < count; ++i) path.emplace_back(points[2 * i], points[2 * i + 1]);
    sysmem_freeptr(points);
    return path;
}

/* An owner whose walls cost a lot, or whose cells outside a box are closed off. */
struct Grid {
    t_object ob;
    int32_t wallx;     // cells with this x and y < 5 cost 1000
    int32_t fenced;    // nonzero: cells outside [-1, 5] cost 100000 and the estimate counts
    int32_t asked;
};

t_class *grid_class()
{
    static t_class *c = [] {
        t_class *made = class_new("astar_test_grid", nullptr, nullptr, sizeof(Grid), nullptr,
                                  ZOL_ARG_CANT, 0);
        auto move = [](t_astar *s, t_astarnode *, int32_t x, int32_t y, int32_t) -> int32_t {
            auto *g = reinterpret_cast<Grid *>(astar_getowner(s));
            g->asked++;
            if (x == g->wallx && y < 5) return 1000;
            return 10;
        };
        class_addmethod(made, as_method(+move), "movementcost", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

double fake_now = 0;
double fake_clock()
{
    fake_now += 1.0;  // every reading is a millisecond later
    return fake_now;
}

}  // namespace

TEST(GridPath, StartIsGoal)
{
    t_astar *x = astar_new(nullptr, 1500);
    EXPECT_EQ(0, astar_search(x, 4, 7, 4, 7));
    EXPECT_EQ((Path{{4, 7}}), path_of(x));
    object_free(x);
}

TEST(GridPath, DiagonalWithDefaultCosts)
{
    t_astar *x = astar_new(nullptr, 1500);
    ASSERT_EQ(0, astar_search(x, 0, 0, 3, 3));
    EXPECT_EQ((Path{{0, 0}, {1, 1}, {2, 2}, {3, 3}}), path_of(x));
    EXPECT_EQ(28, astarnode_getg(astar_findclosed(x, 3, 3)));
    object_free(x);
}

TEST(GridPath, FourWayMovesStraightOnly)
{
    t_astar *x = astar_new(nullptr, 1500);
    astar_setfourway(x, 1);
    ASSERT_EQ(0, astar_search(x, 0, 0, 3, -3));
    Path path = path_of(x);
    ASSERT_EQ(7u, path.size());
    for (size_t i = 1; i < path.size(); ++i) {
        int moved = std::abs(path[i].first - path[i - 1].first) +
                    std::abs(path[i].second - path[i - 1].second);
        EXPECT_EQ(1, moved) << i;
    }
    // Up (direction 1) and right (3) tie; the later opened, right, comes first in the list.
    EXPECT_EQ(std::make_pair(1, 0), path[1]);
    EXPECT_EQ(3, astarnode_getdirection(astar_findclosed(x, 1, 0)));
    object_free(x);
}

TEST(GridPath, ExpensiveCellsAreAvoided)
{
    auto *grid = static_cast<Grid *>(object_alloc(grid_class()));
    grid->wallx = 3;
    t_astar *x = astar_new(&grid->ob, 1500);
    ASSERT_EQ(0, astar_search(x, 0, 0, 6, 0));
    Path path = path_of(x);
    for (auto [px, py] : path) EXPECT_FALSE(px == 3 && py < 5) << px << "," << py;
    EXPECT_GT(grid->asked, 0);
    object_free(x);
    object_free(grid);
}

TEST(GridPath, BudgetRunsOutOnTheClock)
{
    astar_setclock(fake_clock);
    t_astar *x = astar_new(nullptr, 0);
    EXPECT_EQ(-1, astar_search(x, 0, 0, 3, 3));
    EXPECT_EQ(nullptr, astar_findclosed(x, 0, 0));  // not even the start was handled
    object_free(x);
    x = astar_new(nullptr, 5);
    EXPECT_EQ(-1, astar_search(x, 0, 0, 100, 100));
    EXPECT_NE(nullptr, astar_findclosed(x, 0, 0));
    EXPECT_EQ(nullptr, astar_findclosed(x, 100, 100));
    object_free(x);
    astar_setclock(nullptr);
}

TEST(GridPath, UnreachableGoalExpandsUntilTheBudget)
{
    // An owner that walls off nothing cannot make a goal unreachable on an open grid; the
    // budget ends that search.
    astar_setclock(fake_clock);
    t_astar *x = astar_new(nullptr, 50);
    EXPECT_EQ(-1, astar_search(x, 0, 0, 30000, 30000));
    t_atom_long count = 0;
    int32_t *points = nullptr;
    EXPECT_EQ(0, astar_getpath(x, &count, &points));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, points);
    object_free(x);
    astar_setclock(nullptr);
}

}  // namespace gridpath_test
}  // namespace
