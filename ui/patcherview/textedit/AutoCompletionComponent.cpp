// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/textedit/AutoCompletionComponent.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "browser/widgets/CloseButton.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "ui/widgets/hierarchicallistbox.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_fontinfo.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_translation.h"
#include "zol_sysmem.h"

namespace {

// Shows a popup below a text editor that completes the typed name or, once the client says the
// caret is past the name, lists a class's arguments and attributes. A text change runs
// editorTextChanged, then updateCompletions, which asks the client for the mode and fills the
// candidate lists or the class tables; showList then builds the list box, which calls back here
// for sections, rows and colours. A pick goes through chooseRow to putText, whose flag keeps the
// popup's own edit from starting another query. Section openness, popup size, preferred names and
// the link receiver are shared by all popups of the process.
constexpr int descriptionHeight = 60;
constexpr int rowHeight = 20;

// Kept for the life of the process, read and written on the main thread only.
struct ProcessState {
    // The index is a section's place in the ids array of openFlag, so the two orders must be
    // changed together.
    bool open[4] = {true, true, true, true};  // text_completion, descriptions_tags, arguments, attributes
    juce::Point<int> rememberedPopupSize;      // the list area; 0 by 0 until one was sized
};

ProcessState &process()
{
    static ProcessState state;
    return state;
}

// The four section ids, made by AutoCompletionComponent::initSectionIds.
struct SectionIds {
    // Null until initSectionIds has run; a null item would then equal a null id, which is why
    // openFlag turns null away first.
    t_symbol *textCompletion = nullptr, *descriptions = nullptr, *arguments = nullptr,
             *attributes = nullptr;
};

SectionIds &sections()
{
    static SectionIds ids;
    return ids;
}

t_symbol *textCompletionId()
{
    return sections().textCompletion;
}
t_symbol *descriptionsId()
{
    return sections().descriptions;
}
t_symbol *argumentsId()
{
    return sections().arguments;
}
t_symbol *attributesId()
{
    return sections().attributes;
}

// Gives a reference that setSectionOpen writes through. An item that is none of the four sections
// gets a shared dummy, put back to false on each such call, so a write to it is forgotten by the
// next read.
bool &openFlag(void *item)
{
    static bool none = false;
    if (!item) return none = false;
    t_symbol *const ids[4] = {textCompletionId(), descriptionsId(), argumentsId(), attributesId()};
    for (int i = 0; i < 4; ++i)
        if (item == ids[i]) return process().open[i];
    none = false;
    return none;
}

// A text the client gave, or empty for none.
juce::String textOf(const char *text)
{
    return text ? juce::String::fromUTF8(text) : juce::String();
}

t_jrgba rgbaOf(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

// Holds no state of its own: it exists so that the links of a description have an object to send
// "object" and "action" to.
struct t_actant {
    t_object ob;
};

// What a link of the description opens belongs to the reference windows; the target takes it.
void *actant_object(t_actant *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

// A link action given as text: read as atoms, an "object" link names its class; links in
// descriptions open nothing, so that is all.
void *actant_action(t_actant *, const char *text) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (!text || atom_setparse(&ac, &av, text) != ZOL_ERR_NONE) return nullptr;
    t_symbol *named = ac >= 2 && av && atom_getsym(av) == gensym("object") ? atom_getsym(av + 1) : nullptr;
    (void)named;
    // The parsed atoms belong to this function and are released whether or not they formed an
    // "object" link.
    if (av) sysmem_freeptr(av);
    return nullptr;
}

// One receiver serves the descriptions of every popup; autocompletion_actant_initclass makes it on
// first use and hands out the same one afterwards.
t_object *theActant = nullptr;

// The preferred names; null until "winners.json" was read. The losers are read alongside and
// kept for their later users; ranking asks only the winners.
t_hashtab *winners = nullptr;
t_hashtab *losers = nullptr;
// Set before the file is looked for, so a missing or unreadable file is not searched for again by
// each new popup.
bool winnersLooked = false;

// Text compared ignoring case: bytes below 128 directly, the rest by code point.
int compareIgnoringCase(const char *text, const char *word, bool prefixOnly)
{
    // The result is 0 for a match, -1 when the text ends before the word does, and 1 for any other
    // difference; it is no sorting order. Text "Metro" with word "me" gives 0 as a prefix and 1 as
    // a whole; text "me" with word "metro" gives -1.
    for (;;) {
        const auto t = static_cast<unsigned char>(*text), w = static_cast<unsigned char>(*word);
        // The word's end is tested before the text's, so an empty word is a prefix of everything
        // but equals only an empty text.
        if (w == 0) return prefixOnly || t == 0 ? 0 : 1;
        // All bytes passed so far were below 128 in both strings, so both pointers stand at the
        // start of a character and the slower loop can go on from here.
        if (t >= 0x80 || w >= 0x80) break;
        if (t == 0) return -1;
        if (t != w && std::tolower(t) != std::tolower(w)) return 1;
        ++text;
        ++word;
    }
    juce::CharPointer_UTF8 tp(text), wp(word);
    while (!wp.isEmpty()) {
        if (tp.isEmpty()) return -1;
        if (juce::CharacterFunctions::toLowerCase(tp.getAndAdvance()) !=
            juce::CharacterFunctions::toLowerCase(wp.getAndAdvance()))
            return 1;
    }
    return prefixOnly || tp.isEmpty() ? 0 : 1;
}

// Whether text starts with word, ignoring case, compared over the word's characters.
bool startsWithIgnoringCase(const char *text, const char *word)
{
    return compareIgnoringCase(text, word, true) == 0;
}

bool equalsIgnoringCase(const char *text, const char *word)
{
    return compareIgnoringCase(text, word, false) == 0;
}

// A null symbol reads as an empty name, so the comparisons never meet a null pointer.
const char *nameOf(t_symbol *s)
{
    return s ? s->s_name : "";
}

// The usage weights of a query: read once when the table is smaller than the name list, so
// that each name costs one lookup in an ordinary map.
class Weights {
public:
    // The table is only borrowed: queryInto frees it after rankCandidates has returned, when this
    // object is already gone.
    Weights(t_hashtab *table, t_atom_long names) : table(table)
    {
        // With 10 names and 5000 weights, ten direct lookups are cheaper than copying the table;
        // with 5000 names and 40 weights, the 40 are copied.
        if (!table || hashtab_getsize(table) >= names) return;
        t_atom_long n = 0;
        t_symbol **keys = nullptr;
        // When the keys cannot be had, useCopy stays false and each name is looked up in the table
        // itself.
        if (hashtab_getkeys(table, &n, &keys) != ZOL_ERR_NONE) return;
        copied.reserve(static_cast<size_t>(std::max<t_atom_long>(n, 0)));
        for (t_atom_long i = 0; keys && i < n; ++i) {
            t_atom_long w = 0;
            // Zero weights are left out, because a name missing from the copy reads as 0 anyway.
            if (keys[i] && hashtab_lookuplong(table, keys[i], &w) == ZOL_ERR_NONE && w)
                copied.emplace(keys[i], w);
        }
        sysmem_freeptr(keys);
        useCopy = true;
    }
    t_atom_long of(t_symbol *name) const
    {
        if (!table || !name) return 0;
        if (useCopy) {
            const auto it = copied.find(name);
            return it == copied.end() ? 0 : it->second;
        }
        t_atom_long w = 0;
        return hashtab_lookuplong(table, name, &w) == ZOL_ERR_NONE ? w : 0;
    }

private:
    t_hashtab *table;
    bool useCopy = false;
    std::unordered_map<t_symbol *, t_atom_long> copied;
};

// Uses the table as a set: the stored 1 is only a marker, and a name listed twice lands on the
// same key. A missing array leaves the set as it was, and elements that are not symbols are passed
// over.
void addNames(t_hashtab *set, t_dictionary *entry, t_symbol *key)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(entry, key, &array) != ZOL_ERR_NONE || !array) return;
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    if (atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms) != ZOL_ERR_NONE)
        return;
    for (t_atom_long i = 0; atoms && i < count; ++i)
        if (atom_gettype(atoms + i) == atomtype_sym) hashtab_storelong(set, atom_getsym(atoms + i), 1);
}

