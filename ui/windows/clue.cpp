// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's contents and its table of texts by class name and key. The window itself
   comes with the window layer; until then the texts are kept here, so whatever sets or reads
   them works and the window shows them when it exists. */
#include "ui/windows/clue_internal.h"

#include <map>
#include <string>
#include <utility>

#include "zol_windows.h"

namespace {

struct Clue {
    int32_t kind = 0;
    std::string headline;
    std::string text;
    bool shown = false;
};

Clue &clue()
{
    static Clue *current = new Clue;  // outlives every quit-time caller
    return *current;
}

// Texts by (class name, key); main thread. Outlives every quit-time caller.
std::map<std::pair<t_symbol *, t_symbol *>, std::string> &class_texts()
{
    static auto *texts = new std::map<std::pair<t_symbol *, t_symbol *>, std::string>;
    return *texts;
}

}  // namespace

void jclue_show(void) noexcept
{
    clue().shown = true;
}

void jclue_settext(int32_t kind, const char *headline, const char *text) noexcept
{
    Clue &c = clue();
    c.kind = kind;
    c.headline = headline ? headline : "";
    c.text = text ? text : "";
}

const char *jclue_headline(void) noexcept
{
    return clue().headline.c_str();
}

const char *jclue_text(void) noexcept
{
    return clue().text.c_str();
}

void jclue_setclasstext(t_symbol *classname, t_symbol *key, const char *text) noexcept
{
    if (!classname || !key || !text) return;
    try {
        class_texts()[{classname, key}] = text;
    } catch (...) {
    }
}

const char *jclue_classtext(t_symbol *classname, t_symbol *key) noexcept
{
    auto &texts = class_texts();
    auto found = texts.find({classname, key});
    return found == texts.end() ? nullptr : found->second.c_str();
}
