// SPDX-License-Identifier: GPL-3.0-or-later
/* Translation files in their two forms, comma-separated lines and quoted pairs. Both readers
   walk the bytes: every character they act on (backslash, double quote, comma, percent sign,
   space, line feed) is ASCII, and in UTF-8 no byte of another character equals one, so a
   multi-byte character simply passes through. Where a rule counts characters (a quote's place
   in its line, the length of a quoted text) only bytes that start a character are counted, so
   invalid UTF-8 counts as some characters but is never read past the end. The texts found are
   data: whoever formats a translated text uses the safe formatter, never printf. */
#include "app/shell/translationfile_internal.h"

#include <climits>
#include <cstring>
#include <string>

#include "app/prefs/translation/translation_internal.h"

namespace {

bool starts_character(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

void store(const t_tr_reading &state, t_symbol *source, t_symbol *value)
{
    (state.store ? state.store : translation_add)(source, value);
}

// One comma-separated line, [begin, end): its source and value fields.
void split_csv_line(const char *begin, const char *end, std::string &source, std::string &value)
{
    std::string field;
    bool in_quotes = false;
    bool has_content = false;  // the field got characters since its last separator
    bool source_taken = false;
    source.clear();
    value.clear();
    auto complete = [&] {
        if (!source_taken) {
            source.swap(field);
            source_taken = true;
        } else {
            value.swap(field);
        }
        field.clear();
        has_content = false;
    };
    size_t position = 0;  // in characters from the start of the line
    for (const char *p = begin; p < end; ++p) {
        char c = *p;
        const char *next = p + 1 < end ? p + 1 : nullptr;
        if (c == '\\') {
            if ((in_quotes || has_content) && next && (*next == '"' || *next == '\\')) {
                field += *next;
                ++p;
                ++position;
            }
        } else if (c == '"') {
            if ((in_quotes || has_content) && next && *next == '"') {
                field += '"';
                ++p;
                ++position;
                has_content = !has_content;
            } else {
                // A quote inside a field is kept; one that opens or closes the field is not.
                if (position >= 3 && p[-1] != ',' && next && *next != ',') field += '"';
                in_quotes = !in_quotes;
                has_content = !has_content;
            }
        } else if (c == ',' && !in_quotes) {
            complete();
        } else {
            field += c;
            has_content = true;
        }
        if (starts_character(c)) ++position;
    }
    if (!in_quotes && !field.empty()) complete();
}

// Reads the quoted text from p up to its closing quote; null when none closes it, else the
// closing quote.
const char *read_quoted(const char *p, const char *end, std::string &out)
{
    out.clear();
    bool escape = false;
    bool after_percent = false;
    bool previous_space = false;
    size_t characters = 0;
    bool full = false;  // the rest up to the closing quote is skipped
    auto append = [&](char c) {
        if (starts_character(c)) {
            full = full || characters == TRANSLATION_TEXT_MAX;
            if (!full) ++characters;
        }
        if (!full) out += c;
    };
    for (; p < end; ++p) {
        char c = *p;
        if (c == '\\' && !escape) {
            // An escaped backslash is kept like any other escaped character, so a translated
            // text can hold one.
            escape = true;
            after_percent = false;
        } else if (c == '"' && !escape) {
            return p;
        } else if (c == '%') {
            const char *next = p + 1 < end ? p + 1 : nullptr;
            if (!previous_space && !(next && *next == '"')) append(' ');
            append('%');
            after_percent = true;
            previous_space = false;
        } else if (c == ' ' && after_percent) {
            // dropped: the text after a percent sign closes up to it
        } else {
            append(c);
            escape = false;
            previous_space = c == ' ';
            if (c != ' ') after_percent = false;
        }
    }
    return nullptr;
}

// The next double quote at or after from, or -1.
int32_t next_quote(const t_tr_reading &state, int32_t from)
{
    if (from >= state.length) return -1;
    const void *found = std::memchr(state.text + from, '"', state.length - from);
    return found ? static_cast<int32_t>(static_cast<const char *>(found) - state.text) : -1;
}

}  // namespace

t_tr_reading tr_reading(const char *text, t_tr_store store) noexcept
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length >= INT32_MAX) return t_tr_reading{"", 0, 0, store};
    return t_tr_reading{text ? text : "", static_cast<int32_t>(length), 0, store};
}

int32_t tr_splitcsvline(const char *line, int32_t length, t_symbol **source,
                        t_symbol **value) noexcept
{
    try {
        std::string key, translated;
        if (line && length > 0) split_csv_line(line, line + length, key, translated);
        if (source) *source = gensym(key.c_str());
        if (value) *value = gensym(translated.c_str());
    } catch (...) {
        // Out of memory: an empty entry.
        if (source) *source = gensym("");
        if (value) *value = gensym("");
    }
    return 0;
}

int32_t tr_parsecsvline(t_tr_reading *state) noexcept
{
    if (!state || !state->text || state->position < 0 || state->position >= state->length)
        return -1;
    const char *begin = state->text + state->position;
    const void *feed = std::memchr(begin, '\n', state->length - state->position);
    const int32_t end = feed ? static_cast<int32_t>(static_cast<const char *>(feed) - state->text)
                             : state->length;
    state->position = feed ? end + 1 : end;
    t_symbol *source = nullptr, *value = nullptr;
    tr_splitcsvline(begin, static_cast<int32_t>(state->text + end - begin), &source, &value);
    store(*state, source, value);
    return 0;
}

int32_t tr_readquoted(t_tr_reading *state, t_symbol **out) noexcept
{
    if (!state || !state->text || state->position < 0 || state->position > state->length)
        return -1;
    try {
        std::string text;
        const char *close =
            read_quoted(state->text + state->position, state->text + state->length, text);
        if (!close) return -1;
        state->position = static_cast<int32_t>(close - state->text);
        if (out) *out = gensym(text.c_str());
        return 0;
    } catch (...) {
        return -1;  // out of memory: as if the text never closed
    }
}

int32_t tr_parsequotedpair(t_tr_reading *state) noexcept
{
    if (!state || !state->text || state->position < 0) return -1;
    t_tr_reading at = *state;  // moved on only when the whole pair is read
    t_symbol *source = nullptr, *translated = nullptr;
    int32_t open = next_quote(at, at.position);
    if (open < 0) return -1;
    at.position = open + 1;
    if (tr_readquoted(&at, &source) != 0) return -1;
    open = next_quote(at, at.position + 1);
    if (open < 0) return -1;
    at.position = open + 1;
    if (tr_readquoted(&at, &translated) != 0) return -1;
    state->position = at.position + 1;
    store(*state, source, translated);
    return 0;
}

void tr_parsecsv(const char *text) noexcept
{
    t_tr_reading state = tr_reading(text, nullptr);
    while (tr_parsecsvline(&state) == 0) {
    }
}

void tr_parsetext(const char *text) noexcept
{
    t_tr_reading state = tr_reading(text, nullptr);
    while (tr_parsequotedpair(&state) == 0) {
    }
}
