// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's drop handlers: the box each one makes from a dragged item (most of them of
   classes this program does not have, so placeholders that keep what they were made from),
   where it lands, what it sends, the edits it makes as one step, and bad input: no owner, no
   registered dictionary, an unusable prototype file, names longer than the item buffer. */
#include "patcher/document/drop_fixture.h"

#include <algorithm>
#include <cstring>

#include "support/console_capture.h"
#include "support/temp_folder.h"

namespace {
namespace jpatcher_drophandlers_test {

using namespace drop_fixture;
using drag_items::Item;

// Builds the smallest PCM WAV file these tests need: the RIFF header, a 16-byte format chunk and 8
// zero bytes of sample data. Only the channel count varies, and the rate, block size and byte rate
// are kept consistent with it.
std::string wav_header(uint16_t channels)
{
    std::string h = "RIFF";
    // Appends the low byte first whatever the byte order of the host, as RIFF requires: 44100
    // (0xAC44) goes out as 44 AC 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        h += char(v & 0xff);
        h += char(v >> 8);
    };
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data chunk's header and 8 of samples, 44 in all. A change in the amount of sample
    // data has to be made here too.
    u32(36 + 8);
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(channels);
    u32(44100);
    // Bytes per second, then bytes per frame: with two channels of 16-bit samples, 176400 and 4.
    u32(44100u * 2u * channels);
    u16(uint16_t(2 * channels));
    u16(16);
    h += "data";
    u32(8);
    h += std::string(8, '\0');
    return h;
}

class DropHandlers : public DropTest {
protected:
    // GoogleTest builds a new fixture object for each test, so every test writes its files into a
    // TempFolder of its own.
    TempFolder folder;
};

// Table-driven: each row drops one named item on the patcher and checks the resulting box's class,
// one of its keys and its position. A handler that sets two keys of interest has two rows.
TEST_F(DropHandlers, EachHandlerMakesItsBoxFromTheItem)
{
    struct Case {
        // The first four fields go in: the handler, the item's role and name, and the patcher's
        // namespace. data is the handler's extra argument, null for those that get none; for
        // drag_file_message it becomes the first word of the text.
        const char *handler, *role, *name, *ns, *data;
        // want is compared as text, so a numeric key such as autopopulate is expected as "1".
        const char *key, *want, *zolclass;
    };
    // The same .qub item appears under two namespaces because its text depends on the patcher:
    // "qub~ @qub f.qub" in "box", but "qub @qub f.qub" in "dsp.qub".
    const Case cases[] = {
        {"drag_folder_folder", "folder", "/tmp/my dir", "box", nullptr, "text",
         "folder \"/tmp/my dir\"", "newobj"},
        {"drag_qubdsp", "qubdsp", "f.qub", "box", nullptr, "text", "qub~ @qub f.qub", "newobj"},
        {"drag_qubdsp", "qubdsp", "f.qub", "dsp.qub", nullptr, "text", "qub @qub f.qub",
         "newobj"},
        {"drag_qubvyx", "qubvyx", "f.qub", "box", nullptr, "text", "vyx.qub @qub f.qub",
         "newobj"},
        {"drag_shader_shader", "shader", "s.glsl", "box", nullptr, "text",
         "vyx.gl.shader @name new_shader @file s.glsl", "newobj"},
        {"drag_patcher_poly", "poly_patcher", "v.zolpat", "box", nullptr, "text",
         "poly~ v.zolpat", "newobj"},
        {"drag_zolforstage", "zolforstage", "d.amxd", "box", nullptr, "text", "azod~ d.amxd",
         "newobj"},
        {"drag_patcher_abstraction", "patcher", "sub", "box", nullptr, "text", "sub", "newobj"},
        {"drag_folder_umenu", "folder", "/tmp/music", "box", nullptr, "prefix", "/tmp/music",
         "umenu"},
        {"drag_folder_umenu", "folder", "/tmp/music", "box", nullptr, "autopopulate", "1",
         "umenu"},
        {"drag_webpage_jweb", "webpage", "page.html", "box", nullptr, "url", "page.html", "jweb"},
        {"drag_image_embedded", "imagefile", "i.png", "box", nullptr, "pic", "i.png",
         "stillimage"},
        {"drag_image_embedded", "imagefile", "i.png", "box", nullptr, "embed", "1",
         "stillimage"},
        {"drag_image_stillimage", "imagefile", "i.png", "box", nullptr, "embed", "<none>",
         "stillimage"},
        {"drag_patcher_bpatcher", "patcher", "other.zolpat", "box", nullptr, "name",
         "other.zolpat", "bpatcher"},
        {"drag_javascript_scriptobjui", "javascript", "ui.js", "box", nullptr, "filename",
         "ui.js", "scriptobjui"},
        {"drag_file_message", "file", "notes.txt", "box", "read", "text", "read notes.txt",
         "message"},
        {"drag_file_message", "audioplugin", "p.so", "box", "plug", "text", "plug p.so",
         "message"},
        {"drag_message", "message", "int", "box", nullptr, "zolclass", "number", "number"},
        {"drag_message", "message", "float", "box", nullptr, "zolclass", "flonum", "flonum"},
        {"drag_message", "message", "bang", "box", nullptr, "zolclass", "button", "button"},
        {"drag_message", "message", "list", "box", nullptr, "text", "$1 $2", "message"},
        {"drag_message", "message", "anything", "box", nullptr, "text", "$1 $2", "message"},
        {"drag_message", "message", "set", "box", nullptr, "text", "set", "message"},
        {"drag_audiofile_buffer", "audiofile", "zp_nosuch.wav", "box", nullptr, "text",
         "buffer~ zp_nosuch.wav zp_nosuch.wav -1", "newobj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.key);
        // Set for every row and before the handler runs, so the "dsp.qub" of one row does not
        // carry over into the next.
        jpatcher_record(p)->classnamespace = gensym(c.ns);
        t_object *drag = drag_items::start_named(c.role, {c.name});
        // The two coordinates differ so that a swap of x and y would show. Item 0 is expected
        // exactly here, with no offset.
        jdrag_setlocation(drag, 40, 60);
        t_object *box = handle(c.handler, drag, 0, c.data ? gensym(c.data) : nullptr);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.zolclass, value(box, "zolclass"));
        EXPECT_EQ(c.want, value(box, c.key));
        EXPECT_EQ(40, rect_of(box)[0]);
        EXPECT_EQ(60, rect_of(box)[1]);
    }
    jpatcher_record(p)->classnamespace = gensym("box");
}

// Counterpart of the zp_nosuch.wav row above: there no file can be read and the text ends at -1,
// here the header says two channels and a 2 follows.
TEST_F(DropHandlers, BufferTakesTheChannelCountFromTheFile)
{
    folder.addFile("two.wav", wav_header(2));
    t_object *drag = drag_items::start_named("audiofile", {folder.at("two.wav").c_str()});
    t_object *box = handle("drag_audiofile_buffer", drag);
    ASSERT_NE(nullptr, box);
    const std::string path = folder.at("two.wav");
    EXPECT_EQ("buffer~ " + path + " " + path + " -1 2", value(box, "text"));
}

// One handler call covers the whole drag: it puts all three paths into one box, and only the path
// with a space gets quotes, since without them it would read as two sources.
TEST_F(DropHandlers, OnePlaylistListsEveryFileQuotedWhereAPathHoldsASpace)
{
    t_object *drag =
        drag_items::start_named("audiofile", {"/tmp/a b.wav", "/tmp/c.wav", "d.wav"});
    // Item 1 is asked for before item 0, so its refusal cannot come from a box that already
    // exists.
    EXPECT_EQ(nullptr, handle("drag_audiofile_sound", drag, 1)) << "only item 0 makes it";
    t_object *box = handle("drag_audiofile_sound", drag, 0);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("playlist~ @autochan 1 @sources \"/tmp/a b.wav\" /tmp/c.wav d.wav",
              value(box, "text"));
    // Also proves that the refused call for item 1 left no box behind.
    EXPECT_EQ(1u, made_boxes().size());
}

// Three handlers, each with and without the sendbox flag. The flag only puts the word "sendbox" in
// front; what follows the attribute's name depends on the handler.
TEST_F(DropHandlers, AttributeHandlersBuildTheirMessage)
{
    struct Case {
        const char *handler;
        bool sendbox;
        const char *want;
    };
    const Case cases[] = {
        {"drag_attr_values", false, "size 3 4"},
        {"drag_attr_values", true, "sendbox size 3 4"},
        {"drag_attr_dollarargs", false, "size $1 $2"},
        {"drag_attr_dollarargs", true, "sendbox size $1 $2"},
        {"drag_attr_noargs", false, "size"},
        {"drag_attr_noargs", true, "sendbox size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.handler) + (c.sendbox ? " to the box" : ""));
        Item *owner = drag_items::make("attribute", "size", true);
        // Every case gets both current values (3 4) and a format ($1 $2), so each handler has to
        // pick the right source: drag_attr_values the values, drag_attr_dollarargs the format,
        // drag_attr_noargs neither.
        atom_setlong(&owner->values[0], 3);
        atom_setlong(&owner->values[1], 4);
        owner->valuecount = 2;
        // Dollar arguments, as an inspector's format gives them.
        owner->format[0].a_type = atomtype_dollar;
        // A dollar atom carries its argument number as a long, so 1 here is written out as "$1".
        owner->format[0].a_w.w_long = 1;
        owner->format[1].a_type = atomtype_dollar;
        owner->format[1].a_w.w_long = 2;
        owner->formatcount = 2;
        owner->sendbox = c.sendbox;
        t_object *box = handle(c.handler, drag_items::start({owner}));
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.want, value(box, "text"));
    }
}

// Two kinds of missing data: an item that has an owner but no values, and an item with no owner at
// all. Both must end in a null result and an unchanged patcher.
TEST_F(DropHandlers, WithoutAnOwnerTheAttributeHandlersMakeNothing)
{
    Item *valueless = drag_items::make("attribute", "size", true);
    EXPECT_EQ(nullptr, handle("drag_attr_values", drag_items::start({valueless})))
        << "no current value";
    for (const char *handler :
         {"drag_attr_attrui", "drag_attr_values", "drag_attr_dollarargs", "drag_attr_noargs"}) {
        SCOPED_TRACE(handler);
        t_object *drag = drag_items::start({nullptr});
        // The string must be empty and not null: EXPECT_STREQ treats the two as different.
        EXPECT_STREQ("", jdrag_getitemstring(drag, 0, 1, 0));
        EXPECT_EQ(nullptr, handle(handler, drag));
    }
    // Checked after all five drops, so a handler that returns null but leaves a box in the patcher
    // is caught as well.
    EXPECT_TRUE(made_boxes().empty());
}

// However many edits the handler makes to create the box and name its attribute, they count as one
// step, so a single undo has to take the box away completely.
TEST_F(DropHandlers, AttruiNamesItsAttributeInOneStep)
{
    t_object *box = handle("drag_attr_attrui",
                           drag_items::start({drag_items::make("attribute", "size", true)}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("attrui", value(box, "text"));
    // The box is examined before the undo below, which removes it; the pointer is not used
    // afterwards.
    EXPECT_EQ(1, undos());
    object_method(controller, gensym("undo"));
    EXPECT_TRUE(made_boxes().empty());
}

// The view records the messages it gets by kind. An object named "zptest" has its name inserted as
// box text, while "newobj" itself opens the box for editing with nothing inserted.
TEST_F(DropHandlers, NewObjectsOpenForTypingOrEditing)
{
    t_object *box = handle("drag_object_new", drag_items::start_named("object", {"zptest"}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("newobj", value(box, "zolclass"));
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(1u, view->kinds("insertboxtext").size());
    EXPECT_EQ("zptest", view->kinds("insertboxtext")[0]);
    t_object *ui = handle("drag_object_new", drag_items::start_named("object", {"newobj"}));
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(1u, view->kinds("begineditbox").size());
    // Still one: the second drop took the editing path alone and sent no further insertboxtext.
    EXPECT_EQ(1u, view->kinds("insertboxtext").size());
}

// The offset grows with the item's index on both axes: item 2 dropped at 100 lands at 100 + 2 * 25
// = 150. Inserted patcher files use a step of 15 instead.
TEST_F(DropHandlers, TheNthItemLands25FurtherAndInsertedFiles15)
{
    t_object *drag = drag_items::start_named("file", {"a.txt", "b.txt", "c.txt"});
    jdrag_setlocation(drag, 100, 100);
    // Only item 2 is handled, so the offset must come from the index itself and not from boxes
    // made before it.
    t_object *third = handle("drag_file_message", drag, 2, gensym("read"));
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(150, rect_of(third)[0]);
    EXPECT_EQ(150, rect_of(third)[1]);
    // Inserting pastes each file 15 units further.
    folder.addFile("one.zolpat", R"({"patcher":{"boxes":[{"box":{"zolclass":"newobj",
        "text":"zptest pasted","patching_rect":[0,0,50,20]}}],"lines":[]}})");
    // The same file twice gives two identical boxes that differ only in where they land.
    t_object *files = drag_items::start_named(
        "patcher", {folder.at("one.zolpat").c_str(), folder.at("one.zolpat").c_str()});
    jdrag_setlocation(files, 300, 300);
    // A single call pastes both files, unlike drag_file_message, which is called for one item at a
    // time.
    handle("drag_patcher_insert", files);
    std::vector<std::vector<double>> pasted;
    // The message box made above is still in the patcher, so the pasted boxes are picked out by
    // their text.
    for (t_object *box : made_boxes())
        if (value(box, "text") == "zptest pasted") pasted.push_back(rect_of(box));
    ASSERT_EQ(2u, pasted.size());
    // The box sits at 0, 0 in its file, so the first copy lands on the drop point itself and the
    // second at 300 + 15.
    EXPECT_EQ(300, pasted[0][0]);
    EXPECT_EQ(315, pasted[1][0]);
    EXPECT_EQ(315, pasted[1][1]);
}

