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
