# Compiles field_kinds.cpp once as it is (it must compile) and once for each
# wrong case (each must fail to compile). Arguments: COMPILER, SOURCE, INCLUDES
# (a ;-list), CASES (a ;-list of case numbers).
separate_arguments(include_list UNIX_COMMAND "${INCLUDES}")
set(flags -std=c++17 -fsyntax-only)
foreach(dir IN LISTS include_list)
  list(APPEND flags "-I${dir}")
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sound field table does not compile:\n${err}")
endif()
separate_arguments(case_list UNIX_COMMAND "${CASES}")
foreach(n IN LISTS case_list)
  execute_process(COMMAND ${COMPILER} ${flags} -DZURAV_BAD_CASE=${n} ${SOURCE}
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "wrong field table case ${n} compiled")
  endif()
  message(STATUS "case ${n} rejected")
endforeach()
