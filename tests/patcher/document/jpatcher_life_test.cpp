// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's life: the defaults of an empty patcher, its id in the patcher-id table, the old
   text form that stays open for "pop", what a patcher made while another is built shares with
   it, the "freebang" pass and the load-time queue at free; and its file type and file name. */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/zoldebug_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/objects/loadbang_queue_internal.h"
#include "support/recording_view.h"
#include "zol_clock.h"
#include "zol_hashtab.h"
#include "zol_loader.h"

namespace {
namespace jpatcher_life_test {

namespace {

using namespace patcher_fixture;

class PatcherLife : public PatcherTest {};

t_symbol *patcherid(t_object *p)
{
    return object_attr_getsym(p, gensym("patcherid"));
}

long id_number(t_object *p)
{
    long n = -1;
    std::sscanf(patcherid(p)->s_name, "pat-%ld", &n);
    return n;
}

TEST_F(PatcherLife, EmptyPatcherHasTheDefaults)
{
    t_object *p = patcher();
    ASSERT_NE(nullptr, p);
    double rect[4] = {};
    ASSERT_EQ(4, object_attr_getdouble_array(p, gensym("rect"), 4, rect));
    EXPECT_EQ(0.0, rect[0]);
    EXPECT_EQ(0.0, rect[1]);
    EXPECT_EQ(640.0, rect[2]);
    EXPECT_EQ(480.0, rect[3]);
    EXPECT_EQ(1, object_attr_getlong(p, gensym("fileversion")));
    EXPECT_EQ(gensym("box"), object_attr_getsym(p, gensym("classnamespace")));
    EXPECT_EQ(gensym("Arial"), object_attr_getsym(p, gensym("default_fontname")));
    EXPECT_EQ(12.0, object_attr_getfloat(p, gensym("default_fontsize")));
    EXPECT_EQ(0, std::string(patcherid(p)->s_name).rfind("pat-", 0));
    EXPECT_EQ(p, jpatcher_findbypatcherid(patcherid(p)));
    EXPECT_EQ(nullptr, jpatcher_get_parentpatcher(p));
    EXPECT_EQ(nullptr, gensym("#P")->s_thing);  // popped at the end of construction
}

TEST_F(PatcherLife, IdsAreConsecutiveAndFreeingRemovesOnlyItsOwn)
{
    t_object *first = patcher_new_empty();
    t_object *second = patcher();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(id_number(first) + 1, id_number(second));
    t_symbol *gone = patcherid(first);
    object_free(first);
    EXPECT_EQ(nullptr, jpatcher_findbypatcherid(gone));
    EXPECT_EQ(second, jpatcher_findbypatcherid(patcherid(second)));
}

// A debugging tool sees how many patchers live and how much memory their records take.
TEST_F(PatcherLife, TheDebugObjectCountsLivePatchersAndTheirBytes)
{
    t_object *debug = zoldebug_new();
    ASSERT_NE(nullptr, debug);
    object_attr_setlong(debug, gensym("enabledebug"), 1);
    const auto value = [debug](const char *name) {
        return object_attr_getlong(debug, gensym(name));
    };
    t_object *first = patcher_new_empty();
    ASSERT_NE(nullptr, first);
    const t_atom_long instances = value("jpatcher_instances");
    const t_atom_long bytes = value("jpatcher_bytecount");
    EXPECT_GE(instances, 1);
    t_object *second = patcher_new_empty();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(instances + 1, value("jpatcher_instances"));
    const t_atom_long one = value("jpatcher_bytecount") - bytes;
    EXPECT_GE(one, t_atom_long(sizeof(t_object)));
    EXPECT_EQ(bytes, one * instances);
    object_free(second);
    EXPECT_EQ(instances, value("jpatcher_instances"));
    EXPECT_EQ(bytes, value("jpatcher_bytecount"));
    object_free(first);
    EXPECT_EQ(instances - 1, value("jpatcher_instances"));
    EXPECT_EQ(bytes - one, value("jpatcher_bytecount"));
    object_attr_setlong(debug, gensym("enabledebug"), 0);
}

// A patcher is one until it is freed, however often it was asked about before; another
// object never is, and freeing one patcher leaves the others known.
TEST_F(PatcherLife, KnownAsAPatcherUntilFreed)
{
    t_object *first = patcher_new_empty();
    t_object *second = patcher_new_empty();
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    t_dictionary *other = dictionary_new();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(1, jpatcher_is(first));
        EXPECT_EQ(1, jpatcher_is(second));
        EXPECT_EQ(0, jpatcher_is(reinterpret_cast<t_object *>(other)));
        EXPECT_EQ(0, jpatcher_is(nullptr));
    }
    EXPECT_EQ(1, jpatcher_is(second));
    object_free(second);
    EXPECT_EQ(0, jpatcher_is(second));  // last asked about: still not kept
    EXPECT_EQ(1, jpatcher_is(first));
    object_free(first);
    EXPECT_EQ(0, jpatcher_is(first));
    object_free(other);
}

// The dictionary form sets the defaults twice: the id it skips must not stay behind.
TEST_F(PatcherLife, DictionaryFormLeavesOneIdAndNoneAfterFree)
{
    t_object *before = patcher();
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("title"), gensym("t"));
    t_object *restored = patcher_new_from(reinterpret_cast<t_object *>(d));
    ASSERT_NE(nullptr, restored);
    long n = id_number(restored);
    EXPECT_EQ(id_number(before) + 2, n);
    char skipped[32];
    std::snprintf(skipped, sizeof skipped, "pat-%ld", n - 1);
    EXPECT_EQ(nullptr, jpatcher_findbypatcherid(gensym(skipped)));
    t_symbol *id = patcherid(restored);
    EXPECT_EQ(restored, jpatcher_findbypatcherid(id));
    object_free(restored);
    EXPECT_EQ(nullptr, jpatcher_findbypatcherid(id));
    object_free(d);
}

TEST_F(PatcherLife, NumbersFormKeepsMissingValuesAndStaysOpenForPop)
{
    t_object *outer = gensym("#P")->s_thing;
    t_atom numbers[3] = {float_atom(10), float_atom(20), float_atom(300)};
    t_object *p = keep(static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 3, numbers)));
    ASSERT_NE(nullptr, p);
    double rect[4] = {};
    object_attr_getdouble_array(p, gensym("rect"), 4, rect);
    EXPECT_EQ(10.0, rect[0]);
    EXPECT_EQ(20.0, rect[1]);
    EXPECT_EQ(300.0, rect[2]);
    EXPECT_EQ(480.0, rect[3]);
    EXPECT_EQ(p, gensym("#P")->s_thing);  // the old text stream pops it
    object_method(p, gensym("pop"));
    EXPECT_EQ(outer, gensym("#P")->s_thing);
}