// Both pointers go back to null, which isWinner takes as no preferred names and loadWinnersFrom
// needs before it fills new tables.
void forgetWinners()
{
    if (winners) object_free(winners);
    if (losers) object_free(losers);
    winners = losers = nullptr;
}

}  // namespace

// The class is made and registered once by the static initializer. The object is tried again on a
// later call if its allocation gave null, since only a non-null receiver ends the function early.
t_object *autocompletion_actant_initclass() noexcept
{
    if (theActant) return theActant;
    static t_class *c = [] {
        t_class *made = class_new("autocompletion_actant", nullptr, nullptr, sizeof(t_actant), nullptr, 0, 0);
        // The handlers differ in signature: "object" takes a symbol, a count and atoms, "action" a
        // bare text pointer. The argument types declared here have to go with them.
        class_addmethod(made, as_method(actant_object), "object", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(actant_action), "action", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    theActant = static_cast<t_object *>(object_alloc(c));
    return theActant;
}

// The list stays the property of AutoCompletionComponent, which drops this component before the
// list. The actant is fetched first because the description component is built with it.
AutoCompletionContentComp::AutoCompletionContentComp(juce::Component *l, AutoCompletionComponent *o)
    : list(l), owner(o)
{
    t_object *actant = autocompletion_actant_initclass();
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    if (list) {
        list->setVisible(true);
        addAndMakeVisible(list);
    }
    description = std::make_unique<MarkupComponent>(actant, false);
    // Added without being made visible: the description appears when showDescription turns it on,
    // outside the name mode.
    addChildComponent(description.get());
    description->setBorder(5);
    description->setBackground(
        jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
    elements = hashtab_new(0);
    // Gives the element "o" the action text "object %s", whose first word is the one actant_action
    // looks for. Without the table or the element, descriptions are still parsed, with no such
    // entry to use.
    if (elements)
        if (t_markup_element *o = markup_element_new(gensym("o"), "object %s", 1, 0, 0, 1))
            hashtab_store(elements, gensym("o"), &o->ob);
}

AutoCompletionContentComp::~AutoCompletionContentComp()
{
    // The table belongs to this component; setDescription only lends it to a layout that is freed
    // before that method returns.
    if (elements) object_free(elements);
    description.reset();
}

void AutoCompletionContentComp::showDescription(bool shown)
{
    descriptionShown = shown;
    description->setVisible(shown);
    // Showing or hiding a child does not change this component's own size, so the toolkit would
    // not call resized() and the list would keep its old height.
    resized();
}

// Renders a text into the description strip through a layout object made for this one text.
// Component, font and link style are set before the parsing starts. While the strip is hidden the
// text is dropped, not kept for later, so showDescription(true) has to come first.
void AutoCompletionContentComp::setDescription(const juce::String &text)
{
    if (!descriptionShown) return;
    layout_initclass();
    auto *layout = static_cast<t_object *>(object_new(gensym("nobox"), gensym("layout")));
    if (!layout) return;
    const t_jrgba text_colour =
        rgbaOf(jcolor_themecolour("toolbar_enabled_off", juce::Colours::white));
    const t_jrgba link_colour = rgbaOf(jcolor_themecolour("iceice", juce::Colours::lightblue));
    // Kept in a pointer-sized integer because object_method passes its arguments as pointers; the
    // colours go by address and live until the layout is freed.
    const t_ptr_int size = 11;
    object_method(layout, gensym("setcomponent"), description.get());
    object_method(layout, gensym("setjustification"), nullptr);
    object_method(layout, gensym("setinitialfont"), fontname_default(), reinterpret_cast<void *>(size),
                  &text_colour);
    // Links underlined, not bold.
    object_method(layout, gensym("setlinkstyle"), nullptr, reinterpret_cast<void *>(t_ptr_int{1}),
                  &link_colour);
    // The layout gets a pointer into the caller's string, which stays alive through the parse on
    // the next line.
    object_method(layout, gensym("initparsing"), text.toRawUTF8(), elements);
    object_method(layout, gensym("parse"));
    // The strip's bounds have not changed, so its resized() is called by hand to take in the new
    // text.
    description->resized();
    description->repaint();
    object_free(layout);
}

void AutoCompletionContentComp::resized()
{
    const int w = getWidth(), h = getHeight();
    // At a height of 200 with the description shown, the list gets 140 and the description starts
    // at 141 with 59, leaving one row of background between them. Below 60 the list shrinks to 0
    // and not to a negative height.
    if (list) list->setBounds(list->getX(), list->getY(), w, descriptionShown ? std::max(0, h - descriptionHeight) : h);
    // When hidden, the description is parked 10 pixels below the visible area.
    description->setBounds(descriptionShown ? juce::Rectangle<int>(0, h - 59, w, 59)
                                            : juce::Rectangle<int>(0, h + 10, 10, 10));
}

void AutoCompletionContentComp::paint(juce::Graphics &g)
{
    if (!descriptionShown) return;
    g.setColour(jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
    const int w = getWidth(), h = getHeight();
    // A strip of 60 would start above the top edge here, so the whole area is filled.
    if (h < descriptionHeight)
        g.fillAll();
    else
        g.fillRect(0, h - descriptionHeight, w, descriptionHeight);
}

// Takes over both arrays, which must come from the sysmem allocator, and frees the ones held
// before. The comparison with the new pointers keeps an array handed in again from being freed and
// then used. Null names or a negative count give a count of 0.
void CompletionCandidates::replace(t_symbol **n, t_symbol **k, t_atom_long c)
{
    if (names && names != n) sysmem_freeptr(names);
    if (kinds && kinds != k) sysmem_freeptr(kinds);
    names = n;
    kinds = k;
    count = n ? std::max<t_atom_long>(0, c) : 0;
}

// Runs for each new popup but searches once per process: either loaded tables or an earlier
// attempt ends it. A path result of 0 means the folder was found.
void AutoCompletionComponent::loadWinners()
{
    if (winners || winnersLooked) return;
    winnersLooked = true;
    int16_t folder = 0;
    if (translation_getinterfacepath("winners.json", &folder) == 0) loadWinnersFrom(folder);
}

// Reads a dictionary whose values are dictionaries, each with a "winners" and a "losers" array,
// and merges all of them into two sets. True means the file was read and the set of winners
// exists, even if it came out empty.
bool AutoCompletionComponent::loadWinnersFrom(int16_t folder)
{
    // The old sets go first, so after a failed read there are no preferred names rather than
    // outdated ones.
    forgetWinners();
    // Marks the search as done here too, so a later loadWinners does not look in the interface
    // folder after this call.
    winnersLooked = true;
    t_dictionary *file = nullptr;
    if (dictionary_read("winners.json", folder, &file) != ZOL_ERR_NONE || !file) return false;
    winners = hashtab_new(10);
    losers = hashtab_new(10);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (winners && losers && dictionary_getkeys(file, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            t_object *entry = nullptr;
            if (dictionary_getdictionary(file, keys[i], &entry) != ZOL_ERR_NONE || !entry) continue;
            addNames(winners, reinterpret_cast<t_dictionary *>(entry), gensym("winners"));
            addNames(losers, reinterpret_cast<t_dictionary *>(entry), gensym("losers"));
        }
        dictionary_freekeys(file, count, keys);
    }
    object_free(file);
    return winners != nullptr;
}

// Being in the table is what counts; the stored value is not looked at.
bool AutoCompletionComponent::isWinner(t_symbol *name)
{
    t_atom_long v = 0;
    return winners && name && hashtab_lookuplong(winners, name, &v) == ZOL_ERR_NONE;
}

// Reorders names in place: one leading name, then weighted prefix matches, weighted others, plain
// prefix matches and plain others. For the word "me" and metro, gme, message, meter with weights
// gme 9 and meter 2, the result is meter, gme, metro, message. If only gme has a weight and
// message is a winner, message leads, then gme, metro, meter: a weight lifts gme above plain
// prefix matches, but not into the lead while a prefix match exists.
void AutoCompletionComponent::rankCandidates(const char *word, t_symbol **names, t_atom_long count,
                                             t_hashtab *weights)
{
    if (!names || count <= 0) return;
    if (!word) word = "";
    struct Weighted {
        t_symbol *name;
        t_atom_long weight;
    };
    std::vector<t_symbol *> plainPrefix, plainOther;
    std::vector<Weighted> weightedPrefix, weightedOther;
    plainPrefix.reserve(static_cast<size_t>(count));
    plainOther.reserve(static_cast<size_t>(count));
    t_symbol *exact = nullptr;
    bool exactFound = false;
    const Weights weightOf(weights, count);
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *name = names[i];
        // Only the first exact match is set aside; a second one, differing in case perhaps, is
        // grouped as an ordinary prefix match and so is not lost.
        if (!exactFound && equalsIgnoringCase(nameOf(name), word)) {
            exact = name;
            exactFound = true;
            continue;
        }
        const bool prefix = startsWithIgnoringCase(nameOf(name), word);
        if (const t_atom_long w = weightOf.of(name))
            (prefix ? weightedPrefix : weightedOther).push_back({name, w});
        else
            (prefix ? plainPrefix : plainOther).push_back(name);
    }
    // Used with a stable sort, so names of equal weight stay in the order the client gave them.
    auto heavier = [](const Weighted &a, const Weighted &b) { return a.weight > b.weight; };
    std::stable_sort(weightedPrefix.begin(), weightedPrefix.end(), heavier);
    std::stable_sort(weightedOther.begin(), weightedOther.end(), heavier);

    // The leading name, taken out of its group.
    auto takeWinner = [](std::vector<t_symbol *> &group, t_symbol *&lead) {
        // The group is still in the client's order, so among several winners the first one listed
        // leads.
        for (auto it = group.begin(); it != group.end(); ++it)
            if (isWinner(*it)) {
                lead = *it;
                group.erase(it);
                return true;
            }
        return false;
    };
    auto takeFirst = [](auto &group, t_symbol *&lead) {
        if (group.empty()) return false;
        // The weighted groups hold name and weight, the plain ones bare symbols; the compile-time
        // branch lets one lambda serve both.
        if constexpr (std::is_same_v<std::decay_t<decltype(group.front())>, Weighted>) lead = group.front().name;
        else lead = group.front();
        group.erase(group.begin());
        return true;
    };
    // The chain stops at the first taker, so just one name leaves its group, and an exact match
    // was never in one. The flag, not the pointer, tells whether a lead was found, since an entry
    // of names may itself be null.
    t_symbol *lead = exact;
    const bool led = exactFound || takeFirst(weightedPrefix, lead) || takeWinner(plainPrefix, lead) ||
                     takeFirst(plainPrefix, lead) || takeFirst(weightedOther, lead) ||
                     takeWinner(plainOther, lead) || takeFirst(plainOther, lead);

    t_atom_long at = 0;
    if (led) names[at++] = lead;
    for (const Weighted &w : weightedPrefix) names[at++] = w.name;
    for (const Weighted &w : weightedOther) names[at++] = w.name;
    for (t_symbol *n : plainPrefix) names[at++] = n;
    for (t_symbol *n : plainOther) names[at++] = n;
    // Each name is either the lead or in one group, so the places written should add up to count;
    // the message reports it if they do not.
    if (at < count) cpost("we lost %d entries along the way\n", static_cast<int>(count - at));
}

juce::String AutoCompletionComponent::argumentSecondaryText(const ArgumentInfo &a)
{
    if (!a.type) return {};
    const juce::String type = juce::String::fromUTF8(a.type);
    // An optional "int" reads "(int)", a needed one "(int, required)".
    return a.optional ? "(" + type + ")" : "(" + type + ", " + TRANS("required") + ")";
}

juce::String AutoCompletionComponent::attributeSecondaryText(const AttributeInfo &a)
{
    if (!a.type) return {};
    const juce::String type = juce::String::fromUTF8(a.type);
    // A count of 3 and type "float" give "3 floats"; a count of 0 or 1 gives the bare type. With a
    // qualifier q and a label L the whole reads "(3 floats: q) - L".
    juce::String t = a.count < 2 ? type : juce::String(a.count) + " " + type + "s";
    if (a.qualifier) t << ": " << juce::String::fromUTF8(a.qualifier);
    // "TEXT_HERE" is a label nobody filled in and is treated as none.
    const bool labelled = a.label && std::strcmp(a.label, "TEXT_HERE") != 0;
    return "(" + t + ")" + (labelled ? " - " + juce::String::fromUTF8(a.label) : juce::String());
}

int AutoCompletionComponent::getTokenMode(const juce::String &text, int caret, juce::String &token) const
{
    // The whole text is the token unless the client names another, so a client without "tokenmode"
    // gets plain name completion.
    token = text;
    if (!client || !object_getmethod(client, gensym("tokenmode"))) return 0;
    // The client counts bytes of the UTF-8 text, the editor characters.
    const juce::String copy = text;
    // The pointer goes into copy, which therefore has to outlive the call to the client.
    const char *utf8 = copy.toRawUTF8();
    // For "né" with the caret after both characters, the client is given 3, since the accented
    // letter takes two bytes.
    const auto caretByte = static_cast<t_ptr_int>(text.substring(0, caret).getNumBytesAsUTF8());
    const char *tokenText = nullptr;
    void *answer = object_method(client, gensym("tokenmode"), utf8, reinterpret_cast<void *>(caretByte),
                                 &tokenText);
    if (tokenText) token = juce::String::fromUTF8(tokenText);
    const auto mode = reinterpret_cast<t_ptr_int>(answer);
    // 1 lists arguments and 2 attributes; any other answer falls back to name completion.
    return mode == 1 || mode == 2 ? static_cast<int>(mode) : 0;
}

// Asks the client for names with optional kinds and weights, ranks them and gives the arrays to
// the candidate list, which owns them from then on. The weights table is freed here once the
// ranking is done.
void AutoCompletionComponent::queryInto(CompletionCandidates &into, const juce::String &word, int kind)
{
    t_atom_long count = 0;
    t_symbol **names = nullptr, **kinds = nullptr;
    t_hashtab *weights = nullptr;
    if (client && object_getmethod(client, gensym("autocompletion_query")))
        object_method(client, gensym("autocompletion_query"), word.toRawUTF8(),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(kind)), &count, &names,
                      &kinds, &weights);
    if (count > 0 && names) {
        // Ranking moves the names but knows nothing of the parallel kinds array, so each name's
        // kind is noted first and written back at its new place. A name listed twice keeps its
        // first kind.
        std::unordered_map<t_symbol *, t_symbol *> kindOf;
        if (kinds)
            for (t_atom_long i = 0; i < count; ++i) kindOf.emplace(names[i], kinds[i]);
        rankCandidates(word.toRawUTF8(), names, count, weights);
        if (kinds)
            for (t_atom_long i = 0; i < count; ++i) kinds[i] = kindOf[names[i]];
    }
    if (weights) object_free(weights);
    // An answer without usable names may still have brought arrays; they are freed here and the
    // list becomes empty.
    if (count <= 0 || !names) {
        if (names) sysmem_freeptr(names);
        if (kinds) sysmem_freeptr(kinds);
        names = kinds = nullptr;
        count = 0;
    }
    into.replace(names, kinds, count);
}

void AutoCompletionComponent::queryCompletions(const juce::String &token)
{
    const juce::String word = token.upToFirstOccurrenceOf(" ", false, false);
    // The cached texts and icons belong to the previous answer, so they go before the new names
    // arrive.
    nameExtras.clear();
    queryInto(textCompletionList, word, 0);
    // The description query changes its kind with the word's length: "me" asks with 1, "met" with
    // 2. The text completion query uses 0.
    queryInto(descriptionsList, word, word.length() < 3 ? 1 : 2);
    showList(token, textCompletionList.count > 0 || descriptionsList.count > 0);
}

// The window is built off the desktop and without a list; createList supplies both when there is
// something to show. The movement watcher follows the editor, so that a moved editor closes the
// popup.
AutoCompletionComponent::AutoCompletionComponent(BoxComponent *, juce::TextEditor *e, t_object *c,
                                                 int gap)
    : juce::ResizableWindow({}, false), juce::ComponentMovementWatcher(e), editor(e), client(c),
      verticalGap(gap), acceptOnSpace(preferences_getlong("autocompletionspace") != 0)
{
    setResizeLimits(250, 150, 5000, 5000);
    setResizable(true, true);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setBroughtToFrontOnMouseClick(false);
    const juce::Colour back = jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey);
    setBackgroundColour(back);
    // JUCE expects an opaque component to cover all its pixels, which a translucent theme colour
    // would not do.
    setOpaque(back.isOpaque());
    initSectionIds();
    loadWinners();
    if (editor) editor->addListener(this);
    done = std::make_unique<CloseButton>(TRANS("Done"));
    done->setWantsKeyboardFocus(false);
    done->setMouseClickGrabsKeyboardFocus(false);
    done->addListener(this);
    // Beside the content, in the bottom strip: a child of the window itself.
    juce::Component::addAndMakeVisible(done.get());
    // Also reaches the children JUCE made itself, such as the resize corner, so that a click on
    // one does not pull the keyboard focus from the editor.
    for (juce::Component *child : getChildren()) child->setMouseClickGrabsKeyboardFocus(false);
}

// Both listener registrations are undone before anything is torn down, and the content is detached
// while the window is still whole. dismiss leaves the class tables in place, so they are freed
// separately.
AutoCompletionComponent::~AutoCompletionComponent()
{
    done->removeListener(this);
    if (editor) editor->removeListener(this);
    dismiss();
    freeClassInfo();
    done.reset();
}

// gensym gives the same symbol for the same name, so the ids can be compared as plain pointers by
// all popups; one call is enough for the process.
void AutoCompletionComponent::initSectionIds()
{
    SectionIds &ids = sections();
    if (ids.textCompletion) return;
    ids = {gensym("text_completion"), gensym("descriptions_tags"), gensym("arguments"),
           gensym("attributes")};
}

juce::Point<int> AutoCompletionComponent::getRememberedPopupSize()
{
    return process().rememberedPopupSize;
}

// Opens all four sections again and forgets the popup size; section ids and preferred names stay.
void AutoCompletionComponent::forgetProcessState()
{
    process() = ProcessState();
}

bool AutoCompletionComponent::isShowing() const
{
    return list != nullptr && isOnDesktop();
}

// Brings the popup in line with the editor's text: it settles the token and mode, then refreshes
// names, arguments or attributes. An empty text or token closes the popup. With autoFill false the
// list is refreshed but the editor is not written to, so text just deleted is not put back. The
// editor is known to exist past the first test, since without one the text is empty.
void AutoCompletionComponent::updateCompletions(bool autoFill)
{
    const juce::String text = editor ? editor->getText() : juce::String();
    if (text.isEmpty()) {
        dismiss();
        return;
    }
    juce::String token;
    const int mode = getTokenMode(text, editor->getCaretPosition(), token);
    const int oldMode = tokenMode;
    if (mode != oldMode) {
        // Stored before the list is refreshed, because sections, headers and clicks are all
        // decided from it.
        tokenMode = mode;
        // The picked name did not begin with the typed word, so on leaving the name mode the caret
        // goes to the end and the whole text becomes the token.
        if (oldMode == 0 && nonPrefixPick) {
            editor->moveCaretToEnd();
            token = editor->getText();
        }
        if (list) {
            list->deselectAllRows();
            content->setDescription({});
            content->showDescription(mode != 0);
        }
    }
    if (token.isEmpty()) {
        dismiss();
        return;
    }
    if (mode == 1) {
        updateArgumentMode(token, oldMode);
    } else if (mode == 2) {
        updateAttributeMode(token, oldMode);
    } else {
        queryCompletions(token);
        if (!autoFill) return;
        if (textCompletionList.count == 0) {
            nonPrefixPick = false;
        } else if (list) {
            const int row = fillInFirstCompletion(token);
            if (row >= 0) {
                list->selectRow(row);
                list->scrollToEnsureRowIsOnscreen(row);
            }
        }
    }
}

// Writes the best name into the editor with its added part highlighted, so that further typing
// replaces it. With "met" typed and "metro" first, the editor shows "metro" with characters 3 to 5
// highlighted. Returns the row to select, 0, also when the name is no longer than the word and
// nothing is written; -1 means there is no candidate. Row 0 is the first text completion because
// the name mode has no headers.
int AutoCompletionComponent::fillInFirstCompletion(const juce::String &token)
{
    if (!list) return -1;
    const juce::String word = token.upToFirstOccurrenceOf(" ", false, false);
    if (textCompletionList.count <= 0 || !textCompletionList.names[0]) return -1;
    const juce::String name = juce::String::fromUTF8(textCompletionList.names[0]->s_name);
    if (name.length() > word.length()) {
        const int p = replaceNameText(name);
        // Negative when the client's text equals the present one; then no completion counts as
        // shown.
        if (p >= 0) {
            editor->setHighlightedRegion({p, p + name.length() - word.length()});
            completionShown = true;
        }
    }
    return 0;
}

// The one place where the popup writes to the editor. The raised flag makes editorTextChanged skip
// the query for this edit; otherwise each completion would start another.
void AutoCompletionComponent::putText(const juce::String &text, juce::Range<int> range)
{
    ignoreNextChange = true;
    if (auto *field = dynamic_cast<TextfieldTextEditor *>(editor)) {
        field->replaceAllAsOneStep(text);
        // The highlight is set before the change is announced, since editorTextChanged clears
        // completionShown when it finds nothing highlighted.
        editor->setHighlightedRegion(range);
        field->noteChanges();
    } else {
        editor->setHighlightedRegion({0, editor->getTotalNumChars()});
        editor->insertTextAtCaret(text);
        editor->setHighlightedRegion(range);
    }
    // A plain editor tells nobody as it happens: no change is coming to ignore.
    ignoreNextChange = false;
}

// Lets the client put the name into the text and highlights from the old selection start to the
// end it reports. Returns the caret position from before the edit, or -1 when the text did not
// change or the client gave none.
int AutoCompletionComponent::replaceNameText(const juce::String &name)
{
    if (!editor) return -1;
    const int s = editor->getHighlightedRegion().getStart();
    const juce::String word = typedText.upToFirstOccurrenceOf(" ", false, false);
    // With "met" typed, picking "gmetro" compares "gme" with "met" and counts as a non-prefix
    // pick; "Metro" does not, as case is ignored.
    nonPrefixPick = !name.substring(0, word.length()).equalsIgnoreCase(word);
    const juce::String now = editor->getText();
    const int caret = editor->getCaretPosition();
    char *fresh = nullptr;
    t_atom_long unused = 0, end = 0;
    if (client && object_getmethod(client, gensym("replacenametext"))) {
        const juce::String nameCopy = name, textCopy = now;
        const auto caretByte = static_cast<t_ptr_int>(now.substring(0, caret).getNumBytesAsUTF8());
        object_method(client, gensym("replacenametext"), nameCopy.toRawUTF8(), textCopy.toRawUTF8(),
                      reinterpret_cast<void *>(caretByte), &fresh, &unused, &end);
    }
    int result = -1;
    if (fresh) {
        const juce::String text = juce::String::fromUTF8(fresh);
        // The client counts bytes, the editor characters.
        const auto bytes = static_cast<size_t>(juce::jlimit<t_atom_long>(0, t_atom_long(std::strlen(fresh)), end));
        const int endChar = juce::String(juce::CharPointer_UTF8(fresh), bytes).length();
        // An unchanged text only moves the highlight; not writing it again spares the editor an
        // empty change.
        if (text != now) {
            result = caret;
            putText(text, {s, std::max(s, endChar)});
        } else {
            editor->setHighlightedRegion({s, std::max(s, endChar)});
        }
        // The client hands the new text over for good, so it is freed here.
        sysmem_freeptr(fresh);
    }
    return result;
}

// Replaces the word that starts at the last "@" and keeps what follows it. In "cycle 440 @ph 1",
// picking "@phase" gives "cycle 440 @phase 1" with the caret at 10 + 6 = 16, right after the
// attribute. With no "@" the attribute is appended to the end.
void AutoCompletionComponent::replaceAttributeText(const juce::String &attribute)
{
    if (!editor) return;
    const juce::String text = editor->getText();
    const int a = text.lastIndexOfChar('@');
    const juce::String head = a < 0 ? text : text.substring(0, a);
    const juce::String tail = a < 0 ? juce::String() : text.substring(a);
    const int space = tail.indexOfChar(' ');
    const juce::String rest = space < 0 ? juce::String() : tail.substring(space);
    const juce::String fresh = head + attribute + rest;
    const int caret = a < 0 ? fresh.length() : a + attribute.length();
    putText(fresh, {caret, caret});
}

// Accepts a filled-in completion by moving the caret behind it. A selection the user made, with no
// completion shown, is left alone.
void AutoCompletionComponent::collapseSelection()
{
    if (!editor) return;
    const juce::Range<int> h = editor->getHighlightedRegion();
    if (!h.isEmpty() && completionShown) editor->setCaretPosition(h.getEnd());
}

void AutoCompletionComponent::cancel()
{
    // Worked out first, because the following lines clear the flag it depends on.
    const bool filled = completionShown && editor && !editor->getHighlightedRegion().isEmpty();
    dismiss();
    completionShown = false;
    if (!filled) return;
    const juce::Range<int> h = editor->getHighlightedRegion();
    const juce::String text = editor->getText();
    // Takes the highlighted part back out: "metro" with 3 to 5 highlighted becomes "met" with the
    // caret at 3.
    putText(text.substring(0, h.getStart()) + text.substring(h.getEnd()), {h.getStart(), h.getStart()});
}

// Separates the user's edits from the popup's own. A user edit clears the selection and
// description and refreshes the list; an edit by putText only uses up its flag.
void AutoCompletionComponent::editorTextChanged()
{
    if (!editor) return;
    if (!ignoreNextChange) {
        if (list) {
            list->deselectAllRows();
            content->setDescription({});
        }
        const juce::Range<int> h = editor->getHighlightedRegion();
        if (completionShown && deleting && !h.isEmpty() && editor->getCaretPosition() > 0)
            editor->setHighlightedRegion({editor->getCaretPosition() - 1, editor->getCaretPosition()});
        // Read before the flag is cleared: keyPressed sets it for a deletion, and the change that
        // follows must not fill the name in again.
        const bool fill = !deleting;
        deleting = false;
        seenText = editor->getText();
        updateCompletions(fill);
    } else {
        ignoreNextChange = false;
    }
    if (completionShown && editor->getHighlightedRegion().isEmpty()) completionShown = false;
    // Read a second time because updateCompletions may have written a completion; keyPressed
    // compares against this to see whether a key changed the text.
    seenText = editor->getText();
}

// True means the key was used here and the editor should not act on it. Deletion and the left and
// right arrows return false, since the editor still has to carry them out.
bool AutoCompletionComponent::keyPressed(const juce::KeyPress &key)
{
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::escapeKey) {
        // Only closes the popup: a name already filled in stays, unlike with cancel().
        dismiss();
        return true;
    }
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey) {
        deleting = true;
        return false;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) {
        if (!list) return false;
        // Shift turns the down arrow into a step upwards.
        const bool up = code == juce::KeyPress::upKey || key.getModifiers().isShiftDown();
        // Already at the top, the key is swallowed so that the editor's caret does not move
        // instead.
        if (up && code == juce::KeyPress::upKey && list->getSelectedRow() == 0) return true;
        if (up) list->selectPreviousSelectableRow();
        else list->selectNextSelectableRow();
        // Marks what the pick sets off as a keyboard action; the matching end has to follow on
        // every way out.
        eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_KEYBOARD, 0, nullptr);
        applySelectedRow();
        eventcontext_end();
        return true;
    }
    if (code == juce::KeyPress::tabKey || code == juce::KeyPress::returnKey) {
        collapseSelection();
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) return false;
    // A typed character changes the text, and the change brings the list up to date; a key
    // that changed nothing asks here.
    if (!key.getModifiers().isCtrlDown() && key.getTextCharacter() >= ' ' && editor &&
        editor->getText() == seenText)
        updateCompletions(false);
    return false;
}

