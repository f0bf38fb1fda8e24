# SPDX-License-Identifier: GPL-3.0-or-later
# JUCE from Debian, compiled once into the static library zol_juce. Only libZolAPI.so links it
# (whole archive, default visibility), so one process has one message manager and one set of
# JUCE singletons; everything else reaches JUCE through libZolAPI.so and sees only the headers
# and settings of zol_juce_api. XRender lets a window without title bar be half transparent
# where the display has a compositing manager (its setting changes the X symbol table's layout,
# so it holds for every user of the JUCE headers).
find_package(JUCE 7.0.5 CONFIG REQUIRED)

set(ZOL_JUCE_MODULES
    juce_core juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
    juce_audio_basics juce_audio_devices juce_audio_formats juce_cryptography)

add_library(zol_juce_api INTERFACE)
target_compile_definitions(zol_juce_api INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_DISABLE_JUCE_VERSION_PRINTING=1
    JUCE_USE_DARK_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_WEB_BROWSER=0  # on in two files only: see zol_juce_web_browser
    JUCE_USE_CURL=0  # on in the toolkit's core unit only: see below
    JUCE_JACK=1
    JUCE_USE_XRENDER=1
    JUCE_ALSA=1
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1)
# A failed toolkit assertion goes to the toolkit's logger, which the test programs replace with
# one that fails the test (tests/support/toolkit_faults.h); with no logger it goes to stderr.
target_compile_definitions(zol_juce_api INTERFACE $<$<CONFIG:Debug>:JUCE_LOG_ASSERTIONS=1>)
# The module headers are found first through wrappers that keep the toolkit's classes visible in
# the library's hidden-visibility files, so each of its leak counters is one in the process
# (third_party/juce-visible/README.md).
target_include_directories(zol_juce_api SYSTEM INTERFACE
    ${CMAKE_SOURCE_DIR}/third_party/juce-visible)
foreach(module IN LISTS ZOL_JUCE_MODULES)
    target_include_directories(zol_juce_api SYSTEM INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(zol_juce_api INTERFACE
        $<TARGET_PROPERTY:juce::${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

# JUCE keeps no event-context listeners and has no hook for one, and its X event loop sleeps
# on events a round trip already read into the connection's queue: copies of juce_events and
# juce_gui_basics under the build folder, with the patches in their order (the one that brackets
# each event's dispatch, then the one that dispatches events read ahead, then the one that turns
# X's sideways wheel buttons, which JUCE drops, into horizontal wheel events, then the one that
# lets Caps Lock be read from the state the last X event carried), and a copy of juce_gui_extra
# whose web browser runs its child as the program itself afresh (JUCE would run this library's
# file, or a bare copy of the process), waits on the child's pipe instead of polling it and
# lives through a child that ends (no signal on writing to it, the browser told) and through
# a browser freed while its reader waits on a command for the message thread, are
# compiled in place of Debian's (only their unity files; every other user keeps Debian's
# identical headers), with one more for juce_gui_basics: a window's hit test passes over the
# peers of other kinds in front of it (the stand-in peer of a clipped component's holder) where
# JUCE asserts every peer is an X window's; and one for juce_gui_extra whose web browser hands a
# script to the page its child shows (juce_webBrowserRunScript, which JUCE 7 has no call for on
# Linux). Copied and patched once per version of the patches.
set(zol_juce_patched_modules juce_events juce_gui_basics juce_gui_extra)
set(zol_juce_patched "${CMAKE_BINARY_DIR}/juce-patched")
set(zol_juce_patches "${CMAKE_SOURCE_DIR}/third_party/juce-patches/eventcontext.patch"
    "${CMAKE_SOURCE_DIR}/third_party/juce-patches/readahead.patch"
    "${CMAKE_SOURCE_DIR}/third_party/juce-patches/sidewayswheel.patch"
    "${CMAKE_SOURCE_DIR}/third_party/juce-patches/capslockstate.patch"
    "${CMAKE_SOURCE_DIR}/third_party/juce-patches/webchild.patch"
    "${CMAKE_SOURCE_DIR}/third_party/juce-patches/foreignpeer.patch"
    "${CMAKE_SOURCE_DIR}/third_party/juce-patches/webscript.patch")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zol_juce_patches})
set(zol_juce_patch_hashes "")
foreach(zol_juce_patch IN LISTS zol_juce_patches)
    file(SHA256 "${zol_juce_patch}" zol_juce_one_hash)
    string(APPEND zol_juce_patch_hashes "${zol_juce_one_hash}")
endforeach()
string(SHA256 zol_juce_patch_hash "${zol_juce_patch_hashes}")
set(zol_juce_module_dirs)
foreach(module IN LISTS zol_juce_patched_modules)
    get_target_property(zol_juce_sources ${module} INTERFACE_SOURCES)
    list(GET zol_juce_sources 0 zol_juce_unity)
    get_filename_component(zol_juce_dir "${zol_juce_unity}" DIRECTORY)
    list(APPEND zol_juce_module_dirs "${zol_juce_dir}")
endforeach()
if(NOT EXISTS "${zol_juce_patched}/${zol_juce_patch_hash}.stamp")
    file(REMOVE_RECURSE "${zol_juce_patched}")
    file(COPY ${zol_juce_module_dirs} DESTINATION "${zol_juce_patched}")
    foreach(zol_juce_patch IN LISTS zol_juce_patches)
        execute_process(COMMAND patch -p1 --binary --quiet -d "${zol_juce_patched}" -i "${zol_juce_patch}"
                        RESULT_VARIABLE zol_juce_patch_result)
        if(NOT zol_juce_patch_result EQUAL 0)
            message(FATAL_ERROR "The JUCE patch ${zol_juce_patch} does not apply to ${zol_juce_module_dirs}")
        endif()
    endforeach()
    file(TOUCH "${zol_juce_patched}/${zol_juce_patch_hash}.stamp")
endif()
foreach(module IN LISTS zol_juce_patched_modules)
    set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES
                 "${zol_juce_patched}/${module}/${module}.cpp")
