# What `cmake --install` puts where installed programs live, and the Debian package CPack makes
# of it. The program finds its pack at ../share/lumivelle beside its bin folder, so both stay
# fixed paths under the prefix.
set(LUMI_DESKTOP_ID org.lumivelle.Lumivelle)
set(LUMI_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS lumivelle RUNTIME DESTINATION bin)
if(DEFINED LUMI_ASSET_DIR)
    install(DIRECTORY ${LUMI_ASSET_DIR}/ DESTINATION share/lumivelle
        PATTERN ".tmp-*" EXCLUDE)
endif()
install(FILES ${LUMI_PACKAGING_DIR}/${LUMI_DESKTOP_ID}.desktop DESTINATION share/applications)
configure_file(${LUMI_PACKAGING_DIR}/${LUMI_DESKTOP_ID}.metainfo.xml
    ${CMAKE_BINARY_DIR}/packaging/${LUMI_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${LUMI_DESKTOP_ID}.metainfo.xml
    DESTINATION share/metainfo)
if(DEFINED LUMI_ICON_DIR)
    foreach(size 16 24 32 48 64 128 256 512)
        install(FILES ${LUMI_ICON_DIR}/icon-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${LUMI_DESKTOP_ID}.png)
    endforeach()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivelle)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Lumivelle Studio")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "beauty-salon game for young children")
set(CPACK_PACKAGE_DESCRIPTION
    "A touch-driven beauty-salon game for young children, guided by spoken prompts: a face spa,\nmakeup, nail painting and decoration, dress-up and a hair salon.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumivelle Studio <${LUMI_SUPPORT_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary links, as dpkg-shlibdeps reads them from it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# EGL and OpenGL ES dispatch to a driver that no library names: Mesa's, software or not.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
