// SPDX-License-Identifier: GPL-3.0-or-later
/* What the files of the plug-in module share: its symbols, the process-wide scan state (the
   one "vstglobal" instance and three flags), the two kinds of plug-in and their files, and the
   steps the scan thread hands back to the main thread. */
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>

#include "zol_atom.h"
#include "zol_object.h"

/* Symbols made once at load. */
struct PluginSymbols {
    t_symbol *manu_name, *plug_name, *juce_id, *plug_id, *category;
    t_symbol *listvst, *plug_vst, *plug_vst_blacklisted;
    t_symbol *listvst3, *plug_vst3, *plug_vst3_blacklisted;
    t_symbol *listau, *plug_au, *plug_au_blacklisted;
    t_symbol *scanstatus, *scanstatus_complete, *progress, *status, *format, *current;
    t_symbol *startup, *shutdown, *failed, *crashed, *finished;
    t_symbol *vstscanmode, *blacklist, *none, *empty;
};
extern PluginSymbols pluginpaths_symbols;

/* The process-wide scan state. Written by the scan thread, read by the main thread's
   percent and message entries: each field is a lone value, so relaxed atomic access is
   enough (std::atomic_ref, the struct being zeroed kernel memory). */
typedef struct _vstglobal {
    t_object ob;
    double progress;  /* -1 while no scan runs, else 0 to 1 */
    t_symbol *unused;
    t_symbol *current; /* the plug-in being scanned */
    t_symbol *format;
} t_vstglobal;

t_vstglobal *vstglobal_instance();
double vstglobal_progress();
t_symbol *vstglobal_current();
t_symbol *vstglobal_format();
void vstglobal_setprogress(double progress);
void vstglobal_setcurrent(t_symbol *format, t_symbol *current);
/* Notifies "scanstatus" with a dictionary of "progress" (the current one) and status. */
void vstglobal_notifystatus(t_symbol *status);

/* Flags shared by the main thread and the scan thread. */
extern std::atomic<bool> pluginpaths_scanning;   /* a scan thread exists */
extern std::atomic<bool> pluginpaths_pathsdone;  /* the information folders are prepared */
extern std::atomic<bool> pluginpaths_quitting;   /* the application quits */

/* Time for the scan thread: milliseconds of a steady clock and a wait. Tests put in a clock
   they drive. */
struct PluginPace {
    int64_t (*now_ms)(void);
    void (*wait_ms)(int32_t milliseconds);
};
extern std::atomic<const PluginPace *> pluginpaths_pace;

/* The two kinds of plug-in with information folders. */
enum PluginKind { PLUGIN_VST = 0, PLUGIN_VST3 = 1 };
struct PluginKindInfo {
    const char *name;           /* "VST", "VST3": the "format" of cache entries */
    const char *folder;         /* information folder in the preferences folder */
    const char *info_suffix;    /* of its information files */
    const char *cache;          /* the scanner's cache in the preferences folder */
    const char *dead;           /* the scanner's dead file */
    const char *plugin_suffix;  /* of plug-in files found directly */
    const char *volume;         /* the information folder's volume name */
};
extern const PluginKindInfo plugin_kinds[2];

/* The information folder of a kind, made when missing; 0 when it cannot be had. */
int16_t pluginfiles_folder(PluginKind kind);
/* Names of the information files in folder (by the kind's suffix). */
std::set<std::string> pluginfiles_list(int16_t folder, PluginKind kind);
/* The full name of file in folder. Files are named in full when written, read or deleted:
   asking a folder for a name it lacks reads the whole folder, to match the name's case. */
std::string pluginfiles_fullname(int16_t folder, const std::string &file);
/* Deletes each named file of folder. */
void pluginfiles_delete(int16_t folder, const std::set<std::string> &names);
/* A name made safe as one file name: "/", ":" and "\" as "&#47;", "&#58;", "&#92;". */
std::string pluginfiles_encode(const std::string &name);
/* True when the information file is among present (the folder's files as listed, plus those
   written since) and its
   plug_name, manu_name and juce_id are texts equal to the given ones (null: any text). */
bool pluginfiles_matches(int16_t folder, const std::set<std::string> &present, const char *file,
                         const char *plug_name, const char *manu_name, const char *juce_id);

/* Converts the scanner's caches into information files (main thread). */
void pluginpaths_convert(void);
/* Prepares the information folders once per run (main thread). */
void pluginpaths_prepare(void);
/* The direct scan of one kind: writes information files, taking each met off existing. */
void pluginpaths_directscan(PluginKind kind, int16_t folder, std::set<std::string> &existing);
/* A scan request with an optional mode atom; 0 (main thread). */
t_atom_long pluginpaths_scan(const t_atom *mode);

/* The box class "vstscan". */
void vstscan_initclass(void);
