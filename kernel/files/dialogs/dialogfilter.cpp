// SPDX-License-Identifier: GPL-3.0-or-later
/* The file dialogs' type menu, built from the format table in registration order, so the rows
   follow the order the types and their suffixes were registered in. The whole menu is bounded
   in UTF-16 units, the measure of the system dialogs these rows were first written for; a row
   that does not fit is left out with every row after it. Main thread. */
#include "kernel/files/dialogs/dialogfilter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/files/types/fileformat_internal.h"

namespace {

struct Row {
    std::string description;
    std::string pattern;
};

// UTF-16 units of a UTF-8 text: one per character, two for those past the basic plane.
size_t utf16_units(const std::string &text)
{
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if (c >= 0xF0) ++units;
    }
    return units;
}

std::vector<std::string> suffixes_of(t_fourcc type)
{
    std::vector<std::string> found;
    int32_t count = fileformat_count();
    for (int32_t i = 0; i < count; ++i) {
        const t_fileformat_entry *entry = fileformat_getentry(i);
        if (fileformat_entry_type(entry) != type) continue;
        t_symbol *suffix = fileformat_entry_suffix(entry);
        if (suffix && *suffix->s_name &&
            std::find(found.begin(), found.end(), suffix->s_name) == found.end())
            found.emplace_back(suffix->s_name);
    }
    return found;
}

std::string type_text(t_fourcc type)
{
    const char code[] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                         static_cast<char>(type >> 8), static_cast<char>(type), 0};
    return code;
}

// "Text file (*.txt, *.pat)" with "*.txt;*.pat"; the description names the type when its first
// suffix's first entry has none.
Row type_row(t_fourcc type, const std::vector<std::string> &suffixes)
{
    t_symbol *described = fileformat_entry_description(fileformat_firstentry(suffixes[0].c_str()));
    Row row;
    if (described && *described->s_name) row.description = std::string(described->s_name) + " (*";
    else row.description = type_text(type) + " Files (*";
    for (size_t i = 0; i < suffixes.size(); ++i) {
        if (i > 0) {
            row.description += ", *";
            row.pattern += ';';
        }
        row.description += suffixes[i];
        row.pattern += "*" + suffixes[i];
    }
    row.description += ")";
    return row;
}

std::vector<Row> rows_for(const t_fourcc *types, int16_t count, bool open, t_fourcc preferred,
                          int32_t *selected)
{
    std::vector<Row> rows{{"All Files (*.*)", "*.*"}};
    *selected = 1;
    if (open && count > 1) {
        Row all{"All Documents (*", ""};
        // A suffix two of the types share (".pat" of text and binary patchers) is listed once.
        std::vector<std::string> listed;
        for (int16_t i = 0; i < count; ++i) {
            for (const std::string &suffix : suffixes_of(types[i])) {
                if (std::find(listed.begin(), listed.end(), suffix) != listed.end()) continue;
                listed.push_back(suffix);
                all.description += suffix + ", ";
                if (!all.pattern.empty()) all.pattern += ';';
                all.pattern += "*" + suffix;
            }
        }
        if (all.description.size() > 2 && all.description.ends_with(", "))
            all.description.replace(all.description.size() - 2, 2, ")");
        rows.push_back(all);
        *selected = 2;
    }
    for (int16_t i = 0; i < count; ++i) {
        std::vector<std::string> suffixes = suffixes_of(types[i]);
        if (suffixes.empty()) continue;
        rows.push_back(type_row(types[i], suffixes));
        if (!open && types[i] == preferred && *selected == 1)
            *selected = static_cast<int32_t>(rows.size());
    }
    return rows;
}

// Whether a pattern's text holds part (plain containment, as the type menu compares).
bool holds(const char *pattern, const std::string &part)
{
    return !part.empty() && std::strstr(pattern, part.c_str()) != nullptr;
}

}  // namespace

void dialogfilter_build(t_dialogfilter *filter, const t_fourcc *types, int16_t count,
                        int32_t open, t_fourcc preferred) noexcept
{
    if (!filter) return;
    filter->text[0] = '\0';
    filter->rows = 0;
    filter->selected = 1;
    if (!types) count = 0;
    try {
        int32_t selected = 1;
        std::vector<Row> rows = rows_for(types, count, open != 0, preferred, &selected);
        size_t units = 1;  // the ending zero
        size_t bytes = 0;
        for (const Row &row : rows) {
            size_t more = utf16_units(row.description) + utf16_units(row.pattern) + 2;
            size_t length = row.description.size() + row.pattern.size() + 2;
            if (units + more > ZOL_DIALOGFILTER_UNITS || bytes + length > sizeof filter->text)
                break;
            std::memcpy(filter->text + bytes, row.description.c_str(), row.description.size() + 1);
            bytes += row.description.size() + 1;
            std::memcpy(filter->text + bytes, row.pattern.c_str(), row.pattern.size() + 1);
            bytes += row.pattern.size() + 1;
            units += more;
            ++filter->rows;
        }
        filter->selected = selected <= filter->rows ? selected : 1;
    } catch (...) {
        filter->rows = 0;  // out of memory: the dialog offers no type menu
    }
}

int32_t dialogfilter_row(const t_dialogfilter *filter, int32_t index, const char **description,
                         const char **pattern) noexcept
{
    if (!filter || index < 1 || index > filter->rows) return 1;
    const char *at = filter->text;
    for (int32_t i = 1; i < index; ++i) {
        at += std::strlen(at) + 1;
        at += std::strlen(at) + 1;
    }
    if (description) *description = at;
    if (pattern) *pattern = at + std::strlen(at) + 1;
    return 0;
}

int32_t dialogfilter_rename(const t_dialogfilter *filter, int32_t row, const char *name,
                            const char *extension, char *out, size_t size) noexcept
{
    const char *selected = nullptr;
    if (!name || !out || size == 0 || dialogfilter_row(filter, row, nullptr, &selected) != 0)
        return 0;
    if (!*selected) return 0;
    try {
        std::string base = name;
        if (size_t period = base.rfind('.'); period != std::string::npos) {
            std::string known = base.substr(period);
            if (holds(selected, known)) return 0;
            for (int32_t i = 1; i <= filter->rows; ++i) {
                const char *pattern = nullptr;
                dialogfilter_row(filter, i, nullptr, &pattern);
                if (holds(pattern, known)) {
                    base.resize(period);
                    break;
                }
            }
        }
        std::string added;
        if (extension && *extension && holds(selected, extension)) {
            added = extension;
        } else {
            std::string first = selected;
            first = first.substr(0, first.find(';'));
            size_t period = first.find('.');
            if (period == std::string::npos) return 0;
            added = first.substr(period + 1);
        }
        if (added.empty() || added[0] == '*') return 0;
        base += "." + added;
        size_t slash = base.rfind('/');
        std::string shown = slash == std::string::npos ? base : base.substr(slash + 1);
        return std::snprintf(out, size, "%s", shown.c_str()) < static_cast<int>(size) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
