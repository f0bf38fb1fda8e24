// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's drop handlers: the box each one makes from a dragged item (most of them of
   classes this program does not have, so placeholders that keep what they were made from),
   where it lands, what it sends, the edits it makes as one step, and bad input: no owner, no
   registered dictionary, an unusable prototype file, names longer than the item buffer. */
#include "patcher/document/drag/drop_fixture.h"

#include <algorithm>
#include <cstring>

#include "patcher/document/jpatcher_services.h"
#include "patcher/document/script_doubles.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"

namespace {
namespace jpatcher_drophandlers_test {

using namespace drop_fixture;
using drag_items::Item;

// Builds a minimal 16-bit PCM WAV file in memory: a 44-byte header and 8 zero bytes of sound, 52
// bytes in all. The channel count goes into the header fields that depend on it, so with 2
// channels the 8 bytes are two frames, with 1 channel four.
std::string wav_header(uint16_t channels)
{
    std::string h = "RIFF";
    // Appends a 32-bit number low byte first, as RIFF requires, whatever the byte order of the
    // machine: 16 becomes 10 00 00 00 in hex.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) h += char((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](uint16_t v) {
        h += char(v & 0xff);
        h += char(v >> 8);
    };
    // A RIFF size leaves out the tag and the size field itself: 4 for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, and the samples add 8.
    u32(36 + 8);
    h += "WAVEfmt ";
    // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes. Adding a field means
    // changing this and the RIFF size.
    u32(16);
    u16(1);
    u16(channels);
    u32(44100);
    // Bytes per second, then bytes per frame, both from 2 bytes a sample: 2 channels give 176400
    // and 4.
    u32(44100u * 2u * channels);
    u16(uint16_t(2 * channels));
    u16(16);
    h += "data";
    u32(8);
    // The count constructor is needed here, since a string literal of zero bytes would be taken as
    // empty.
    h += std::string(8, '\0');
    return h;
}

// The prototype table as the drop reads it: "big" is usable, "bad" and "empty" are not; every
// name asked for is noted.
std::vector<std::string> &asked_prototypes()
{
    // Lives as long as the process, so names from an earlier test are still in it; a test that
    // compares the list clears it first.
    static std::vector<std::string> names;
    return names;
}
// Replaces the patcher's own prototype lookup while a DropHandlers test runs. An unlisted name
// gives an error and leaves the out pointer untouched; a listed one gives a newly parsed
// dictionary.
t_zol_err read_prototype(t_symbol *, t_symbol *name, t_dictionary **out)
{
    // Noted before the lookup, so that names which are not found are recorded too.
    asked_prototypes().push_back(name->s_name);
    const std::string n = name->s_name;
    // The two unusable texts fail at different points: "bad" has a "boxes" entry that is a number
    // and not an array, while "empty" is well-formed but has no "boxes" at all.
    const char *text = n == "big"   ? R"({"boxes":[{"box":{"zolclass":"newobj",
                                         "text":"zptest proto","patching_rect":[5,6,50,20]}}]})"
                       : n == "bad" ? R"({"boxes": 5})"
                       : n == "empty" ? R"({"other": []})"
                                      : nullptr;
    if (!text) return ZOL_ERR_GENERIC;
    *out = dictionary_fromjsontext(text);
    // Text that does not parse leaves a null dictionary, which is reported as an error and not as
    // success with nothing in it.
    return *out ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

// Adds the prototype table to the common drop fixture. The hook is swapped after the base set-up
// and put back before the base tear-down, so it is in place just for the body of a test.
class DropHandlers : public DropTest {
protected:
    void SetUp() override
    {
        DropTest::SetUp();
        // Copied by value, so that installing the changed table cannot alter what TearDown puts
        // back. The new table starts from the same copy, which keeps its other hooks as they were.
        saved = *jpatcher_getparamhooks();
        t_jpatcher_paramhooks hooks = saved;
        hooks.proto_read = read_prototype;
        jpatcher_setparamhooks(&hooks);
    }
    void TearDown() override
    {
        // The hooks are set without naming a patcher, so they are not undone by the patcher going
        // away and have to be restored here.
        jpatcher_setparamhooks(&saved);
        DropTest::TearDown();
    }
    TempFolder folder;
    t_jpatcher_paramhooks saved{};
};