// Makes the list on demand, so a popup closed earlier comes back with the next results. The token
// is stored for replaceNameText, which compares a picked name with the word typed.
void AutoCompletionComponent::showList(const juce::String &token, bool anything)
{
    if (!anything) {
        dismiss();
        return;
    }
    if (!list) createList();
    typedText = token;
    list->refresh();
    // Outside the name mode the view is brought to the arguments section.
    if (tokenMode != 0) list->scrollToItem(argumentsId());
    resizeToFit();
}

void AutoCompletionComponent::createList()
{
    list = std::make_unique<HierarchicalListBox>(juce::String(), this);
    list->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    // The list is see-through because the window paints the background itself.
    list->setOpaque(false);
    list->setWantsKeyboardFocus(false);
    list->setMouseClickGrabsKeyboardFocus(false);
    list->setRowHeight(rowHeight);
    list->getViewport()->setSingleStepSizes(rowHeight, rowHeight);
    content = std::make_unique<AutoCompletionContentComp>(list.get(), this);
    content->showDescription(tokenMode != 0);
    // The window only refers to the content, which this class owns; dismiss must clear that
    // reference before deleting it.
    setContentNonOwned(content.get(), false);
    if (!isOnDesktop()) {
        // Placed before it goes on the desktop, so the popup does not first appear somewhere else.
        reposition();
        addToDesktop(getDesktopWindowStyleFlags());
        setAlwaysOnTop(true);
        setVisible(true);
    }
}

