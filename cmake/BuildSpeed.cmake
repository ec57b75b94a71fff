# How the C++ is compiled cheaply on a cold machine (no compiler cache yet, two cores).
#
# Most of a translation unit's time goes to the heavy third-party headers (nlohmann/json
# above all: parsing it and instantiating its templates costs several CPU-seconds per unit
# under the sanitizers). A unity build compiles several of a target's sources as one unit,
# so those headers are parsed and their templates instantiated once per batch instead of
# once per file. The code, its warnings and the clang-tidy checks stay the same: the
# sources are only concatenated (scripts/lint_tidy.py checks each file on its own).
#
# Included from CMakeLists.txt before any target is defined.
#   -DVANTORY_UNITY=OFF        one unit per source file (e.g. to check a file's own includes)
#   -DVANTORY_UNITY_BATCH=N    sources per unit
option(VANTORY_UNITY "Compile each target's sources in batches (unity build)" ON)
set(VANTORY_UNITY_BATCH 8 CACHE STRING "Sources per unity-build unit")

set(CMAKE_UNITY_BUILD ${VANTORY_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VANTORY_UNITY_BATCH})

# Xlib defines macros named Bool, Status, None, True and False, which would rewrite the
# sources after it in a batch (ipc::ArgKind::Bool among them): the files that include it,
# directly or through platform/linux/linux_sources.h, are compiled on their own.
file(GLOB_RECURSE VANTORY_UNITY_SCAN CONFIGURE_DEPENDS
  src/*.cpp tools/*.cpp cloud/*.cpp tests/*.cpp bench/*.cpp)
foreach(source IN LISTS VANTORY_UNITY_SCAN)
  file(STRINGS ${source} xlib REGEX "^#include [<\"](X11/|gdk/gdkx\\.h|platform/linux/linux_sources\\.h)")
  if(xlib)
    set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endforeach()
