// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages of the application receiver: every selector with its argument types, its handler
   and whether reference listings show it. Handlers that belong to services not built yet are
   their least forms and do nothing; the selectors, types and marks are complete, so patches and
   the interface definition file already address the receiver as they will later. A message is
   hidden from listings through the "undocumented" mark of its method object: a sticky mark
   gives it to every message added until it is cleared, listed messages are then given 0, and
   the last messages are added after the clear with no mark at all. Main thread. */
#include "app/shell/receiver/consolemenu.h"
#include "app/shell/receiver/commandstate.h"
#include "app/shell/receiver/receiver_internal.h"

#include <cstring>
#include <string_view>

#include "app/shell/loading/finder_internal.h"
#include "app/shell/receiver/style_hooks.h"
#include "app/shell/menu_hooks.h"
#include "app/shell/remote_hooks.h"
#include "app/shell/system/launchbrowser_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/helpcategory.h"
#include "app/shell/receiver/receiver_help_internal.h"
#include "app/shell/supportinfo_internal.h"
#include "kernel/files/dialogs/dialogpaths_internal.h"
#include "kernel/files/types/fileformat_internal.h"
#include "kernel/files/types/filekind_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_windows.h"
#include "zol_sched.h"

namespace {

// Argument codes of each kind of message, as class_addmethod takes them.
constexpr char sig_none[] = {0};
// Each list ends in 0, which is where add_message stops copying. It takes at most seven codes; the
// longest lists here have five.
constexpr char sig_long[] = {ZOL_ARG_LONG, 0};
constexpr char sig_deflong[] = {ZOL_ARG_DEFLONG, 0};
constexpr char sig_float[] = {ZOL_ARG_FLOAT, 0};
constexpr char sig_sym[] = {ZOL_ARG_SYM, 0};
constexpr char sig_defsym[] = {ZOL_ARG_DEFSYM, 0};
constexpr char sig_sym_sym[] = {ZOL_ARG_SYM, ZOL_ARG_SYM, 0};
constexpr char sig_sym_defsym[] = {ZOL_ARG_SYM, ZOL_ARG_DEFSYM, 0};
constexpr char sig_sym_sym_deflong[] = {ZOL_ARG_SYM, ZOL_ARG_SYM, ZOL_ARG_DEFLONG, 0};
constexpr char sig_sym_sym_sym[] = {ZOL_ARG_SYM, ZOL_ARG_SYM, ZOL_ARG_SYM, 0};
// The handler must take a parameter for the optional symbol as well, even when it ignores it, as
// receiver_oblist does.
constexpr char sig_sym_sym_defsym[] = {ZOL_ARG_SYM, ZOL_ARG_SYM, ZOL_ARG_DEFSYM, 0};
constexpr char sig_sym_sym_defsym_defsym[] = {ZOL_ARG_SYM, ZOL_ARG_SYM, ZOL_ARG_DEFSYM,
                                              ZOL_ARG_DEFSYM, 0};
constexpr char sig_defsym_deflong[] = {ZOL_ARG_DEFSYM, ZOL_ARG_DEFLONG, 0};
constexpr char sig_long_sym[] = {ZOL_ARG_LONG, ZOL_ARG_SYM, 0};
constexpr char sig_long2[] = {ZOL_ARG_LONG, ZOL_ARG_LONG, 0};
constexpr char sig_long3[] = {ZOL_ARG_LONG, ZOL_ARG_LONG, ZOL_ARG_LONG, 0};
constexpr char sig_long4[] = {ZOL_ARG_LONG, ZOL_ARG_LONG, ZOL_ARG_LONG, ZOL_ARG_LONG, 0};
constexpr char sig_long5[] = {ZOL_ARG_LONG, ZOL_ARG_LONG, ZOL_ARG_LONG, ZOL_ARG_LONG,
                              ZOL_ARG_LONG, 0};
constexpr char sig_deflong2[] = {ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0};
constexpr char sig_float2[] = {ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0};
constexpr char sig_float3[] = {ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0};
constexpr char sig_float4[] = {ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, 0};
constexpr char sig_float5[] = {ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, ZOL_ARG_FLOAT, ZOL_ARG_FLOAT,
                               ZOL_ARG_FLOAT, 0};
// For methods that code calls directly with a C signature of their own, such as
// "within_freeobject", which returns a count in place of a pointer.
constexpr char sig_code[] = {ZOL_ARG_CANT, 0};
// Handlers of this kind get the arguments as atoms plus a result atom to fill, as
// receiver_lookupcommand does with its rv.
constexpr char sig_gimmeback[] = {ZOL_ARG_GIMMEBACK, 0};
// The handler gets the selector, the argument count and the atoms as they were sent, so checking
// their number and types is its own work.
constexpr char sig_gimme[] = {ZOL_ARG_GIMME, 0};

// One argument signature and the selectors that share it. The name lists stay valid because groups
// is a namespace-scope constant, whose backing arrays live as long as it does; a Group assigned
// from a temporary list would be left with dangling names.
struct Group {
    const char *codes;
    std::initializer_list<const char *> names;
};

// Every message, by kind, in the order they are added. The search-path messages are added by
// receiver_addpathmethods and only named here for their marks.
const Group groups[] = {
    {sig_none,
     {"v2", "counter", "reset", "size", "clean", "start", "hidemenubar", "showmenubar",
      "takedump", "paths", "externs", "dumppathcache", "enabledspstatus", "refresh", "midilist",
      "clearzolwindow", "findertest", "timerstats", "hidecursor", "showcursor", "crash",
      "debugbreak", "relaunchzol", "formats", "optionsdirty", "updateclippings", "db.reset",
      "userdb.reset", "userdb.purge", "killjargon", "reportnonfactoryexternals", "dumpkinds",
      "stopzolserver", "invalidaterefcache", "mempagetest", "membench", "editmenustatus",
      "copysupportinfotoclipboard", "testschedulepurge"}},
    {sig_long,
     {"int", "preempt", "write", "granularity", "zolinwmenu", "modifiers", "setcontext",
      "usecontext", "seteventinterval", "setpollthrottle", "setqueuethrottle",
      "setsysqelemthrottle", "notypeinfo", "enablerefresh", "setdefaultpatcherwidth",
      "setdefaultpatcherheight", "portenforce", "lowprioritycollectives", "setfloatzolwindow",
      "setmirrortoconsole", "autoboxedit", "autoboxedit_patching", "selecttextonclick_patching",
      "useslowbutcompletesearching", "sortpatcherdictonsave", "setdlgtofilepath",
      "enablepathcache", "dumpxpcolls", "debugrepaints", "coalescerepaintrectangles",
      "triggerrepaintsfrommainthread", "setdefaultscrollbarwidth", "traceautostep",
      "snaptogrid", "db.enable", "debugipc", "safemode", "showstylemap",
      "setmaxdeferredpaintrects", "enablefontfallback"}},
    {sig_deflong, {"debug", "stop", "mempagealign", "testing_dialogsuppress"}},
    {sig_float,
     {"set", "interval", "setslop", "refreshrate", "importfontscale", "setscrollmultiplier"}},
    {sig_sym,
     {"checkpreempt", "sendinterval", "getversion", "sendapppath", "geteventinterval",
      "getslop", "getpollthrottle", "getqueuethrottle", "getsysqelemthrottle", "getsystem",
      "getarch", "getruntime", "fontinfomake", "fontinfomakecode", "printsymvalue",
      "getrefreshrate", "getenablerefresh", "getdefaultpatcherwidth", "getdefaultpatcherheight",
      "showtour", "closefile", "getfloatzolwindow", "getmirrortoconsole", "getautoboxedit",
      "getautoboxedit_patching", "getselecttextonclick_patching", "getimportfontscale",
      "getsetdlgtofilepath", "getenablepathcache", "updatepath", "sendrecentlist",
      "sendrecentprojectlist", "setpbs", "favoritefont", "reveal", "openrefbar",
      "addfiletosearchpath", "removefilefromsearchpath", "getglengine"}},
    {sig_defsym,
     {"sethelppath", "setactionpath", "exportobjects", "setrefgensourcepath",
      "setrefgendestinationpath", "setrefgentestpath", "settranslation"}},
    {sig_sym_sym,
     {"fontmap", "genericfontmap", "savefontmap", "genericsavefontmap", "printproperty",
      "setdialogpath", "classnamehelpcategory", "texthelpcategory", "taghelpcategory",
      "generalhelpcategory", "testdialog", "sendattr", "addobjecttocategory",
      "setbadgeforcategory"}},
    {sig_sym_defsym, {"setencrypt", "openhelp", "buildcollective"}},
    {sig_sym_sym_deflong, {"openfile", "openfilefront", "recentfile", "recentproject"}},
    {sig_sym_sym_sym, {"categoryhelp"}},
    {sig_sym_sym_defsym, {"oblist"}},
    {sig_sym_sym_defsym_defsym, {"objectfile"}},
    {sig_defsym_deflong, {"pathtest"}},
    {sig_long_sym, {"getboxcolor", "fontinfo"}},
    {sig_long2, {"pupdate"}},
    {sig_long3, {"goto"}},
    {sig_long4, {"setzolwindowsize", "setfinderwindowsize", "setcollwindowsize"}},
    {sig_long5, {"boxcolor"}},
    {sig_deflong2, {"movecursor"}},
    {sig_float2, {"test2floats"}},
    {sig_float3, {"test3floats"}},
    {sig_float4, {"test4floats"}},
    {sig_float5, {"test5floats"}},
    {sig_code,
     {"lockoverdrive", "unlockoverdrive", "notify", "within_freeobject", "listrecent",
      "listrecentprojects", "listtemplates", "listcolors", "listfonts", "listeditors",
      "listwindows", "listextras", "listextras_packages", "listexamples", "listclippings_box",
      "listclippings_dsp.qub", "listclippings_vyx.qub", "dbupdated", "updatecommand",
      "updatemenu", "refreshmenu", "listskinfiles", "listcolorfiles", "getpbs",
      "getpattr_separator", "checkpatcherversion", "vstscan_getprogress",
      "vstscan_gettooltip"}},
    {sig_gimmeback,
     {"extra", "extrapackage", "example", "window", "subwindow", "subwindow2", "lookupcommand",
      "lookupcommandinstructions", "loadbangsuspend", "loadbangresume"}},
    {sig_gimme,
     {"zol", "vyx", "dsp", "quitnow", "quit", "definesubstitution", "fileformat", "midi",
      "setoption", "system", "runtime", "setsearchpath", "setsearchpath_nonrecursive",
      "definesniffer", "launchbrowser", "htmlref", "launch_browser", "html_ref",
      "newobj_border", "startuptour", "forcestartuptour", "tinge", "showtinge", "exportimage",
      "shortcut", "newpatcher", "newjpatcher", "newproj", "newtable", "newtimeline", "template",
      "templatebyname", "runtime_newtext", "newtext", "about", "newfromclipboard", "open",
      "openastext", "jopen", "openrecent", "recentbyname", "openrecentproject",
      "recentprojectbyname", "midisetup", "install", "stopscheduler", "resume", "openlesson",
      "editor", "traceenable", "tracedisable", "tracestep", "tracecontinue", "traceabort",
      "tracepause", "extrabyname", "examplebyname", "hidesubs", "zolwindow", "magnifier",
      "closeall", "cascade", "tilehorizontally", "tilevertically", "minimizeall", "restoreall",
      "bringalltofront", "preferences", "debugpanel", "editcolors", "filepreferences",
      "defaults", "newfilebrowser", "packagebrowser", "db.filter", "db.flushorphans",
      "db.object_addinternal", "db.addvirtual", "db.object_typed", "db.addobjectmetadata",
      "db.addmetadata", "db.updatemetadata", "db.exportmetadata", "db.importmetadata", "db.log",
      "db.dump", "db.search", "showdebugger", "showmatrixprobe", "showclue", "showwiretaps",
      "showwatchpoints", "jargon", "definejargon", "showdoc", "opendoc", "openweb",
      "showunibrowser", "openunibrowser", "reference", "docintro", "docnew", "doctesting",
      "doclive", "shortcuts", "keycommands", "zolindex", "vekindex", "vyxindex", "supportpage",
      "communitypage", "showwelcomescreen", "checkforupdates", "definekind", "definecommand",
      "definecommandinstructions", "makeazod", "openazod", "startzolserver",
      "handleremotesend", "refgen", "ref_generate", "defaultgen", "dspstatus", "sendtonamed",
      "zolpat_to_zolsnip", "setcolor", "setdefaultstylecolor", "resetdefaultstyle",
      "savetheme", "loadtheme", "installvideoengine", "installglengine", "glengine",
      "defaultglcontext", "openprojecturl"}},
};

// Shown in reference listings.
constexpr std::string_view listed[] = {
    "debug", "size", "preempt", "checkpreempt", "pupdate", "quit", "clean", "interval",
    "sendinterval", "getversion", "hidemenubar", "showmenubar", "zolinwmenu", "paths", "externs",
    "dumppathcache", "refresh", "sendapppath", "seteventinterval", "geteventinterval", "setslop",
    "getslop", "setpollthrottle", "getpollthrottle", "setqueuethrottle", "getqueuethrottle",
    "setsysqelemthrottle", "getsysqelemthrottle", "objectfile", "fileformat", "midi", "system",
    "getsystem", "getarch", "runtime", "getruntime", "launchbrowser", "htmlref", "refreshrate",
    "getrefreshrate", "enablerefresh", "getenablerefresh", "setdefaultpatcherwidth",
    "getdefaultpatcherwidth", "setdefaultpatcherheight", "getdefaultpatcherheight",
    "hidecursor", "showcursor", "openfile", "closefile", "buildcollective", "enablepathcache",
    "getenablepathcache"};

// Hidden by their own mark although the sticky one would hide them too.
constexpr std::string_view marked_hidden[] = {
    "lockoverdrive", "unlockoverdrive", "printproperty", "newobj_border", "makeazod",
    "startzolserver", "stopzolserver", "handleremotesend", "refgen", "ref_generate",
    "defaultgen", "setrefgensourcepath", "setrefgendestinationpath", "setrefgentestpath",
    "invalidaterefcache", "openrefbar"};

// Added after the sticky mark is cleared: the first sixteen hidden by their own mark, the rest
// with no mark, so listed.
constexpr std::string_view late_hidden[] = {
    "copysupportinfotoclipboard", "testing_dialogsuppress", "addfiletosearchpath",
    "removefilefromsearchpath", "zolpat_to_zolsnip", "setcolor", "setdefaultstylecolor",
    "resetdefaultstyle", "savetheme", "loadtheme", "installvideoengine", "installglengine",
    "testschedulepurge", "setmaxdeferredpaintrects", "enablefontfallback", "openprojecturl"};
// These names, like those in late_hidden, must also stand in groups: codes_of finds their argument
// codes there, and a name missing from it would be added as a message without arguments.
constexpr std::string_view late_unmarked[] = {
    "dspstatus", "sendtonamed", "glengine", "getglengine", "defaultglcontext",
    "vstscan_getprogress", "vstscan_gettooltip"};

// Added by the search-path layer.
constexpr std::string_view path_messages[] = {
    "setsearchpath", "setsearchpath_nonrecursive", "sethelppath", "setactionpath", "pathtest",
    "sendapppath", "dumppathcache", "useslowbutcompletesearching"};

// Whether name is in a list, by exact, case-sensitive text. The array length is deduced, so a list
// can grow without a count to update.
template <size_t N>
bool among(const std::string_view (&list)[N], const char *name)
{
    for (std::string_view entry : list) {
        if (entry == name) return true;
    }
    return false;
}

// The least form of a handler whose service comes later: any arguments, no effect, no answer.
void *receiver_nothing(t_object *) noexcept
{
    return nullptr;
}

// The user's stop: pending clocks of the global scheduler are forgotten until "resume".
void receiver_stopscheduler(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    sched_halt();
}

// The counterpart of "stopscheduler". Both take any arguments and ignore them.
void receiver_resume(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    sched_continue();
}

void receiver_takedump(t_object *) noexcept
{
    scheduler_dump();
}

void receiver_magnifier(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    magnifier_toggle();
}

// "setdialogpath" key folder: the lines of the remembered dialog folders file.
void receiver_setdialogpath(t_object *, t_symbol *key, t_symbol *folder) noexcept
{
    dialog_setfolderfortype(key, folder);
}

void receiver_definesniffer(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    // Only the arguments are passed on; the selector is dropped, so the first atom is already the
    // first part of the definition.
    fileformat_definesniffer(ac, av);
}

void receiver_definekind(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    filekind_definekind(ac, av);
}

void receiver_dumpkinds(t_object *) noexcept
{
    filekind_dumpkinds();
}

void receiver_oblist(t_object *, t_symbol *category, t_symbol *classname, t_symbol *) noexcept
{
    // The third symbol, optional in the message's signature, is accepted and ignored: "oblist"
    // category class has the same effect with or without it.
    finder_addtocategory(category, classname);
}

void receiver_findertest(t_object *) noexcept
{
    finder_post();
}

void receiver_setmirrortoconsole(t_object *, t_atom_long on) noexcept
{
    console_setmirror(on != 0);
}

void receiver_clearzolwindow(t_object *) noexcept
{
    // The call goes through a hook table and is not tested for null, so the entry must hold a
    // function whenever this message can arrive.
    console_hooks.zolwindow_clear();
}

// The views' process-wide settings live with the views.
void receiver_setmaxdeferredpaintrects(t_object *, t_atom_long n) noexcept
{
    // The message carries a t_atom_long while the hook takes 32 bits, so the value is narrowed
    // here.
    view_hooks.setmaxdeferredpaintrects(static_cast<int32_t>(n));
}

void receiver_enablefontfallback(t_object *, t_atom_long n) noexcept
{
    // Any nonzero number becomes 1, so the hook sees just 0 or 1.
    view_hooks.enablefontfallback(n != 0 ? 1 : 0);
}

// Holds the reverse of the last "zolinwmenu" argument. The starting 0 therefore means the same as
// "zolinwmenu" 1.
int8_t consolemenuflag = 0;  // main thread

void receiver_zolinwmenu(t_object *, t_atom_long n) noexcept
{
    // Inverted on purpose of the flag's meaning: "zolinwmenu" 0 sets it to 1, and "zolinwmenu" 1
    // or any other nonzero number sets it to 0.
    consolemenuflag = n == 0 ? 1 : 0;
}

// A new guide for every call, its constructor given the tour's name directly (typed into a
// box, the class gets no name), then "bang".
void receiver_showtour(t_object *, t_symbol *tour) noexcept
{
    t_class *c = class_findbyname(gensym("box"), gensym("tourguide"));
    // A missing or empty tour name, an unknown class or a class without a constructor ends the
    // message quietly, before anything is made.
    if (!tour || !*tour->s_name || !c || !c->c_newmess || !c->c_newmess->m_fun) return;
    using t_guide_new = void *(*)(t_symbol *, int32_t, t_atom *);
    // The constructor is stored as an untyped method, so it is cast back to the signature it is
    // called with: symbol, count, atoms. The name goes in as the symbol, with no atoms after it.
    auto *guide = static_cast<t_object *>(as_function<t_guide_new>(c->c_newmess->m_fun)(tour, 0,
                                                                                       nullptr));
    // The receiver keeps no pointer to the guide, so after the bang it has no further hold on it
    // and a later "showtour" cannot reach this one.
    if (guide) object_method(guide, gensym("bang"));
}

// as_method erases each function's type, so the compiler cannot compare a handler with the codes
// its selector has in groups. Changing one means changing the other: "showtour" is declared with
// one symbol and its handler takes one, while "definekind" is declared with free arguments and
// takes symbol, count and atoms.
const receiver_handler messages_handlers[] = {
    {"showtour", as_method(receiver_showtour)},
    {"zolinwmenu", as_method(receiver_zolinwmenu)},
    {"magnifier", as_method(receiver_magnifier)},
    {"stopscheduler", as_method(receiver_stopscheduler)},
    {"resume", as_method(receiver_resume)},
    {"takedump", as_method(receiver_takedump)},
    {"setdialogpath", as_method(receiver_setdialogpath)},
    {"definesniffer", as_method(receiver_definesniffer)},
    {"definekind", as_method(receiver_definekind)},
    {"dumpkinds", as_method(receiver_dumpkinds)},
    {"oblist", as_method(receiver_oblist)},
    {"findertest", as_method(receiver_findertest)},
    {"setmirrortoconsole", as_method(receiver_setmirrortoconsole)},
    {"clearzolwindow", as_method(receiver_clearzolwindow)},
    {"launchbrowser", as_method(receiver_launchbrowser)},
    {"launch_browser", as_method(receiver_launchbrowser)},
    {"setmaxdeferredpaintrects", as_method(receiver_setmaxdeferredpaintrects)},
    {"enablefontfallback", as_method(receiver_enablefontfallback)},
};

// Asks one provider after another and takes the first handler found, so a selector that two of
// them answer goes to the earlier one. The result is never null. The search runs once for each
// message, while it is being added, and the class gets the pointer found then.
method handler_of(const char *name)
{
    // This file's own table comes first and so wins over every other provider.
    if (method own = receiver_handler_find(messages_handlers, name)) return own;
    if (method own = receiver_documents_handler(name)) return own;
    if (method own = receiver_newdocs_handler(name)) return own;
    if (method own = receiver_sends_handler(name)) return own;
    if (method own = receiver_jargon_handler(name)) return own;
    // The remote, style and window handlers are reached through hook tables. Those must be filled
    // before receiver_addmessages runs, since filling them later does not change the handlers the
    // class has already been given.
    if (method own = remote_hooks.receiver_remote_handler(name)) return own;
    if (method own = style_hooks.receiver_font_handler(name)) return own;
    if (method own = style_hooks.receiver_colors_handler(name)) return own;
    if (method own = receiver_scheduler_handler(name)) return own;
    if (method own = receiver_settings_handler(name)) return own;
    if (method own = receiver_kernel_handler(name)) return own;
    if (method own = receiver_queries_handler(name)) return own;
    if (method own = receiver_options_handler(name)) return own;
    if (method own = receiver_engines_handler(name)) return own;
    if (method own = receiver_themes_handler(name)) return own;
    if (method own = receiver_devicefiles_handler(name)) return own;
    if (method own = receiver_snippets_handler(name)) return own;
    if (method own = receiver_download_handler(name)) return own;
    if (method own = receiver_diagnostics_handler(name)) return own;
    if (method own = receiver_listings_handler(name)) return own;
    if (method own = receiver_membench_handler(name)) return own;
    if (method own = receiver_keycommands_handler(name)) return own;
    if (method own = receiver_commandstate_handler(name)) return own;
    if (method own = menu_hooks.receiver_window_handler(name)) return own;
    if (method own = receiver_supportinfo_handler(name)) return own;
    if (method own = receiver_help_handler(name)) return own;
    if (method own = receiver_helpcategory_handler(name)) return own;
    // An unclaimed selector still becomes a message, one that does nothing. A selector spelled
    // differently in groups and in a handler table therefore raises no error; it ends up here.
    return as_method(receiver_nothing);
}

// Gives a message of the class an "undocumented" value, 1 to hide it from listings and 0 to show
// it, whether or not its method object has the mark already.
void set_mark(t_class *c, const char *name, t_atom_long value)
{
    t_object *method_object = class_getmethod_object(c, gensym(name));
    // No message of that name has been added, so there is nothing to mark.
    if (!method_object) return;
    t_symbol *undocumented = gensym("undocumented");
    // While the sticky mark is in force a new method object can carry the attribute already; its
    // value is then changed, which is how a listed message gets from 1 to 0. After the clear the
    // attribute is usually absent and is made below.
    if (object_attr_get(method_object, undocumented)) {
        object_attr_setlong(method_object, undocumented, value);
        return;
    }
    t_atom a;
    atom_setlong(&a, value);
    t_object *mark = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &a);
    // Once added, the attribute belongs to the method object. Only a failed add leaves it with
    // this function, which then frees it.
    if (mark && object_addattr(method_object, mark) != ZOL_ERR_NONE) object_free(mark);
}

