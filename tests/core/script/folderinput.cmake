# The script tools given a folder instead of a file (LUARUN, LUACOMPILE,
# FOLDER): each says it cannot read it and exits with status 1.
foreach(tool LUARUN LUACOMPILE)
  if(tool STREQUAL "LUARUN")
    set(command "${LUARUN}" "${FOLDER}")
  else()
    set(command "${LUACOMPILE}" -o "${FOLDER}/unused.luac" "${FOLDER}")
  endif()
  execute_process(COMMAND ${command} RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(NOT result STREQUAL "1" OR NOT errors MATCHES "cannot read .*: Is a directory")
    message(FATAL_ERROR "${tool} on a folder: status ${result}, said: ${errors}")
  endif()
endforeach()
