# The JNI library for Android: arm64-v8a, API level 24.
#
# With an NDK (ANDROID_NDK or ANDROID_NDK_HOME set, LUMI_ANDROID_COMPILE_CHECK off) this is the
# NDK's own toolchain file, and the build links liblumivelle_jni.so. Its dependencies come from
# the NDK's sysroot and from LUMI_ANDROID_PREFIX: a folder with include/ and lib/ that holds
# pugixml, libspng, nlohmann-json and fast_float built for arm64-v8a (nothing is downloaded).
#
# Without one it is the compile check: Debian's clang compiles every source of the library for
# aarch64-linux-android24, against libc++'s headers as the NDK's C++ library is, with Debian's
# aarch64 C library headers standing in for bionic's and the system's EGL, GLES2, JDK and
# third-party headers. Nothing links there, so only object files and static libraries are built.

set(LUMI_ANDROID ON)
set(LUMI_ANDROID_API 24)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LUMI_ANDROID_COMPILE_CHECK LUMI_ANDROID_PREFIX)

set(lumiNdk "$ENV{ANDROID_NDK}")
if(NOT lumiNdk)
    set(lumiNdk "$ENV{ANDROID_NDK_HOME}")
endif()

if(lumiNdk AND NOT LUMI_ANDROID_COMPILE_CHECK)
    set(LUMI_ANDROID_COMPILE_ONLY OFF)
    set(ANDROID_ABI arm64-v8a)
    set(ANDROID_PLATFORM android-${LUMI_ANDROID_API})
    # The one native library of the app carries its C++ library; its export map keeps libc++'s
    # symbols inside. An app that loads a second C++ library passes -DANDROID_STL=c++_shared
    # and packages libc++_shared.so.
    if(NOT ANDROID_STL)
        set(ANDROID_STL c++_static)
    endif()
    include("${lumiNdk}/build/cmake/android.toolchain.cmake")
    if(NOT LUMI_ANDROID_PREFIX AND DEFINED ENV{LUMI_ANDROID_PREFIX})
        set(LUMI_ANDROID_PREFIX "$ENV{LUMI_ANDROID_PREFIX}")
    endif()
    if(LUMI_ANDROID_PREFIX)
        list(APPEND CMAKE_FIND_ROOT_PATH "${LUMI_ANDROID_PREFIX}")
    endif()
    return()
endif()

set(LUMI_ANDROID_COMPILE_ONLY ON)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-android${LUMI_ANDROID_API})
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-android${LUMI_ANDROID_API})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Debian's packages: libc++-dev, libc6-dev-arm64-cross, a JDK, and the desktop's -dev packages.
set(lumiLibcxx /usr/include/c++/v1)
set(lumiLibc /usr/aarch64-linux-gnu/include)
if(NOT EXISTS "${lumiLibcxx}/__config" OR NOT EXISTS "${lumiLibc}/stdio.h")
    message(FATAL_ERROR "The Android compile check needs Debian's libc++-dev and "
                        "libc6-dev-arm64-cross (or an NDK: set ANDROID_NDK)")
endif()
# jni.h is a system header on Android; here it is the JDK's.
set(lumiJdk "$ENV{JAVA_HOME}")
if(NOT lumiJdk)
    find_program(lumiJavac javac NO_CACHE)
    if(lumiJavac)
        file(REAL_PATH "${lumiJavac}" lumiJavac)
        get_filename_component(lumiJdk "${lumiJavac}" DIRECTORY)
        get_filename_component(lumiJdk "${lumiJdk}" DIRECTORY)
    endif()
endif()
if(NOT EXISTS "${lumiJdk}/include/jni.h")
    message(FATAL_ERROR "The Android compile check needs a JDK for jni.h (JAVA_HOME or javac)")
endif()

# The C library's headers come after the compiler's own, as in a normal build; /usr/include comes
# last so that it lends only what the others lack (EGL, GLES2, the third-party libraries).
set(lumiSystem "-nostdlibinc -idirafter ${lumiLibc} -idirafter ${lumiJdk}/include")
string(APPEND lumiSystem " -idirafter ${lumiJdk}/include/linux -idirafter /usr/include")
set(CMAKE_C_FLAGS_INIT "${lumiSystem}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${lumiLibcxx} ${lumiSystem}")