TEST_F(DropHandlers, TheSubpatcherHoldsThePastedFile)
{
    folder.addFile("inner.zolpat", R"({"patcher":{"boxes":[{"box":{"zolclass":"newobj",
        "text":"zptest inside","patching_rect":[0,0,50,20]}}],"lines":[]}})");
    t_object *box =
        handle("drag_patcher_subpatcher", drag_items::start_named("patcher", {folder.at("inner.zolpat").c_str()}));
    ASSERT_NE(nullptr, box);
    // rfind with start position 0 can match only at the very beginning, which makes this a prefix
    // test.
    EXPECT_EQ(0u, value(box, "text").rfind("p ", 0));
    int32_t index = 0;
    // Goes from the box to the object inside it and asks that object for its first subpatcher,
    // which is where the file's contents should be.
    t_object *sub = object_subpatcher(jbox_get_object(box), &index, nullptr);
    ASSERT_NE(nullptr, sub);
    t_linklist *inside = jpatcher_boxlist(sub);
    ASSERT_NE(nullptr, inside);
    EXPECT_EQ(1, linklist_getsize(inside));
}

// The clipping holds two boxes, and pasting it would give both. Because one is a bpatcher with
// embed set, the whole clipping has to arrive as a single bpatcher instead.
TEST_F(DropHandlers, AClippingWithAnEmbeddedBpatcherBecomesOne)
{
    folder.addFile("clip.zolpat", R"({"patcher":{"boxes":[
        {"box":{"zolclass":"newobj","text":"zptest x"}},
        {"box":{"zolclass":"bpatcher","embed":1}}]}})");
    t_object *drag = drag_items::start_named("clipping", {folder.at("clip.zolpat").c_str()});
    handle("drag_clipping_patcher", drag);
    const auto boxes = made_boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("bpatcher", value(boxes[0], "zolclass"));
    EXPECT_EQ("1", value(boxes[0], "extract"));
    // The bpatcher keeps the clipping's file by its full or its short name.
    const std::string name = value(boxes[0], "name"), full = folder.at("clip.zolpat");
    // An empty name has to be ruled out first: the suffix taken below would then be empty too and
    // the comparison would pass.
    ASSERT_FALSE(name.empty());
    // Compares the name with the end of the full path, so both "clip.zolpat" and the whole path
    // pass. The min keeps the unsigned subtraction from wrapping when the name is longer than the
    // path; the comparison then simply fails.
    EXPECT_EQ(name, full.substr(full.size() - std::min(full.size(), name.size())));
}

