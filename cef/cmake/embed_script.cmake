# Run by add_page_scripts (page_scripts.cmake) as `cmake -P`: writes HEADER,
# a header holding the text of SCRIPT (named NAME in its comment) as the
# constant cef_runtime::scripts::CONSTANT, byte for byte, in a raw string.
file(READ ${SCRIPT} text)
set(delimiter "cef_script")
string(FIND "${text}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${NAME} holds )${delimiter}\", which would end its raw string")
endif()
set(content "// Made at build time from cef/${NAME}: edit that file, not this one.
#pragma once

namespace cef_runtime::scripts {

inline constexpr char ${CONSTANT}[] = R\"${delimiter}(${text})${delimiter}\";

}  // namespace cef_runtime::scripts
")
file(WRITE ${HEADER} "${content}")
