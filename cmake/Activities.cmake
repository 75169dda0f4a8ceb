# How the build finds the game: every folder of src/ but the engine and the hosts, and every
# activity folder's declaration `<folder>/Activity.hpp`. Used by src/CMakeLists.txt and by the
# new-activity test, which runs it on a throwaway tree.

if(CMAKE_SCRIPT_MODE_FILE)
    set(LUMI_GLOB_DEPENDS "")
else()
    set(LUMI_GLOB_DEPENDS CONFIGURE_DEPENDS)
endif()

# Every .cpp of the game's folders under `src_dir`.
function(lumi_game_sources src_dir out)
    file(GLOB_RECURSE all ${LUMI_GLOB_DEPENDS} RELATIVE ${src_dir} ${src_dir}/*.cpp)
    set(game "")
    foreach(source IN LISTS all)
        if(source MATCHES "^[^/]+/" AND NOT source MATCHES "^(platform|hosts)/")
            list(APPEND game ${src_dir}/${source})
        endif()
    endforeach()
    set(${out} ${game} PARENT_SCOPE)
endfunction()

# Writes `output`: a header that includes every `<folder>/Activity.hpp` under `src_dir` and lists
# `<folder>Activity()` of each in `everyActivity()`, for the composition root. Rewritten only
# when its text changes.
function(lumi_write_activity_list src_dir output)
    file(GLOB declarations ${LUMI_GLOB_DEPENDS} RELATIVE ${src_dir} ${src_dir}/*/Activity.hpp)
    list(SORT declarations)
    set(includes "")
    set(calls "")
    foreach(declaration IN LISTS declarations)
        string(REGEX REPLACE "/Activity.hpp$" "" folder "${declaration}")
        string(APPEND includes "#include \"${folder}/Activity.hpp\"\n")
        string(APPEND calls "        ${folder}Activity(),\n")
    endforeach()
    set(text "#pragma once\n\n// Written by the build from every src/<folder>/Activity.hpp.\n\n#include <vector>\n\n")
    string(APPEND text "${includes}\ninline std::vector<Activity> everyActivity() {\n    return {\n${calls}    };\n}\n")
    file(WRITE ${output}.new "${text}")
    configure_file(${output}.new ${output} COPYONLY)
    file(REMOVE ${output}.new)
endfunction()
