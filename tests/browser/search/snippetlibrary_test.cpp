// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet library in drops onto a patcher: a snippet is offered only to patchers of the
   class namespace its type is made for, found by full path or by name through the search, and
   dropping one pastes its boxes at the drop point. */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/search/snippetlibrary_internal.h"
#include "patcher/document/drag/jdrag.h"
#include "support/console_capture.h"
#include "support/drag_items.h"
#include "support/patcher_new.h"
#include "support/recording_view.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_patcheraccess.h"
#include "zol_patcher.h"
#include "zol_path.h"

namespace {

// Tries the snippet library on snippet files written to a temporary folder and on an empty patcher
// with a recording view. This builder makes the text of each valid file, with or without a type,
// and the fixture puts the folder on the search path, so that a file can be named by full path or
// by bare name. The tests then go from the question whether a snippet fits, through drops and
// addresses that paste its box, to the description made from a selection of boxes. That last part
// needs box classes of its own, which stay registered for the whole process, so each registration
// first looks for the name.
std::string snippet_file(const char *type)
{
    // A null type leaves the whole entry out instead of writing an empty one. With the type wexo
    // the text is "snippetinfo":{"type":"wexo"}, and the comma at its end joins it to the boxes
    // that follow.
    const std::string info = type ? std::string(R"("snippetinfo":{"type":")") + type + "\"}," : "";
    return R"({"patcher":{)" + info + R"("boxes":[{"box":{"zolclass":"newobj",
        "text":"zpsnippet part","patching_rect":[0,0,60,20]}}],"lines":[]}})";
}

// Owns what a drop needs: the folder with the files, the patcher and the view on it. The patcher
// starts empty, so the boxes a test finds come from that test.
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
        folder.addFile("wexo.zolsnip", snippet_file("wexo"));
        folder.addFile("qubish.zolsnip", snippet_file("qubthing"));
        // Cut off after the first key, so it is found but cannot be parsed, and has to be refused
        // like a missing file.
        folder.addFile("broken.zolsnip", "{\"patcher\":");
        // Holds the same text as plain.zolsnip under another extension. Searched by bare name it
        // is refused, which shows that the file type counts and not just the content.
        folder.addFile("plainsnip.json", snippet_file(nullptr));
        // The entry is added with a slash at its end, and the tear-down removes it with the same
        // string; the two have to stay alike, or the folder would remain on the search path for
        // later tests.
        ASSERT_EQ(0, path_addnamed(1, (folder.path() + "/").c_str(), 0));
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        view = new RecordingView(patcher);
    }
    void TearDown() override
    {
        // Undoes the set-up from the inside out: the drag ends first, the view goes before the
        // patcher it was made for, and the search path entry goes last.
        drag_items::finish();
        delete view;
        object_free(patcher);
        path_removenamed((folder.path() + "/").c_str());
    }
    std::vector<t_object *> boxes() const
    {
        std::vector<t_object *> out;
        // Follows the patcher's own chain of boxes, so the list is empty for an empty patcher, and
        // the pointers in it are not owned by the caller.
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
    // One question: does this file, named by path or by bare name, suit a patcher of this
    // namespace? The qubthing rows show that a type can count as Qub without being one of the two
    // that the Qub patchers here take: box and zpother both refuse it.
    struct Case {
        const char *name_space, *file;
        bool full_path;
        int32_t accepted;
    };
    // Each Qub patcher takes its own type alone; every other patcher anything not Qub.
    const Case cases[] = {
        {"box", "plain.zolsnip", true, 1},      {"box", "plain.zolsnip", false, 1},
        {"", "plain.zolsnip", true, 1},         {"box", "audio.zolsnip", true, 0},
        {"dsp.qub", "audio.zolsnip", true, 1},  {"dsp.qub", "audio.zolsnip", false, 1},
        {"dsp.qub", "plain.zolsnip", true, 0},  {"dsp.qub", "video.zolsnip", true, 0},
        {"dsp.qub", "wexo.zolsnip", true, 0},   {"vyx.qub", "video.zolsnip", true, 1},
        {"vyx.qub", "audio.zolsnip", true, 0},  {"vyx.qub", "plain.zolsnip", true, 0},
        {"wexo", "plain.zolsnip", true, 1},     {"wexo", "wexo.zolsnip", true, 1},
        {"wexo", "audio.zolsnip", true, 0},     {"zpother", "plain.zolsnip", true, 1},
        {"zpother", "qubish.zolsnip", true, 0}, {"box", "wexo.zolsnip", true, 1},
        {"box", "qubish.zolsnip", false, 0},    {"box", "missing.zolsnip", true, 0},
        {"box", "missing.zolsnip", false, 0},   {"box", "broken.zolsnip", true, 0},
        {"box", "plainsnip.json", false, 0},
    };
    for (const Case &c : cases) {
        const std::string name = c.full_path ? folder.at(c.file) : c.file;
        SCOPED_TRACE(std::string(c.name_space) + " " + name);
        // One patcher serves all rows, so the answer has to follow its attribute. The fourth and
        // fifth rows name audio.zolsnip by the same path, first under box and then under dsp.qub,
        // and expect 0 and then 1: an answer kept from the first must not serve the second.
        object_attr_setsym(patcher, gensym("classnamespace"), gensym(c.name_space));
        t_object *drag = drag_items::start_named("snippetfile", {name.c_str()});
        EXPECT_EQ(c.accepted, snippet_fitspatcher(patcher, drag));
        // The second question may be answered from what was kept, and has to agree with the first,
        // for refusals as well.
        EXPECT_EQ(c.accepted, snippet_fitspatcher(patcher, drag)) << "asked again";
    }
    // Without a patcher, or with an empty file name, the answer is a plain 0.
    EXPECT_EQ(0, snippet_fitspatcher(nullptr, drag_items::start_named("snippetfile", {"plain.zolsnip"})));
    EXPECT_EQ(0, snippet_fitspatcher(patcher, drag_items::start_named("snippetfile", {""})));
}

