# Runs one script test (see CMakeLists.txt): SCRIPT, LUARUN, LUACOMPILE and
# WORKDIR are set by the test.
get_filename_component(name "${SCRIPT}" NAME_WE)
get_filename_component(folder "${SCRIPT}" DIRECTORY)
file(READ "${folder}/${name}.expected" expected)

function(check_run label file)
  execute_process(COMMAND "${LUARUN}" "${file}" WORKING_DIRECTORY "${folder}"
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name} (${label}) failed with status ${status}:\n${errors}")
  endif()
  if(NOT output STREQUAL expected)
    file(WRITE "${WORKDIR}/${name}.${label}.out" "${output}")
    message(FATAL_ERROR "${name} (${label}): output differs from ${name}.expected; "
                        "it was written to ${WORKDIR}/${name}.${label}.out")
  endif()
endfunction()

file(MAKE_DIRECTORY "${WORKDIR}")
check_run(source "${name}.lua")

# The chunk keeps the source name "@<name>.lua", so messages read the same.
set(chunk "${WORKDIR}/${name}.luac")
execute_process(COMMAND "${LUACOMPILE}" -o "${chunk}" "${name}.lua" WORKING_DIRECTORY "${folder}"
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${name}: luacompile failed:\n${errors}")
endif()
check_run(chunk "${chunk}")
