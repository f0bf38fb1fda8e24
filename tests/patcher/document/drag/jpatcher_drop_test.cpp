// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher as a drop target: what it offers for each kind of drag, by class namespace and
   lock state, in order and with the texts the user sees; the probe of a locked patcher; the
   messages its views send while a drag passes (the view marked active, unlocked with Alt); and
   the drop in progress, which exists only while a drop runs. */
#include "patcher/document/drag/drop_fixture.h"

#include "app/shell/system/keystate_internal.h"
#include "support/temp_folder.h"

namespace {
namespace jpatcher_drop_test {

using namespace drop_fixture;
using drag_items::Item;

// One row of the tables below: the items dragged, the patcher they are dragged over, and what the
// patcher should then offer. An empty handlers list means the drag is expected to be refused.
// texts may be shorter than handlers or empty, because only the entries given are compared.
struct Offer {
    const char *label;
    const char *namespace_name;
    // Order counts. In the row with snippet "s" followed by file "f" the file rule matches, yet
    // the expected text is 'read s', named after the first item.
    std::vector<std::pair<const char *, const char *>> items;  // role, name
    // Handed to drag_items::make for every item of the row. It decides between the two attribute
    // rows: true yields the $-argument and current-value message boxes, false yields only the box
    // with the bare attribute name.
    bool owner_with_format;
    std::vector<std::string> handlers;
    std::vector<std::string> texts;  // the first ones, when given
};

// Stands in for the library's address check and says yes to whatever it is given, so a url row
// depends on the patcher's rules alone.
int32_t accept_snippets(t_object *, t_object *, t_atom_long)
{
    return 1;
}

// The same for snippet files. It has its own function because the accepts hook takes two arguments
// and acceptsurl takes three.
int32_t fit_snippets(t_object *, t_object *)
{
    return 1;
}

// A class of the "dsp.qub" namespace only.
void qub_class()
{
    // A function-local static, so the class is created and registered once per process however
    // many times the function is called.
    static t_class *c = [] {
        t_class *made = class_new("zpqubonly", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_register(gensym("dsp.qub"), made);
        return made;
    }();
    (void)c;
}

class PatcherDrop : public DropTest {
protected:
    // Refills the one shared drag instead of making a new one, so a drag obtained earlier loses
    // its items and actions at the next call. Items are added in the order of the row and handed
    // over with JDRAG_ITEM_FREE; callers don't free them.
    t_object *drag_of(const Offer &o)
    {
        t_object *drag = jdrag_get();
        jdrag_reset(drag);
        for (const auto &[role, name] : o.items) {
            Item *x = drag_items::make(role, name, o.owner_with_format);
            jdrag_additem(drag, &x->ob, JDRAG_ITEM_FREE);
        }
        return drag;
    }
    void TearDown() override
    {
        // Ends the simulated keyboard before the base class tears down, so that an Alt set by one
        // test can't reach the next. The value is -1 because 0 is itself a simulated state: no key
        // held.
        keystate_settestmask(-1);
        DropTest::TearDown();
    }
};

// Walks the table with a fresh drag per row and compares the complete list of handlers, so an
// extra, missing or reordered action fails. The rows with two items show the fall-through: the
// refused snippet matches no rule, and the second item's role then decides what is offered.
TEST_F(PatcherDrop, EachRuleOffersItsHandlersInOrder)
{
    // With every hook null, snippet files and addresses are refused. The "refused snippet" rows
    // need this in order to reach the later rules.
    const t_jdrag_snippethooks refusing{};
    jdrag_setsnippethooks(&refusing);
    qub_class();
    t_dictionary *registered = dictionary_new();
    // The registered name is what the row with "#zpdropdict" refers to. Its role, "nothing",
    // matches no rule by itself, so the offer comes from the leading # and the lookup; the text
    // shown to the user drops the #.
    t_symbol *dictname = gensym("zpdropdict");
    dictobj_register(registered, &dictname);
    const Offer offers[] = {
        {"attribute with a format", "box", {{"attribute", "size"}}, true,
         {"drag_attr_attrui", "drag_attr_dollarargs", "drag_attr_values"},
         {"Create an attrui object with this attribute",
          "Create a message box with this attribute",
          "Create a message box with this attribute's current values"}},
        {"attribute without one", "box", {{"attribute", "size"}}, false,
         {"drag_attr_attrui", "drag_attr_noargs"},
         {"Create an attrui object with this attribute",
          "Create a message box with this attribute name"}},
        {"message", "box", {{"message", "bang"}}, false, {"drag_message"},
         {"Create a message box with this message name"}},
        {"patcher", "box", {{"patcher", "sub.zolpat"}}, false,
         {"drag_patcher_abstraction", "drag_patcher_subpatcher", "drag_patcher_insert",
          "drag_patcher_bpatcher", "drag_patcher_open"},
         {"Create an instance of sub.zolpat as an abstraction",
          "Create a subpatcher with the contents of sub.zolpat",
          "Insert the contents of sub.zolpat into the patcher",
          "Create a bpatcher with the contents of sub.zolpat", "Open sub.zolpat in a new window"}},
        {"help file", "", {{"helpfile", "h.zolhelp"}}, false,
         {"drag_patcher_abstraction", "drag_patcher_subpatcher", "drag_patcher_insert",
          "drag_patcher_bpatcher", "drag_patcher_open"},
         {}},
        {"object", "box", {{"object", "zptest"}}, false, {"drag_object_new"},
         {"Create a new instance of zptest"}},
        {"prototype", "box", {{"prototype", "big"}}, false, {"drag_prototype"},
         {"Create a new instance of the big prototype"}},
        {"audio", "box", {{"audiofile", "a.wav"}}, false,
         {"drag_audiofile_sound", "drag_audiofile_sfplay", "drag_audiofile_buffer",
          "drag_file_message"},
         {"Create a playlist~ object with a.wav", "Create an sfplay~ object with a.wav",
          "Create a buffer~ object with a.wav", "Create a message box with 'open a.wav'"}},
        {"image", "box", {{"vectorimagefile", "i.svg"}}, false,
         {"drag_image_stillimage", "drag_image_embedded", "drag_file_message"}, {}},
        {"registered dictionary", "box", {{"nothing", "#zpdropdict"}}, false,
         {"drag_dict_playlist"}, {"Create a playlist object with zpdropdict"}},
        {"refused snippet falls to folders", "box",
         {{"snippetfile", "s.zolsnip"}, {"folder", "/tmp"}}, false,
         {"drag_folder_umenu", "drag_folder_folder"}, {}},
        {"refused snippet falls to files", "box", {{"snippetfile", "s"}, {"file", "f"}}, false,
         {"drag_file_message"}, {"Create a message box with 'read s'"}},
        {"refused snippet falls to colours", "box", {{"snippetfile", "s"}, {"color", ""}}, false,
         {"drag_color_bg", "drag_color_editingbg"},
         {"Set the background color", "Set the editing background color"}},
        {"refused snippet and an address the library refuses", "box",
         {{"snippetfile", "s"}, {"url", "http://x"}}, false, {}, {}},
        {"refused snippet elsewhere", "dsp.qub", {{"snippetfile", "s"}, {"folder", "/tmp"}},
         false, {}, {}},
        {"code in a dsp.qub patcher", "dsp.qub", {{"qubdsp", "f.qub"}}, false, {"drag_qubdsp"},
         {"Create a qub~ object with f.qub"}},
        {"other code in a dsp.qub patcher", "dsp.qub", {{"qubvyx", "f.qub"}}, false, {}, {}},
        {"audio in a dsp.qub patcher", "dsp.qub", {{"audiofile", "a.wav"}}, false, {}, {}},
        {"class of another namespace", "dsp.qub", {{"object", "zptest"}}, false, {}, {}},
        {"class of the patcher's namespace", "dsp.qub", {{"object", "zpqubonly"}}, false,
         {"drag_object_new"}, {"Create a new instance of zpqubonly"}},
        {"address the library refuses elsewhere", "dsp.qub", {{"url", "http://x"}}, false, {},
         {}},
        {"code in a vyx.qub patcher", "vyx.qub", {{"qubvyx", "f.qub"}}, false, {"drag_qubvyx"},
         {"Create a vyx.qub object with f.qub"}},
        {"signal code in a vyx.qub patcher", "vyx.qub", {{"qubdsp", "f.qub"}}, false, {}, {}},
        {"code in a patcher of no namespace", "", {{"qubdsp", "f.qub"}}, false,
         {"drag_qubdsp"}, {}},
        {"clipping anywhere", "vyx.qub", {{"clipping", "c.zolpat"}}, false,
         {"drag_clipping_patcher"}, {"Insert the contents of c.zolpat into the patcher"}},
        {"unknown role", "box", {{"zzunknown", "x"}}, false, {}, {}},
    };
    for (const Offer &o : offers) {
        SCOPED_TRACE(o.label);
        // Written straight into the patcher's record, so one patcher can play every namespace in
        // turn. It must be set before accepts() runs, since the rules read it there.
        jpatcher_record(p)->classnamespace = gensym(o.namespace_name);
        t_object *drag = drag_of(o);
        EXPECT_EQ(o.handlers.empty() ? 0 : 1, accepts(drag));
        EXPECT_EQ(o.handlers, drag_items::actions(drag));
        const auto texts = drag_items::descriptions(drag);
        // Bounded by both lists, so a row with no texts checks none, and a patcher that offers too
        // little fails on the handlers above instead of reading past the end.
        for (size_t i = 0; i < o.texts.size() && i < texts.size(); ++i) {
            EXPECT_EQ(o.texts[i], texts[i]);
        }
        for (t_atom_long i = 0; i < jdrag_actioncount(drag); ++i) {
            // The patcher itself must be the target, since the handler is a message sent to it
            // when the action is chosen.
            EXPECT_EQ(p, jdrag_actiontarget(drag, i));
            EXPECT_EQ(1, jdrag_actionperitem(drag, i)) << "runs once per dragged item";
        }
    }
    jpatcher_record(p)->classnamespace = gensym("box");
    // Unregistered before it is freed, so the name can't lead to a dead dictionary.
    dictobj_unregister(registered);
    object_free(registered);
}

// The counterpart of the refused rows above: once the hooks agree, a snippet or an address is
// offered in the box namespace and in the others alike.
TEST_F(PatcherDrop, SnippetsAndAddressesTheLibraryAccepts)
{
    t_jdrag_snippethooks hooks{};
    hooks.accepts = fit_snippets;
    hooks.acceptsurl = accept_snippets;
    jdrag_setsnippethooks(&hooks);
    const Offer offers[] = {
        {"snippet", "box", {{"snippetfile", "s"}}, false, {"drag_snippet"}, {}},
        {"snippet elsewhere", "dsp.qub", {{"snippetfile", "s"}}, false, {"drag_snippet"}, {}},
        {"address", "box", {{"url", "http://x"}}, false, {"drag_url"},
         {"Do something with this URL"}},
        {"address elsewhere", "vyx.qub", {{"url", "http://x"}}, false, {"drag_url"}, {}},
    };
    for (const Offer &o : offers) {
        SCOPED_TRACE(o.label);
        jpatcher_record(p)->classnamespace = gensym(o.namespace_name);
        t_object *drag = drag_of(o);
        EXPECT_EQ(1, accepts(drag));
        EXPECT_EQ(o.handlers, drag_items::actions(drag));
    }
    jpatcher_record(p)->classnamespace = gensym("box");
}

TEST_F(PatcherDrop, ALockedViewOffersOnlyModules)
{
    // The lock of the view, not the patcher's own locked attribute, which the probe test below
    // sets instead.
    view->setLocked(true);
    const Offer offers[] = {
        {"module", "box", {{"module", "m"}}, false, {"drag_module"},
         {"Insert the contents of m in module mode"}},
        {"patcher module", "box", {{"patchermodule", "pm"}}, false, {"drag_patchermodule"},
         {"Create a bpatcher with pm in module mode"}},
        {"object", "box", {{"object", "zptest"}}, false, {}, {}},
        {"patcher", "box", {{"patcher", "sub.zolpat"}}, false, {}, {}},
    };
    for (const Offer &o : offers) {
        SCOPED_TRACE(o.label);
        t_object *drag = drag_of(o);
        accepts(drag);
        EXPECT_EQ(o.handlers, drag_items::actions(drag));
        if (!o.texts.empty()) {
            EXPECT_EQ(o.texts, drag_items::descriptions(drag));
        }
    }
    // A module action has no handler: performing it makes nothing.
    t_object *drag = drag_of(offers[0]);
    accepts(drag);
    jdrag_process_drop(drag, p, view->object(), gensym("dropaction"), 0, 10, 10);
    EXPECT_TRUE(made_boxes().empty());
}

// The probe asks whether the drag would be taken if the patcher were unlocked. An "object" drag
// therefore gets 1 here, although a locked view offers nothing for it.
TEST_F(PatcherDrop, CouldAcceptAnswersForTheUnlockedPatcherAndAddsNothing)
{
    const Offer object{"object", "box", {{"object", "zptest"}}, false, {}, {}};
    const Offer unknown{"unknown", "box", {{"zzunknown", "x"}}, false, {}, {}};
    auto could = [&](const Offer &o) {
        t_object *drag = drag_of(o);
        // A marker action placed before the probe. Finding it alone afterwards shows that the
        // probe neither added actions of its own nor cleared those already there.
        jdrag_add(drag, nullptr, gensym("zpkept"), "kept", nullptr);
        const auto answer = reinterpret_cast<t_ptr_int>(
            object_method(p, gensym("couldacceptdrag"), drag));
        EXPECT_EQ(std::vector<std::string>{"zpkept"}, drag_items::actions(drag));
        return answer;
    };
    object_attr_setlong(p, gensym("locked"), 0);
    // 0 even for a drag the patcher would take: an unlocked patcher has no use for the probe.
    EXPECT_EQ(0, could(object)) << "unlocked";
    object_attr_setlong(p, gensym("locked"), 1);
    EXPECT_EQ(1, could(object));
    EXPECT_EQ(0, could(unknown));
    EXPECT_EQ(1, object_attr_getlong(p, gensym("locked"))) << "the lock is put back";
    // The probe flag must be down again as well, or later drags would still be treated as
    // questions.
    EXPECT_EQ(0, jpatcher_record(p)->dragprobe);
    jpatcher_record(p)->noedit = 1;
    EXPECT_EQ(0, could(object));
    // Cleared before the next check, so that the abstraction flag alone has to produce the 0.
    jpatcher_record(p)->noedit = 0;
    jpatcher_record(p)->abstraction = 1;
    EXPECT_EQ(0, could(object)) << "an abstraction";
    jpatcher_record(p)->abstraction = 0;
}

TEST_F(PatcherDrop, EnterExitAndDropMarkTheViewActive)
{
    const Offer object{"object", "box", {{"object", "zptest"}}, false, {}, {}};
    t_object *drag = drag_of(object);
    // The first enter comes before any action exists and reports 0. After accepts() has added one,
    // the second enter reports 1; exit and drop then report 0 each, which gives the sequence 0, 1,
    // 0, 0 expected below.
    object_method(p, gensym("dragenter"), drag, view->object());
    accepts(drag);
    object_method(p, gensym("dragenter"), drag, view->object());
    object_method(p, gensym("dragexit"), drag, view->object());
    object_method(p, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(50), reinterpret_cast<void *>(60));
    EXPECT_EQ((std::vector<std::string>{"0", "1", "0", "0"}), view->kinds("dragactive"));
}

TEST_F(PatcherDrop, MoveInALockedViewUnlocksItOnlyWithAltAndNoOffer)
{
    // flag is what the patcher writes through the last argument of dragmove, lockedAfter the
    // view's lock once the message returns, and active the dragactive messages the view received,
    // in order.
    struct Case {
        const char *label;
        bool locked, alt, offered;
        long flag;
        long lockedAfter;
        std::vector<std::string> active;
    };
    const Case cases[] = {
        {"locked, no Alt", true, false, false, 0, 1, {}},
        {"locked, Alt", true, true, false, 1, 0, {"1"}},
        {"locked, Alt, offered", true, true, true, 0, 1, {}},
        {"unlocked, Alt", false, true, false, 0, 0, {}},
    };
    const Offer object{"object", "box", {{"object", "zptest"}}, false, {}, {}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Forgets the messages of the previous row. The lock is set again too, because the
        // "locked, Alt" row leaves the view unlocked.
        view->clear();
        view->setLocked(c.locked);
        keystate_settestmask(c.alt ? KEYSTATE_ALT : 0);
        t_object *drag = drag_of(object);
        // Plants an action directly instead of calling accepts(), since a locked view would offer
        // nothing for an "object" item.
        if (c.offered) jdrag_add(drag, p, gensym("drag_object_new"), "x", nullptr);
        int32_t flag = 0;
        object_method(p, gensym("dragmove"), drag, view->object(), nullptr, nullptr, nullptr,
                      &flag);
        EXPECT_EQ(c.flag, flag);
        EXPECT_EQ(c.lockedAfter, object_attr_getlong(view->object(), gensym("locked")));
        EXPECT_EQ(c.active, view->kinds("dragactive"));
    }
}

// The index of the action to run, as the user would pick it from the menu.
int32_t &picked()
{
    static int32_t index = 0;
    return index;
}
// Ignores the number of entries and their labels, so a test must make sure the index it picks is
// the action it means.
int32_t pick(int32_t, const char *const *)
{
    return picked();
}

// Drops three named items at (100, 100) and picks an action by index. Actions that make one box
// per item step 25 to the right each time, giving x = 100, 125 and 150; the playlist takes all
// three names into a single box at 100. The role decides, not the extension, so .txt names serve
// for audio too.
TEST_F(PatcherDrop, SeveralItemsMakeOneBoxEachAndOnePlaylist)
{
    struct Case {
        const char *label, *role;
        int32_t action;
        std::vector<std::string> texts;  // of the boxes made, in order
    };
    const Case cases[] = {
        {"files read by message boxes", "file", 0, {"read a.txt", "read b.txt", "read c.txt"}},
        {"text files as objects", "textfile", 0, {"text a.txt", "text b.txt", "text c.txt"}},
        {"audio files in one playlist", "audiofile", 0,
         {"playlist~ @autochan 1 @sources a.txt b.txt c.txt"}},
    };
    jdrag_setchooser(pick);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *drag = drag_items::start_named(c.role, {"a.txt", "b.txt", "c.txt"});
        ASSERT_EQ(1, accepts(drag));
        picked() = c.action;
        object_method(p, gensym("dragdrop"), drag, view->object(), nullptr,
                      reinterpret_cast<void *>(100), reinterpret_cast<void *>(100));
        const auto boxes = made_boxes();
        // Must stop the test on a mismatch, because the loop below indexes the expected texts by
        // the number of boxes made.
        ASSERT_EQ(c.texts.size(), boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(c.texts[i], value(boxes[i], "text"));
            EXPECT_EQ(100 + 25 * double(i), rect_of(boxes[i])[0]);
        }
        while (undos() > 0) object_method(controller, gensym("undo"));
        // The loop above undoes until no step is left, which also hands the next row an empty
        // patcher.
        EXPECT_TRUE(made_boxes().empty()) << "undo takes the boxes back";
    }
    jdrag_setchooser(nullptr);
}

// The same path is given three times, and each occurrence has to be pasted: equal items are not
// merged.
TEST_F(PatcherDrop, ThreePatcherFilesInsertedArePastedOnceEach)
{
    TempFolder folder;
    folder.addFile("one.zolpat", R"({"patcher":{"boxes":[{"box":{"zolclass":"newobj",
        "text":"zptest pasted","patching_rect":[0,0,50,20]}}],"lines":[]}})");
    const std::string file = folder.at("one.zolpat");
    t_object *drag = drag_items::start_named("patcher", {file.c_str(), file.c_str(), file.c_str()});
    ASSERT_EQ(1, accepts(drag));
    // Ties the index to its meaning: picked() is set to 2 below, and another action in that place
    // would make different boxes.
    ASSERT_EQ("drag_patcher_insert", drag_items::actions(drag)[2]);
    jdrag_setchooser(pick);
    jdrag_setforcemenu(drag, 1);
    picked() = 2;
    object_method(p, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(200), reinterpret_cast<void *>(200));
    jdrag_setchooser(nullptr);
    std::vector<double> xs;
    for (t_object *box : made_boxes()) xs.push_back(rect_of(box)[0]);
    // The box is stored at x = 0 in the file, so these positions come from the drop point at 200,
    // with a step of 15 for each further paste.
    EXPECT_EQ((std::vector<double>{200, 215, 230}), xs);
}

