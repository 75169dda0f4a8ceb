# The one list of the game's folders under src/ and their layers (docs/architecture.md): a file
# may include only its own folder and the folders below it; the activities (layer 4) may use one
# another's services. A folder missing here fails the `layers` test.
set(LUMI_LAYERS
    platform=0
    app=1
    bridge=2
    shell=3
    decoration=4
    hair=4
    makeup=4
    nails=4
    spa=4
    main=5
    hosts=6)
set(LUMI_ACTIVITY_LAYER 4)

# The layer of `folder` into `out`, or -1 for a folder the list does not know.
function(lumi_layer_of folder out)
    set(rank -1)
    foreach(entry IN LISTS LUMI_LAYERS)
        if(entry MATCHES "^${folder}=([0-9]+)$")
            set(rank ${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

# The engine's floors inside src/platform (docs/architecture.md): a file of the engine may include
# only units of its own floor and the floors below it. A unit is a folder of src/platform, or one
# file of it by its name without the extension where that file stands on another floor than its
# folder: core's foundation lies under everything, while core's scene graph lies over the drawing.
# A folder of the engine missing here fails the `layers` test.
set(LUMI_ENGINE_FLOORS
    # 0, the foundation: logging, number parsing, reference counting, the value types, the
    # random source, the loop's hooks, the trace.
    core/FromChars=0
    core/Log=0
    core/Random=0
    core/RefCounted=0
    core/Types=0
    core/FrameHooks=0
    trace=0
    # 1, the services: files, values and stores; sound; the host and its ads.
    storage=1
    audio=1
    host=1
    # 2, drawing: GL, programs, textures, the render queue and the renderer.
    render=2
    # 3, the scene graph and what runs it: nodes, scenes, the stage, actions, input, timers; and
    # the nodes and captures of render that draw through it.
    core=3
    actions=3
    input=3
    scheduler=3
    render/ClippingNode=3
    render/RenderTexture=3
    render/RenderThreads=3
    render/ScreenCapture=3
    # 4, widgets and effects over the scene graph.
    ui=4
    particles=4)

# The floor of `unit` (a path under src/platform without its extension, "render/Renderer") into
# `out`: the unit's own entry, else its folder's; -1 for a folder the list does not know.
function(lumi_floor_of unit out)
    string(REGEX MATCH "^[^/]+" folder "${unit}")
    set(own -1)
    set(of_folder -1)
    foreach(entry IN LISTS LUMI_ENGINE_FLOORS)
        if(entry MATCHES "^([^=]+)=([0-9]+)$")
            if(CMAKE_MATCH_1 STREQUAL unit)
                set(own ${CMAKE_MATCH_2})
            elseif(CMAKE_MATCH_1 STREQUAL folder)
                set(of_folder ${CMAKE_MATCH_2})
            endif()
        endif()
    endforeach()
    if(own LESS 0)
        set(own ${of_folder})
    endif()
    set(${out} ${own} PARENT_SCOPE)
endfunction()
