# What the JNI library needs on Android, found by header and library in the NDK's sysroot and in
# LUMI_ANDROID_PREFIX (which the toolchain file adds to the search roots). The compile check
# links nothing, so it needs the headers only.

# lumi_android_library(NAME HEADER [LIBRARY...]): lumi::NAME, the folder that holds HEADER and,
# unless only compiling, the first LIBRARY found.
function(lumi_android_library name header)
    string(TOUPPER "${name}" var)
    find_path(LUMI_${var}_INCLUDE_DIR ${header} REQUIRED)
    add_library(lumi::${name} INTERFACE IMPORTED)
    set_target_properties(lumi::${name} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${LUMI_${var}_INCLUDE_DIR}")
    if(ARGN AND NOT LUMI_ANDROID_COMPILE_ONLY)
        find_library(LUMI_${var}_LIBRARY NAMES ${ARGN} REQUIRED)
        set_target_properties(lumi::${name} PROPERTIES
            INTERFACE_LINK_LIBRARIES "${LUMI_${var}_LIBRARY}")
    endif()
endfunction()

lumi_android_library(json nlohmann/json.hpp)
lumi_android_library(fast_float fast_float/fast_float.h)
lumi_android_library(pugixml pugixml.hpp pugixml)
lumi_android_library(spng spng.h spng_static spng)
lumi_android_library(egl EGL/egl.h EGL)
lumi_android_library(gles2 GLES2/gl2.h GLESv2)
if(NOT LUMI_ANDROID_COMPILE_ONLY)
    # libspng inflates with the system's zlib.
    set_property(TARGET lumi::spng APPEND PROPERTY INTERFACE_LINK_LIBRARIES z)
endif()
