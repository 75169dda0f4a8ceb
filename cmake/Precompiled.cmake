# Precompiled standard and third-party headers: parsing them is most of a source file's compile
# time. The thread-sanitizer and fuzz builds go without, so that a file which leans on the
# precompiled header for an include of its own still fails to compile there.
option(LUMI_PCH "Precompile the standard and third-party headers" ON)

set(LUMI_PCH_HEADERS
    <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory>
    <mutex> <optional> <random> <set> <sstream> <string> <string_view> <thread>
    <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)

# lumi_precompile(TARGET [HEADER ...]): the common headers and any further ones (gtest for tests).
function(lumi_precompile target)
    if(LUMI_PCH)
        target_precompile_headers(${target} PRIVATE ${LUMI_PCH_HEADERS} ${ARGN})
    endif()
endfunction()
