// SPDX-License-Identifier: GPL-3.0-or-later
/* Translation files in their two forms, comma-separated lines and quoted pairs. Both readers
   walk the bytes: every character they act on (backslash, double quote, comma, percent sign,
   space, line feed) is ASCII, and in UTF-8 no byte of another character equals one, so a
   multi-byte character simply passes through. Where a rule counts characters (a quote's place
   in its line, the length of a quoted text) only bytes that start a character are counted, so
   invalid UTF-8 counts as some characters but is never read past the end. The texts found are
   data: whoever formats a translated text uses the safe formatter, never printf. */
#include "app/shell/translationfile_internal.h"

#include <cstring>
#include <string>

#include "app/prefs/translation/translation_internal.h"

namespace {

bool starts_character(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

void store(const std::string &source, const std::string &value)
{
    translation_add(gensym(source.c_str()), gensym(value.c_str()));
}

// One comma-separated line, [begin, end): its entry.
void parse_csv_line(const char *begin, const char *end, std::string &field, std::string &source,
                    std::string &value)
{
    bool in_quotes = false;
    bool has_content = false;  // the field got characters since its last separator
    bool source_taken = false;
    field.clear();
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
    store(source, value);
}

// Reads the quoted text that starts at p, up to its closing quote; null when none closes it,
// else the closing quote.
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
            // An escaped backslash is kept like any other escaped character.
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

}  // namespace

void tr_parsecsv(const char *text) noexcept
{
    if (!text) return;
    try {
        std::string field, source, value;
        const char *end = text + std::strlen(text);
        for (const char *line = text; line < end;) {
            const char *feed = static_cast<const char *>(std::memchr(line, '\n', end - line));
            const char *line_end = feed ? feed : end;
            parse_csv_line(line, line_end, field, source, value);
            line = feed ? feed + 1 : end;
        }
    } catch (...) {
        // Out of memory: the entries read so far stay.
    }
}

void tr_parsetext(const char *text) noexcept
{
    if (!text) return;
    try {
        std::string source, translation;
        const char *end = text + std::strlen(text);
        const char *p = text;
        for (;;) {
            const char *open = static_cast<const char *>(std::memchr(p, '"', end - p));
            if (!open) return;
            const char *close = read_quoted(open + 1, end, source);
            if (!close) return;
            open = static_cast<const char *>(std::memchr(close + 1, '"', end - close - 1));
            if (!open) return;
            close = read_quoted(open + 1, end, translation);
            if (!close) return;
            p = close + 1;
            store(source, translation);
        }
    } catch (...) {
        // Out of memory: the entries read so far stay.
    }
}
