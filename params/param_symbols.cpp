// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter symbol table and the information identifiers. Both are filled on the main
   thread at start-up and only read afterwards, so readers on other threads need no lock. */
#include "params/param_symbols_internal.h"

#include <array>
#include <unordered_map>

#include "zol_translation.h"

namespace {

// Position is the unit style number: param_unitstyle_fromlabel hands back the index of the
// matching label, so reordering these texts renumbers the styles. The last entry, index 10, is
// also the fallback for unknown labels and is written as a literal 10 in the code below.
constexpr const char *unitstyle_texts[PARAM_UNITSTYLE_COUNT] = {
    "Int", "Float", "Time (ms)", "Frequency (Hz)", "Loudness (dB)", "Percent (%)",
    "Pan", "Semitone", "Midi Note", "Custom", "Native (Type)"};
constexpr const char *type_texts[PARAM_TYPE_COUNT] = {"Float", "Int", "Enum", "Blob", "File"};
constexpr const char *modmode_texts[PARAM_MODMODE_COUNT] = {"None", "Unipolar", "Bipolar",
                                                             "Additive", "Absolute"};
constexpr const char *invisible_texts[PARAM_INVISIBLE_COUNT] = {
    "Automated and Stored", "Stored Only", "Hidden"};

// Identifier 0 upward; 19 is not assigned.
constexpr const char *infoid_texts[] = {
    "parameter_zolval", "parameter_type", "parameter_type_enable", "parameter_order",
    "parameter_longname", "parameter_shortname", "parameter_mmin", "parameter_mmax",
    "parameter_enum", "parameter_modmode", "parameter_modmin", "parameter_modmax",
    "parameter_initial_enable", "parameter_initial", "parameter_initial_editable",
    "parameter_unitstyle", "parameter_exponent", "parameter_steps", "parameter_ratelimit",
    nullptr, "parameter_units", "parameter_info", "parameter_focus", "parameter_invisible",
    "parameter_automation_value", "parameter_automation_state", "parameter_modulation_value",
    "parameter_dirty", "parameter_assignment_text_midi", "parameter_assignment_text_key",
    "parameter_assignment_text_macro", "parameter_learning_mode", "parameter_fileref_path",
    "parameter_fileref_displaypath", "parameter_fileref_displayname", "devicestatechanged",
    "parameter_defer", "parameter_mapping_index", "parameter_noblobcache", "parameter_range"};
// Counts the null placeholder too, giving 40 entries, so identifiers run from 0 to 39 and each
// text's position is its identifier. Removing the placeholder would shift every later identifier
// down by one.
constexpr int infoid_count = static_cast<int>(std::size(infoid_texts));

t_param_symbols table{};
bool table_filled = false;

// Identifier id + 1 at index id + 1, so -1 (the empty symbol) has a place.
std::array<t_symbol *, infoid_count + 1> id_to_symbol{};
std::unordered_map<const t_symbol *, int32_t> *symbol_to_id = nullptr;  // lives for the process

void translate(t_symbol **out, const char *const *texts, int count)
{
    for (int i = 0; i < count; ++i) out[i] = gensym_tr(texts[i]);
}

// Writes both directions together so that they stay inverse: identifier 3 goes to slot 4 of the
// array, and its symbol maps back to 3. The array write is unchecked, so id must lie between -1
// and infoid_count - 1.
void store(int32_t id, t_symbol *name)
{
    if (!symbol_to_id || !name) return;
    id_to_symbol[static_cast<size_t>(id + 1)] = name;
    (*symbol_to_id)[name] = id;
}

}  // namespace

void param_symbols_fill(t_param_symbols *out) noexcept
{
    if (!out) return;
// Expands once per entry of the symbol list, so each name there must be a member of
// t_param_symbols.
#define ZOL_PARAM_SYMBOL_INTERN(name, text) out->name = gensym(text);
    ZOL_PARAM_SYMBOLS(ZOL_PARAM_SYMBOL_INTERN)
#undef ZOL_PARAM_SYMBOL_INTERN
    // "Native (Type)" is interned first, then "Int" to "Custom".
    out->unitstyle_label[10] = gensym_tr(unitstyle_texts[10]);
    translate(out->unitstyle_label, unitstyle_texts, 10);
    translate(out->type_label, type_texts, PARAM_TYPE_COUNT);
    translate(out->modmode_label, modmode_texts, PARAM_MODMODE_COUNT);
    translate(out->invisible_label, invisible_texts, PARAM_INVISIBLE_COUNT);
}

const t_param_symbols *param_symbols(void) noexcept
{
    // The flag is a plain bool without synchronisation, so the first call has to finish before
    // another thread reads the table.
    if (!table_filled) {
        param_symbols_fill(&table);
        table_filled = true;
    }
    return &table;
}

int32_t param_unitstyle_fromlabel(t_symbol *label) noexcept
{
    const t_param_symbols *s = param_symbols();
    // Compares symbol pointers, not text, so label must be the symbol gensym_tr gave for the
    // current table. The lowest matching index wins.
    for (int32_t i = 0; i < PARAM_UNITSTYLE_COUNT; ++i)
        if (s->unitstyle_label[i] == label) return i;
    return 10;
}

void param_infoid_fill(void) noexcept
{
    // The map pointer doubles as the filled flag, which makes a repeated call harmless.
    if (symbol_to_id) return;
    try {
        symbol_to_id = new std::unordered_map<const t_symbol *, int32_t>();
    } catch (...) {
        // The pointer is still null here, so lookups keep giving their not-found answers and a
        // later call tries again.
        return;
    }
    store(-1, gensym(""));
    for (int32_t id = 0; id < infoid_count; ++id)
        if (infoid_texts[id]) store(id, gensym(infoid_texts[id]));
}

t_symbol *param_infoid_symbol(int32_t id) noexcept
{
    // The lower bound is -1 because that identifier has slot 0. Identifier 19 passes the check but
    // its slot was never stored, so it also yields null.
    if (!symbol_to_id || id < -1 || id >= infoid_count) return nullptr;
    return id_to_symbol[static_cast<size_t>(id + 1)];
}

int32_t param_infoid_fromsymbol(t_symbol *name) noexcept
{
    // Not found is -2 because -1 is itself a stored identifier.
    if (!symbol_to_id || !name) return -2;
    auto found = symbol_to_id->find(name);
    return found == symbol_to_id->end() ? -2 : found->second;
}

int32_t param_infoid_filled(void) noexcept
{
    return symbol_to_id ? 1 : 0;
}