endforeach()

# The web view: the toolkit's browser component over WebKitGTK, which the toolkit loads by name
# when a first view is made and runs in a child process. Only the toolkit unit that holds it and
# the one file of ours that uses its class (zol_juce_web_browser) switch it on; every other file,
# the precompiled toolkit header among them, keeps JUCE_WEB_BROWSER=0 and is built as before.
# The unit reads the WebKit and GTK headers; nothing links them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZOL_WEBKIT REQUIRED webkit2gtk-4.0 gtk+-x11-3.0)
set(ZOL_JUCE_WEB_BROWSER_OPTIONS -UJUCE_WEB_BROWSER -DJUCE_WEB_BROWSER=1)
set(zol_juce_web_options ${ZOL_JUCE_WEB_BROWSER_OPTIONS})
foreach(dir IN LISTS ZOL_WEBKIT_INCLUDE_DIRS)
    list(APPEND zol_juce_web_options -isystem ${dir})
endforeach()
get_target_property(zol_juce_gui_extra_sources juce_gui_extra INTERFACE_SOURCES)
list(GET zol_juce_gui_extra_sources 0 zol_juce_gui_extra_unit)

# Lets source of target use the toolkit's browser class: the setting on, outside the target's
# precompiled header and unity units, which are built with it off.
function(zol_juce_web_browser target source)
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
        COMPILE_OPTIONS "${ZOL_JUCE_WEB_BROWSER_OPTIONS}"
        SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

add_library(zol_juce STATIC)
# Inside JUCE's own files the patched module wins over Debian's.
target_include_directories(zol_juce BEFORE PRIVATE "${zol_juce_patched}")
list(TRANSFORM ZOL_JUCE_MODULES PREPEND "juce::" OUTPUT_VARIABLE zol_juce_targets)
target_link_libraries(zol_juce PRIVATE ${zol_juce_targets} PUBLIC zol_juce_api)
# Debian's JUCE uses the system's image and audio codecs; the module targets do not link them.
target_link_libraries(zol_juce PUBLIC jpeg png z FLAC vorbisenc vorbisfile vorbis ogg)
# Plug-in hosting: the toolkit's processor module, with VST3 (its SDK comes with Debian's module
# source; Debian has no VST2 SDK and Linux no AudioUnit). Only the files that host plug-ins read
# its header, so the settings of every other file, and their precompiled headers, stay as they are.
target_link_libraries(zol_juce PRIVATE juce::juce_audio_processors)
target_compile_definitions(zol_juce PRIVATE JUCE_PLUGINHOST_VST3=1)
set_source_files_properties(${zol_juce_gui_extra_unit} TARGET_DIRECTORY zol_juce PROPERTIES
    COMPILE_OPTIONS "${zol_juce_web_options}")
# HTTP requests go through curl (https included; ZolAPI links libcurl). Only the toolkit's core
# unit reads the setting, so the switch is made there and every other file keeps its settings
# and its precompiled header. The toolkit still asks curl for one figure by a call curl marks
# as old.
get_target_property(zol_juce_core_sources juce_core INTERFACE_SOURCES)
list(GET zol_juce_core_sources 0 zol_juce_core_unit)
set_source_files_properties(${zol_juce_core_unit} TARGET_DIRECTORY zol_juce PROPERTIES
    COMPILE_OPTIONS "-UJUCE_USE_CURL;-DJUCE_USE_CURL=1;-Wno-deprecated-declarations")
set_target_properties(zol_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_compile_options(zol_juce PRIVATE ${ZOL_SANITIZE_OUTSIDE_RUNTIME})
if(ZOL_FUNCTION_SECTIONS)
    target_compile_options(zol_juce PRIVATE -ffunction-sections)
endif()