// Runs one drop per row: the role and name make the dragged item, the namespace is set on the
// patcher, and one key of the resulting box is compared. Where a handler sets several keys, it has
// a row for each.
TEST_F(DropHandlers, EachHandlerMakesItsBoxFromTheItem)
{
    struct Case {
        // The namespace can change the class made: drag_qubdsp gives "qub~ @qub f.qub" in "box"
        // but "qub @qub f.qub" in "dsp.qub" or in an empty one. Data is the handler's extra
        // argument, such as "read", which turns notes.txt into "read notes.txt"; null passes none.
        const char *handler, *role, *name, *ns, *data;
        const char *key, *want, *zolclass;
    };
    const Case cases[] = {
        {"drag_folder_folder", "folder", "/tmp/my dir", "box", nullptr, "text",
         "folder \"/tmp/my dir\"", "newobj"},
        {"drag_qubdsp", "qubdsp", "f.qub", "box", nullptr, "text", "qub~ @qub f.qub", "newobj"},
        {"drag_qubdsp", "qubdsp", "f.qub", "dsp.qub", nullptr, "text", "qub @qub f.qub",
         "newobj"},
        {"drag_qubdsp", "qubdsp", "f.qub", "", nullptr, "text", "qub @qub f.qub", "newobj"},
        {"drag_qubvyx", "qubvyx", "f.qub", "", nullptr, "text", "qub @qub f.qub", "newobj"},
        {"drag_qubvyx", "qubvyx", "f.qub", "box", nullptr, "text", "vyx.qub @qub f.qub",
         "newobj"},
        {"drag_shader_shader", "shader", "s.glsl", "box", nullptr, "text",
         "vyx.gl.shader @name new_shader @file s.glsl", "newobj"},
        {"drag_patcher_poly", "poly_patcher", "v.zolpat", "box", nullptr, "text",
         "poly~ v.zolpat", "newobj"},
        {"drag_zolforstage", "zolforstage", "d.azod", "box", nullptr, "text", "azod~ d.azod",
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
        {"drag_zolforstage_azod", "zolforstage", "d.azod", "box", nullptr, "text",
         "azod~ d.azod", "newobj"},
        {"drag_qubvyx", "qubvyx", "f.qub", "vyx.qub", nullptr, "text", "qub @qub f.qub",
         "newobj"},
        {"drag_material", "material", "m.mtl", "box", nullptr, "text",
         "vyx.gl.material @matfile m.mtl", "newobj"},
        {"drag_model", "model", "m.obj", "box", nullptr, "text", "vyx.gl.model @file m.obj",
         "newobj"},
        {"drag_pass", "pass", "p.vpass", "box", nullptr, "text", "vyx.gl.pass @file p.vpass",
         "newobj"},
        {"drag_shader_slab", "shader", "s.glsl", "box", nullptr, "text",
         "vyx.gl.slab @file s.glsl", "newobj"},
        {"drag_text_text", "textfile", "my notes.txt", "box", nullptr, "text",
         "text \"my notes.txt\"", "newobj"},
        {"drag_javascript_scriptobj", "javascript", "s.js", "box", nullptr, "text",
         "scriptobj s.js", "newobj"},
        {"drag_movie_qtmovie", "moviefile", "m.mov", "box", nullptr, "text",
         "vyx.movie @moviefile m.mov", "newobj"},
        {"drag_movie_imovie", "moviefile", "m.mov", "box", nullptr, "name", "m.mov", "imovie"},
        {"drag_audioplugin_vst", "audioplugin", "p.so", "box", nullptr, "text", "vst~ p.so",
         "newobj"},
        {"drag_patcher_pfft", "pfft_patcher", "f.zolpat", "box", nullptr, "text",
         "pfft~ f.zolpat", "newobj"},
        {"drag_clipping_bpatcher", "clipping", "c.zolpat", "box", nullptr, "name", "c.zolpat",
         "bpatcher"},
        {"drag_clipping_bpatcher", "clipping", "c.zolpat", "box", nullptr, "embed", "1",
         "bpatcher"},
        {"drag_file_message", "moviefile", "m.mov", "box", "read", "text", "read m.mov",
         "message"},
        {"drag_file_message", "audiofile", "a.wav", "box", "open", "text", "open a.wav",
         "message"},
        {"drag_audiofile_sfplay", "audiofile", "a.wav", "box", nullptr, "text",
         "sfplay~ 2 @audiofile a.wav", "newobj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.handler) + " " + c.key);
        // Has to be set before the drop, because the handler chooses its class by the namespace at
        // that moment.
        jpatcher_record(p)->classnamespace = gensym(c.ns);
        t_object *drag = drag_items::start_named(c.role, {c.name});
        jdrag_setlocation(drag, 40, 60);
        t_object *box = handle(c.handler, drag, 0, c.data ? gensym(c.data) : nullptr);
        // Ends the whole test and not just this row, as the checks below read from the box.
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.zolclass, value(box, "zolclass"));
        EXPECT_EQ(c.want, value(box, c.key));
        // Item 0 lands exactly on the drop point; the shift for later items is covered by a test
        // of its own.
        EXPECT_EQ(40, rect_of(box)[0]);
        EXPECT_EQ(60, rect_of(box)[1]);
    }
    jpatcher_record(p)->classnamespace = gensym("box");
}

// The file has to exist on disk, for the count comes from its header. The text is the path twice,
// -1 and then the 2 channels, whereas the table's zp_nosuch.wav, which has no file to read, ends
// at -1.
TEST_F(DropHandlers, BufferTakesTheChannelCountFromTheFile)
{
    folder.addFile("two.wav", wav_header(2));
    t_object *drag = drag_items::start_named("audiofile", {folder.at("two.wav").c_str()});
    t_object *box = handle("drag_audiofile_buffer", drag);
    ASSERT_NE(nullptr, box);
    const std::string path = folder.at("two.wav");
    EXPECT_EQ("buffer~ " + path + " " + path + " -1 2", value(box, "text"));
}

// A playlist handler is called once per dragged item but gathers them all at item 0. Item 1 must
// then give null, or two files would leave two playlists.
TEST_F(DropHandlers, EachPlaylistHandlerMakesOneBoxOfItsClass)
{
    struct Case {
        const char *handler, *want;
    };
    const Case cases[] = {
        {"drag_dict_playlist", "playlist @sources a b"},
        {"drag_movie_playlist", "vyx.playlist @sources a b"},
        {"drag_audiofile_sound", "playlist~ @autochan 1 @sources a b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.handler);
        t_object *drag = drag_items::start_named("moviefile", {"a", "b"});
        t_object *box = handle(c.handler, drag, 0);
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.want, value(box, "text"));
        EXPECT_EQ(nullptr, handle(c.handler, drag, 1));
    }
}

// Quoting is decided path by path: of the three files, just "/tmp/a b.wav" gets quotes.
TEST_F(DropHandlers, OnePlaylistListsEveryFileQuotedWhereAPathHoldsASpace)
{
    t_object *drag =
        drag_items::start_named("audiofile", {"/tmp/a b.wav", "/tmp/c.wav", "d.wav"});
    // Asked before item 0, so the null result cannot come from a playlist having been made
    // already.
    EXPECT_EQ(nullptr, handle("drag_audiofile_sound", drag, 1)) << "only item 0 makes it";
    t_object *box = handle("drag_audiofile_sound", drag, 0);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("playlist~ @autochan 1 @sources \"/tmp/a b.wav\" /tmp/c.wav d.wav",
              value(box, "text"));
    // Counts the boxes in the patcher after both calls, which would also show a box that was made
    // but not returned.
    EXPECT_EQ(1u, made_boxes().size());
}

// Takes three handlers through both settings of sendbox. The item is the same apart from that
// flag, so differences in the text come from the handler and the flag alone.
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
        // The current values are 3 and 4 while the dollar arguments below are 1 and 2, so the text
        // tells which list a handler used: "size 3 4", "size $1 $2", or plain "size" when it used
        // neither.
        atom_setlong(&owner->values[0], 3);
        atom_setlong(&owner->values[1], 4);
        owner->valuecount = 2;
        // Dollar arguments, as an inspector's format gives them.
        owner->format[0].a_type = atomtype_dollar;
        owner->format[0].a_w.w_long = 1;
        owner->format[1].a_type = atomtype_dollar;
        owner->format[1].a_w.w_long = 2;
        owner->formatcount = 2;
        // Puts the word "sendbox" in front of the attribute name and leaves the rest of the
        // message unchanged.
        owner->sendbox = c.sendbox;
        t_object *box = handle(c.handler, drag_items::start({owner}));
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(c.want, value(box, "text"));
    }
}

