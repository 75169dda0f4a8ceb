# Values fixed when the app is built. The defaults are placeholders: a release build passes its own.
set(LUMI_APP_ACTIVITY_CLASS "org/lumivelle/game/AppActivity" CACHE STRING
    "JNI path of the host activity class whose static methods the bridge calls")
set(LUMI_DEVELOPER_PAGE_URL "https://play.google.com/store/apps/developer?id=Lumivelle+Studio" CACHE STRING
    "Developer page opened from the title screen")
set(LUMI_STORE_PAGE_URL "https://play.google.com/store/apps/details?id=org.lumivelle.game" CACHE STRING
    "Store page of the app, opened by the rating prompt")
set(LUMI_SUPPORT_MAIL "support@lumivelle.example" CACHE STRING
    "Support mail address used by the rating prompt's contact button")
option(LUMI_FAMILY_MODE_IN_WINDOW
    "Family mode by default in the desktop window (no ads or rating prompt; a parental gate before links)"
    ON)
if(LUMI_FAMILY_MODE_IN_WINDOW)
    set(LUMI_FAMILY_MODE_IN_WINDOW_VALUE true)
else()
    set(LUMI_FAMILY_MODE_IN_WINDOW_VALUE false)
endif()
set(LUMI_SDK_KEY "LUMI-PLACEHOLDER-SDK-KEY" CACHE STRING
    "Host ad network SDK key (never logged or traced)")
set(LUMI_AD_NETWORK_ID "LUMI-PLACEHOLDER-AD-NETWORK-ID" CACHE STRING
    "Host ad network application id (never logged or traced)")

set(LUMI_TEXTURE_BUDGET_MB 96 CACHE STRING
    "Megabytes of decoded pictures the texture cache may hold (a low-end phone allows the whole app about 200)")
if(NOT LUMI_TEXTURE_BUDGET_MB MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "LUMI_TEXTURE_BUDGET_MB must be a whole number of megabytes above 0")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.hpp.in
               ${CMAKE_BINARY_DIR}/generated/BuildSettings.hpp @ONLY)
