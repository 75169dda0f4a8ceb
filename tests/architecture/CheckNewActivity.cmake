# A throwaway seventh activity in a temporary tree, run through what the build and the layers
# test do with src/: its folder is compiled, its Activity.hpp is collected, and the layers test
# refuses it until cmake/Layers.cmake names its layer. Bad includes fail the layers test too.
# Run as: cmake -DSOURCE_DIR=<repository>/src -DWORK_DIR=<scratch> -P CheckNewActivity.cmake
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/Activities.cmake)
set(check_layers ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)

# `condition` is an if() expression over the caller's variables.
macro(expect condition text)
    cmake_language(EVAL CODE "if(NOT (${condition}))\n message(SEND_ERROR [==[${text}]==])\nendif()")
endmacro()

# Runs the layers test on `tree`; `out_ok` true when it passes, `out_text` its messages.
function(run_layers tree out_ok out_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check_layers}
        RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE text)
    if(status EQUAL 0)
        set(${out_ok} TRUE PARENT_SCOPE)
    else()
        set(${out_ok} FALSE PARENT_SCOPE)
    endif()
    set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

# try_includes(EXPECTED PAIR...): each "FILE|HEADER" alone in the tree, FILE including HEADER;
# the layers test's verdict on it must be EXPECTED ("ok" or "NOT ok").
macro(try_includes expected)
    foreach(pair ${ARGN})
        string(REPLACE "|" ";" parts "${pair}")
        list(GET parts 0 file)
        list(GET parts 1 target)
        file(WRITE ${tree}/${file} "#include \"${target}\"\n")
        run_layers(${tree} ok text)
        expect("${expected}" "the layers test says the wrong thing of ${file} including ${target}:\n${text}")
        file(REMOVE ${tree}/${file})
    endforeach()
endmacro()

set(tree ${WORK_DIR}/src)
file(REMOVE_RECURSE ${WORK_DIR})

# The game's own folders and declarations, and the seventh one.
file(GLOB folders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${SOURCE_DIR}/${folder})
        file(MAKE_DIRECTORY ${tree}/${folder})
        if(EXISTS ${SOURCE_DIR}/${folder}/Activity.hpp)
            file(COPY ${SOURCE_DIR}/${folder}/Activity.hpp DESTINATION ${tree}/${folder})
        endif()
    endif()
endforeach()
file(WRITE ${tree}/platform/core/Engine.cpp "")
file(WRITE ${tree}/hosts/Window.cpp "")
file(WRITE ${tree}/pets/Activity.hpp "#pragma once\n#include \"app/Activities.hpp\"\nconst Activity& petsActivity();\n")
file(WRITE ${tree}/pets/Pet_Scene.cpp "#include \"pets/Activity.hpp\"\n#include \"nails/NailPaint.hpp\"\n")

lumi_game_sources(${tree} sources)
expect("\"${tree}/pets/Pet_Scene.cpp\" IN_LIST sources" "the build skips the new folder pets/")
expect("NOT \"${tree}/platform/core/Engine.cpp\" IN_LIST sources" "the game's sources take the engine's")
expect("NOT \"${tree}/hosts/Window.cpp\" IN_LIST sources" "the game's sources take the hosts'")

lumi_write_activity_list(${tree} ${WORK_DIR}/EveryActivity.hpp)
file(READ ${WORK_DIR}/EveryActivity.hpp list)
foreach(folder IN ITEMS decoration hair makeup nails spa pets)
    string(FIND "${list}" "#include \"${folder}/Activity.hpp\"" at_include)
    string(FIND "${list}" "${folder}Activity()," at_call)
    expect("at_include GREATER -1 AND at_call GREATER -1" "${folder}/ is not collected:\n${list}")
endforeach()

run_layers(${tree} ok text)
expect("NOT ok" "the layers test passes a folder it does not know")
string(FIND "${text}" "pets/: a folder without a layer" at)
expect("at GREATER -1" "the layers test does not name the unknown folder:\n${text}")

# Named in the list, the seventh activity passes; it may use another activity's services.
file(REMOVE_RECURSE ${tree}/pets)
run_layers(${tree} ok text)
expect("ok" "the tree without pets/ fails the layers test:\n${text}")

# Includes against the layers, one file each.
set(bad
    "platform/Bad.hpp|app/Globals.hpp"
    "app/Bad.cpp|bridge/CommanBridge.hpp"
    "shell/Bad.cpp|spa/Hair_Spa.hpp"
    "spa/Bad.cpp|main/GameRegistration.hpp"
    "bridge/Bad.cpp|shell/SettingPanel.hpp"
    "hair/Bad.cpp|main/AppDelegate.hpp"
    # The engine's floors: the drawing under the scene graph, the services under the stage, the
    # foundation under everything.
    "platform/render/Bad.cpp|platform/core/Node.hpp"
    "platform/render/Bad.hpp|platform/core/Stage.hpp"
    "platform/storage/Bad.cpp|platform/core/Stage.hpp"
    "platform/core/Log.cpp|platform/render/Renderer.hpp"
    "platform/trace/Bad.cpp|platform/storage/FileUtils.hpp"
    "platform/render/Bad.cpp|platform/ui/ScrollView.hpp")
try_includes("NOT ok" ${bad})

# Includes the engine's floors allow: down a floor, and within one.
set(good
    "platform/render/Good.cpp|platform/core/Log.hpp"
    "platform/render/Good.cpp|platform/storage/FileUtils.hpp"
    "platform/core/Good.cpp|platform/render/Renderer.hpp"
    "platform/render/RenderTexture.cpp|platform/core/Node.hpp"
    "platform/ui/Good.cpp|platform/core/Stage.hpp")
try_includes("ok" ${good})

# GL outside the drawing, and a folder of the engine on no floor.
file(WRITE ${tree}/platform/ui/Bad.cpp "#include <GLES2/gl2.h>\n")
run_layers(${tree} ok text)
expect("NOT ok" "the layers test passes GL in platform/ui/")
file(REMOVE ${tree}/platform/ui/Bad.cpp)
file(WRITE ${tree}/platform/render/Good.cpp "#include <GLES2/gl2.h>\n")
run_layers(${tree} ok text)
expect("ok" "the layers test refuses GL in platform/render/:\n${text}")
file(REMOVE ${tree}/platform/render/Good.cpp)
file(MAKE_DIRECTORY ${tree}/platform/widgets)
run_layers(${tree} ok text)
string(FIND "${text}" "platform/widgets: not on a floor" at)
expect("NOT ok AND at GREATER -1" "the layers test passes an engine folder on no floor:\n${text}")
file(REMOVE_RECURSE ${tree}/platform/widgets)

