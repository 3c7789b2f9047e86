# mq_embed_script(<target> <symbol> <chunk name> <source> [STRIP])
# Compiles a script source with luacompile at build time (stripped of its
# debugging information with STRIP) and adds the chunk's bytes to <target>
# as `extern const TEmbeddedChunk <symbol>` (core/script/embeddedchunk.h),
# which luaL_loadembedded loads under <chunk name>.
function(mq_embed_script target symbol chunkname source)
  cmake_parse_arguments(ARG "STRIP" "" "" ${ARGN})
  get_filename_component(source "${source}" ABSOLUTE)
  file(RELATIVE_PATH relative "${MQ_ROOT}" "${source}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(chunk "${dir}/${symbol}.luac")
  set(generated "${dir}/${symbol}.cpp")
  set(strip "")
  if(ARG_STRIP)
    set(strip "-s")
  endif()
  # The source path relative to the repository becomes the chunk's source
  # name, so the bytes do not depend on where the tree is checked out.
  add_custom_command(OUTPUT "${chunk}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND luacompile ${strip} -o "${chunk}" "${relative}"
    WORKING_DIRECTORY "${MQ_ROOT}"
    DEPENDS luacompile "${source}"
    COMMENT "Compiling script ${chunkname}"
    VERBATIM)
  add_custom_command(OUTPUT "${generated}"
    COMMAND ${CMAKE_COMMAND} "-DCHUNK=${chunk}" "-DOUTPUT=${generated}" "-DSYMBOL=${symbol}"
            "-DNAME=${chunkname}" "-DSOURCE=${relative}" -P "${MQ_ROOT}/cmake/EmbedChunk.cmake"
    DEPENDS "${chunk}" "${MQ_ROOT}/cmake/EmbedChunk.cmake"
    VERBATIM)
  target_sources(${target} PRIVATE "${generated}")
endfunction()
