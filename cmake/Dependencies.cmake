# The libraries the game links go by one name on every platform (lumi::json, lumi::pugixml ...);
# the desktop build finds them through Debian's packages, the Android build (LUMI_ANDROID) in
# cmake/AndroidDependencies.cmake.
find_package(Threads REQUIRED)
if(LUMI_ANDROID)
    include(${CMAKE_CURRENT_LIST_DIR}/AndroidDependencies.cmake)
    return()
endif()

find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(FastFloat CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
find_package(PNG REQUIRED)

add_library(lumi::json ALIAS nlohmann_json::nlohmann_json)
add_library(lumi::fast_float ALIAS FastFloat::fast_float)
add_library(lumi::pugixml ALIAS PkgConfig::PUGIXML)
add_library(lumi::spng ALIAS PkgConfig::SPNG)
add_library(lumi::egl ALIAS PkgConfig::EGL)
add_library(lumi::gles2 ALIAS PkgConfig::GLES2)