// A patcher made under another's "#P" shares its scheduler and inherits its keyed values and
// its box id prefix.
TEST_F(PatcherLife, PatcherMadeWhileAnotherIsBuiltInheritsFromIt)
{
    // Of the bound table, only entries flagged 0x200 are handed on to nested patchers.
    t_hashtab *table = hashtab_new(0);
    hashtab_storeflags(table, gensym("zolshared"), reinterpret_cast<t_object *>(gensym("s")),
                       ZOL_OBJ_FLAG_DATA | 0x200);
    hashtab_storeflags(table, gensym("zolown"), reinterpret_cast<t_object *>(gensym("o")),
                       ZOL_OBJ_FLAG_DATA);
    t_symbol *next = gensym("##nextobexprototype##");
    next->s_thing = reinterpret_cast<t_object *>(table);
    t_atom numbers[1] = {float_atom(0)};
    t_object *parent = keep(static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, numbers)));
    next->s_thing = nullptr;
    ASSERT_NE(nullptr, parent);
    object_attr_setsym(parent, gensym("boxidprefix"), gensym("p"));
    t_object *child = keep(patcher_new_empty());  // "#P" still names the parent
    object_method(parent, gensym("pop"));
    ASSERT_NE(nullptr, child);

    t_object *parent_scheduler = nullptr;
    t_object *child_scheduler = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(parent, gensym("#S"), &parent_scheduler));
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(child, gensym("#S"), &child_scheduler));
    EXPECT_NE(nullptr, parent_scheduler);
    EXPECT_EQ(parent_scheduler, child_scheduler);
    t_object *parent_prototype = nullptr;
    t_object *child_prototype = nullptr;
    object_obex_lookup(parent, gensym("##obexprototype##"), &parent_prototype);
    object_obex_lookup(child, gensym("##obexprototype##"), &child_prototype);
    ASSERT_NE(nullptr, parent_prototype);
    EXPECT_EQ(parent_prototype, child_prototype);
    t_symbol *value = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookupsym(parent, gensym("zolown"), &value));
    EXPECT_EQ(gensym("o"), value);
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookupsym(child, gensym("zolshared"), &value));
    EXPECT_EQ(gensym("s"), value);
    EXPECT_NE(ZOL_ERR_NONE, object_obex_lookupsym(child, gensym("zolown"), &value));
    EXPECT_EQ(gensym("p"), object_attr_getsym(child, gensym("boxidprefix")));
    // A top patcher has a scheduler of its own.
    t_object *other = patcher();
    t_object *other_scheduler = nullptr;
    object_obex_lookup(other, gensym("#S"), &other_scheduler);
    EXPECT_NE(parent_scheduler, other_scheduler);
    object_free(table);
}

