// SPDX-License-Identifier: GPL-3.0-or-later
/* The two forms of translation table: CSV (a spreadsheet export, one pair per row) and
   quoted pairs (a hand-written list of "text" "translation"). Both read outside files, so
   neither trusts a length or a quote to be there: a field or text that never ends is kept or
   dropped as said at each reader, and nothing reads past the text. */
#include "app/prefs/translation_tables_internal.h"

#include <vector>

namespace {

// One CSV field from position at; at ends after its comma or line end (or at the text's end).
std::string csv_field(std::string_view text, size_t &at, bool &line_end)
{
    std::string field;
    line_end = false;
    if (at < text.size() && text[at] == '"') {
        ++at;
        while (at < text.size()) {
            char c = text[at++];
            if (c != '"') {
                field.push_back(c);
            } else if (at < text.size() && text[at] == '"') {
                field.push_back('"');
                ++at;
            } else {
                break;
            }
        }
    }
    while (at < text.size()) {  // after a closing quote, or an unquoted field
        char c = text[at++];
        if (c == ',') return field;
        if (c == '\n') {
            line_end = true;
            return field;
        }
        if (c != '\r') field.push_back(c);
    }
    line_end = true;
    return field;
}

}  // namespace

void translation_parse_csv(std::string_view text, const t_translation_pair &add)
{
    size_t at = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;  // a byte-order mark from spreadsheets
    while (at < text.size()) {
        std::vector<std::string> fields;
        bool line_end = false;
        while (!line_end) fields.push_back(csv_field(text, at, line_end));
        if (fields.size() >= 2 && !fields[0].empty()) add(fields[0], fields[1]);
    }
}

void translation_parse_quotedpairs(std::string_view text, const t_translation_pair &add)
{
    std::string pending;
    bool have_key = false;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at++] != '"') continue;
        std::string quoted;
        bool closed = false;
        while (at < text.size()) {
            char c = text[at++];
            if (c == '\\' && at < text.size()) {
                quoted.push_back(text[at++]);
            } else if (c == '"') {
                closed = true;
                break;
            } else {
                quoted.push_back(c);
            }
        }
        if (!closed) return;
        if (!have_key) {
            pending = std::move(quoted);
            have_key = true;
        } else {
            add(pending, quoted);
            have_key = false;
        }
    }
}