// Covers two kinds of missing data: an attribute item that exists but has no values, which stops
// drag_attr_values, and a drag whose item has no owner at all, which stops the four attribute
// handlers.
TEST_F(DropHandlers, WithoutAnOwnerTheAttributeHandlersMakeNothing)
{
    Item *valueless = drag_items::make("attribute", "size", true);
    EXPECT_EQ(nullptr, handle("drag_attr_values", drag_items::start({valueless})))
        << "no current value";
    for (const char *handler :
         {"drag_attr_attrui", "drag_attr_values", "drag_attr_dollarargs", "drag_attr_noargs"}) {
        SCOPED_TRACE(handler);
        t_object *drag = drag_items::start({nullptr});
        // An item without an owner reads as an empty string, not as a null pointer, so code that
        // compares the text can go on.
        EXPECT_STREQ("", jdrag_getitemstring(drag, 0, 1, 0));
        EXPECT_EQ(nullptr, handle(handler, drag));
    }
    EXPECT_TRUE(made_boxes().empty());
}

// Making the box and naming its attribute must count as one undo step, so that a single undo takes
// away the box instead of leaving one half set up.
TEST_F(DropHandlers, AttruiNamesItsAttributeInOneStep)
{
    t_object *box = handle("drag_attr_attrui",
                           drag_items::start({drag_items::make("attribute", "size", true)}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("attrui", value(box, "text"));
    EXPECT_EQ(1, undos());
    // The box pointer is not used after this, since the undo removes the box from the patcher.
    object_method(controller, gensym("undo"));
    EXPECT_TRUE(made_boxes().empty());
}

// Both names end in an edit request to the view, but of different kinds: "zptest" makes a newobj
// and sends its text to be typed in, while "newobj" itself opens the box for editing with no text.
TEST_F(DropHandlers, NewObjectsOpenForTypingOrEditing)
{
    t_object *box = handle("drag_object_new", drag_items::start_named("object", {"zptest"}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("newobj", value(box, "zolclass"));
    ASSERT_EQ(1u, view->kinds("insertboxtext").size());
    EXPECT_EQ("zptest", view->kinds("insertboxtext")[0]);
    t_object *ui = handle("drag_object_new", drag_items::start_named("object", {"newobj"}));
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(1u, view->kinds("begineditbox").size());
    // The view's record runs on over both drops, so the 1 here is still the first drop's entry and
    // shows that the second added none.
    EXPECT_EQ(1u, view->kinds("insertboxtext").size());
}

// A player that notes the files it is told to open.
std::vector<std::string> &opened()
{
    static std::vector<std::string> names;
    return names;
}
// Notes each argument as an entry of its own, so a name split at its space would show up as two.
void *player_open(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < ac; ++i) opened().push_back(atom_getsym(&av[i])->s_name);
    return nullptr;
}
// Declared ahead because the two functions need each other: player_new allocates from the class,
// and the class is created with player_new.
t_class *player_class();
void *player_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(player_class());
}
t_class *player_class()
{
    // The initialiser runs on the first call only, so the class is created and registered once
    // however often this is called.
    static t_class *c = [] {
        t_class *made = class_new("sfplay~", as_method(player_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(player_open), "open", ZOL_ARG_GIMME, 0);
        // Registered under the name a sfplay~ box looks for in the "box" namespace. Nothing here
        // unregisters it, so later tests in the same process find it too.
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// The file name reaches the player in two forms: quoted inside the box text, where a space would
// otherwise split it, and plain as the argument of "open", where a symbol may hold a space.
TEST_F(DropHandlers, ThePlayerIsToldToOpenThePlainName)
{
    // Must come before the drop, since the box can be given a real player object only if the class
    // exists by then.
    player_class();
    opened().clear();
    t_object *box = handle("drag_audiofile_sfplay", drag_items::start_named("audiofile", {"my a.wav"}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("sfplay~ 2 @audiofile \"my a.wav\"", value(box, "text"));
    EXPECT_EQ(std::vector<std::string>{"my a.wav"}, opened());
}

// With a toggle class available, the box is of that class and not a newobj with "toggle" typed
// into it, so neither kind of edit request reaches the view.
TEST_F(DropHandlers, AUserInterfaceClassIsMadeAsItself)
{
    script_doubles::toggle_class();
    t_object *box = handle("drag_object_new", drag_items::start_named("object", {"toggle"}));
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("toggle", value(box, "zolclass"));
    EXPECT_TRUE(view->kinds("begineditbox").empty());
    EXPECT_TRUE(view->kinds("insertboxtext").empty());
}

// The item's name is looked up among the registered dictionaries and its boxes are pasted. The
// stored box sits at 0, 0 and so ends up exactly on the drop point, 120, 140.
TEST_F(DropHandlers, ANamedDictionaryIsPastedAtTheDrop)
{
    t_dictionary *d = dictionary_fromjsontext(R"({"boxes":[{"box":{"zolclass":"newobj",
        "text":"zptest fromdict","patching_rect":[0,0,50,20]}}],"lines":[]})");
    ASSERT_NE(nullptr, d);
    t_symbol *name = gensym("zpdroppaste");
    dictobj_register(d, &name);
    t_object *drag = drag_items::start_named("patcherdictionary", {"zpdroppaste"});
    jdrag_setlocation(drag, 120, 140);
    handle("drag_patcher_dictionary", drag);
    // Unregistered before it is freed, so that the name does not lead to freed memory. Both happen
    // before the checks, so the pasted boxes have to stand without the dictionary.
    dictobj_unregister(d);
    object_free(d);
    const auto boxes = made_boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("zptest fromdict", value(boxes[0], "text"));
    EXPECT_EQ(120, rect_of(boxes[0])[0]);
    EXPECT_EQ(140, rect_of(boxes[0])[1]);
}

// The clipping does contain a bpatcher, but with "embed" 0, so its two boxes are pasted as they
// are and keep their distance from each other.
TEST_F(DropHandlers, AClippingWithoutAnEmbeddedBpatcherIsPasted)
{
    folder.addFile("plain.zolpat", R"({"patcher":{"boxes":[
        {"box":{"zolclass":"newobj","text":"zptest clipped","patching_rect":[0,0,50,20]}},
        {"box":{"zolclass":"bpatcher","embed":0,"patching_rect":[0,40,50,20]}}],"lines":[]}})");
    t_object *drag = drag_items::start_named("clipping", {folder.at("plain.zolpat").c_str()});
    jdrag_setlocation(drag, 60, 70);
    handle("drag_clipping_patcher", drag);
    std::vector<std::vector<double>> rects;
    for (t_object *box : made_boxes()) rects.push_back(rect_of(box));
    // Sorted from top to bottom, so the checks do not depend on the order of the patcher's box
    // list. The second box was 40 lower in the file and is expected at 70 + 40 = 110.
    std::sort(rects.begin(), rects.end(),
              [](const auto &l, const auto &r) { return l[1] < r[1]; });
    ASSERT_EQ(2u, rects.size()) << "the clipping's own boxes, not a bpatcher of its name";
    EXPECT_EQ(60, rects[0][0]);
    EXPECT_EQ(70, rects[0][1]);
    EXPECT_EQ(110, rects[1][1]);
}