// A temporary window that ignores key presses: the keyboard stays with the box's editor.
int AutoCompletionComponent::getDesktopWindowStyleFlags() const
{
    const int flags = juce::ResizableWindow::getDesktopWindowStyleFlags() |
                      juce::ComponentPeer::windowIsTemporary |
                      juce::ComponentPeer::windowIgnoresKeyPresses;
    return flags & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}

// With the editor's top at 100, a height of 22 and a gap of 4, the popup starts at 126. The height
// is noted so repositionIfResized can tell when the editor has grown or shrunk.
void AutoCompletionComponent::reposition()
{
    if (!editor) return;
    const juce::Point<int> at = editor->getScreenPosition();
    setTopLeftPosition(at.x, at.y + verticalGap + editor->getHeight());
    placedEditorHeight = editor->getHeight();
}

void AutoCompletionComponent::repositionIfResized()
{
    if (editor && isShowing() && editor->getHeight() != placedEditorHeight) reposition();
}

void AutoCompletionComponent::resizeToFit()
{
    const juce::Point<int> remembered = process().rememberedPopupSize;
    // One non-zero side is enough for the remembered size to win over the row count.
    if (remembered.x != 0 || remembered.y != 0) {
        setContentComponentSize(remembered.x, remembered.y);
        return;
    }
    // 3 rows still give 7 x 20 = 140 pixels, and 25 rows give 10 x 20 = 200; the rest is scrolled
    // to.
    const int rows = juce::jlimit(7, 10, list ? int(list->getRows().size()) : 0);
    setContentComponentSize(350, rowHeight * rows);
}