// While collecting, the patcher records pairs of role and handler instead of making actions. In
// the dsp.qub case "object" is tested first and "clipping" is the one that matches, so both are
// recorded with drag_clipping_patcher.
TEST_F(PatcherDrop, CollectingRolesRecordsTheFirstHandlerOfEachRule)
{
    struct Case {
        const char *label, *namespace_name;
        bool locked;
        std::vector<std::pair<std::string, std::string>> entries;  // role, handler
    };
    const Case cases[] = {
        {"ordinary patcher", "box", false, {{"attribute", "drag_attr_attrui"}}},
        {"roles tested before the match share its handler", "dsp.qub", false,
         {{"object", "drag_clipping_patcher"}, {"clipping", "drag_clipping_patcher"}}},
        {"locked view", "box", true, {{"module", "drag_module"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        jpatcher_record(p)->classnamespace = gensym(c.namespace_name);
        view->setLocked(c.locked);
        // No items at all: the roles recorded come from the rules being tested, not from anything
        // dragged.
        t_object *drag = drag_items::start({});
        jdrag_collectroles(drag, 1);
        // Here 1 goes together with an action count of 0, unlike in an ordinary drag, where it
        // means that something was offered.
        EXPECT_EQ(1, accepts(drag));
        EXPECT_EQ(0, jdrag_actioncount(drag)) << "no action is made while collecting";
        std::vector<std::pair<std::string, std::string>> got;
        for (t_atom_long i = 0; i < jdrag_rolecount(drag); ++i) {
            t_symbol *role = nullptr, *handler = nullptr;
            ASSERT_EQ(1, jdrag_getroleentry(drag, i, &role, &handler));
            got.emplace_back(role->s_name, handler ? handler->s_name : "<none>");
        }
        EXPECT_EQ(c.entries, got);
        // Collecting would otherwise stay on in the shared drag; the reset is also what the next
        // check is about.
        jdrag_reset(drag);
        EXPECT_EQ(0, jdrag_iscollectingroles(drag)) << "a new drag collects nothing";
    }
    jpatcher_record(p)->classnamespace = gensym("box");
}

// Asks the patcher about the drop in progress while the drop runs.
t_object *&asked_patcher()
{
    static t_object *p = nullptr;
    return p;
}
std::vector<std::pair<t_ptr_int, t_object *>> &answers()
{
    static std::vector<std::pair<t_ptr_int, t_object *>> a;
    return a;
}
// Installed as the item's "selectdropped" method, so it runs from inside the drop. It stores the
// answer and the drag handed back, and the test compares them once the drop is over.
void *ask_in_drop(Item *, int32_t *) noexcept
{
    t_object *drag = nullptr;
    const auto in = reinterpret_cast<t_ptr_int>(
        object_method(asked_patcher(), gensym("isindrop"), &drag));
    answers().push_back({in, drag});
    return nullptr;
}

// Asks "isindrop" before, between and after two drops, where the answer must be 0, and from inside
// each of them, where it must be 1 along with the drag being dropped.
TEST_F(PatcherDrop, TheDropInProgressExistsOnlyDuringDragdropAndInsertdrag)
{
    static t_class *asking = [] {
        // Sized for Item, since the object allocated from this class is used as one below.
        t_class *made = class_new("zpaskingitem", nullptr, nullptr, sizeof(Item), nullptr, 0, 0);
        drag_items::add_item_parts(made);
        class_addcodemethod(made, as_method(ask_in_drop), "selectdropped");
        class_register(gensym("nobox"), made);
        return made;
    }();
    asked_patcher() = p;
    // The list outlives a test run in the same process, and the count of two below relies on
    // starting from none.
    answers().clear();
    auto *x = static_cast<Item *>(object_alloc(asking));
    x->dragrole = gensym("object");
    x->name = gensym("zptest");
    t_object *drag = drag_items::start({x});
    t_object *out = nullptr;
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(p, gensym("isindrop"), &out)));
    accepts(drag);
    object_method(p, gensym("dragdrop"), drag, view->object(), nullptr,
                  reinterpret_cast<void *>(40), reinterpret_cast<void *>(30));
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(p, gensym("isindrop"), &out)));
    object_method(p, gensym("insertdrag"), drag, view->object());
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(p, gensym("isindrop"), &out)));
    // One answer from dragdrop and one from insertdrag. Without this check the loop below would
    // pass on an empty list.
    ASSERT_EQ(2u, answers().size());
    for (const auto &[in, seen] : answers()) {
        EXPECT_EQ(1, in);
        EXPECT_EQ(drag, seen);
    }
}

TEST_F(PatcherDrop, InsertdragDropsAtTheViewsCentreUnlessLocked)
{
    t_object *drag = drag_items::start_named("object", {"zptest"});
    view->setLocked(true);
    // A locked view makes no box, and the same drag, items included, is used again once the view
    // is unlocked.
    object_method(p, gensym("insertdrag"), drag, view->object());
    EXPECT_TRUE(made_boxes().empty());
    view->setLocked(false);
    // An action left by an earlier target must not be the one that runs.
    jdrag_add(drag, nullptr, gensym("zpstale"), "stale", nullptr);
    object_method(p, gensym("insertdrag"), drag, view->object());
    // insertdrag works out the offer itself, with no accepts() call before it, and replaces the
    // stale action instead of adding to it.
    EXPECT_EQ(std::vector<std::string>{"drag_object_new"}, drag_items::actions(drag));
    const auto boxes = made_boxes();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(200, rect_of(boxes[0])[0]);
    EXPECT_EQ(150, rect_of(boxes[0])[1]);
    // The whole insertion counts as a single undo step.
    EXPECT_EQ(1, undos());
}

}  // namespace jpatcher_drop_test
}  // namespace