// What the snippet library was asked to do.
std::vector<std::string> &library_calls()
{
    // Static, because the hooks below are plain function pointers and their lambdas cannot capture
    // a local list.
    static std::vector<std::string> calls;
    return calls;
}

// Three handlers pass their item on and make no box themselves. Snippet files arrive at the insert
// hook as text, even through drag_patcher_insert, and an address goes to the url hook with the
// drag and the item's index.
TEST_F(DropHandlers, SnippetsAndAddressesGoToTheSnippetLibrary)
{
    library_calls().clear();
    t_jdrag_snippethooks hooks{};
    hooks.insert = [](t_object *, t_object *, const char *text) {
        library_calls().push_back(std::string("insert ") + text);
    };
    hooks.url = [](t_object *, t_object *drag, t_atom_long index, t_object *) {
        library_calls().push_back(std::string("url ") + jdrag_getitemstring(drag, index, 0, 0));
    };
    jdrag_setsnippethooks(&hooks);
    t_object *drag = drag_items::start_named("snippetfile", {"one.zolsnip", "two.zolsnip"});
    // Item 1 is dropped before item 0, so the order of the recorded names shows that the index
    // picks the file.
    handle("drag_snippet", drag, 1);
    handle("drag_patcher_insert", drag, 0);
    handle("drag_url", drag_items::start_named("url", {"https://example.org/x"}));
    EXPECT_EQ((std::vector<std::string>{"insert two.zolsnip", "insert one.zolsnip",
                                        "url https://example.org/x"}),
              library_calls());
    EXPECT_TRUE(made_boxes().empty());
}

