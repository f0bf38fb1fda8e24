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
#include "ui/widgets/MarkupComponent.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_geometry.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_translation.h"
#include "zol_sysmem.h"

namespace {

constexpr int rowHeight = 16;
constexpr int mostRows = 8;
constexpr int descriptionHeight = 60;

t_jrgba rgbaOf(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

struct t_actant {
    t_object ob;
};

// What a link of the description opens belongs to the reference windows; the target takes it.
void *actant_object(t_actant *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

t_object *theActant = nullptr;

// The preferred names; null until "winners.json" was read. The losers are read alongside and
// kept for their later users; ranking asks only the winners.
t_hashtab *winners = nullptr;
t_hashtab *losers = nullptr;
bool winnersLooked = false;

// Text compared ignoring case: bytes below 128 directly, the rest by code point.
int compareIgnoringCase(const char *text, const char *word, bool prefixOnly)
{
    for (;;) {
        const auto t = static_cast<unsigned char>(*text), w = static_cast<unsigned char>(*word);
        if (w == 0) return prefixOnly || t == 0 ? 0 : 1;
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

const char *nameOf(t_symbol *s)
{
    return s ? s->s_name : "";
}

// The usage weights of a query: read once when the table is smaller than the name list, so
// that each name costs one lookup in an ordinary map.
class Weights {
public:
    Weights(t_hashtab *table, t_atom_long names) : table(table)
    {
        if (!table || hashtab_getsize(table) >= names) return;
        t_atom_long n = 0;
        t_symbol **keys = nullptr;
        if (hashtab_getkeys(table, &n, &keys) != ZOL_ERR_NONE) return;
        copied.reserve(static_cast<size_t>(std::max<t_atom_long>(n, 0)));
        for (t_atom_long i = 0; keys && i < n; ++i) {
            t_atom_long w = 0;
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

void forgetWinners()
{
    if (winners) object_free(winners);
    if (losers) object_free(losers);
    winners = losers = nullptr;
}

// The class names of the box namespace that start with the first word typed, in the order
// the list shows candidates.
juce::StringArray classNamesStartingWith(const juce::String &typed)
{
    juce::StringArray out;
    const juce::String word = typed.trimStart();
    if (word.isEmpty() || word.containsAnyOf(" \t\r\n")) return out;
    int32_t count = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(gensym("box"), &count, &names) != ZOL_ERR_NONE || !names) return out;
    std::vector<t_symbol *> found;
    for (int32_t i = 0; i < count; ++i)
        if (names[i] && juce::String::fromUTF8(names[i]->s_name).startsWith(word))
            found.push_back(names[i]);
    sysmem_freeptr(names);
    std::sort(found.begin(), found.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    AutoCompletionComponent::rankCandidates(word.toRawUTF8(), found.data(),
                                            static_cast<t_atom_long>(found.size()), nullptr);
    for (t_symbol *name : found) out.add(juce::String::fromUTF8(name->s_name));
    return out;
}

}  // namespace

t_object *autocompletion_actant_initclass() noexcept
{
    if (theActant) return theActant;
    static t_class *c = [] {
        t_class *made = class_new("autocompletion_actant", nullptr, nullptr, sizeof(t_actant), nullptr, 0, 0);
        class_addmethod(made, as_method(actant_object), "object", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    theActant = static_cast<t_object *>(object_alloc(c));
    return theActant;
}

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
    description = std::make_unique<MarkupComponent>(actant);
    addChildComponent(description.get());
    description->setLayoutFlag(1);
    description->setViewMargins(5, 5);
    description->setMargin(5);
    description->relayout();
    description->repaint();
    description->setBackground(
        jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
    elements = hashtab_new(0);
    if (elements)
        if (t_markup_element *o = markup_element_new(gensym("o"), "object %s", 1, 0, 0, 1))
            hashtab_store(elements, gensym("o"), &o->ob);
}

AutoCompletionContentComp::~AutoCompletionContentComp()
{
    if (elements) object_free(elements);
    description.reset();
}

void AutoCompletionContentComp::showDescription(bool shown)
{
    descriptionShown = shown;
    description->setVisible(shown);
    resized();
}

void AutoCompletionContentComp::setDescription(const juce::String &text)
{
    if (!descriptionShown) return;
    layout_initclass();
    auto *layout = static_cast<t_object *>(object_new(gensym("nobox"), gensym("layout")));
    if (!layout) return;
    const t_jrgba text_colour =
        rgbaOf(jcolor_themecolour("toolbar_enabled_off", juce::Colours::white));
    const t_jrgba link_colour = rgbaOf(jcolor_themecolour("iceice", juce::Colours::lightblue));
    const double size = 11.0;
    object_method(layout, gensym("setcomponent"), description.get());
    object_method(layout, gensym("setjustification"), nullptr);
    object_method(layout, gensym("setinitialfont"), fontname_default(), &size, &text_colour);
    object_method(layout, gensym("setlinkstyle"), reinterpret_cast<void *>(t_ptr_int{1}), &link_colour);
    object_method(layout, gensym("initparsing"), text.toRawUTF8(), elements);
    object_method(layout, gensym("parse"));
    description->relayout();
    description->repaint();
    object_free(layout);
}

void AutoCompletionContentComp::resized()
{
    const int w = getWidth(), h = getHeight();
    if (list) list->setBounds(list->getX(), list->getY(), w, descriptionShown ? std::max(0, h - descriptionHeight) : h);
    description->setBounds(descriptionShown ? juce::Rectangle<int>(0, h - 59, w, 59)
                                            : juce::Rectangle<int>(0, h + 10, 10, 10));
}

void AutoCompletionContentComp::paint(juce::Graphics &g)
{
    if (!descriptionShown) return;
    g.setColour(jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
    const int w = getWidth(), h = getHeight();
    if (h < descriptionHeight)
        g.fillAll();
    else
        g.fillRect(0, h - descriptionHeight, w, descriptionHeight);
}

AutoCompletionComponent::AutoCompletionComponent(BoxComponent *b, juce::TextEditor *e, Source s, int margin)
    : box(b), editor(e), source(std::move(s)), bottomMargin(margin),
      acceptOnSpace(preferences_getlong("autocompletionspace") != 0)
{
    loadWinners();
    t_object *object = box ? box->getObject() : nullptr;
    if (!source && object && object_getmethod(object, gensym("autocompletion"))) {
        void *answer = nullptr;
        object_method(object, gensym("autocompletion"), &answer);
        client = static_cast<t_object *>(answer);
    }
    juce::ListBoxModel *model = this;
    list = std::make_unique<juce::ListBox>("completions", model);
    list->setRowHeight(rowHeight);
    list->setWantsKeyboardFocus(false);
    list->setMouseClickGrabsKeyboardFocus(false);
    content = std::make_unique<AutoCompletionContentComp>(list.get(), this);
    content->setVisible(false);
}

AutoCompletionComponent::~AutoCompletionComponent()
{
    content.reset();
    list.reset();
}

void CompletionCandidates::replace(t_symbol **n, t_symbol **k, t_atom_long c)
{
    if (names && names != n) sysmem_freeptr(names);
    if (kinds && kinds != k) sysmem_freeptr(kinds);
    names = n;
    kinds = k;
    count = n ? std::max<t_atom_long>(0, c) : 0;
}

void AutoCompletionComponent::loadWinners()
{
    if (winners || winnersLooked) return;
    winnersLooked = true;
    int16_t folder = 0;
    if (translation_getinterfacepath("winners.json", &folder) == 0) loadWinnersFrom(folder);
}

bool AutoCompletionComponent::loadWinnersFrom(int16_t folder)
{
    forgetWinners();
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

bool AutoCompletionComponent::isWinner(t_symbol *name)
{
    t_atom_long v = 0;
    return winners && name && hashtab_lookuplong(winners, name, &v) == ZOL_ERR_NONE;
}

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
    auto heavier = [](const Weighted &a, const Weighted &b) { return a.weight > b.weight; };
    std::stable_sort(weightedPrefix.begin(), weightedPrefix.end(), heavier);
    std::stable_sort(weightedOther.begin(), weightedOther.end(), heavier);

    // The leading name, taken out of its group.
    auto takeWinner = [](std::vector<t_symbol *> &group, t_symbol *&lead) {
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
        if constexpr (std::is_same_v<std::decay_t<decltype(group.front())>, Weighted>) lead = group.front().name;
        else lead = group.front();
        group.erase(group.begin());
        return true;
    };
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
    if (at < count) cpost("we lost %d entries along the way\n", static_cast<int>(count - at));
}

juce::String AutoCompletionComponent::argumentSecondaryText(const ArgumentInfo &a)
{
    if (!a.type) return {};
    const juce::String type = juce::String::fromUTF8(a.type);
    return a.optional ? "(" + type + ")" : "(" + type + ", " + TRANS("required") + ")";
}

juce::String AutoCompletionComponent::attributeSecondaryText(const AttributeInfo &a)
{
    if (!a.type) return {};
    const juce::String type = juce::String::fromUTF8(a.type);
    juce::String t = a.count < 2 ? type : juce::String(a.count) + " " + type + "s";
    if (a.qualifier) t << ": " << juce::String::fromUTF8(a.qualifier);
    const bool labelled = a.label && std::strcmp(a.label, "TEXT_HERE") != 0;
    return "(" + t + ")" + (labelled ? " - " + juce::String::fromUTF8(a.label) : juce::String());
}

int AutoCompletionComponent::getTokenMode(const juce::String &text, int caret, juce::String &token) const
{
    token = text;
    if (!client || !object_getmethod(client, gensym("tokenmode"))) return 0;
    t_atom_long start = 0;
    // The client counts bytes of the UTF-8 text, the editor characters.
    const char *utf8 = text.toRawUTF8();
    const auto caretByte = static_cast<t_ptr_int>(text.substring(0, caret).getNumBytesAsUTF8());
    void *answer = object_method(client, gensym("tokenmode"), utf8, reinterpret_cast<void *>(caretByte), &start);
    const auto bytes = static_cast<t_atom_long>(std::strlen(utf8));
    if (start > 0 && start <= bytes) token = juce::String::fromUTF8(utf8 + start);
    const auto mode = reinterpret_cast<t_ptr_int>(answer);
    return mode == 1 || mode == 2 ? static_cast<int>(mode) : 0;
}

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
        std::unordered_map<t_symbol *, t_symbol *> kindOf;
        if (kinds)
            for (t_atom_long i = 0; i < count; ++i) kindOf.emplace(names[i], kinds[i]);
        rankCandidates(word.toRawUTF8(), names, count, weights);
        if (kinds)
            for (t_atom_long i = 0; i < count; ++i) kinds[i] = kindOf[names[i]];
    }
    if (weights) object_free(weights);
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
    queryInto(textCompletionList, word, 0);
    queryInto(descriptionsList, word, word.length() < 3 ? 1 : 2);
}

void AutoCompletionComponent::updateCompletions()
{
    const juce::String typed = editor ? editor->getText() : juce::String();
    if (source) {
        items = source(typed);
    } else if (client) {
        items.clear();
        juce::String token;
        // The list offers the whole text's completions, so the mode is asked for the caret at
        // the end; arguments and attributes have no rows yet: only the first word completes.
        const int mode = getTokenMode(typed, typed.length(), token);
        if (mode == 0 && token.trim().isNotEmpty()) {
            queryCompletions(token);
            std::unordered_set<t_symbol *> shown;
            for (const CompletionCandidates *list : {&textCompletionList, &descriptionsList})
                for (t_atom_long i = 0; i < list->count; ++i)
                    if (list->names[i] && shown.insert(list->names[i]).second)
                        items.add(juce::String::fromUTF8(list->names[i]->s_name));
        }
    } else {
        items = classNamesStartingWith(typed);
    }
    selected = items.isEmpty() ? -1 : 0;
    active = !items.isEmpty();
    completed = active ? items[0] : juce::String();
    list->updateContent();
    if (selected >= 0) list->selectRow(selected);
    if (items.isEmpty())
        hide();
    else
        show();
}

bool AutoCompletionComponent::keyPressed(const juce::KeyPress &key)
{
    if (!isShowing()) return false;
    if (key.isKeyCode(juce::KeyPress::upKey) ||
        (key.isKeyCode(juce::KeyPress::tabKey) && key.getModifiers().isShiftDown())) {
        selectPrevious();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey) || key.isKeyCode(juce::KeyPress::tabKey)) {
        selectNext();
        return true;
    }
    return false;
}

void AutoCompletionComponent::collapseSelection()
{
    accept();
}

void AutoCompletionComponent::place()
{
    const int rows = std::min(items.size(), mostRows);
    const int h = std::max(1, rows) * rowHeight + (content->isDescriptionShown() ? 60 : 0);
    if (box && box->getParentComponent()) {
        juce::Component *parent = box->getParentComponent();
        if (content->getParentComponent() != parent) parent->addChildComponent(content.get());
        content->setBounds(box->getX(), box->getBottom() + bottomMargin, std::max(box->getWidth(), 160), h);
        content->toFront(false);
    } else {
        content->setSize(std::max(content->getWidth(), 160), h);
    }
}

void AutoCompletionComponent::show()
{
    place();
    content->setVisible(true);
}

void AutoCompletionComponent::hide()
{
    content->setVisible(false);
}

bool AutoCompletionComponent::isShowing() const
{
    return content->isVisible() && !items.isEmpty();
}

void AutoCompletionComponent::selectRow(int row)
{
    if (items.isEmpty()) return;
    selected = juce::jlimit(0, items.size() - 1, row);
    completed = items[selected];
    list->selectRow(selected);
    list->scrollToEnsureRowIsOnscreen(selected);
}

void AutoCompletionComponent::selectNext()
{
    if (!items.isEmpty()) selectRow((selected + 1) % items.size());
}

void AutoCompletionComponent::selectPrevious()
{
    if (!items.isEmpty()) selectRow((selected + items.size() - 1) % items.size());
}

bool AutoCompletionComponent::accept()
{
    if (selected < 0 || selected >= items.size()) return false;
    completed = items[selected];
    active = true;
    hide();
    return true;
}

void AutoCompletionComponent::dismiss()
{
    active = false;
    completed.clear();
    hide();
}

void AutoCompletionComponent::paintListBoxItem(int row, juce::Graphics &g, int w, int h, bool selectedRow)
{
    g.fillAll(selectedRow ? jcolor_themecolour("patcher_box_selection", juce::Colour(0xff3f7fbfu))
                          : jcolor_themecolour("autocompletion_background", juce::Colours::white));
    g.setColour(selectedRow
                    ? jcolor_themecolour("autocompletion_selectedtext", juce::Colours::white)
                    : jcolor_themecolour("autocompletion_text", juce::Colours::black));
    g.setFont(juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 12.0f, juce::Font::plain));
    g.drawText(items[row], 4, 0, w - 8, h, juce::Justification::centredLeft, true);
}
