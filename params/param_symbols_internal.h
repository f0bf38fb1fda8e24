// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbols the parameter layer compares names with, interned once at start-up and never
   changed, and the information identifiers: small integers that name parameter attributes
   in the exported information calls. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Field name and text of each symbol interned as it is, in table order. */
#define ZOL_PARAM_SYMBOLS(X) \
    X(valueof, "valueof") \
    X(parameter_order, "parameter_order") \
    X(parameter_index, "parameter_index") \
    X(parameter_linknames, "parameter_linknames") \
    X(parameter_path, "parameter_path") \
    X(parameter_scriptname, "parameter_scriptname") \
    X(parameter_longname, "parameter_longname") \
    X(parameter_shortname, "parameter_shortname") \
    X(parameter_type, "parameter_type") \
    X(parameter_type_enable, "parameter_type_enable") \
    X(ui_parameter_type, "_parameter_type") \
    X(parameter_mmin, "parameter_mmin") \
    X(parameter_mmax, "parameter_mmax") \
    X(parameter_zolval, "parameter_zolval") \
    X(parameter_range, "parameter_range") \
    X(parameter_enum, "parameter_enum") \
    X(parameter_lmin, "parameter_lmin") \
    X(parameter_lmax, "parameter_lmax") \
    X(parameter_liveval, "parameter_liveval") \
    X(parameter_modmode, "parameter_modmode") \
    X(parameter_modmin, "parameter_modmin") \
    X(parameter_modmax, "parameter_modmax") \
    X(parameter_modrange, "parameter_modrange") \
    X(parameter_initial, "parameter_initial") \
    X(ui_parameter_initial, "_parameter_initial") \
    X(parameter_initial_enable, "parameter_initial_enable") \
    X(parameter_initial_editable, "parameter_initial_editable") \
    X(parameter_unitstyle, "parameter_unitstyle") \
    X(parameter_exponent, "parameter_exponent") \
    X(parameter_steps, "parameter_steps") \
    X(parameter_ratelimit, "parameter_ratelimit") \
    X(parameter_defer, "parameter_defer") \
    X(parameter_units, "parameter_units") \
    X(parameter_info, "parameter_info") \
    X(parameter_invisible, "parameter_invisible") \
    X(parameter_annotation_name, "parameter_annotation_name") \
    X(parameter_mapping_index, "parameter_mapping_index") \
    X(parameter_dirty, "parameter_dirty") \
    X(enumenabled, "enumenabled") \
    X(showonlyinStage9, "showonlyinStage9") \
    X(showforblob, "showforblob") \
    X(showforfile, "showforfile") \
    X(real_method, "real_method") \
    X(pre_method, "pre_method") \
    X(post_method, "post_method") \
    X(param_object, "param_object") \
    X(param_hub, "param_hub") \
    X(param_automate, "param_automate") \
    X(param_modulate, "param_modulate") \
    X(ui_parameter, "_parameter") \
    X(ui_parameter_hub, "_parameter_hub") \
    X(ui_parameter_hash, "_parameter_hash") \
    X(parameter_enable, "parameter_enable") \
    X(parameter_disable, "parameter_disable") \
    X(ui_parameter_range, "_parameter_range") \
    X(ui_parameter_modmode, "_parameter_modmode") \
    X(ui_parameter_modrange, "_parameter_modrange") \
    X(ui_parameter_unitstyle, "_parameter_unitstyle") \
    X(ui_parameter_exponent, "_parameter_exponent") \
    X(ui_parameter_steps, "_parameter_steps") \
    X(ui_parameter_ratelimit, "_parameter_ratelimit") \
    X(ui_parameter_defer, "_parameter_defer") \
    X(ui_parameter_units, "_parameter_units") \
    X(ui_parameter_info, "_parameter_info") \
    X(ui_parameter_invisible, "_parameter_invisible") \
    X(parameter_automation_value, "parameter_automation_value") \
    X(parameter_modulation_value, "parameter_modulation_value") \
    X(parameter_bogus, "parameter_bogus") \
    X(parameter_focus, "parameter_focus") \
    X(parameter_automation_state, "parameter_automation_state") \
    X(getparameterstate, "getparameterstate") \
    X(parameter_assignment_text_midi, "parameter_assignment_text_midi") \
    X(parameter_assignment_text_key, "parameter_assignment_text_key") \
    X(parameter_assignment_text_macro, "parameter_assignment_text_macro") \
    X(parameter_learning_mode, "parameter_learning_mode") \
    X(ui_parameter_mapping_index, "_parameter_mapping_index") \
    X(parameter_fileref_path, "parameter_fileref_path") \
    X(parameter_fileref_displaypath, "parameter_fileref_displaypath") \
    X(parameter_fileref_displayname, "parameter_fileref_displayname") \
    X(deviceselected, "deviceselected") \
    X(loadbang_parameter, "loadbang_parameter") \
    X(devicestatechanged, "devicestatechanged") \
    X(getdevicestate, "getdevicestate") \
    X(parameter_noblobcache, "parameter_noblobcache") \
    X(qdr_kernel, "qdr_kernel") \
    X(stage_remote, "stage.remote~") \
    X(ui_remote_hash, "_remote_hash") \
    X(blob_changed, "blob_changed") \
    X(relink, "relink") \
    X(parameters, "parameters") \
    X(parameterbanks, "parameterbanks") \
    X(blob, "blob") \
    X(serializeblob, "serializeblob") \
    X(deserializeblob, "deserializeblob") \
    X(fileref, "fileref") \
    X(param_modify, "param_modify") \
    X(param_add, "param_add") \
    X(param_remove, "param_remove") \
    X(param_valuechanged, "param_valuechanged") \
    X(focus, "focus") \
    X(bankschanged, "bankschanged") \
    X(parameter_enum_icons, "parameter_enum_icons") \
    X(ui_parameter_enum_icons, "_parameter_enum_icons") \
    X(learning, "learning") \
    X(old_longname, "old_longname") \
    X(ui_parameter_initinfo, "_parameter_initinfo") \
    X(hh_parameter_minmax_setting, "##parameter_minmax_setting##") \
    X(hh_parameter_prototype, "##parameter_prototype##") \
    X(hh_parameter_hasminmax, "##parameter_hasminmax##") \
    X(hh_parameter_minmax, "##parameter_minmax##") \
    X(override_minimum, "override_minimum") \
    X(override_maximum, "override_maximum") \
    X(override_size, "override_size") \
    X(override_watch, "override_watch") \
    X(getter, "getter") \
    X(setter, "setter") \
    X(enumgetter, "enumgetter") \
    X(enumsetter, "enumsetter") \
    X(midi, "midi") \
    X(key, "key") \
    X(parameter_valuemodified, "parameter_valuemodified") \
    X(parameter_mappable, "parameter_mappable") \
    X(gethub, "gethub") \
    X(parameter_overrides, "parameter_overrides") \
    X(inherited_shortname, "inherited_shortname")

