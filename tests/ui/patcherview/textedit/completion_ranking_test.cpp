// SPDX-License-Identifier: GPL-3.0-or-later
// Ranking the names a box offers for its first word, the preferred names read from
// "winners.json", and the two queries a keystroke sends to the popup's client.
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace completion_ranking_test {

using canvas_fixture::CanvasTest;

struct Weighted {
    const char *name;
    t_atom_long weight;
};

std::vector<std::string> ranked(const char *word, const std::vector<Weighted> &in)
{
    std::vector<t_symbol *> names;
    t_hashtab *weights = hashtab_new(0);
    for (const Weighted &w : in) {
        names.push_back(gensym(w.name));
        if (w.weight) hashtab_storelong(weights, gensym(w.name), w.weight);
    }
    AutoCompletionComponent::rankCandidates(word, names.data(), static_cast<t_atom_long>(names.size()), weights);
    object_free(weights);
    std::vector<std::string> out;
    for (t_symbol *s : names) out.push_back(s->s_name);
    return out;
}

// Sets the process's winners from a file's text for one test; none afterwards.
class Winners {
public:
    explicit Winners(const char *json)
    {
        if (json) folder.addFile("winners.json", json);
        int16_t path = 0;
        path_frompathname(folder.path().c_str(), &path, nullptr);
        loaded = AutoCompletionComponent::loadWinnersFrom(path);
    }
    ~Winners() { AutoCompletionComponent::loadWinnersFrom(-1); }
    TempFolder folder;
    bool loaded = false;
};

class CompletionRankingTest : public CanvasTest {};

TEST_F(CompletionRankingTest, NamesComeInTheOrderTheUserShouldSee)
{
    struct Case {
        const char *name;
        const char *winners;
        const char *word;
        std::vector<Weighted> in;
        std::vector<std::string> want;
    };
    const char *metro = R"({"objects": {"winners": ["metro"]}})";
    const Case cases[] = {
        {"the exact match leads despite weights", nullptr, "Metro",
         {{"metronome", 5}, {"metro", 0}, {"metro~", 9}}, {"metro", "metro~", "metronome"}},
        {"a winner leads the plain prefix names", metro, "me",
         {{"meter", 0}, {"message", 0}, {"metro", 0}, {"line", 0}}, {"metro", "meter", "message", "line"}},
        {"without winners the first prefix name leads", nullptr, "me",
         {{"meter", 0}, {"message", 0}, {"metro", 0}}, {"meter", "message", "metro"}},
        {"weighted others before plain prefix names", nullptr, "me",
         {{"meter", 0}, {"metro", 0}, {"line", 3}}, {"meter", "line", "metro"}},
        {"weighted prefix names by weight, largest first", nullptr, "m",
         {{"ma", 1}, {"mb", 3}, {"mc", 2}, {"md", 3}}, {"mb", "md", "mc", "ma"}},
        {"a weighted prefix name beats a winner", metro, "me",
         {{"metro", 0}, {"meter", 1}}, {"meter", "metro"}},
        {"no prefix name: the first weighted other", nullptr, "zz",
         {{"line", 0}, {"pack", 2}, {"trigger", 4}}, {"trigger", "pack", "line"}},
        {"no prefix name: a winner among the others", metro, "zz",
         {{"line", 0}, {"metro", 0}}, {"metro", "line"}},
        {"case is ignored for prefixes", nullptr, "ME",
         {{"line", 0}, {"Meter", 0}}, {"Meter", "line"}},
        {"duplicates are kept", nullptr, "me",
         {{"metro", 0}, {"line", 0}, {"metro", 0}}, {"metro", "metro", "line"}},
        {"one name", nullptr, "x", {{"line", 0}}, {"line"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Winners winners(c.winners);
        EXPECT_EQ(c.want, ranked(c.word, c.in));
    }
}

TEST_F(CompletionRankingTest, NothingToRankIsLeftAlone)
{
    AutoCompletionComponent::rankCandidates("m", nullptr, 3, nullptr);
    t_symbol *one[1] = {gensym("metro")};
    AutoCompletionComponent::rankCandidates(nullptr, one, 1, nullptr);
    EXPECT_EQ(gensym("metro"), one[0]);
    AutoCompletionComponent::rankCandidates("m", one, 0, nullptr);
    EXPECT_EQ(gensym("metro"), one[0]);
}

TEST_F(CompletionRankingTest, WinnersComeOnlyFromArraysOfAReadableFile)
{
    struct Case {
        const char *name;
        const char *json;  // null: no file
        bool loaded;
        bool metroWins;
    };
    const Case cases[] = {
        {"an array of names", R"({"a": {"winners": ["print", "metro"], "losers": ["mtof"]}})", true, true},
        {"one name, not an array", R"({"a": {"winners": "metro"}})", true, false},
        {"a value that is no dictionary", R"({"a": ["metro"], "b": 3})", true, false},
        {"losers are not winners", R"({"a": {"losers": ["metro"]}})", true, false},
        {"malformed", R"({"a": {"winners": ["metro")", false, false},
        {"not a dictionary", R"(["metro"])", false, false},
        {"missing", nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Winners winners(c.json);
        EXPECT_EQ(c.loaded, winners.loaded);
        EXPECT_EQ(c.metroWins, AutoCompletionComponent::isWinner(gensym("metro")));
        EXPECT_FALSE(AutoCompletionComponent::isWinner(gensym("mtof")));
    }
}

// A client that answers each query from its table and records the kinds asked.
struct Client {
    t_object ob;
    std::vector<int> *kinds;
    std::vector<const char *> *answer;  // null: answers nothing
    bool nullNames;
};

void *client_query(Client *x, const char *word, t_ptr_int kind, t_atom_long *count, t_symbol ***names,
                   t_symbol ***kinds, t_hashtab **weights) noexcept
{
    (void)word;
    x->kinds->push_back(static_cast<int>(kind));
    if (!x->answer) return nullptr;
    const size_t n = x->answer->size();
    *count = static_cast<t_atom_long>(n);
    *weights = hashtab_new(0);
    hashtab_storelong(*weights, gensym("mtof"), 2);
    *names = x->nullNames ? nullptr : reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<t_ptr_size>(n ? n : 1) * sizeof(t_symbol *)));
    *kinds = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<t_ptr_size>(n ? n : 1) * sizeof(t_symbol *)));
    for (size_t i = 0; i < n; ++i) {
        if (*names) (*names)[i] = gensym((*x->answer)[i]);
        (*kinds)[i] = gensym(std::string((*x->answer)[i]).find('~') != std::string::npos ? "patcher" : "object");
    }
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = test_class_new("completion_ranking_client", sizeof(Client), [](t_class *k) {
        class_addcodemethod(k, as_method(client_query), "autocompletion_query");
    });
    return c;
}