// Later items are shifted so that they do not cover each other, by a step that depends on the
// handler. Item 2 of a message drop moves by 2 * 25 = 50, from 100 to 150 both across and down.
TEST_F(DropHandlers, TheNthItemLands25FurtherAndInsertedFiles15)
{
    t_object *drag = drag_items::start_named("file", {"a.txt", "b.txt", "c.txt"});
    jdrag_setlocation(drag, 100, 100);
    t_object *third = handle("drag_file_message", drag, 2, gensym("read"));
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(150, rect_of(third)[0]);
    EXPECT_EQ(150, rect_of(third)[1]);
    // Inserting pastes each file 15 units further.
    folder.addFile("one.zolpat", R"({"patcher":{"boxes":[{"box":{"zolclass":"newobj",
        "text":"zptest pasted","patching_rect":[0,0,50,20]}}],"lines":[]}})");
    t_object *files = drag_items::start_named(
        "patcher", {folder.at("one.zolpat").c_str(), folder.at("one.zolpat").c_str()});
    jdrag_setlocation(files, 300, 300);
    handle("drag_patcher_insert", files, 0);
    // The same file as item 0, so only the index can account for the move from 300 to 315.
    handle("drag_patcher_insert", files, 1);
    std::vector<std::vector<double>> pasted;
    // Leaves out the message box made in the first half of this test, which is still in the
    // patcher.
    for (t_object *box : made_boxes())
        if (value(box, "text") == "zptest pasted") pasted.push_back(rect_of(box));
    ASSERT_EQ(2u, pasted.size());
    EXPECT_EQ(300, pasted[0][0]);
    EXPECT_EQ(315, pasted[1][0]);
    EXPECT_EQ(315, pasted[1][1]);
}