#define ZOL_PARAM_SYMBOL_FIELD(name, text) t_symbol *name;

constexpr int PARAM_UNITSTYLE_COUNT = 11, PARAM_TYPE_COUNT = 5, PARAM_MODMODE_COUNT = 5,
              PARAM_INVISIBLE_COUNT = 3;

typedef struct param_symbols {
    ZOL_PARAM_SYMBOLS(ZOL_PARAM_SYMBOL_FIELD)
    /* Interface labels in the user's language, indexed by value. */
    t_symbol *unitstyle_label[PARAM_UNITSTYLE_COUNT];
    t_symbol *type_label[PARAM_TYPE_COUNT];
    t_symbol *modmode_label[PARAM_MODMODE_COUNT];
    t_symbol *invisible_label[PARAM_INVISIBLE_COUNT];
} t_param_symbols;

/* How many symbols the table holds. */
constexpr int PARAM_SYMBOL_COUNT = static_cast<int>(sizeof(t_param_symbols) / sizeof(t_symbol *));

ZOL_EXTERN_C_BEGIN

/* Fills *table: the fixed symbols and the labels translated as the interface is now. */
ZOL_INTERNAL void param_symbols_fill(t_param_symbols *table) ZOL_NOEXCEPT;
/* The process-wide table, filled by the first call (main thread). */
ZOL_INTERNAL const t_param_symbols *param_symbols(void) ZOL_NOEXCEPT;
/* The unit style a label stands for (compared with the table's translated labels); 10 for any
   other label. */
ZOL_INTERNAL int32_t param_unitstyle_fromlabel(t_symbol *label) ZOL_NOEXCEPT;

/* Fills the information-identifier tables once; a later call changes nothing. */
ZOL_INTERNAL void param_infoid_fill(void) ZOL_NOEXCEPT;
/* The attribute of an identifier (the empty symbol for -1), null for an unknown one or before
   the fill. Any thread once filled. */
ZOL_INTERNAL t_symbol *param_infoid_symbol(int32_t id) ZOL_NOEXCEPT;
/* The identifier of an attribute name; -2 for a name that has none (the empty symbol gives
   -1). */
ZOL_INTERNAL int32_t param_infoid_fromsymbol(t_symbol *name) ZOL_NOEXCEPT;
/* Whether the tables were filled. */
ZOL_INTERNAL int32_t param_infoid_filled(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