// A client whose "tokenmode" gives a fixed answer and the token from a fixed start, or no
// token for a negative start.
struct ModeClient {
    t_object ob;
    t_ptr_int mode;
    t_atom_long start;
    std::string *heard;
};

void *modeclient_tokenmode(ModeClient *x, const char *text, t_ptr_int caret, const char **token) noexcept
{
    *x->heard = std::string(text) + "|" + std::to_string(caret);
    if (x->start >= 0) *token = text + x->start;
    return reinterpret_cast<void *>(x->mode);
}

t_class *modeclient_class()
{
    static t_class *c = test_class_new("completion_ranking_modeclient", sizeof(ModeClient), [](t_class *k) {
        class_addcodemethod(k, as_method(modeclient_tokenmode), "tokenmode");
    });
    return c;
}

TEST_F(CompletionRankingTest, TheTokenModeIsTheClientsAnswerAndAnyOtherIsZero)
{
    struct Case {
        const char *name;
        bool answers;
        t_ptr_int mode;
        t_atom_long start;
        int want;
        const char *token;
    };
    const Case cases[] = {
        {"arguments", true, 1, 0, 1, "metro 100"},
        {"attributes from the start given", true, 2, 2, 2, "tro 100"},
        {"name", true, 0, 0, 0, "metro 100"},
        {"an unknown mode", true, 7, 0, 0, "metro 100"},
        {"a negative mode", true, -1, 0, 0, "metro 100"},
        {"no token given", true, 1, -1, 1, "metro 100"},
        {"no tokenmode method", false, 1, 0, 0, "metro 100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string heard;
        t_object *client = nullptr;
        if (c.answers) {
            auto *x = static_cast<ModeClient *>(object_alloc(modeclient_class()));
            x->mode = c.mode;
            x->start = c.start;
            x->heard = &heard;
            client = &x->ob;
        } else {
            client = static_cast<t_object *>(object_alloc(client_class()));
        }
        juce::TextEditor editor;
        AutoCompletionComponent popup(nullptr, &editor, nullptr, 0);
        popup.setClient(client);
        juce::String token;
        EXPECT_EQ(c.want, popup.getTokenMode("metro 100", 5, token));
        EXPECT_EQ(juce::String(c.token), token);
        if (c.answers) { EXPECT_EQ("metro 100|5", heard); }
        object_free(client);
    }
}

std::vector<std::string> names_of(const CompletionCandidates &list)
{
    std::vector<std::string> out;
    for (t_atom_long i = 0; i < list.count; ++i) out.push_back(list.names[i]->s_name);
    return out;
}

TEST_F(CompletionRankingTest, EachKeystrokeAsksBothListsAndKindsFollowTheirNames)
{
    struct Case {
        const char *name;
        const char *token;
        std::vector<const char *> answer;
        bool answers, nullNames;
        std::vector<int> kinds;
        std::vector<std::string> ranked;
    };
    const Case cases[] = {
        {"two characters", "mt", {"metro", "mt~", "mtof"}, true, false, {0, 1}, {"mtof", "mt~", "metro"}},
        {"three characters, up to the space", "met 100", {"metro"}, true, false, {0, 2}, {"metro"}},
        {"one character", "m", {}, true, false, {0, 1}, {}},
        {"a client answering nothing", "metro", {}, false, false, {0, 2}, {}},
        {"names left null", "met", {"metro"}, true, true, {0, 2}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> kinds;
        std::vector<const char *> answer = c.answer;
        auto *client = static_cast<Client *>(object_alloc(client_class()));
        client->kinds = &kinds;
        client->answer = c.answers ? &answer : nullptr;
        client->nullNames = c.nullNames;
        juce::TextEditor editor;
        AutoCompletionComponent popup(nullptr, &editor, nullptr, 0);
        popup.setClient(&client->ob);
        popup.queryCompletions(c.token);
        EXPECT_EQ(c.kinds, kinds);
        EXPECT_EQ(c.ranked, names_of(popup.getTextCompletions()));
        EXPECT_EQ(c.ranked, names_of(popup.getDescriptionCandidates()));
        const CompletionCandidates &list = popup.getTextCompletions();
        for (t_atom_long i = 0; i < list.count; ++i) {
            const bool patcher = std::string(list.names[i]->s_name).find('~') != std::string::npos;
            EXPECT_EQ(gensym(patcher ? "patcher" : "object"), list.kinds[i]) << list.names[i]->s_name;
        }
        // Asking again replaces the lists, freeing the old ones once.
        popup.queryCompletions(c.token);
        EXPECT_EQ(c.ranked, names_of(popup.getTextCompletions()));
        object_free(client);
    }
}

TEST(CompletionRowTexts, ArgumentsAndAttributesShowTheirTypes)
{
    struct Attribute {
        const char *type;
        int32_t count;
        const char *qualifier;
        const char *label;
        const char *want;
    };
    const Attribute attributes[] = {
        {"float", 3, nullptr, nullptr, "(3 floats)"},
        {"float", 3, nullptr, "TEXT_HERE", "(3 floats)"},
        {"long", 1, nullptr, "Active", "(long) - Active"},
        {"long", 0, nullptr, nullptr, "(long)"},
        {"symbol", 1, "enum", nullptr, "(symbol: enum)"},
        {"atom", 2, "list", "Range", "(2 atoms: list) - Range"},
        {nullptr, 3, "enum", "Label", ""},
    };
    for (const Attribute &c : attributes) {
        SCOPED_TRACE(c.want);
        const AttributeInfo info{gensym("a"), c.type, nullptr, c.label, 1, c.count, c.qualifier};
        EXPECT_EQ(juce::String(c.want), AutoCompletionComponent::attributeSecondaryText(info));
    }
    struct Argument {
        const char *type;
        int32_t optional;
        const char *want;
    };
    const Argument arguments[] = {
        {"int", 1, "(int)"},
        {"float", 0, "(float, required)"},
        {nullptr, 0, ""},
    };
    for (const Argument &c : arguments) {
        SCOPED_TRACE(c.want);
        const ArgumentInfo info{gensym("interval"), nullptr, c.type, nullptr, nullptr, c.optional};
        EXPECT_EQ(juce::String(c.want), AutoCompletionComponent::argumentSecondaryText(info));
    }
}

}  // namespace completion_ranking_test
}  // namespace