// The dropped file becomes the content of a new subpatcher box instead of being pasted beside the
// others, so its one box is looked for inside that subpatcher.
TEST_F(DropHandlers, TheSubpatcherHoldsThePastedFile)
{
    folder.addFile("inner.zolpat", R"({"patcher":{"boxes":[{"box":{"zolclass":"newobj",
        "text":"zptest inside","patching_rect":[0,0,50,20]}}],"lines":[]}})");
    t_object *box =
        handle("drag_patcher_subpatcher", drag_items::start_named("patcher", {folder.at("inner.zolpat").c_str()}));
    ASSERT_NE(nullptr, box);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with "p " and leaves the rest open.
    EXPECT_EQ(0u, value(box, "text").rfind("p ", 0));
    int32_t index = 0;
    t_object *sub = object_subpatcher(jbox_get_object(box), &index, nullptr);
    ASSERT_NE(nullptr, sub);
    t_linklist *inside = jpatcher_boxlist(sub);
    ASSERT_NE(nullptr, inside);
    EXPECT_EQ(1, linklist_getsize(inside));
}

// One bpatcher with "embed" 1 changes the whole outcome: the clipping is not pasted, its newobj is
// left out, and a single bpatcher that refers to the file is made.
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
    // An empty name would pass the comparison below, as every path ends in an empty string.
    ASSERT_FALSE(name.empty());
    // Compares the name with the last characters of the path, which accepts either form. The
    // minimum keeps the subtraction from wrapping round if the name is longer than the path; the
    // two then simply differ.
    EXPECT_EQ(name, full.substr(full.size() - std::min(full.size(), name.size())));
}

