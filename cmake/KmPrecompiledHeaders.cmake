# Precompiled headers: the standard and engine headers that most files of a target include are parsed
# once per target instead of once per file. Only headers nearly every file of the target reads anyway
# belong here (a file compiles with more declarations in sight than it includes); the game's own headers
# change too often to be worth it. Configure with -DKM_PCH=OFF to check that every file includes what it
# uses.
option(KM_PCH "Precompile the headers most files of a library or test program include" ON)

if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # clang's driver takes <header>.pch beside a header given with -include, as the first such option. A
  # plain -include names the header by a path ccache makes relative to the clone (CMake's own form hides
  # it behind -Xclang), so objects made with the header in one clone are hits in the next.
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include <PCH_HEADER>)
endif()

# km_precompile_headers(<target> <header>...): project headers in angle brackets (<gannet/...>), so that
# the generated header names no clone's folder.
function(km_precompile_headers target)
  if(NOT KM_PCH)
    return()
  endif()
  set(headers)
  foreach(header ${ARGN})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without its time stamp the header is the same bytes from the same inputs.
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
  # The launcher also gives ccache the sloppiness it needs to cache any compile with a precompiled header
  # (GCC's too, in trees built without ./build.sh).
  if(CCACHE_PROGRAM)
    set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER sh
      ${PROJECT_SOURCE_DIR}/cmake/KmPchLauncher.sh ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR} ${CCACHE_PROGRAM})
  endif()
endfunction()

# The standard headers that most files of every library read.
set(KM_PCH_STANDARD_HEADERS <algorithm> <cstdint> <cstdlib> <cstring> <functional> <map> <memory> <string>
  <unordered_map> <utility> <vector>)
