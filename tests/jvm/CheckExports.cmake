# Fails unless LIBRARY (the product's JNI library) exports every native a host calls and none of
# the test hooks, read from its dynamic symbol table.
#   cmake -DREADELF=... -DLIBRARY=... -DPREFIX=Java_org_..._AppActivity_ -P CheckExports.cmake
execute_process(COMMAND "${READELF}" --dyn-syms --wide "${LIBRARY}" OUTPUT_VARIABLE symbols
    RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${READELF} cannot read ${LIBRARY}")
endif()
set(hooks nativeStart nativeStep nativeQuery nativeCallHost nativeSetTracePath)
set(natives resetviewscale resetviewscale1 initScaleVal initStartApp rewardAdSuccessCallback
    rewardAdFailedCallback volumeOff volumeOn saveShareCallback nativeSetDirectories
    nativeSetFamilyMode nativeSetDebugLog nativeSurfaceCreated nativeSurfaceChanged
    nativeDrawFrame nativeTouchesBegan nativeTouchesMoved nativeTouchesEnded
    nativeTouchesCancelled nativeBackKeyReleased nativePause nativeResume nativeStop)
# A defined symbol: its section index is a number, not UND.
macro(exported name out)
    string(REGEX MATCH "[0-9]+ ${name}(\n|$)" ${out} "${symbols}")
endmacro()
set(bad "")
foreach(hook IN LISTS hooks)
    exported("${PREFIX}${hook}" found)
    if(found)
        list(APPEND bad "${hook} (a test hook)")
    endif()
endforeach()
foreach(native IN LISTS natives)
    exported("${PREFIX}${native}" found)
    if(NOT found)
        list(APPEND bad "${native} (missing)")
    endif()
endforeach()
if(bad)
    message(FATAL_ERROR "${LIBRARY} exports the wrong natives: ${bad}")
endif()
message(STATUS "${LIBRARY}: every native, no test hook")
