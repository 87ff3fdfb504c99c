# Installs a build into a scratch prefix and checks what an installed Orvane relies on:
# the program and its daemon side by side (the program starts the daemon from its own
# folder), the simulator, the desktop entry and the icon in every size, and no run-time
# search path into the build folder. Run as: cmake -DBUILD_DIR=... -DPREFIX=...
# -DREADELF=... -P CheckInstall.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(problems "")
set(programs bin/orvane bin/orvane-daemon bin/atem-sim)
set(expected ${programs} share/applications/app.orvane.desktop.desktop
             share/icons/hicolor/scalable/apps/app.orvane.desktop.svg)
foreach(size 16 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/app.orvane.desktop.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${path}")
    string(APPEND problems "\n  missing ${path}")
  endif()
endforeach()

foreach(program IN LISTS programs)
  if(EXISTS "${PREFIX}/${program}")
    execute_process(COMMAND "${READELF}" -d "${PREFIX}/${program}" OUTPUT_VARIABLE dynamic)
    string(REGEX MATCHALL "\\((RPATH|RUNPATH)\\)[^\n]*" paths "${dynamic}")
    foreach(line IN LISTS paths)
      string(FIND "${line}" "${BUILD_DIR}" at)
      if(NOT at EQUAL -1)
        string(APPEND problems "\n  ${program} searches the build folder: ${line}")
      endif()
    endforeach()
  endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
if(problems)
  message(FATAL_ERROR "The installed layout is wrong:${problems}")
endif()
message(STATUS "Installed layout as expected")