TEST_F(PatcherLife, FreeSendsFreebangDeepestFirst)
{
    t_object *top = patcher_new_empty();
    ASSERT_NE(nullptr, make_box(top, "zptest a"));
    ASSERT_NE(nullptr, make_box(top, "zpsub b c"));
    ASSERT_NE(nullptr, make_box(top, "zptest d"));
    events().clear();
    object_free(top);
    // New boxes go to the head of their list: d, the sub-patcher (c, b), a.
    const std::vector<std::string> want = {"c freebang", "b freebang", "d freebang",
                                           "a freebang"};
    EXPECT_EQ(want, events());
}

// Ends the test program when the guarded work has not finished within a minute: a hang
// fails the test instead of holding the suite.
class HangGuard {
public:
    HangGuard()
        : watcher([this] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!done_signal.wait_for(lock, std::chrono::minutes(1), [this] { return done; })) {
                  std::fprintf(stderr, "the guarded work never finished\n");
                  std::_Exit(1);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        done_signal.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done_signal;
    bool done = false;
    std::thread watcher;
};

t_atom_long free_walked_patcher(void *patcher, t_object *) noexcept
{
    auto **slot = static_cast<t_object **>(patcher);
    if (t_object *p = *slot) {
        *slot = nullptr;
        object_free(p);
    }
    return 0;
}

// A walk's callback may free the very patcher whose box list it walks: every box and cord
// goes, each box once, and the walk ends.
TEST_F(PatcherLife, FreedDuringAWalkOfItsOwnBoxes)
{
    t_object *top = patcher_new_empty();
    t_object *a = make_box(top, "zptest a");
    t_object *b = make_box(top, "zptest b");
    ASSERT_NE(nullptr, make_box(top, "zptest c"));
    ASSERT_NE(nullptr, jpatcher_connectboxes(top, a, 0, b, 0));
    events().clear();
    t_object *slot = top;
    {
        HangGuard guard;
        jpatcher_boxwalk(top, free_walked_patcher, &slot, JPATCHER_WALK_BOXES);
    }
    EXPECT_EQ(nullptr, slot);
    const std::vector<std::string> want = {"c freebang", "b freebang", "a freebang"};
    EXPECT_EQ(want, events());
}

TEST_F(PatcherLife, FreeLeavesTheLoadTimeQueue)
{
    t_object *first = patcher_new_empty();
    t_object *second = patcher();
    loadbang_queueobject(second);
    loadbang_queueobject(first);  // the head
    object_free(first);
    t_atom_long sent = loadbang_sentcount();
    loadbang_dequeue();
    EXPECT_EQ(sent + 1, loadbang_sentcount());  // only the live one
}

// "getassoc" answers the owner as its result and writes nowhere: a caller that passes no
// word leaves there whatever it held last, here a symbol, which must come out unchanged.
TEST_F(PatcherLife, GetassocAnswersWithoutWritingThroughItsArgument)
{
    t_object *q = patcher();
    t_object *owner = patcher();
    t_symbol *stray = gensym("zp_getassoc_stray");
    for (t_object *assoc : {owner, static_cast<t_object *>(nullptr)}) {
        object_method(q, gensym("setassoc"), assoc);
        const t_symbol before = *stray;
        void *answer = object_method(q, gensym("getassoc"), stray);
        const t_symbol after = *stray;
        *stray = before;  // the symbol table stays sound for the tests to come
        EXPECT_EQ(assoc, answer);
        EXPECT_EQ(before.s_name, after.s_name);
        EXPECT_EQ(before.s_thing, after.s_thing);
    }
}

struct FileTypeCase {
    const char *name;
    const char *space;
    bool device;
    bool snippet;
    bool owner;
    t_ptr_uint answer;  // the owner's code
    const char *want;
};

constexpr t_ptr_uint fourcc(const char (&text)[5])
{
    return (static_cast<t_ptr_uint>(static_cast<unsigned char>(text[0])) << 24) |
           (static_cast<t_ptr_uint>(static_cast<unsigned char>(text[1])) << 16) |
           (static_cast<t_ptr_uint>(static_cast<unsigned char>(text[2])) << 8) |
           static_cast<t_ptr_uint>(static_cast<unsigned char>(text[3]));
}

t_ptr_uint owner_answer = 0;
void *owner_filetype(t_object *) noexcept
{
    return reinterpret_cast<void *>(owner_answer);
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(owner_filetype), "getpatcherfiletype", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherLife, FileTypeFollowsWhatThePatcherHolds)
{
    const FileTypeCase cases[] = {
        {"plain", "box", false, false, false, 0, "JSON"},
        {"device", "box", true, false, false, 0, "azod"},
        {"snippet", "box", false, true, false, 0, "mSnp"},
        {"owner", "dsp.qub", false, false, true, fourcc("zSnd"), "zSnd"},
        {"owner with blanks", "dsp.qub", false, false, true, fourcc("ab  "), "ab"},
        {"owner answering 0", "dsp.qub", false, false, true, 0, ""},
        {"namespace", "dsp.qub", false, false, false, 0, "qDSP"},
        {"short namespace", "gen", false, false, false, 0, " GEN"},
    };
    t_object *owner = static_cast<t_object *>(object_alloc(owner_class()));
    t_object *project = static_cast<t_object *>(object_alloc(owner_class()));
    for (const FileTypeCase &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *d = dictionary_new();
        if (c.snippet) {
            t_dictionary *info = dictionary_new();
            dictionary_appendsym(info, gensym("name"), gensym("snip"));
            dictionary_appenddictionary(d, gensym("snippetinfo"),
                                        reinterpret_cast<t_object *>(info));
        }
        t_object *p = keep(patcher_new_from(reinterpret_cast<t_object *>(d)));
        object_free(d);
        ASSERT_NE(nullptr, p);
        object_attr_setsym(p, gensym("classnamespace"), gensym(c.space));
        if (c.device) {
            object_attr_setobj(p, gensym("project"), project);
            object_obex_storeflags(p, gensym("##azod##"), nullptr, ZOL_OBJ_FLAG_REF);
        }
        if (c.owner) {
            owner_answer = c.answer;
            object_method(p, gensym("setassoc"), owner);
        }
        EXPECT_EQ(gensym(c.want), object_attr_getsym(p, gensym("filetype")));
        char padded[5] = "    ";
        for (size_t i = 0; i < 4 && c.want[i]; ++i) padded[i] = c.want[i];
        EXPECT_EQ(*c.want ? fourcc(padded) : 0u, jpatcher_getfiletype(p));
        object_method(p, gensym("setassoc"), nullptr);
        object_attr_setobj(p, gensym("project"), nullptr);
    }
    object_free(owner);
    object_free(project);
}

TEST_F(PatcherLife, FindsAnOpenTopLevelDocumentByItsFile)
{
    t_object *first = patcher();
    t_object *second = patcher();
    t_object *holder = patcher();
    t_object *boxed = jbox_get_object(make_box(holder, "zpsub x"));
    ASSERT_NE(nullptr, boxed);
    const std::pair<t_object *, int16_t> opened[] = {{first, 3}, {second, 5}, {boxed, 7}};
    for (const auto &[p, path] : opened) {
        jpatcher_setfilename(p, "doc.zolpat", path);
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_keepdocument(p));
    }
    struct Case {
        const char *name;
        int16_t path;
        t_object *want;
    };
    const Case cases[] = {
        {"doc.zolpat", 5, second},
        {"doc.zolpat", 0, first},    // any folder: the first opened
        {"doc.zolpat", 7, nullptr},  // shown inside a box: not a top-level document
        {"doc.zolpat", 4, nullptr},
        {"other.zolpat", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.path));
        EXPECT_EQ(c.want, jpatcher_findopen_byfilename(c.name, c.path));
    }
    EXPECT_EQ(nullptr, jpatcher_findopen_byfilename(nullptr, 0));
}

TEST_F(PatcherLife, FileNameKeepsItsSuffixWhileTheNameLosesIt)
{
    t_object *p = patcher();
    RecordingView view(p);
    jpatcher_setfilename(p, "song.zolpat", 0);
    EXPECT_EQ(gensym("song.zolpat"), object_attr_getsym(p, gensym("filename")));
    EXPECT_EQ(gensym("song"), object_attr_getsym(p, gensym("name")));
    EXPECT_EQ((std::vector<std::string>{"filepath", "title"}), view.kinds("patchernotify"));
}

}  // namespace

}  // namespace jpatcher_life_test
}  // namespace