// Adds one message with the handler found for it, then gives it a mark of its own if a list names
// it. The method must exist first, because set_mark works on its method object.
void add_message(t_class *c, const char *codes, const char *name)
{
    // All zeros at first, so places past the last code read as the end of the list. For "openfile"
    // the result is symbol, symbol, optional long and then zeros.
    int code[8] = {};
    // The limit of seven matches the seven codes passed on below, where a literal 0 closes the
    // list even if all of them are used.
    for (size_t i = 0; i < 7 && codes[i]; ++i) code[i] = codes[i];
    class_addmethod(c, handler_of(name), name, code[0], code[1], code[2], code[3], code[4],
                    code[5], code[6], 0);
    // A name in no list gets no mark here, and the moment it is added decides: "v2" comes while
    // the sticky mark holds and is hidden, "dspstatus" comes after the clear and is shown. For a
    // name in both kinds of list, being listed wins.
    if (among(listed, name)) {
        set_mark(c, name, 0);
    } else if (among(marked_hidden, name) || among(late_hidden, name)) {
        set_mark(c, name, 1);
    }
}

// Finds the argument codes of a name that is added out of its turn, so the late lists need not
// repeat them: "setcolor" gives sig_gimme and "getglengine" gives sig_sym.
const char *codes_of(std::string_view name)
{
    for (const Group &group : groups) {
        for (const char *entry : group.names) {
            if (name == entry) return group.codes;
        }
    }
    // Reached by a name that stands in no group; its message is then added without arguments.
    return sig_none;
}

}  // namespace