// The handler sends "openfile" to the object bound to the symbol "zol". The test binds an object
// of its own there, which writes down the arguments it hears.
TEST_F(DropHandlers, OpeningAPatcherAsksTheApplication)
{
    struct Opened {
        t_object ob;
        std::vector<std::string> *heard;
    };
    // Static because the method below must be a plain function pointer, and a lambda that captures
    // cannot become one. It outlives a single run of the test, hence the clear.
    static std::vector<std::string> heard;
    heard.clear();
    // The class is built once per process, even if the test is repeated.
    static t_class *app = [] {
        t_class *made = class_new("zpdropapp", nullptr, nullptr, sizeof(Opened), nullptr, 0, 0);
        class_addmethod(made, as_method(+[](Opened *, t_symbol *, int32_t ac, t_atom *av) noexcept
                                            -> void * {
                            for (int32_t i = 0; i < ac; ++i)
                                heard.push_back(atom_getsym(&av[i])->s_name);
                            return nullptr;
                        }),
                        "openfile", ZOL_ARG_GIMME, 0);
        return made;
    }();
    t_object *zol = static_cast<t_object *>(object_alloc(app));
    // A symbol is shared by the whole process, so the earlier binding is kept and put back for the
    // other tests.
    void *saved = gensym("zol")->s_thing;
    gensym("zol")->s_thing = reinterpret_cast<t_object *>(zol);
    handle("drag_patcher_open", drag_items::start_named("patcher", {"my file.zolpat"}));
    handle("drag_patcher_open", drag_items::start_named("patcher", {"my file.zolpat"}));
    // Restored before the object is freed, so the symbol never points at a dead object.
    gensym("zol")->s_thing = static_cast<t_object *>(saved);
    object_free(zol);
    // Two drops with two symbols each: the unique symbol at 0 and 2, the file name at 1 and 3. A
    // name split at its space would raise the count.
    ASSERT_EQ(4u, heard.size());
    EXPECT_EQ("my file.zolpat", heard[1]);
    EXPECT_NE(heard[0], heard[2]) << "a new unique symbol each time";
    EXPECT_TRUE(made_boxes().empty());
}

