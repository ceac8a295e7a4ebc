# Scripts that the layer puts into pages live as .js files beside the code
# that installs them, readable as JavaScript. At build time each becomes a
# header of the build holding its text as a string constant:
# runtime/browser/page_agent.js is included as
# "runtime/browser/page_agent_js.h" and is cef_runtime::scripts::kPageAgent.
# The header is made again whenever its .js (or this step) changes.
set(CEF_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_script.cmake)

function(add_page_scripts target)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/page_scripts)
  foreach(script IN LISTS ARGN)
    string(REGEX REPLACE "\\.js$" "_js.h" header ${script})
    get_filename_component(stem ${script} NAME_WE)
    # page_agent -> kPageAgent
    string(REPLACE "_" ";" words ${stem})
    set(constant k)
    foreach(word IN LISTS words)
      string(SUBSTRING ${word} 0 1 first)
      string(SUBSTRING ${word} 1 -1 rest)
      string(TOUPPER ${first} first)
      string(APPEND constant ${first}${rest})
    endforeach()
    add_custom_command(
      OUTPUT ${root}/${header}
      COMMAND ${CMAKE_COMMAND} -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/${script} -DHEADER=${root}/${header}
              -DNAME=${script} -DCONSTANT=${constant} -P ${CEF_EMBED_SCRIPT}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${script} ${CEF_EMBED_SCRIPT}
      COMMENT "Embedding ${script}"
      VERBATIM)
    target_sources(${target} PRIVATE ${root}/${header})
  endforeach()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