// The open handlers send "openfile" to whatever object is bound to the symbol "zol", so the test
// binds one that writes down the arguments.
TEST_F(DropHandlers, OpeningAPatcherAsksTheApplication)
{
    struct Opened {
        t_object ob;
        std::vector<std::string> *heard;
    };
    // Static, so that the method's lambda can use it without a capture and still convert to a
    // function pointer.
    static std::vector<std::string> heard;
    heard.clear();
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
    void *saved = gensym("zol")->s_thing;
    gensym("zol")->s_thing = reinterpret_cast<t_object *>(zol);
    handle("drag_patcher_open", drag_items::start_named("patcher", {"my file.zolpat"}));
    handle("drag_clipping_open", drag_items::start_named("clipping", {"my file.zolpat"}));
    // Put back before the first assertion, which could otherwise leave the test with the symbol
    // still pointing at a freed object.
    gensym("zol")->s_thing = static_cast<t_object *>(saved);
    object_free(zol);
    // Two arguments from each of the two calls: a unique symbol, then the file name, which keeps
    // its space and has no quotes.
    ASSERT_EQ(4u, heard.size());
    EXPECT_EQ("my file.zolpat", heard[1]);
    EXPECT_EQ("my file.zolpat", heard[3]);
    EXPECT_NE(heard[0], heard[2]) << "a new unique symbol each time";
    EXPECT_TRUE(made_boxes().empty());
}

