# Installs the built game, moves it away from where it was installed, and plays its first
# seconds headless from there: the title, then the play button to the chooser.
#   MODE=install: `cmake --install` into a prefix.
#   MODE=package: the Debian package CPack makes, checked with dpkg-deb and unpacked into a
#                 root of its own.
# Either way the menu entry and the metainfo are validated as installed, and the run has no path
# into the build tree: no $LUMI_ASSETS, no --assets, its own directory as the working one.
cmake_minimum_required(VERSION 3.25)
foreach(var MODE BUILD_DIR WORK_DIR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT code EQUAL 0)
        list(JOIN ARGN " " line)
        message(FATAL_ERROR "${line} failed (${code}):\n${out}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect text what)
    string(FIND "${text}" "${what}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "expected '${what}' in:\n${text}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(id org.lumivelle.Lumivelle)

if(MODE STREQUAL "install")
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/staged)
    # The prefix holds only the game's files.
    file(GLOB top RELATIVE ${WORK_DIR}/staged ${WORK_DIR}/staged/*)
    if(NOT top STREQUAL "bin;share")
        message(FATAL_ERROR "the prefix holds: ${top}")
    endif()
    file(RENAME ${WORK_DIR}/staged ${WORK_DIR}/prefix)
    set(prefix ${WORK_DIR}/prefix)
elseif(MODE STREQUAL "package")
    run(cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/out)
    file(GLOB debs ${WORK_DIR}/out/*.deb)
    list(LENGTH debs count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "cpack made ${count} packages: ${debs}")
    endif()
    run(dpkg-deb --info ${debs})
    expect("${output}" "Package: lumivelle")
    # Worked out from the binary by dpkg-shlibdeps.
    expect("${output}" "libsdl2-2.0-0")
    expect("${output}" "libsdl2-mixer-2.0-0")
    expect("${output}" "libgles2")
    run(dpkg-deb --contents ${debs})
    foreach(path ./usr/bin/lumivelle ./usr/share/applications/${id}.desktop
            ./usr/share/metainfo/${id}.metainfo.xml
            ./usr/share/icons/hicolor/48x48/apps/${id}.png
            ./usr/share/icons/hicolor/256x256/apps/${id}.png
            ./usr/share/lumivelle/Icon.png ./usr/share/lumivelle/mainscreen_bg.png)
        expect("${output}" " ${path}\n")
    endforeach()
    # Nothing outside its own files: no maintainer scripts, nothing but /usr/bin/lumivelle and
    # /usr/share/{applications,icons,lumivelle,metainfo}.
    run(dpkg-deb --info ${debs})
    if(output MATCHES "(preinst|postinst|prerm|postrm|conffiles)")
        message(FATAL_ERROR "the package has maintainer scripts or conffiles:\n${output}")
    endif()
    run(dpkg-deb --contents ${debs})
    string(REGEX MATCHALL " \\./[^\n]*" paths "${output}")
    foreach(path ${paths})
        if(NOT path MATCHES "^ \\./usr/((bin/(lumivelle)?)|(share/((applications|icons|lumivelle|metainfo)(/.*)?)?))?$")
            message(FATAL_ERROR "the package installs${path}")
        endif()
    endforeach()
    run(dpkg-deb -x ${debs} ${WORK_DIR}/root)
    # Stripped: no symbol table left.
    run(readelf -S ${WORK_DIR}/root/usr/bin/lumivelle)
    if(output MATCHES "\\.symtab|\\.debug_info")
        message(FATAL_ERROR "the packaged binary is not stripped")
    endif()
    set(prefix ${WORK_DIR}/root/usr)
else()
    message(FATAL_ERROR "MODE is install or package, not '${MODE}'")
endif()

run(desktop-file-validate ${prefix}/share/applications/${id}.desktop)
run(appstreamcli validate --no-net ${prefix}/share/metainfo/${id}.metainfo.xml)
foreach(size 16 32 48 256 512)
    if(NOT EXISTS ${prefix}/share/icons/hicolor/${size}x${size}/apps/${id}.png)
        message(FATAL_ERROR "no ${size} px icon")
    endif()
endforeach()

file(WRITE ${WORK_DIR}/first.script
    "# The title, then its play button (design point 557, 102) once it has grown.\n"
    "wait 7\n"
    "shot title.png\n"
    "tap 557 102\n"
    "wait 2\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=LUMI_ASSETS ${prefix}/bin/lumivelle --headless
        --script first.script --trace trace.jsonl --data data
    WORKING_DIRECTORY ${WORK_DIR}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "the installed game failed (${code}):\n${out}")
endif()
file(READ ${WORK_DIR}/trace.jsonl trace)
expect("${trace}" "\"name\":\"Main_Screen\"")
expect("${trace}" "\"name\":\"Level_Screen\"")
string(FIND "${trace}" "${BUILD_DIR}" at)
if(NOT at EQUAL -1)
    message(FATAL_ERROR "the installed game's trace names the build tree")
endif()
# A title drawn from the pack, not the near-empty frame of a game without pictures.
file(SIZE ${WORK_DIR}/title.png bytes)
if(bytes LESS 100000)
    message(FATAL_ERROR "the title frame is ${bytes} bytes: drawn without the pack?")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "installed game (${MODE}) reached the title and the chooser")
