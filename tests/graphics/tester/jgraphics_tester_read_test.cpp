// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing test box's files: "read" loads an image (or, by its name, an SVG drawing) found
   on the search path or chosen in the open-file dialog, at low priority, and the two routines
   that need "prototypes1.png" draw it when a folder on the search path holds one. */
#include "tests/graphics/tester/jgraphics_tester_fixture.h"

#include <string>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "zol_path.h"

namespace {
namespace jgraphics_tester_read_test {

using namespace jgraphics_tester_fixture;

// Runs the low-priority queue until a pass leaves nothing behind.
void drain()
{
    int32_t saved = 0;
    sched_setqueuethrottle(1 << 20, &saved);
    for (int pass = 0; pass < 20; ++pass) sched_dequeue();
    sched_setqueuethrottle(saved, nullptr);
}

void write_png(const std::string &fullname, juce::Colour colour, int w = 16, int h = 16)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    juce::File file(fullname);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

class TesterFiles : public TesterTest {
protected:
    void SetUp() override
    {
        TesterTest::SetUp();
        write_png(folder.path() + "/green.png", juce::Colour(0xff00ff00));
        write_png(folder.path() + "/.svg", juce::Colour(0xff0000ff));
        folder.addFile("broken.png", "not an image");
        ASSERT_TRUE(list(folder));
    }
    void TearDown() override
    {
        for (int16_t p : listed) path_removefromlist(pathlist_searchlist(), p);
        listed.clear();
        TesterTest::TearDown();
    }
    // Puts the folder on the search list, whose cache knows the files it holds now.
    bool list(const TempFolder &f)
    {
        char name[ZOL_PATH_MAX];
        int16_t path = 0;
        if (path_frompathname(f.path().c_str(), &path, name) != 0 || name[0]) return false;
        path_build(pathlist_searchlist(), path, 0);
        listed.push_back(path);
        return true;
    }
    void read(const char *name)
    {
        if (name) send("read", atom_list({name}));
        else send("read");
        drain();
    }
    TempFolder folder;
    std::vector<int16_t> listed;
};

TEST_F(TesterFiles, ReadWaitsForLowPriority)
{
    send("read", atom_list({"green.png"}));
    EXPECT_EQ(nullptr, record()->image);
    drain();
    EXPECT_NE(nullptr, record()->image);
}

TEST_F(TesterFiles, ReadImageSelectsTheImageRoutineFillingTheBox)
{
    struct Case {
        const char *name;
        Rgb colour;
    };
    // The dialog hands back ".svg", a name too short to be taken for a drawing.
    const Case cases[] = {{"green.png", {0, 1, 0}}, {nullptr, {0, 0, 1}}};
    FileDialogStandIn dialog;
    dialog.chosen = folder.path() + "/.svg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : ".svg from the dialog");
        read(c.name);
        ASSERT_NE(nullptr, record()->image);
        EXPECT_EQ(&jgraphics_tester_imageroutine, record()->routine);
        const juce::Image image = paint();
        for (auto [x, y] : {std::pair{0, 0}, {64, 64}, {127, 127}})
            EXPECT_TRUE(near(at(image, x, y), c.colour, 0.02)) << x << "," << y;
    }
}

TEST_F(TesterFiles, FailedLookupOrLoadKeepsTheOldContent)
{
    read("green.png");
    t_jsurface *kept = record()->image;
    ASSERT_NE(nullptr, kept);
    for (const char *name : {"no_such_file.png", "broken.png", "missing.svg"}) {
        SCOPED_TRACE(name);
        read(name);
        EXPECT_EQ(kept, record()->image);
        EXPECT_EQ(&jgraphics_tester_imageroutine, record()->routine);
    }
}

TEST_F(TesterFiles, NoNameAsksTheDialogAndACancelEndsTheMessage)
{
    FileDialogStandIn dialog;
    dialog.chosen = "";
    read(nullptr);
    EXPECT_EQ(1u, dialog.asked.size());
    EXPECT_EQ(nullptr, record()->image);
    dialog.chosen = folder.path() + "/green.png";
    read(nullptr);
    EXPECT_EQ(2u, dialog.asked.size());
    EXPECT_NE(nullptr, record()->image);
}

TEST_F(TesterFiles, ImageRoutinesDrawTheSearchPathsPrototypeImage)
{
    struct Case {
        int routine;
        int x, y;
    };
    const Case cases[] = {{8, 64, 64}, {8, 64, 30}, {9, 64, 64}, {9, 64, 10}};
    TempFolder fixture;
    write_png(fixture.path() + "/prototypes1.png", juce::Colour(0xffff0000), 20, 10);
    ASSERT_TRUE(list(fixture));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.routine) + " at " + std::to_string(c.y));
        routine(c.routine);
        const juce::Image image = paint();
        EXPECT_TRUE(near(at(image, c.x, c.y), {1, 0, 0}, 0.05)) << text(at(image, c.x, c.y));
    }
}

TEST_F(TesterFiles, WithoutThePrototypeImageRoutineEightPostsAndDrawsNothing)
{
    ConsoleCapture console;
    routine(8);
    const juce::Image image = paint();
    EXPECT_EQ(1u, console.count("can't find prototypes1.png"));
    EXPECT_TRUE(near(at(image, 64, 64), {1, 1, 1}, 0.01));
}

}  // namespace jgraphics_tester_read_test
}  // namespace