void AutoCompletionComponent::resized()
{
    juce::ResizableWindow::resized();
    // The button is made late in the constructor, so a resize before that finds none.
    if (done) done->setBounds(7, getHeight() - 15, 12, 12);
    // Sizes count only while the popup is on the desktop with content in it. A zero side is
    // skipped, so a collapsed layout does not wipe out the remembered size, which every later
    // popup uses.
    if (!content || !isOnDesktop()) return;
    juce::Point<int> &remembered = process().rememberedPopupSize;
    if (content->getWidth() != 0) remembered.x = content->getWidth();
    if (content->getHeight() != 0) remembered.y = content->getHeight();
}

void AutoCompletionComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
}

// Closes the popup but keeps this object ready for the next text change. The window's reference
// goes first, then the content, then the list the content points to. Clearing the class name makes
// the next loadClassInfo ask the client again; the old tables stay allocated until then.
void AutoCompletionComponent::dismiss()
{
    classInfoFound = false;
    currentClassName.clear();
    if (content) clearContentComponent();
    content.reset();
    list.reset();
    if (isOnDesktop()) removeFromDesktop();
    setVisible(false);
}

// JUCE's watcher also reports the editor's parents. A moved top-level window leaves the editor's
// place inside it unchanged, so the base class would not report it as a move; the popup is closed
// here instead.
void AutoCompletionComponent::componentMovedOrResized(juce::Component &c, bool wasMoved, bool wasResized)
{
    // The window that holds the editor moving takes the editor along on the screen.
    if (wasMoved && editor && &c == editor->getTopLevelComponent() && &c != editor) {
        dismiss();
        return;
    }
    juce::ComponentMovementWatcher::componentMovedOrResized(c, wasMoved, wasResized);
}