TEST_F(SnippetLibrary, TheFitCheckKeepsItsAnswerForThePatcherAndNameUntilAMiss)
{
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
    const std::string file = folder.at("turning.zolsnip");
    folder.addFile("turning.zolsnip", snippet_file(nullptr));
    t_object *drag = drag_items::start_named("snippetfile", {file.c_str()});
    ASSERT_EQ(1, snippet_fitspatcher(patcher, drag));
    // Rewrites the file under the same name with a type that a box patcher refuses. Reading it
    // again would give 0, so the 1 that follows can only come from the kept answer.
    folder.addFile("turning.zolsnip", snippet_file("qubaudio"));
    EXPECT_EQ(1, snippet_fitspatcher(patcher, drag)) << "the kept answer";
    // A name not found clears what was kept: the file is read again.
    EXPECT_EQ(0, snippet_fitspatcher(
                     patcher, drag_items::start_named("snippetfile", {"missing.zolsnip"})));
    // Same patcher and same path as before, but now the new type is seen and refused. The miss in
    // between is the one thing that made the difference.
    EXPECT_EQ(0, snippet_fitspatcher(
                     patcher, drag_items::start_named("snippetfile", {file.c_str()})));
}

TEST_F(SnippetLibrary, DroppingASnippetPastesItsBoxesAtTheDropPoint)
{
    const std::string file = folder.at("plain.zolsnip");
    t_object *drag = drag_items::start_named("snippetfile", {file.c_str()});
    // Starts from an empty list of actions, so the single action found afterwards is the one that
    // acceptsdrag added.
    jdrag_clearactions(drag);
    ASSERT_EQ(1, reinterpret_cast<t_ptr_int>(
                     object_method(patcher, gensym("acceptsdrag"), drag, view->object())));
    ASSERT_EQ(std::vector<std::string>{"drag_snippet"}, drag_items::actions(drag));
    // The drop point goes through the message as two integers in pointer-sized arguments, here 70
    // across and 80 down.
    object_method(patcher, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(70), reinterpret_cast<void *>(80));
    const auto made = boxes();
    ASSERT_EQ(1u, made.size());
    double r[4] = {};
    object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, r);
    // The file places its box at 0, 0, and the drop moves it to 70, 80, so the box's corner lands
    // exactly on the point.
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
    // Refusal shows in two ways: acceptsdrag returns 0, and no action is left on the drag that a
    // drop could carry out.
    EXPECT_EQ(0, jdrag_actioncount(drag));
}

