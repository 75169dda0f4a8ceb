# Precompiled standard and third-party headers: parsing them is most of a source file's compile
# time. The thread-sanitizer and fuzz builds go without, so that a file which leans on the
# precompiled header for an include of its own still fails to compile there.
option(LUMI_PCH "Precompile the standard and third-party headers" ON)

set(LUMI_PCH_HEADERS
    <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <cstddef> <cstdint> <cstdio>
    <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory>
    <mutex> <optional> <random> <set> <sstream> <string> <string_view> <thread>
    <unordered_map> <utility> <variant> <vector>)

# lumi_precompile(TARGET [HEADER ...]): the standard headers and any further ones. The JSON header
# pays only where most files use it: in a file that does not, loading it costs more than the
# header's parsing saves.
function(lumi_precompile target)
    if(LUMI_PCH)
        target_precompile_headers(${target} PRIVATE ${LUMI_PCH_HEADERS} ${ARGN})
    endif()
endfunction()