void AutoCompletionComponent::componentMovedOrResized(bool wasMoved, bool)
{
    // A change of size alone keeps the popup open; repositionIfResized deals with a new height.
    if (wasMoved) dismiss();
}

// The counts go to zero along with the pointers, since the loops and row checks over the tables
// rely on the counts alone.
void AutoCompletionComponent::freeClassInfo()
{
    if (attributes) sysmem_freeptr(attributes);
    if (arguments) sysmem_freeptr(arguments);
    attributes = nullptr;
    arguments = nullptr;
    attributeCount = argumentCount = 0;
    visibleAttributeCount = 0;
}

// Fetches the argument and attribute tables for a class and owns them until freeClassInfo. The
// same name as last time returns at once, so typing within the arguments does not ask the client
// per key.
void AutoCompletionComponent::loadClassInfo(const juce::String &className)
{
    if (className == currentClassName) return;
    freeClassInfo();
    t_symbol *name = gensym(className.toRawUTF8());
    if (client && object_getmethod(client, gensym("getargumentinfo")))
        object_method(client, gensym("getargumentinfo"), name, &argumentCount, &arguments);
    if (client && object_getmethod(client, gensym("getattributeinfo")))
        object_method(client, gensym("getattributeinfo"), name, &attributeCount, &attributes);
    // A count without its array, or a negative one, becomes 0 before any loop uses it.
    if (!arguments) argumentCount = 0;
    if (!attributes) attributeCount = 0;
    argumentCount = std::max<t_atom_long>(0, argumentCount);
    attributeCount = std::max<t_atom_long>(0, attributeCount);
    currentClassName = className;
    classInfoFound = argumentCount > 0 || attributeCount > 0;
}