TEST_F(SnippetLibrary, AnAddressNamesASnippetOnlyByItsPath)
{
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
    // Being accepted and being pasted are separate answers. A bare name is accepted with 1 but
    // pastes no box, while a full path of a fitting type gives 1 and 1, and an unfitting type
    // gives 0 and 0.
    const struct {
        std::string url;
        int32_t accepted;
        size_t boxes;
    } cases[] = {
        {"snippet:plain.zolsnip", 1, 0},  // a bare name could be any file of that name
        {"snippet:" + folder.at("plain.zolsnip"), 1, 1},
        {"snippet:" + folder.at("audio.zolsnip"), 0, 0},
        {"http://example.org/x", 0, 0},
        {"snippet:", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        t_object *drag = drag_items::start_named("url", {c.url.c_str()});
        EXPECT_EQ(c.accepted, snippetlibrary_acceptsurl(patcher, drag, 0));
        EXPECT_EQ(c.accepted, snippetlibrary_acceptsurl(patcher, drag, 0));  // as remembered
        // The call that inserts takes no point of its own, so the location has to be set on the
        // drag beforehand.
        jdrag_setlocation(drag, 70, 80);
        // Called for refused addresses too, so the rows with 0 boxes show that inserting makes its
        // own check and does not rely on the caller having asked first.
        snippetlibrary_url(patcher, drag, 0, view->object());
        const auto made = boxes();
        ASSERT_EQ(c.boxes, made.size());
        if (!made.empty()) {
            double r[4] = {};
            object_attr_getdouble_array(made[0], gensym("patching_rect"), 4, r);
            // Unlike the drop above, the corner lands 10 less than the location in both
            // directions: 70, 80 becomes 60, 70.
            EXPECT_EQ(60, r[0]);
            EXPECT_EQ(70, r[1]);
            // Removes the pasted box, so that the next row counts from an empty patcher again.
            object_free(made[0]);
        }
        drag_items::finish();
    }
}

// The instance of every probe class. The qub field is part of each of them, but it becomes an
// attribute only in the class whose row asks for it.
struct SnippetProbe {
    t_object ob;
    t_atom_long qub;
};

// Does nothing when called. What matters is that a class has a method under the name
// inportdeleted, which is enough to give its boxes the midi tag.
void *snippetprobe_port(SnippetProbe *)
{
    return nullptr;
}

// One constructor serves all the probe classes: the symbol it receives is the class name, which
// leads back to the class to allocate. An unregistered name gives null, and so no box.
void *snippetprobe_new(t_symbol *s, long, t_atom *)
{
    t_class *c = class_findbyname(gensym("box"), s);
    return c ? object_alloc(c) : nullptr;
}

// The probe classes a families row names, made once for the process.
void snippetprobe_classes()
{
    const struct {
        const char *name;
        // Most rows are recognised by their name alone. These two flags add the method or the
        // attribute by which a class is recognised when its name says nothing.
        bool port, qub;
    } made[] = {
        {"zpsnipmidiin", false, false}, {"zpsnipport", true, false},
        {"scriptobjzp", false, false},  {"zxjzp", false, false},
        {"vyx.zpsnip", false, false},   {"vyx.gl.zpsnip", false, false},
        {"live.zpsnip", false, false},  {"zpsnipqub", false, true},
        {"zpsnip~", false, false},
    };
    for (const auto &m : made) {
        // Registered classes outlive a test. Another test in this file registers zpsnip~ and
        // vyx.gl.zpsnip as well, so either test may come first, and the later one keeps the class
        // it finds.
        if (class_findbyname(gensym("box"), gensym(m.name))) continue;
        t_class *c = class_new(m.name, reinterpret_cast<method>(snippetprobe_new), nullptr,
                               sizeof(SnippetProbe), nullptr, ZOL_ARG_GIMME, 0);
        if (m.port)
            class_addmethod(c, reinterpret_cast<method>(snippetprobe_port), "inportdeleted",
                            ZOL_ARG_CANT, 0);
        if (m.qub)
            class_addattr(c, attr_offset_new("qub", gensym("long"), 0, nullptr, nullptr,
                                             static_cast<int32_t>(offsetof(SnippetProbe, qub))));
        // Registered under box, the namespace in which the constructor looks the name up.
        class_register(gensym("box"), c);
    }
}

TEST_F(SnippetLibrary, EveryFamilyAndNamespaceGivesItsTags)
{
    snippetprobe_classes();
    const struct {
        // The row with eight boxes begins with live.zpsnip, yet its tags begin with midi and end
        // with qub and qubpatcher: the tags come in a fixed order of families, not in the order of
        // the boxes.
        std::vector<const char *> classes;
        // The namespace adds to the tags as well: zpsnipqub gives qub, qubpatcher in a box
        // patcher, but qub, qubaudio in a dsp.qub one.
        const char *name_space, *type, *tags, *error;  // type null: none; error null: none
    } cases[] = {
        {{"zpsnipmidiin"}, "box", nullptr, "midi", nullptr},
        {{"zpsnipport"}, "box", nullptr, "midi", nullptr},
        {{"scriptobjzp"}, "box", nullptr, "javascript", nullptr},
        {{"zxjzp"}, "box", nullptr, "java", nullptr},
        {{"vyx.zpsnip"}, "box", nullptr, "video", nullptr},
        {{"vyx.gl.zpsnip"}, "box", nullptr, "opengl", nullptr},
        {{"live.zpsnip"}, "box", nullptr, "z4l", nullptr},
        {{"zpsnipqub"}, "box", nullptr, "qub, qubpatcher", nullptr},
        {{"zpsnipqub"}, "dsp.qub", "qubaudio", "qub, qubaudio", nullptr},
        {{"zpsnip~"}, "dsp.qub", "qubaudio", "audio, qubaudio", nullptr},
        {{"zpsnip~"}, "vyx.qub", "qubvyxel", "audio, qubvyxel", nullptr},
        {{"zpsnip~"}, "wexo", "wexo", "audio, wexo", nullptr},
        {{"live.zpsnip", "zpsnipqub", "vyx.zpsnip", "zxjzp", "zpsnip~", "scriptobjzp",
          "zpsnipmidiin", "vyx.gl.zpsnip"},
         "box", nullptr, "midi, javascript, java, audio, video, opengl, z4l, qub, qubpatcher",
         nullptr},
        {{"zpsnip~"}, "zpstrange", "kept", "audio", "unknown class name space zpstrange"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name_space) + " " + c.tags);
        // The probes are box classes: made in a plain patcher, described in the row's.
        object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
        std::vector<t_atom> av;
        for (const char *name : c.classes) {
            t_object *box = newobject_fromboxtext(patcher, name);
            ASSERT_NE(nullptr, box) << name;
            av.emplace_back();
            atom_setobj(&av.back(), box);
        }
        object_attr_setsym(patcher, gensym("classnamespace"), gensym(c.name_space));
        t_dictionary *d = dictionary_new();
        // The dictionary arrives with a type already in it, which tells three outcomes apart: box
        // removes the entry, a namespace with a type of its own replaces it, and the unknown
        // zpstrange leaves it as it was.
        dictionary_appendstring(d, gensym("type"), "kept");
        // Capturing starts after the boxes are made, so messages from making them do not count.
        ConsoleCapture console;
        // Boxes of earlier rows are still in the patcher. The tags come from the boxes passed
        // here, so those others do not disturb the result.
        ASSERT_EQ(0, snippet_getinfo(patcher, nullptr, d, t_atom_long(av.size()), av.data()));
        // With an expected error, that text has to appear once; without one, the console has to
        // stay empty altogether, warnings and plain posts included.
        EXPECT_EQ(c.error ? 1u : 0u, c.error ? console.count(c.error) : console.lines().size())
            << console.joined();
        const char *text = nullptr;
        ASSERT_EQ(0, dictionary_getstring(d, gensym("tags"), &text));
        EXPECT_STREQ(c.tags, text);
        EXPECT_EQ(c.type != nullptr, dictionary_hasentry(d, gensym("type")) != 0);
        if (c.type) {
            ASSERT_EQ(0, dictionary_getstring(d, gensym("type"), &text));
            EXPECT_STREQ(c.type, text);
        }
        object_free(d);
    }
}

