# Checks that no include runs from a lower layer to a higher one.
#   cmake -DROOT=<folder> -DLAYERS="room:level;..." -P check.cmake
# Every file below ROOT that the libraries compile (tests and their helpers
# left out) may include a header of its own room, of a room on a lower level,
# or of a folder that is no room of ROOT (the exported interface, common/):
# never a room on its own level or above. An include names its room by its
# first folder ("catalogue/steps.h").
cmake_minimum_required(VERSION 3.25)

set(levels)
foreach(entry IN LISTS LAYERS)
  string(REPLACE ":" ";" pair "${entry}")
  list(GET pair 0 room)
  list(GET pair 1 level)
  set(level_${room} ${level})
  list(APPEND rooms ${room})
endforeach()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.cpp ${ROOT}/*.h)
set(faults 0)
foreach(file IN LISTS files)
  # Tests and what only tests use may reach any layer.
  if(file MATCHES "(_test|_test_util|_test_support|fixture|conformance)[^/]*$"
     OR file MATCHES "(^|/)(testing|entry)/"
     OR file MATCHES "(expect_throws|sample_record)\\.h$")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" own "${file}")
  if(NOT DEFINED level_${own})
    message(SEND_ERROR "${ROOT}/${file}: its folder ${own} has no layer; add it to the list")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" room "${line}")
    if(room STREQUAL own OR NOT DEFINED level_${room})
      continue()
    endif()
    if(NOT level_${room} LESS level_${own})
      message(SEND_ERROR "${ROOT}/${file} (${own}, level ${level_${own}}) includes "
                         "${room}/ (level ${level_${room}}): ${line}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers")
endif()
list(LENGTH files count)
message(STATUS "${ROOT}: the includes of ${count} files follow the layers")