// Each handler changes a different background attribute of the patcher itself and makes no new
// box. The second of the four components stands for the whole colour in the checks.
TEST_F(DropHandlers, ColourDropsChangeABackgroundAsOneUndoableEdit)
{
    for (const char *handler : {"drag_color_bg", "drag_color_editingbg"}) {
        SCOPED_TRACE(handler);
        const char *attribute =
            std::strcmp(handler, "drag_color_bg") == 0 ? "locked_bgcolor" : "editing_bgcolor";
        double before[4] = {};
        object_attr_getdouble_array(p, gensym(attribute), 4, before);
        // Read inside the loop, so each handler is measured against the count just before its own
        // drop, whatever the previous round left behind.
        const t_atom_long steps = undos();
        Item *colour = drag_items::make("color", "");
        const double rgba[4] = {0.25, 0.5, 0.75, 1};
        std::memcpy(colour->color, rgba, sizeof rgba);
        handle(handler, drag_items::start({colour}));
        double after[4] = {};
        object_attr_getdouble_array(p, gensym(attribute), 4, after);
        EXPECT_DOUBLE_EQ(0.5, after[1]);
        EXPECT_EQ(steps + 1, undos());
        object_method(controller, gensym("undo"));
        object_attr_getdouble_array(p, gensym(attribute), 4, after);
        // Compared with the value read before the drop, so the undo has to restore the patcher's
        // own colour and not some default.
        EXPECT_DOUBLE_EQ(before[1], after[1]);
    }
}

TEST_F(DropHandlers, BadInputMakesNothingAndOverflowsNothing)
{
    // Has to exist before the drop, as it counts the messages printed while it is there.
    ConsoleCapture console;
    handle("drag_patcher_dictionary", drag_items::start_named("patcherdictionary", {"zp_nope"}));
    EXPECT_EQ(1u, console.count("no dict for zp_nope"));
    // One name for each way to fail: a "boxes" entry of the wrong type, no such entry, and a name
    // the table reports as an error.
    for (const char *unusable : {"bad", "empty", "unknown"}) {
        SCOPED_TRACE(unusable);
        EXPECT_EQ(nullptr, handle("drag_prototype", drag_items::start_named("prototype", {unusable})));
    }
    EXPECT_TRUE(made_boxes().empty());
    const std::string long_name = "/tmp/" + std::string(5000, 'n');
    t_object *drag = drag_items::start_named("folder", {long_name.c_str()});
    // The 5005-character name is cut to 2047, which with its terminating zero fills 2048 bytes.
    // The limits below rest on this length.
    EXPECT_EQ(2047u, std::strlen(jdrag_getitemstring(drag, 0, 0, 0)));
    t_object *box = handle("drag_folder_folder", drag);
    ASSERT_NE(nullptr, box);
    // The 7 is the length of "folder " with its space, in front of a name of at most 2047
    // characters.
    EXPECT_LE(value(box, "text").size(), 2047u + 7u);
    t_object *many = drag_items::start_named(
        "audiofile", {long_name.c_str(), long_name.c_str(), long_name.c_str()});
    t_object *list = handle("drag_audiofile_sound", many);
    ASSERT_NE(nullptr, list);
    // Allows 2048 for each of the three names, a separator included, and 288 more for the words
    // before them, 6432 in all.
    EXPECT_LE(value(list, "text").size(), 3u * 2048u + 256u + 32u);
}

// The lookup uses the name without its folder and without ".json", so a full path, a file name and
// a bare name all ask for "big". That short name is also what the box keeps as its prototypename.
TEST_F(DropHandlers, APrototypeIsFoundByTheItemsShortName)
{
    struct Case {
        const char *dragged, *asked;
    };
    const Case cases[] = {
        {"/tmp/zp protos/big.json", "big"},
        {"big.json", "big"},
        {"big", "big"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dragged);
        asked_prototypes().clear();
        t_object *box = handle("drag_prototype", drag_items::start_named("prototype", {c.dragged}));
        ASSERT_NE(nullptr, box);
        // Compares the whole list, so a first try with the full path or a second lookup would fail
        // here even if the right box came out.
        EXPECT_EQ(std::vector<std::string>{c.asked}, asked_prototypes());
        EXPECT_EQ("zptest proto", value(box, "text"));
        EXPECT_EQ(c.asked, value(box, "prototypename"));
    }
}

}  // namespace jpatcher_drophandlers_test
}  // namespace