// Each handler changes a different colour attribute of the patcher itself and makes one undo step,
// which must bring the old colour back.
TEST_F(DropHandlers, ColourDropsChangeABackgroundAsOneUndoableEdit)
{
    for (const char *handler : {"drag_color_bg", "drag_color_editingbg"}) {
        SCOPED_TRACE(handler);
        const char *attribute =
            std::strcmp(handler, "drag_color_bg") == 0 ? "locked_bgcolor" : "editing_bgcolor";
        double before[4] = {};
        object_attr_getdouble_array(p, gensym(attribute), 4, before);
        // The step count is compared with this baseline and not with a fixed number, so the second
        // pass does not depend on what the first one left.
        const t_atom_long steps = undos();
        Item *colour = drag_items::make("color", "");
        // All four components are exact in binary and differ from each other, so a component
        // stored in the wrong place would not read back as 0.5.
        const double rgba[4] = {0.25, 0.5, 0.75, 1};
        std::memcpy(colour->color, rgba, sizeof rgba);
        handle(handler, drag_items::start({colour}));
        double after[4] = {};
        object_attr_getdouble_array(p, gensym(attribute), 4, after);
        EXPECT_DOUBLE_EQ(0.5, after[1]);
        EXPECT_EQ(steps + 1, undos());
        object_method(controller, gensym("undo"));
        object_attr_getdouble_array(p, gensym(attribute), 4, after);
        EXPECT_DOUBLE_EQ(before[1], after[1]);
    }
}