// Has to run after the tables or the prefix change, since rows are numbered by these marks. An
// empty prefix leaves every attribute visible.
void AutoCompletionComponent::filterAttributes()
{
    visibleAttributeCount = 0;
    const juce::String prefix = attributePrefix;
    for (t_atom_long i = 0; i < attributeCount; ++i) {
        AttributeInfo &a = attributes[i];
        const juce::String name = a.name ? juce::String::fromUTF8(a.name->s_name) : juce::String();
        a.visible = name.startsWithIgnoreCase(prefix) ? 1 : 0;
        visibleAttributeCount += a.visible;
    }
}

// Turns a row number into a table entry by counting visible attributes only. With marks 0, 1, 1,
// row 1 is the third entry. A negative or too large index gives null.
const AttributeInfo *AutoCompletionComponent::visibleAttribute(int index) const
{
    for (t_atom_long i = 0; i < attributeCount; ++i)
        if (attributes[i].visible && index-- == 0) return &attributes[i];
    return nullptr;
}

void AutoCompletionComponent::updateArgumentMode(const juce::String &token, int oldMode)
{
    loadClassInfo(token.upToFirstOccurrenceOf(" ", false, false));
    // No prefix applies while arguments are typed, so all attributes are listed.
    attributePrefix.clear();
    filterAttributes();
    showList(token, classInfoFound);
    // Done only on entering the mode; afterwards a section the user opened or closed stays that
    // way while typing goes on.
    if (oldMode != 1 && list) {
        list->setItemOpenness(argumentsId(), true);
        list->setItemOpenness(attributesId(), false);
    }
}

void AutoCompletionComponent::updateAttributeMode(const juce::String &token, int oldMode)
{
    loadClassInfo(token.upToFirstOccurrenceOf(" ", false, false));
    const int at = token.lastIndexOfChar('@');
    // From "cycle 440 @ph 1" the last "@" leaves "ph 1", and the cut at the space leaves "ph".
    attributePrefix = (at < 0 ? token : token.substring(at + 1)).upToFirstOccurrenceOf(" ", false, false);
    filterAttributes();
    showList(token, classInfoFound);
    // When the prefix leaves a single attribute, its description is shown without waiting for a
    // pick.
    if (visibleAttributeCount == 1)
        if (const AttributeInfo *a = visibleAttribute(0)) showText(a->description);
    if (oldMode != 2 && list) {
        list->setItemOpenness(argumentsId(), false);
        list->setItemOpenness(attributesId(), true);
    }
}

void AutoCompletionComponent::showText(const char *text)
{
    if (content) content->setDescription(textOf(text));
}

// A client without a description leaves the pointer null, which clears the strip.
void AutoCompletionComponent::showDescription(t_symbol *name, t_symbol *kind)
{
    const char *text = nullptr;
    if (client && name && object_getmethod(client, gensym("getdescription")))
        object_method(client, gensym("getdescription"), name, kind, &text);
    showText(text);
}

// Applies a pick according to its section: a name or attribute goes into the editor, an argument
// only shows its description.
void AutoCompletionComponent::chooseRow(void *item, int index, bool fromKeys)
{
    if (isNameSection(item)) {
        const CompletionCandidates &from = item == textCompletionId() ? textCompletionList : descriptionsList;
        if (index < 0 || index >= from.count || !from.names[index]) return;
        // Set before the text is replaced, as the change notice inside putText checks it. It keeps
        // a pick made with the arrows provisional: cancel can take the highlighted part out and
        // collapseSelection accepts it.
        if (fromKeys) completionShown = true;
        replaceNameText(juce::String::fromUTF8(from.names[index]->s_name));
        // The lists still hold the same candidates after the replacement, because putText keeps
        // the query from running.
        showDescription(from.names[index], from.kinds ? from.kinds[index] : nullptr);
    } else if (item == attributesId()) {
        const AttributeInfo *a = visibleAttribute(index);
        if (!a || !a->name) return;
        replaceAttributeText("@" + juce::String::fromUTF8(a->name->s_name));
        showText(a->description);
    } else if (item == argumentsId()) {
        if (index >= 0 && index < argumentCount) showText(arguments[index].description);
    }
}

void AutoCompletionComponent::applySelectedRow()
{
    if (!list) return;
    const HierarchicalListBox::Place p = list->rowToItem(list->getSelectedRow());
    // Headers are rows too, but choose nothing.
    if (!p.item || p.header) return;
    chooseRow(p.item, p.index, true);
}

void AutoCompletionComponent::rowClicked(void *item, int index, const juce::MouseEvent &)
{
    // The last argument matters to name rows only, and those appear in mode 0, so a click on one
    // leaves completionShown as it is.
    chooseRow(item, index, tokenMode != 0);
}

// A double click on a name puts it in and closes the popup, where a single click leaves the popup
// open.
void AutoCompletionComponent::rowDoubleClicked(void *item, int index, const juce::MouseEvent &)
{
    if (tokenMode != 0 || !isNameSection(item)) return;
    const CompletionCandidates &from = item == textCompletionId() ? textCompletionList : descriptionsList;
    if (index < 0 || index >= from.count || !from.names[index]) return;
    replaceNameText(juce::String::fromUTF8(from.names[index]->s_name));
    dismiss();
    collapseSelection();
}

bool AutoCompletionComponent::isNameSection(void *item) const
{
    return item == textCompletionId() || item == descriptionsId();
}

int AutoCompletionComponent::getNumSections()
{
    if (tokenMode != 0) return 2;
    // For a "message" object only the text completion section is offered.
    return client && object_classname(client) == gensym("message") ? 1 : 2;
}

void *AutoCompletionComponent::getSection(int index)
{
    if (index < 0 || index > 1) return nullptr;
    if (tokenMode != 0) return index == 0 ? argumentsId() : attributesId();
    return index == 0 ? textCompletionId() : descriptionsId();
}

