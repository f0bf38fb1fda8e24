// SPDX-License-Identifier: GPL-3.0-or-later
/* The common-symbols table: one table for every caller, word 0 the number 500, and every word N
   the very symbol gensym gives for the N-th text of the module interface's list (kept here on
   its own, row by row, so a moved or dropped text in the runtime's copy shows up). */
#include <gtest/gtest.h>

#include <string>

#include "app/shell/common_symbols_internal.h"

namespace {
namespace common_symbols_test {

// Word N is expected[N - 1].
const char *const expected[] = {
    // 1-10
    "_preset", "abbrev", "abbrev_rowcomponent", "abbrev_setvalue", "acceptsdrag",
    "acceptsdrag_locked", "acceptsdrag_unlocked", "action", "action_rowcomponent",
    "action_setvalue",
    // 11-20
    "activate", "active", "activetab", "activetabname", "activewindow", "adapt", "add", "addattr",
    "addattr_enable", "addclient",
    // 21-30
    "addfolder", "addfolderandsave", "addquerydict", "addquerydictfromfile", "addslot",
    "addtopresentation", "addwiretap", "adornments", "alias", "alignboxes",
    // 31-40
    "alignconnections", "alignlines", "all", "allkinds", "allowmod", "alpha", "annotation",
    "annotation_name", "anydate", "anykind",
    // 41-50
    "anything", "append", "append_sql", "appendatoms", "appendtodictionary", "apply",
    "applyboxprototype", "applydeep", "applydeepif", "applyif",
    // 51-60
    "args", "argument", "arguments", "argv", "ascending", "aspect", "assist", "assoc", "atbclick",
    "atom",
    // 61-70
    "atomarray", "attach", "attr_filter_clip", "attr_get", "attr_getnames", "attr_gettarget",
    "attr_modified", "attr_offset_array", "attr_renamed", "attr_setdisabled",
    // 71-80
    "attr_setinvisible", "attribute", "attributes", "attrname", "audiofile", "audioplugin",
    "author", "autocompletion", "autocompletion_query", "autofixwidth",
    // 81-90
    "autoheightchanged", "autoscroll", "back", "background", "bang", "bbu", "bclear", "bcopy",
    "bcut", "begineditbox",
    // 91-100
    "beginswith", "beginswithorcontains", "bfixwidth", "bfont", "bgcolor", "bgcount", "bghidden",
    "bglocked", "bgmode", "blue",
    // 101-110
    "bogus", "bold", "border", "borderchanged", "bottom_inset", "boundingbox", "bounds", "box",
    "box1", "box2",
    // 111-120
    "boxalpha", "boxanimatetime", "boxcomponent", "boxcontextitems", "boxcontextmenu", "boxes",
    "boxlayer", "boxnotify", "boxscreenrectchanged", "bpaste",
    // 121-130
    "bpastepic", "bpatcher", "bpatcher_holder", "bpm", "<default>", "<none>", "break", "bredo",
    "brgba", "bringforward",
    // 131-140
    "bringtofront", "bubblesize", "build", "buildcolumns", "bundo", "button", "q58object",
    "canback", "cancopychanged", "candropfiles",
    // 141-150
    "canforward", "canhilite", "canmovebackward", "canmoveforward", "canpastechanged", "canremove",
    "cansave", "canschedule", "canselectchanged", "canvastoscreen",
    // 151-160
    "caption", "catcolors", "category", "category_first", "cell", "cell_clue", "cellclue",
    "cellenabled", "cellschanged", "char",
    // 161-170
    ",", "-", ";", " ", "charset_converter", "checkbox", "choose", "chord", "chuck", "chuckindex",
    // 171-180
    "class", "class_vyx_attribute", "class_vyx_matrix", "class_vyx_namespace", "classname",
    "classsym", "clear", "clearactions", "clearcolumns", "clearitem",
    // 181-190
    "clearslots", "click", "clickaction", "clientcontext", "clipboard", "clipping", "clock",
    "close", "closebang", "clue_cell",
    // 191-200
    "clue_header", "clueclass", "cluelookupattr", "cluename", "clues", "colhead", "coll",
    "collectfiles", "collective", "color",
    // 201-210
    "colorvalue", "columnadded", "columnclue", "columndeleted", "columnheaderclue",
    "columnminmaxchanged", "columnnamechanged", "columns", "columnwidthchanged", "com",
    // 211-220
    "command", "command_enable", "commandgroup", "commands", "comment", "comparison",
    "comparisons", "completeconnection", "connect", "connectcolor",
    // 221-230
    "containersizechange", "contains", "contextmenu", "contextualpaste", "controller", "convert",
    "copy", "copyatoms", "copyjundo", "coremidi",
    // 231-240
    "count", "create_backup", "createbpatcher", "createsubpatcher", "current", "cut", "data",
    "date_created", "date_lastaccessed", "date_modified",
    // 241-250
    "days", "dblclick", "debugwindow_show", "decorator", "default", "default_fontface",
    "default_fontname", "default_fontsize", "default_matrixplcolor", "default_plcolor",
    // 251-260
    "default_query", "default_sigplcolor", "defaultcommand", "defaultfocusbox", "defaultname",
    "defaultquery", "defaults", "defaultvaluechanged", "definearg", "defineargument",
    // 261-270
    "definecomparison", "definefield", "definefolder", "definequantifier", "definequery",
    "defineslot", "definesort", "defrect", "delete", "delete",
    // 271-280
    "deletemetadata", "deletequery", "depthbuffer", "descending", "description", "dest_closing",
    "destination", "destrect", "destroy", "detach",
    // 281-290
    "devicerects", "dictionary", "digest", "dim", "dimlink", "dirty", "disabled", "disablewiretap",
    "disconnect", "do_get_shared_context",
    // 291-300
    "document", "docwindow_docrect", "docwindow_refrect", "docwindow_searchrect",
    "docwindow_tocrect", "docwindow_tutrect", "domain", "done", "donewobj", "dontsave",
    // 301-310
    "doublebuffer", "doubleclick", "doubleclickaction", "doubleclicked", "down", "downcaption",
    "downicon", "drag", "dragactive", "dragdrop",
    // 311-320
    "dragenter", "dragexit", "draggablechanged", "dragmove", "dragrole", "dragtarget",
    "drawfirstin", "drawinlast", "drawsresizer", "dropaction",
    // 321-330
    "dropaction_addapplyprototype", "dropaction_addconnectedmessage", "dropaction_addcustom",
    "dropaction_addcustom_extended", "dropaction_addobjectcreation",
    "dropaction_addopeninnewwindow", "dropaction_addprototypeobjectcreation", "dropfiles",
    "droprole", "droprole_locked",
    // 331-340
    "droprole_unlocked", "dsp", "dump", "dumpboxes", "dumpout", "duplicate", "edit",
    "edit_framecolor", "editactive", "editbox",
    // 341-350
    "editcell", "editing_bgcolor", "editmetadata", "editonclick", "editor", "elements", "embed",
    "emptytext", "enable", "enable_rowcomponent",
    // 351-360
    "enable_setvalue", "enablehscroll", "enabler", "enablevscroll", "enddrag", "endmoveboxes",
    "endpoint", "endprobe", "endswith", "endtransaction",
    // 361-370
    "enter", "entertext", "enum", "enumindex", "enummsg", "enumtarget", "enumvals", "equalto",
    "error", "eventinterval",
    // 371-380
    "everything", "excludebg", "exec", "execstring", "execstring_safe", "execute", "executefind",
    "extension", "extra", "ezquery",
    // 381-390
    "fadetinge", "fgcolor", "fghidden", "field", "fieldnamebyindex", "fields", "file",
    "filefolder", "fileformat", "filename",
    // 391-400
    "filepath", "filetypemessage", "fileusage", "filter", "filterget", "filterset", "find",
    "find_enableselectall", "findall", "finddoneclicked",
    // 401-410
    "findfirst", "findmaster", "findnextclicked", "findprevclicked", "findreturnkeypressed",
    "findselectallclicked", "findsize", "findtextchanged", "first", "firstline",
    // 411-420
    "firstobject", "firstview", "five", "fixed", "fixwidth", "flags", "flat", "float", "float32",
    "float64",
    // 421-430
    "floating", "flonum", "flush", "focusgained", "focuslost", "focusonvis", "fold", "folder",
    "folderdropped", "folderpath",
    // 431-440
    "font", "fontchanged", "fontface", "fontfixwidth", "fontinfochanged", "fontname",
    "fontnamechanged", "fontpanel_isclientwindow", "fontpanelfontcolor", "fontpanelfontface",
    // 441-450
    "fontpanelfontname", "fontpanelfontsize", "fontsize", "fontsizechanged", "fonttarget",
    "forbidclose", "forward", "four", "stillimage", "free",
    // 451-460
    "freebang", "freekeys", "freepatcherview", "frgb", "frgba", "fromdictionary", "fromgworld",
    "frommatrix", "frommatrix_trunc", "front",
    // 461-470
    "frozen", "frozen_box_attributes", "frozen_object_attributes", "frozen_pendingattrs",
    "frozen_text", "fsaa", "fullname", "fullscreen", "funall", "function",
    // 471-480
    "g_inout_binlet", "g_zol_newest", "g_zol_newest_box", "gb", "genframe", "get", "get_vyx_ob",
    "getargumentlabel", "getassoc", "getatoms",
    // 481-490
    "getattrtext", "getbounds", "getboxlayer", "getcaptioninfo", "getcellcolor",
    "getcelldescription", "getcelleditable", "getcellfiletypes", "getcellicon",
    "getcellindentlevel",
    // 491-500
    "getcellmenu", "getcelltext", "getcelltextlength", "getcellunits", "getcellunitsyms",
    "getcellvalue", "getcolumnnames", "getcomparisonlabel", "getcomponent",
    "getcontainedcomponent",
    // 501-510
    "getdata", "getdefaultfocuscomponent", "getdefext", "getdeftype", "getdrawparams", "getdst",
    "getfieldlabel", "getfindtext", "getflags", "getfolderpath",
    // 511-520
    "getfonttarget", "getfontview", "getformat", "gethintdelay", "getholder", "getimage",
    "getindex", "getinfo", "getinports", "getinput",
    // 521-530
    "getinputlist", "getioproc", "getkeys", "getlastinsertid", "getlayoutinfo", "getlogical",
    "getmatrix", "getmethod", "getname", "getnamed",
    // 531-540
    "getnamedbox", "getnextrecord", "getnthview", "getobject", "getoffset", "getoutports",
    "getoutput", "getoutputlist", "getprobevalue", "getptr",
    // 541-550
    "getptr_forview", "getquantifierlabel", "getquery", "getquerydict", "getquerynames",
    "getquerytype", "getrect", "getrowcolor", "getrowobject", "getselected",
    // 551-560
    "getsize", "getsort", "getspecial", "getsrc", "getstackbase", "getsyswind", "gettextptr",
    "gettitle", "gettype", "gettypelist",
    // 561-570
    "getunitstext", "getunitsyms", "getvalueof", "getvisiblecanvasrect", "getwind",
    "getwindowrect", "line_loop", "line_strip", "lines", "points",
    // 571-580
    "polygon", "quad_grid", "quad_strip", "quads", "tri_fan", "tri_grid", "tri_strip", "triangles",
    "global", "globalpatchername",
    // 581-590
    "go", "grabfocus", "greaterthan", "green", "grid", "gridonopen", "gridsize", "gridsnap",
    "gridsnaponopen", "group",
    // 591-600
    "grow", "growboth", "growy", "hasclose", "hasdatatype", "hasgrow", "hashorizscroll",
    "hashtab_entry_free", "hashtab_entry_new", "hashtab_free",
    // 601-610
    "hasmenu", "hasminimize", "hastitlebar", "hasvertscroll", "haszoom", "head", "height", "help",
    "helpfile", "helpmenu",
    // 611-620
    "helpname", "hidden", "hiddenconnect", "hide", "hideablechanged", "hidecaption", "hidewindow",
    "hint", "hint_disabled", "hinttrack",
    // 621-630
    "history", "history_entry", "hittest", "holderoptions", "hz", "icon", "id", "identifier",
    "ignoreclick", "image",
    // 631-640
    "imagefile", "imbed", "imprint", "includebg", "index", "info", "init", "inlet", "inletinfo",
    "inletnum",
    // 641-650
    "inletoutlet", "inletscaleratio", "inputcount", "insert", "insertboxtext", "insert",
    "insertpatcher", "insertsegment", "insetchanged", "insp",
    // 651-660
    "inspectee", "inspectees", "inspector", "inspector_clueclass", "inspector_color",
    "inspector_customize", "inspector_editor", "inspector_fontattr", "inspector_rect",
    "inspector_tab",
    // 661-670
    "inspector_tabheight", "inspector_title", "inspector_toolbarid", "inspectorchange",
    "instance_attributes", "instanceattr", "int", "int16", "int24", "int32",
    // 671-680
    "int8", "interface", "interp", "interp_arg", "interval", "invalidate",
    "invalidateallboxlayers", "invalidateboxlayer", "invalidatetoolbar", "invis",
    // 681-690
    "invisaction", "invisible", "invlabel", "invmsg", "ioname", "ioproc", "is", "iscolumnvisible",
    "isfile", "isfirstin",
    // 691-700
    "isfolder", "iso-8859-1", "isproto", "isselectedqueryremovable", "isselectionvalid",
    "issystemquery", "italic", "items", "iterate", "javascript",
    // 701-710
    "jbogus", "jbox", "jbox_bytecount", "jbox_instances", "jboxattr", "jdrag", "jed", "jgraphics",
    "vyx_attr_offset", "vyx_attr_offset_array",
    // 711-720
    "vyx_attribute", "vyx_gl_texture", "vyx_linklist", "vyx_matrix", "vyx_mop", "vyx_namespace",
    "jpatcher", "jpatcher_bytecount", "jpatcher_instances", "jpatchercontroller",
    // 721-730
    "jpatcherholder", "jpatchline", "jpg", "jsave", "JSON", "jsonreader", "jsonwriter", "juibogus",
    "juiobject", "jundo_command",
    // 731-740
    "jundo_commandgroup", "jweb_history", "jwind", "kb", "key", "key_backslash", "key_backspace",
    "key_clear", "key_delete", "key_downarrow",
    // 741-750
    "key_end", "key_enter", "key_esc", "key_grave", "key_helpkey", "key_home", "key_insert",
    "key_leftarrow", "key_optionspace", "key_pagedown",
    // 751-760
    "key_pageup", "key_return", "key_rightarrow", "key_spacebar", "key_tab", "key_tilde",
    "key_uparrow", "key_vertbar", "keyaction", "keyfilter",
    // 761-770
    "keyfocuschanged", "keymessage", "kind", "kindenum", "kindis", "kindmenu", "label", "labels",
    "last", "last_access",
    // 771-780
    "lastmessage", "lastmodified", "lastobject", "latency", "lessthan", "linear", "linechanged",
    "linecontextmenu", "linecount", "linenotify",
    // 781-790
    "lines", "lineup", "list", "list_rowcomponent", "list_setvalue", "listboxprototype",
    "listfiles", "listwindow", "loadbang", "local",
    // 791-800
    "lock", "locked", "locked_iocolor", "lockeddragscroll", "lockedpatchercontextmenu", "log",
    "long", "lookup", "lookupcommand", "loop",
    // 801-810
    "macroman", "mainsearchentry", "makearray", "makeview", "margin", "matchdragrole",
    "matchinspectees", "matrix", "matrix_calc", "matrixctrl",
    // 811-820
    "matrixname", "zol", "zol_vyx_classex", "zolapplication", "zolclass", "zoldebug", "maxdim",
    "maximize", "zolmessage", "maxplanecount",
    // 821-830
    "zolwindow", "mb", "measuretext", "menu", "menubar", "menus", "menus_runtime", "message",
    "messages", "metadata",
    // 831-840
    "metadatalist", "metadatawindow", "methodall", "methodindex", "methods", "midpoints", "min",
    "mindim", "minimize", "minplanecount",
    // 841-850
    "minus", "mode", "modified", "monitor", "months", "mousedoubleclick", "mousedown",
    "mousedownonchar", "mousedrag", "mousedragdelta",
    // 851-860
    "mouseenter", "mouseleave", "mousemove", "mousescale", "mouseup", "mousewheel", "move",
    "moveboxes", "moved", "moveifoffdisplay",
    // 861-870
    "movelines", "movesegment", "moviedim", "moviefile", "ms", "ms-ansi", "mulaw", "mult",
    "multiboxcontextmenu", "multilinecontextmenu",
    // 871-880
    "mute", "name", "name_changed", "name_rowcomponent", "name_setvalue", "name_textcolor",
    "name_textstyle", "name_width", "nameinspector", "nativewindow",
    // 881-890
    "navkey", "new", "newcopy", "newdefault", "newex", "newfilebrowser", "newfolder", "newlines",
    "newobj", "newobject",
    // 891-900
    "newobjects", "newpatcherview", "newpatchline", "newquery", "next", "nextline", "nextobject",
    "nextrecord", "nextview", "nfilters",
    // 901-910
    "No", "noactivate", "nobox", "noclipse", "noclose", "noedit", "noeval", "nofloat",
    "nofontpanel", "nogrow",
    // 911-920
    "nomad", "nomenu", "nominimize", "none", "nonomad", "normalheight", "normalwidth", "noscroll",
    "not", "notevalues",
    // 921-930
    "", "notify", "notifyall", "notifyall_delete", "notifyall_new", "notitle", "nozoom", "nth",
    "number", "number_paint",
    // 931-940
    "number_rowcomponent", "number_setvalue", "numfields", "nummidpoints", "numrecords",
    "numresults", "numrowschanged", "numtabs", "numviews", "numwindowviews",
    // 941-950
    "ob_sym", "obex_container", "objargs", "object", "object_id", "objectcount", "objectfilename",
    "objectlist", "objectpalette", "objectview_doubleclick",
    // 951-960
    "objectview_selected", "objptr2index", "objtype", "obtrusiveerror", "offset",
    "offset_rowcomponent", "offset_setvalue", "offsetfrom", "offsetmidpoints", "okclose",
    // 961-970
    "oksize", "one", "onoff", "opaque", "open", "openassoc", "openfile", "openinpresentation",
    "openquery", "openrect",
    // 971-980
    "openweb", "optional", "optionsdirty", "order", "order_by", "orderbefore", "orderfront",
    "orientation", "outlet", "outletnum",
    // 981-990
    "outline", "outmode", "output", "outputcount", "outputmatrix", "outputmode", "overdrive",
    "owner", "ownervis", "p",
    // 991-1000
    "paint", "paintsbackground", "palette_action", "palette_caption", "palette_category",
    "palette_numerical_order", "palette_order", "palette_protocount", "palette_tab_action",
    "parameter_enable",
    // 1001-1010
    "parent", "parentclass", "parentpatcher", "parse", "parsefile", "paste", "pastefileintoobject",
    "pastefrom", "pastereplace", "patcher",
    // 1011-1020
    "patchercomponent", "patchercontextmenu", "patchereditor", "patchername", "patchernotify",
    "patcherview", "patcherview_instances", "patcherview_invis", "patcherview_notify_locked",
    "patcherview_notify_presentation",
    // 1021-1030
    "patcherview_vis", "patching_position", "patching_rect", "patching_size", "patchline", "path",
    "pattrstorage", "pclose", "pending", "pic",
    // 1031-1040
    "imagetoggle", "plane", "planecount", "planelink", "plugconfig", "plus", "png", "pointer",
    "popupmenu", "portenable",
    // 1041-1050
    "position", "postname", "#B", "#D", "#N", "#P", "#X", "preferences", "preload", "presentation",
    // 1051-1060
    "presentation_linecount", "presentation_position", "presentation_rect", "presentation_size",
    "preset", "preset_data", "preview", "preview_image", "previewheight", "previewimagedata",
    // 1061-1070
    "prevobject", "print", "priority", "prototype", "prototype_binbuf", "prototypename", "psave",
    "pulsate", "pupdate", "quantifier",
    // 1071-1080
    "quantifier_exists", "quantifiers", "quantize", "queries", "query", "query_selected",
    "querycontroller", "queryid", "querylist", "queryname",
    // 1081-1090
    "querypreview", "querysearch", "quickmap", "quit", "quitting", "radial", "range", "rawfind",
    "rawwindsave", "rawwindsaveas",
    // 1091-1100
    "read", "readonly", "realclass", "rebuilding", "recordbyindex", "recreate_invis",
    "recreate_vis", "rect", "rectangle", "rectangular",
    // 1101-1110
    "red", "redostack", "redraw", "redrawcontents", "reference", "reffile", "refinequery",
    "refresh", "register", "remove",
    // 1111-1120
    "removeattr", "removeattr_enable", "removeboxlayer", "removeclient", "removefrompresentation",
    "removelines", "removeobjects", "removesegment", "removeslot", "removewiretap",
    // 1121-1130
    "rename", "renumberslot", "replace", "replaced_args", "reschedule", "reset", "resize",
    "resizeaction", "resized", "resizelimits",
    // 1131-1140
    "resizenotify", "resolve_name", "resolve_raw", "resort", "resource", "respondtoclick",
    "restore", "restrict_dim", "restrict_planecount", "restrict_type",
    // 1141-1150
    "result", "retain", "revealinfinder", "reverse", "rgb", "rgba", "rolename", "rotate",
    "rounded", "rowcolorchanged",
    // 1151-1160
    "rowcomponent", "rowenabled", "rowhead", "rowheightchanged", "safebang", "safeclear",
    "samples", "save", "save2", "saveas",
    // 1161-1170
    "saveboxprototype", "saved_object_attributes", "savefilepath", "savelasttab", "savequery",
    "saveto", "savewindow", "savingdefault", "scale", "script",
    // 1171-1180
    "scrollanimatetime", "scrolloffset", "scrollorigin", "scrollposition",
    "scrollselectedobjectsintoview", "scrollto", "scrollviewtoshow", "search", "searchterm",
    "searchtext",
    // 1181-1190
    "select", "selectallonedit", "selectbox", "selectcategory", "selectcell", "selectdropped",
    "selected", "selectedboxes", "selectedlines", "selectedrow",
    // 1191-1200
    "selectedrow_contextual", "selfsave", "selmode", "send", "sendbackward", "sendbox",
    "sendboxmsg", "senderclasssym", "sendtoback", "session_usage_count",
    // 1201-1210
    "set", "setall", "setassoc", "setatoms", "setattr", "setboxrect", "setcellunits",
    "setcellvalue", "setcontainedcomponent", "setdata",
    // 1211-1220
    "setdefaults", "setdirty", "seteditboxcaretposition", "seteditboxhighlightedregion",
    "seteditview", "setfilter", "setflags", "setfont", "setglobalcoords", "setinfo",
    // 1221-1230
    "setinfo_ex", "setmethod", "setmidpoint", "setpatcherattr", "setptr", "setrect",
    "setspecialrow", "settext", "setunitsym", "setvalue",
    // 1231-1240
    "setvalueof", "setvaluetext", "setwindowrect", "setwindowsize", "setzorder", "shortcut",
    "show", "showcaption", "showdoc", "showfind",
    // 1241-1250
    "showpreview", "showrecent", "showrow", "showsaveable", "showtarget", "shuffle", "signal",
    "sinceyesterday", "singleinspector", "size",
    // 1251-1260
    "sizeboxes", "slot_definition", "slot_modified", "slots", "smpte", "snaptogrid", "sort",
    "sortablechanged", "sortcolumn", "sortdata",
    // 1261-1270
    "sorted", "sorted_by_column", "source", "spacing", "special", "specialclick", "specialcount",
    "sql", "sql2", "sqlite",
    // 1271-1280
    "sqlite_result", "sqlstring", "sr", "start", "startdrag", "startmoveboxes", "startpoint",
    "startprobe", "starttransaction", "startwindow",
    // 1281-1290
    "state", "sticky_attr", "sticky_method", "stop", "store", "straighten", "straightend",
    "straightstart", "straightthresh", "string",
    // 1291-1300
    "style", "sub", "subpatcher", "surfacebuffer", "svg", "swap", "swatches", "symbol", "sysqelem",
    "t",
    // 1301-1310
    "tab_bgcolor", "table", "tabledata", "tag", "tags", "tapcontroller_show", "tapwindow",
    "target", "template", "tempo",
    // 1311-1320
    "text", "text_commaseparated", "text_large", "text_onesymbol", "textchanged", "textcolor",
    "textfield", "textfile", "textmargins", "textstyle",
    // 1321-1330
    "thismonth", "thisweek", "threadpriority", "threadsafe", "three", "ticks", "time", "timeobj",
    "timesigchanged", "timeupdate",
    // 1331-1340
    "tinge", "title", "titleassoc", "tobinbuf", "toc", "today", "todictionary", "togworld", "tool",
    "tool_paint",
    // 1341-1350
    "tool_rowcomponent", "tool_setvalue", "tool_sort", "toolbarheight", "toolbarid", "toolbars",
    "toolbarvisible", "top_inset", "topmost", "toppatcher",
    // 1351-1360
    "topredoname", "topundoname", "trackaction", "transparent", "transport", "traverse",
    "triangle", "tutorial", "two", "twobytecomment",
    // 1361-1370
    "type", "typed_usage_count", "typedwrapper", "typelink", "types", "underline", "understands",
    "undo", "undostack", "unimbed",
    // 1371-1380
    "uninitialized", "unique", "unit", "units", "unlocked_iocolor", "unlockedinteraction", "unset",
    "up", "update", "update_metadata",
    // 1381-1390
    "updatecommand", "updatecontent", "updatefind", "updatelookandfeel", "updatemenu",
    "updateprototypes", "updatequery", "updatequerydict", "updaterect", "url",
    // 1391-1400
    "us-ascii", "usage_count", "usedslotlist", "useellipsis", "useimagebuffer", "usemax", "usemin",
    "user", "usercanget", "usercanset",
    // 1401-1410
    "utf-16", "utf-16be", "utf-16le", "utf-8", "val", "value", "value_endchange",
    "value_rowcomponent", "valuebyindex", "varname",
    // 1411-1420
    "varname_set", "varname_unset", "version", "videofile", "views", "viewspan", "vignette", "vis",
    "visibilitychanged", "visible",
    // 1421-1430
    "visiblecanvasrect", "vol", "vpicture", "vpreset", "wantfree", "wantsreturn", "wantstab",
    "watch", "watchpoint_flags", "watchpoint_id",
    // 1431-1440
    "wclose", "webpage", "weeks", "wind", "window", "windowbounds", "windowrect", "windsave",
    "wiretap", "withinlast",
    // 1441-1450
    "wobjectname", "wordwrap", "workspace", "write", "writedictionary", "xmlfile", "years", "zero",
    "zoom", "zoombox",
    // 1451-1454
    "zoomfactor", "zorder", "zzz", "Sans Serif",
};

// Callers may keep the table's address and reach a word by its number, so this test fixes three
// things: the address does not change, word 0 is a number, and the size is exactly that of the
// words.
TEST(CommonSymbols, OneTableForEveryCaller)
{
    // No init call comes before this one in the test, so the getter has to give a usable table
    // without asking the caller to prepare it.
    t_common_symbols_table *table = common_symbols_gettable();
    ASSERT_NE(nullptr, table);
    common_symbols_init();  // already made: changes nothing
    // Compares addresses, not contents. A second init that built an equal table elsewhere would
    // fail here, and pointers handed out earlier would no longer refer to the table in use.
    EXPECT_EQ(table, common_symbols_gettable());
    // Word 0 is read through its number member and the other words through symbol. This is why the
    // loops over symbols in this file start at 1: taking word 0 for a symbol would treat 500 as an
    // address.
    EXPECT_EQ(500, table->words[0].number);
    // 1455 is word 0 plus 1454 symbols, each as wide as a pointer and with nothing between or
    // after them. With 8-byte pointers that is 11640 bytes, and word 161 lies at byte 1288. A
    // wider number member or an extra field would change the size and fail here. Adding a word
    // means changing this figure along with the expected list and the count.
    EXPECT_EQ(sizeof(void *) * 1455, sizeof *table);
}

// A quick check of chosen positions: both ends of the table, the run of single characters at 161
// to 164, and some words between. It compares characters and does not go through gensym, so it can
// tell a wrong text from a symbol that was made twice. Two neighbours exchanged away from these
// positions, such as words 5 and 6, would pass here and fail in the test of every word.
TEST(CommonSymbols, LandmarkWords)
{
    // Fetched again in each test, because GoogleTest can run one test alone or shuffle them. No
    // test here relies on another having made the table.
    t_common_symbols_table *table = common_symbols_gettable();
    // The word field is the number in the table, counted from 1 for symbols, not an index into
    // expected, which is one lower.
    struct Case { int word; const char *text; };
    // A landmark fails when something before it has moved. If one text ahead of word 812 were
    // dropped, that word would hold "zol_vyx_classex" instead of "zol". If one were dropped
    // between 921 and the end, word 1453 would hold "Sans Serif" instead of "zzz". When a text is
    // added or removed on purpose, the numbers of all landmarks behind it have to be changed by
    // hand.
    const Case cases[] = {
        {1, "_preset"}, {161, ","}, {162, "-"}, {163, ";"}, {164, " "}, {812, "zol"},
        {921, ""}, {1453, "zzz"}, {1454, "Sans Serif"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        // Has to come before s_name is read through the pointer. It is an ASSERT, so a word left
        // null ends this test with a message instead of a crash, and the landmarks after it are
        // then not checked.
        ASSERT_NE(nullptr, table->words[c.word].symbol);
        // Compares the characters. EXPECT_EQ on two char pointers would compare addresses, which
        // differ between the literal and the symbol's own text.
        EXPECT_STREQ(c.text, table->words[c.word].symbol->s_name);
    }
}

// Checks identity, not spelling. gensym gives one symbol per text, so code can compare a word of
// the table with a symbol from elsewhere by address alone. A table filled with symbols of its own
// that merely spell the same would pass the landmark test and fail here.
TEST(CommonSymbols, EveryWordIsTheInternedSymbolOfItsText)
{
    // Guards the loop below, which indexes expected by the runtime's count. Were the count 1455
    // with 1454 texts here, the last round would read expected[1454], one past the end, so this
    // must be an ASSERT and stay ahead of the loop. It also catches a lost comma in the list: the
    // compiler joins neighbouring literals, "zorder" "zzz" becoming the single text "zorderzzz",
    // and the list is then one short. The cast makes both sides unsigned, as std::size is.
    ASSERT_EQ(static_cast<size_t>(COMMON_SYMBOLS_COUNT), std::size(expected));
    t_common_symbols_table *table = common_symbols_gettable();
    // Runs from 1 up to and including the count, since word 0 is the number. The list starts at 0,
    // hence n - 1: word 1 is checked against expected[0], "_preset", and word 1454 against
    // expected[1453], "Sans Serif".
    for (int n = 1; n <= COMMON_SYMBOLS_COUNT; ++n) {
        // The comparison below prints only two addresses on failure, so the trace supplies the
        // number and the text that was wanted, for example "812 zol".
        SCOPED_TRACE(std::to_string(n) + " " + expected[n - 1]);
        // An EXPECT, so the loop goes on and reports each word that differs. After a dropped text,
        // the words behind it are shifted and fail too; the first failure then shows where to
        // look. With a repeated text it may show one place late: if one "delete" of 269 and 270
        // were lost, word 269 would still match, and the first failure would be at 270, now
        // holding "deletemetadata".
        EXPECT_EQ(gensym(expected[n - 1]), table->words[n].symbol);
    }
}

// A text may stand at two numbers in the list, and both places must be kept. Taking out word 270
// as a duplicate would move "deletemetadata" from 271 to 270 and lower the number of each word
// after it. Both numbers have to lead to the same symbol, so it makes no difference which of them
// a caller uses.
TEST(CommonSymbols, RepeatedTextsShareOneSymbol)
{
    t_common_symbols_table *table = common_symbols_gettable();
    // The pairs are "delete" at 269 and 270, "insert" at 644 and 646, and "lines" at 569 and 781:
    // side by side, one word apart, and far apart. They are numbers in the table, so a text added
    // or removed ahead of them means changing them as well.
    const int pairs[][2] = {{269, 270}, {644, 646}, {569, 781}};
    for (const auto &pair : pairs) {
        // Names only the first number of the pair: a trace of 569 means that words 569 and 781
        // differ.
        SCOPED_TRACE(pair[0]);
        // Says only that the two words agree with each other; which text they hold is settled by
        // the test of every word. Were the table to make a new symbol per row instead of asking
        // for the shared one, the texts would still read the same and this comparison would fail.
        EXPECT_EQ(table->words[pair[0]].symbol, table->words[pair[1]].symbol);
    }
}

}  // namespace common_symbols_test
}  // namespace
