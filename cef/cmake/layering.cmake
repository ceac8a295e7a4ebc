# The folders of runtime/ and which of them each may include, checked at
# every build: an #include "runtime/<folder>/…" that the rules file does
# not allow fails the build, so a new upward include is seen when it is
# written, not in a later review.
function(add_layering_check target rules)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/runtime/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/runtime/*.h)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}-layering.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULES=${rules} -DRUNTIME=${CMAKE_CURRENT_SOURCE_DIR}/runtime
            -DSTAMP=${stamp} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_layering.cmake
    DEPENDS ${sources} ${rules} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_layering.cmake
    COMMENT "Checking the folders' includes of runtime/"
    VERBATIM)
  add_custom_target(${target}_layering DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()