TEST_F(SnippetLibrary, AFolderHasNoSnippetIdOfItsOwn)
{
    int16_t path = 0;
    char file[ZOL_PATH_MAX] = {};
    // Splits the full path into a folder number and a file name. Only the folder number is asked
    // about below, and it has no snippet id, just as the number 0 has none.
    ASSERT_EQ(0, path_frompathname(folder.at("plain.zolsnip").c_str(), &path, file));
    EXPECT_EQ(0, snippet_idforpath(path));
    EXPECT_EQ(0, snippet_idforpath(0));
}

TEST_F(SnippetLibrary, ASelectionIsDescribedByItsClassesAndFamilies)
{
    for (const char *name : {"zpsnip~", "vyx.gl.zpsnip", "zpsnipmidi"}) {
        if (class_findbyname(gensym("box"), gensym(name))) continue;
        t_class *c = class_new(name, reinterpret_cast<method>(snippetprobe_new), nullptr,
                               sizeof(SnippetProbe), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), c);
    }
    t_object *tone = newobject_fromboxtext(patcher, "zpsnip~");
    t_object *gl = newobject_fromboxtext(patcher, "vyx.gl.zpsnip");
    // A second box of the same class: the list of objects names zpsnip~ once, while the
    // description counts all 3 boxes.
    t_object *again = newobject_fromboxtext(patcher, "zpsnip~");
    ASSERT_TRUE(tone && gl && again);
    t_atom av[3];
    atom_setobj(av, tone);
    atom_setobj(av + 1, gl);
    atom_setobj(av + 2, again);
    const struct {
        const char *name_space;
        const char *type;  // null: none
        const char *tags;
    } cases[] = {
        {"box", nullptr, "audio, opengl"},
        {"dsp.qub", "qubaudio", "audio, opengl, qubaudio"},
        {"vyx.qub", "qubvyxel", "audio, opengl, qubvyxel"},
        {"zpelse", nullptr, "audio, opengl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name_space);
        object_attr_setsym(patcher, gensym("classnamespace"), gensym(c.name_space));
        t_dictionary *d = dictionary_new();
        // A name given by the caller has to survive the call; it is read back below.
        dictionary_appendstring(d, gensym("name"), "kept");
        ASSERT_EQ(0, snippet_getinfo(patcher, nullptr, d, 3, av));
        const char *text = nullptr;
        ASSERT_EQ(0, dictionary_getstring(d, gensym("objects"), &text));
        EXPECT_STREQ("zpsnip~, vyx.gl.zpsnip", text);
        ASSERT_EQ(0, dictionary_getstring(d, gensym("tags"), &text));
        EXPECT_STREQ(c.tags, text);
        ASSERT_EQ(0, dictionary_getstring(d, gensym("name"), &text));
        EXPECT_STREQ("kept", text);
        // No type was put in beforehand, so the unknown namespace zpelse ends without one, unlike
        // a dictionary that already had one.
        EXPECT_EQ(c.type != nullptr, dictionary_hasentry(d, gensym("type")) != 0);
        if (c.type) {
            ASSERT_EQ(0, dictionary_getstring(d, gensym("type"), &text));
            EXPECT_STREQ(c.type, text);
        }
        ASSERT_EQ(0, dictionary_getstring(d, gensym("image"), &text));
        // The picture is stored as text. A length above 100 tells a real one from an empty or
        // token entry without fixing its content.
        EXPECT_GT(std::strlen(text), 100u);
        ASSERT_EQ(0, dictionary_getstring(d, gensym("description"), &text));
        EXPECT_NE(nullptr, std::strstr(text, "containing 3 objects"));
        object_free(d);
    }
    // The description's size is the patcher's span of the boxes given, not of all of them.
    const struct {
        // The size is that of the smallest rectangle around the boxes given. In the first row x
        // runs from 10 to 240 and y from 20 to 330, which makes 230 x 310. In the second the left
        // edge is negative: from -50 to 10 is 60, and from 0 to 25 is 25.
        double tone[4], gl[4];
        // How many entries of av are passed, counted from its front: 2 means tone and gl, 1 means
        // tone alone. In the last row the box at 900, 900 is therefore left out of the size.
        int count;
        const char *description;
    } spans[] = {
        {{10, 20, 60, 20}, {200, 300, 40, 30}, 2, "230 x 310, containing 2 objects"},
        {{-50, 5, 20, 20}, {0, 0, 10, 10}, 2, "60 x 25, containing 2 objects"},
        {{10, 20, 60, 20}, {900, 900, 5, 5}, 1, "60 x 20, containing 1 object"},
    };
    for (const auto &c : spans) {
        SCOPED_TRACE(c.description);
        // The setter is passed a pointer to non-const doubles, so the constness of the table is
        // cast away for the call.
        object_attr_setdouble_array(tone, gensym("patching_rect"), 4, const_cast<double *>(c.tone));
        object_attr_setdouble_array(gl, gensym("patching_rect"), 4, const_cast<double *>(c.gl));
        t_dictionary *d = dictionary_new();
        ASSERT_EQ(0, snippet_getinfo(patcher, nullptr, d, c.count, av));
        const char *text = nullptr;
        ASSERT_EQ(0, dictionary_getstring(d, gensym("description"), &text));
        EXPECT_STREQ(c.description, text);
        object_free(d);
    }
    // What the caller set stays; an empty selection still gets a picture.
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
    t_dictionary *d = dictionary_new();
    dictionary_appendstring(d, gensym("tags"), "mine");
    dictionary_appendstring(d, gensym("description"), "said");
    // The one call here that passes a view; the others pass null. The count of 0 goes with a null
    // array, which has to be accepted.
    ASSERT_EQ(0, snippet_getinfo(patcher, view->object(), d, 0, nullptr));
    const char *text = nullptr;
    ASSERT_EQ(0, dictionary_getstring(d, gensym("tags"), &text));
    EXPECT_STREQ("mine", text);
    ASSERT_EQ(0, dictionary_getstring(d, gensym("description"), &text));
    EXPECT_STREQ("said", text);
    ASSERT_EQ(0, dictionary_getstring(d, gensym("objects"), &text));
    // For an empty selection the entry exists and holds an empty text; it is not left out.
    EXPECT_STREQ("", text);
    EXPECT_TRUE(dictionary_hasentry(d, gensym("image")));
    ASSERT_EQ(0, dictionary_getstring(d, gensym("name"), &text));
    // Compares just the first 23 characters, the length of the fixed beginning; what follows the
    // opening bracket's "from" is left unchecked.
    EXPECT_EQ(0, std::strncmp(text, "Untitled Snippet (from ", 23));
    object_free(d);
}

}  // namespace
