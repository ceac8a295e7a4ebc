# The image decoders, built for the target by tools/build-decoders (run by
# tools/setup) from Debian's source packages: libjpeg-turbo's TurboJPEG API
# with its SIMD code, and libdeflate. Linked statically, private to the
# layer's frame pipeline.
set(CEF_DECODERS_DIR "${CMAKE_CURRENT_LIST_DIR}/../../.deps/decoders" CACHE PATH
    "Folder holding include/ and lib/ of libjpeg-turbo and libdeflate built for the target")
get_filename_component(CEF_DECODERS_DIR "${CEF_DECODERS_DIR}" ABSOLUTE)

function(add_decoder_library target archive header)
  set(lib ${CEF_DECODERS_DIR}/lib/${archive})
  if(NOT EXISTS ${lib} OR NOT EXISTS ${CEF_DECODERS_DIR}/include/${header})
    message(FATAL_ERROR "${lib} is missing: run tools/setup (or set CEF_DECODERS_DIR).")
  endif()
  add_library(${target} STATIC IMPORTED)
  # Only the decoders' own headers are within reach, not the folder's others.
  set(folder ${CMAKE_BINARY_DIR}/${target}-include)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${CEF_DECODERS_DIR}/include/${header} ${folder}/${header} SYMBOLIC)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${lib}
                        INTERFACE_INCLUDE_DIRECTORIES ${folder})
endfunction()

add_decoder_library(cef_turbojpeg libturbojpeg.a turbojpeg.h)
add_decoder_library(cef_libdeflate libdeflate.a libdeflate.h)
