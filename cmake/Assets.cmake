# The asset folder the program and the tests read: the hand-written files of
# assets/ copied in, and the files the art tool generates from the recipes
# in tools/art. Only what changed is copied or generated again; nothing is
# written into the source tree.
set(MQ_ASSETS_BUILD_DIR "${CMAKE_BINARY_DIR}/assets")
set(MQ_ART_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

file(GLOB_RECURSE mq_hand_assets CONFIGURE_DEPENDS RELATIVE "${MQ_ROOT}/assets" "${MQ_ROOT}/assets/*")
set(mq_copied_assets "")
foreach(asset IN LISTS mq_hand_assets)
  add_custom_command(OUTPUT "${MQ_ASSETS_BUILD_DIR}/${asset}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${MQ_ROOT}/assets/${asset}" "${MQ_ASSETS_BUILD_DIR}/${asset}"
    DEPENDS "${MQ_ROOT}/assets/${asset}"
    COMMENT "Copying asset ${asset}"
    VERBATIM)
  list(APPEND mq_copied_assets "${MQ_ASSETS_BUILD_DIR}/${asset}")
endforeach()
# Everything that reads assets depends on this target.
add_custom_target(mq_assets ALL DEPENDS ${mq_copied_assets})

# The recipe scripts every area runs first, in this order: the colours, then
# the drawing parts the areas share.
set(MQ_ART_SHARED tools/art/palette.lua tools/art/parts.lua)

# mq_add_art(<area> [<library>...])
# Runs the recipe tools/art/<area>.lua after the shared scripts and the
# area's own recipe libraries (tools/art/<library>.lua) into the asset
# folder; it runs again only when one of them or the tool changes.
function(mq_add_art area)
  set(recipe "tools/art/${area}.lua")
  set(libraries "${ARGN}")
  list(TRANSFORM libraries PREPEND "tools/art/")
  list(TRANSFORM libraries APPEND ".lua")
  list(TRANSFORM libraries PREPEND "${MQ_ROOT}/" OUTPUT_VARIABLE library_paths)
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${area}.stamp")
  list(TRANSFORM MQ_ART_SHARED PREPEND "${MQ_ROOT}/" OUTPUT_VARIABLE shared)
  add_custom_command(OUTPUT "${stamp}"
    COMMAND mkart --out "${MQ_ASSETS_BUILD_DIR}" --font "${MQ_ART_FONT}" ${MQ_ART_SHARED} ${libraries} "${recipe}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    WORKING_DIRECTORY "${MQ_ROOT}"
    DEPENDS mkart "${MQ_ROOT}/${recipe}" ${shared} ${library_paths} "${MQ_ART_FONT}"
    COMMENT "Making the ${area} art"
    VERBATIM)
  add_custom_target(art_${area} DEPENDS "${stamp}")
  add_dependencies(mq_assets art_${area})
endfunction()