bool AutoCompletionComponent::isSectionOpen(void *item)
{
    return openFlag(item);
}

void AutoCompletionComponent::setSectionOpen(void *item, bool open)
{
    // Written to the process-wide flags, so the choice holds for every later popup.
    openFlag(item) = open;
}

bool AutoCompletionComponent::sectionHasHeader(void *)
{
    return tokenMode != 0;
}

int AutoCompletionComponent::getNumRowsInSection(void *item)
{
    if (item == textCompletionId()) return int(textCompletionList.count);
    if (item == descriptionsId()) return int(descriptionsList.count);
    if (item == argumentsId()) return int(argumentCount);
    // Counts the attributes that pass the prefix, in step with visibleAttribute.
    if (item == attributesId()) return visibleAttributeCount;
    return 0;
}

int AutoCompletionComponent::getSectionRowLimit(void *item)
{
    return isNameSection(item) ? 5 : 0;
}

bool AutoCompletionComponent::showsRowCountInHeader(void *item)
{
    return isNameSection(item);
}

juce::String AutoCompletionComponent::getSectionHeaderText(void *item)
{
    if (item == textCompletionId()) return TRANS("Text Completion");
    if (item == descriptionsId()) return TRANS("Descriptions and Tags");
    const bool args = item == argumentsId();
    juce::String title = classInfoFound ? currentClassName + " " : juce::String();
    title << (args ? TRANS("Arguments") : TRANS("Attributes"));
    // The header gives the class's full number: with 12 attributes of which 3 match the prefix, it
    // still says 12.
    const t_atom_long count = args ? argumentCount : attributeCount;
    if (count > 0) title << " (" << juce::String(count) << ")";
    return title;
}

void AutoCompletionComponent::getRowContent(void *item, int index, juce::Image &icon, juce::Image *,
                                               juce::String &text, juce::String &secondary)
{
    // Cleared first, so a row number out of range shows an empty row rather than leftover text.
    text.clear();
    secondary.clear();
    if (isNameSection(item)) {
        const CompletionCandidates &from = item == textCompletionId() ? textCompletionList : descriptionsList;
        if (index < 0 || index >= from.count || !from.names[index]) return;
        text = juce::String::fromUTF8(from.names[index]->s_name);
        const NameExtra &extra = extraOf(from.names[index], from.kinds ? from.kinds[index] : nullptr);
        if (extra.text.isNotEmpty()) secondary = "- " + extra.text;
        icon = extra.icon;
    } else if (item == argumentsId()) {
        if (index < 0 || index >= argumentCount) return;
        const ArgumentInfo &a = arguments[index];
        text = a.name ? juce::String::fromUTF8(a.name->s_name) : juce::String();
        secondary = argumentSecondaryText(a);
    } else if (item == attributesId()) {
        const AttributeInfo *a = visibleAttribute(index);
        if (!a) return;
        text = "@" + (a->name ? juce::String::fromUTF8(a->name->s_name) : juce::String());
        secondary = attributeSecondaryText(*a);
    }
}

// Icons are small pictures of a kind: larger ones are left out rather than copied per pixel.
const AutoCompletionComponent::NameExtra &AutoCompletionComponent::extraOf(t_symbol *name, t_symbol *kind)
{
    // Asked of the client once per name; queryCompletions empties the cache with each new query.
    const auto found = nameExtras.find(name);
    if (found != nameExtras.end()) return found->second;
    // The entry is made before the client is asked, so a name without text or icon is remembered
    // as well.
    NameExtra &extra = nameExtras[name];
    char *text = nullptr;
    t_jsurface *surface = nullptr;
    if (client && name && object_getmethod(client, gensym("getnametextandicon")))
        object_method(client, gensym("getnametextandicon"), name, kind, &text, &surface);
    if (text) {
        extra.text = juce::String::fromUTF8(text);
        // Text and surface are both handed over by the client; the text is freed once copied, the
        // surface after its pixels are read.
        sysmem_freeptr(text);
    }
    const int w = jgraphics_image_surface_get_width(surface), h = jgraphics_image_surface_get_height(surface);
    if (w > 0 && h > 0 && w <= 128 && h <= 128) {
        extra.icon = juce::Image(juce::Image::ARGB, w, h, true);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double c[4] = {0, 0, 0, 0};
                jgraphics_image_surface_get_pixel(surface, x, y, c);
                extra.icon.setPixelAt(x, y, juce::Colour::fromFloatRGBA(float(c[0]), float(c[1]),
                                                                        float(c[2]), float(c[3])));
            }
    }
    if (surface) jgraphics_surface_destroy(surface);
    return extra;
}

juce::Colour AutoCompletionComponent::getRowBackgroundColour(void *item, int index, bool selected)
{
    if (selected) return jcolor_themecolour("inspector_selectedrow", juce::Colour(0xff3f7fbfu));
    // The stripe follows the row's place in the whole list, not in its section, so the colours go
    // on alternating from one section to the next.
    const int row = list ? list->rowForSubRow(item, index) : index;
    return row % 2 ? jcolor_themecolour("inspector_background", juce::Colour(0xff2b2b2bu))
                   : jcolor_themecolour("refbar_stripe2", juce::Colour(0xff333333u));
}

juce::Colour AutoCompletionComponent::getRowTextColour(void *, int, bool)
{
    return jcolor_themecolour("toolbar_enabled_off", juce::Colours::white);
}

bool AutoCompletionComponent::paintSectionHeader(void *item, juce::Graphics &g, int width, int height, bool)
{
    g.fillAll(jcolor_themecolour("inspector_header_background", juce::Colour(0xff444444u)));
    g.setColour(jcolor_themecolour("inspector_headerline", juce::Colour(0xff666666u)));
    g.fillRect(0, 0, width, 1);
    const juce::Colour text = jcolor_themecolour("zolwindow_posttext", juce::Colours::white);
    paint_disclosure_triangle(g, text, height, isSectionOpen(item));
    g.setColour(text);
    g.setFont(getHeaderFont(item));
    // The first 23 pixels are left to the disclosure triangle, and a narrower header gets a text
    // width of 0.
    g.drawText(getSectionHeaderText(item), 23, 0, std::max(0, width - 23), height,
               juce::Justification::centredLeft, true);
    return true;
}

int AutoCompletionComponent::rowCount() const
{
    return list ? int(list->getRows().size()) : 0;
}

juce::String AutoCompletionComponent::getRowText(int row) const
{
    if (!list) return {};
    const HierarchicalListBox::Place p = list->rowToItem(row);
    if (!p.item || p.header) return {};
    juce::Image icon;
    juce::String text, secondary;
    // The cast is needed because reading a row can fill the cache of names' texts and icons.
    const_cast<AutoCompletionComponent *>(this)->getRowContent(p.item, p.index, icon, nullptr, text, secondary);
    return text;
}

int AutoCompletionComponent::getSelectedRow() const
{
    return list ? list->getSelectedRow() : -1;
}