TEST_F(DropHandlers, BadInputMakesNothingAndOverflowsNothing)
{
    // Has to exist before the drop, since it is there to catch the message that the drop prints.
    ConsoleCapture console;
    handle("drag_patcher_dictionary", drag_items::start_named("patcherdictionary", {"zp_nope"}));
    EXPECT_EQ(1u, console.count("no dict for zp_nope"));
    // Two unusable prototypes: here "boxes" is a number and not an array, and in the next file
    // there is no "boxes" at all.
    folder.addFile("bad.json", R"({"boxes": 5})");
    EXPECT_EQ(nullptr, handle("drag_prototype",
                              drag_items::start_named("prototype", {folder.at("bad.json").c_str()})));
    folder.addFile("empty.json", R"({"other": []})");
    EXPECT_EQ(nullptr, handle("drag_prototype",
                              drag_items::start_named("prototype", {folder.at("empty.json").c_str()})));
    // Checked before the long names below, because those drops do make boxes.
    EXPECT_TRUE(made_boxes().empty());
    const std::string long_name = "/tmp/" + std::string(5000, 'n');
    t_object *drag = drag_items::start_named("folder", {long_name.c_str()});
    // The 5005-character name is cut to what a 2048-byte buffer holds beside its terminating zero.
    EXPECT_EQ(2047u, std::strlen(jdrag_getitemstring(drag, 0, 0, 0)));
    t_object *box = handle("drag_folder_folder", drag);
    ASSERT_NE(nullptr, box);
    // At most the cut name plus the 7 characters of "folder ". The uncut name would give 5012 and
    // fail.
    EXPECT_LE(value(box, "text").size(), 2047u + 7u);
    t_object *many = drag_items::start_named(
        "audiofile", {long_name.c_str(), long_name.c_str(), long_name.c_str()});
    t_object *list = handle("drag_audiofile_sound", many);
    ASSERT_NE(nullptr, list);
    // The limit comes to 6432 characters, while three uncut names alone would take 15015, so a
    // list built from the full names would fail.
    EXPECT_LE(value(list, "text").size(), 3u * 2048u + 256u + 32u);
}

// A prototype file has its "boxes" array at the top level, without the "patcher" wrapper of the
// pasted files. The box keeps the file's name without folder or extension, so big.json gives
// "big".
TEST_F(DropHandlers, APrototypeFileBecomesANamedBox)
{
    folder.addFile("big.json", R"({"boxes":[{"box":{"zolclass":"newobj","text":"zptest proto",
        "patching_rect":[5,6,50,20]}}]})");
    t_object *box =
        handle("drag_prototype", drag_items::start_named("prototype", {folder.at("big.json").c_str()}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("zptest proto", value(box, "text"));
    EXPECT_EQ("big", value(box, "prototypename"));
}

}  // namespace jpatcher_drophandlers_test
}  // namespace