// Works in a fixed order: sticky mark on, the main messages, the search-path messages,
// "setbadgeforcategory", sticky mark off, then the late ones. Moving a message across the clear
// changes whether listings show it, unless it has a mark of its own.
void receiver_addmessages(t_class *c) noexcept
{
    if (!c) return;
    t_atom one;
    atom_setlong(&one, 1);
    t_object *sticky = attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one);
    // If the attribute could not be made, the messages are still added, but those without a mark
    // of their own would then not be hidden.
    if (sticky) class_sticky(c, gensym("sticky_method"), gensym("undocumented"), sticky);

    for (const Group &group : groups) {
        for (const char *name : group.names) {
            // Skipped here because each is added later in this function: the search-path messages
            // by their own layer, the late ones after the clear, and "setbadgeforcategory" between
            // the two. Without the test they would be added twice.
            if (among(path_messages, name) || among(late_hidden, name) ||
                among(late_unmarked, name) || std::strcmp(name, "setbadgeforcategory") == 0)
                continue;
            add_message(c, group.codes, name);
        }
    }
    // Called before the clear, so that these messages come under the sticky mark like the ones
    // above.
    receiver_addpathmethods(c);
    // That layer adds its messages without add_message, so the listed ones get their 0 here. Of
    // the eight names, "sendapppath" and "dumppathcache" are listed.
    for (std::string_view name : path_messages) {
        // data() serves as a C string only because every entry is a view of a whole string
        // literal, with its terminator. A view of part of a string would break this and the late
        // loops below.
        if (among(listed, name.data())) set_mark(c, name.data(), 0);
    }
    // No list names this message, so it depends on the sticky mark to be hidden and has to stay
    // ahead of the clear.
    add_message(c, sig_sym_sym, "setbadgeforcategory");
    class_sticky_clear(c, gensym("sticky_method"), gensym("undocumented"));

    // The sticky mark is gone by now, so add_message hides each of these with a mark made for it
    // alone.
    for (std::string_view name : late_hidden) add_message(c, codes_of(name), name.data());
    // These are in neither the listed nor the hidden names, so add_message leaves them unmarked.
    for (std::string_view name : late_unmarked) add_message(c, codes_of(name), name.data());
}

// Lets code outside this file read the flag: 1 after "zolinwmenu" 0, otherwise 0.
int8_t receiver_consolemenuflag(void) noexcept
{
    return consolemenuflag;
}
