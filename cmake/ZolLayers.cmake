# SPDX-License-Identifier: GPL-3.0-or-later
# The runtime's layers, bottom to top. Each top folder builds as an OBJECT library, zol_<folder>,
# whose include path is a view of the source tree holding only the folders it may include: those
# of its own layer and of the layers below, beside include/. Including a higher layer's header
# then fails to compile; tests/layers/check_layers.sh names the file and line as well.
# libZolAPI.so links every layer's objects.
set(ZOL_LAYERS
    "platform"
    "kernel"
    "app patcher outside"
    "hosting browser graphics ui params")
# The folders above the runtime core, the plug-in modules among them: of any other top folder
# they include only public headers, never an "_internal.h" (the layers test checks it).
set(ZOL_PUBLIC_ONLY_FOLDERS "hosting browser graphics ui params modules")

# Compile settings every layer shares with the library they end up in.
add_library(zol_layer_settings INTERFACE)
target_compile_definitions(zol_layer_settings INTERFACE ZOL_BUILDING_API=1)
# Calls inside the library bind to its own functions (no interposition), so the exported
# kernel calls the library makes of itself are direct and can be inlined.
target_compile_options(zol_layer_settings INTERFACE -fno-semantic-interposition)
if(ZOL_FUNCTION_SECTIONS)
    target_compile_options(zol_layer_settings INTERFACE -ffunction-sections)
endif()
target_include_directories(zol_layer_settings INTERFACE ${CMAKE_SOURCE_DIR}/include)
target_link_libraries(zol_layer_settings INTERFACE zol_juce_api Threads::Threads
    OpenSSL::Crypto ZLIB::ZLIB PkgConfig::ZOL_EXPAT PkgConfig::ZOL_PCRE PkgConfig::ZOL_YAML
    PkgConfig::ZOL_FONTCONFIG PkgConfig::ZOL_FREETYPE utf8proc)

function(zol_layer_folders)
    set(below "")
    foreach(layer IN LISTS ZOL_LAYERS)
        separate_arguments(folders UNIX_COMMAND "${layer}")
        list(APPEND below ${folders})
        foreach(folder IN LISTS folders)
            set(view ${CMAKE_BINARY_DIR}/layer_views/${folder})
            file(REMOVE_RECURSE ${view})
            file(MAKE_DIRECTORY ${view})
            foreach(visible IN LISTS below)
                file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${visible} ${view}/${visible} SYMBOLIC)
            endforeach()
            add_library(zol_${folder} OBJECT)
            set_target_properties(zol_${folder} PROPERTIES
                CXX_VISIBILITY_PRESET hidden
                C_VISIBILITY_PRESET hidden
                VISIBILITY_INLINES_HIDDEN ON)
            target_include_directories(zol_${folder} PRIVATE ${view})
            target_link_libraries(zol_${folder} PRIVATE zol_layer_settings)
            zol_warnings(zol_${folder})
            target_link_libraries(ZolAPI PRIVATE zol_${folder})
        endforeach()
    endforeach()
endfunction()
