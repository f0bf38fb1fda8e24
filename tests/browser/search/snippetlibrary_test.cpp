// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet library in drops onto a patcher: a snippet is offered only to patchers of the
   class namespace its type is made for, found by full path or by name through the search, and
   dropping one pastes its boxes at the drop point. */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <string>
#include <vector>

#include "browser/search/snippetlibrary_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "support/drag_items.h"
#include "support/patcher_new.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"

namespace {

std::string snippet_file(const char *type)
{
    const std::string info = type ? std::string(R"("snippetinfo":{"type":")") + type + "\"}," : "";
    return R"({"patcher":{)" + info + R"("boxes":[{"box":{"zolclass":"newobj",
        "text":"zpsnippet part","patching_rect":[0,0,60,20]}}],"lines":[]}})";
}

class SnippetLibrary : public ::testing::Test {
protected:
    // Measuring a box's text makes the toolkit's desktop and its display connection: made
    // while the toolkit runs, the connection joins the run loop, which it leaves as the
    // toolkit stops (made without it, a later test's toolkit would drop a connection it never
    // had).
    juce::ScopedJuceInitialiser_GUI toolkit;
    void SetUp() override
    {
        ASSERT_FALSE(folder.path().empty());
        // As an installation names them: snippet files are of their own type.
        fileformat_add(gensym(".zolsnip"), gensym("mSnp"), 0, nullptr, gensym("snippetfile"));
        folder.addFile("plain.zolsnip", snippet_file(nullptr));
        folder.addFile("audio.zolsnip", snippet_file("qubaudio"));
        folder.addFile("video.zolsnip", snippet_file("qubvyxel"));
        ASSERT_EQ(0, path_addnamed(1, (folder.path() + "/").c_str(), 0));
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        view = new RecordingView(patcher);
    }
    void TearDown() override
    {
        drag_items::finish();
        delete view;
        object_free(patcher);
        path_removenamed((folder.path() + "/").c_str());
    }
    std::vector<t_object *> boxes() const
    {
        std::vector<t_object *> out;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            out.push_back(b);
        return out;
    }
    TempFolder folder;
    t_object *patcher = nullptr;
    RecordingView *view = nullptr;
};

TEST_F(SnippetLibrary, ASnippetSuitsThePatcherItsTypeIsMadeFor)
{
    struct Case {
        const char *name_space, *file;
        bool full_path;
        int32_t accepted;
    };
    const Case cases[] = {
        {"box", "plain.zolsnip", true, 1},    {"box", "plain.zolsnip", false, 1},
        {"", "plain.zolsnip", true, 1},       {"box", "audio.zolsnip", true, 0},
        {"dsp.qub", "audio.zolsnip", true, 1}, {"dsp.qub", "audio.zolsnip", false, 1},
        {"dsp.qub", "plain.zolsnip", true, 0}, {"dsp.qub", "video.zolsnip", true, 0},
        {"vyx.qub", "video.zolsnip", true, 1}, {"vyx.qub", "audio.zolsnip", true, 0},
        {"zpother", "plain.zolsnip", true, 0}, {"box", "missing.zolsnip", true, 0},
        {"box", "missing.zolsnip", false, 0},
    };
    for (const Case &c : cases) {
        const std::string name = c.full_path ? folder.at(c.file) : c.file;
        SCOPED_TRACE(std::string(c.name_space) + " " + name);
        object_attr_setsym(patcher, gensym("classnamespace"), gensym(c.name_space));
        t_object *drag = drag_items::start_named("snippetfile", {name.c_str()});
        EXPECT_EQ(c.accepted, snippetlibrary_accepts(patcher, drag, 0));
    }
}

TEST_F(SnippetLibrary, DroppingASnippetPastesItsBoxesAtTheDropPoint)
{
    const std::string file = folder.at("plain.zolsnip");
    t_object *drag = drag_items::start_named("snippetfile", {file.c_str()});
    jdrag_clearactions(drag);
    ASSERT_EQ(1, reinterpret_cast<t_ptr_int>(
                     object_method(patcher, gensym("acceptsdrag"), drag, view->object())));
    ASSERT_EQ(std::vector<std::string>{"drag_snippet"}, drag_items::actions(drag));
    object_method(patcher, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(70), reinterpret_cast<void *>(80));
    const auto made = boxes();
    ASSERT_EQ(1u, made.size());
    double r[4] = {};
    object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, r);
    EXPECT_EQ(70, r[0]);
    EXPECT_EQ(80, r[1]);
}

TEST_F(SnippetLibrary, ARefusedSnippetIsNotInserted)
{
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
    const std::string file = folder.at("audio.zolsnip");
    t_object *drag = drag_items::start_named("snippetfile", {file.c_str()});
    jdrag_clearactions(drag);
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(
                     object_method(patcher, gensym("acceptsdrag"), drag, view->object())));
    EXPECT_EQ(0, jdrag_actioncount(drag));
}

}  // namespace
