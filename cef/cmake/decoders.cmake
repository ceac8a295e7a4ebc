# The image decoders, built for the target by tools/build-decoders (run by
# tools/setup) from Debian's source packages: libjpeg-turbo's TurboJPEG API
# with its SIMD code, and libdeflate. Linked statically, private to the
# layer's frame pipeline.
set(CEF_DECODERS_DIR "${CMAKE_CURRENT_LIST_DIR}/../../.deps/decoders" CACHE PATH
    "Folder holding include/ and lib/ of libjpeg-turbo and libdeflate built for the target")
get_filename_component(CEF_DECODERS_DIR "${CEF_DECODERS_DIR}" ABSOLUTE)

# A symbol after `header` (old=new) is renamed in a copy of the archive,
# which is linked instead.
function(add_decoder_library target archive header)
  set(lib ${CEF_DECODERS_DIR}/lib/${archive})
  if(NOT EXISTS ${lib} OR NOT EXISTS ${CEF_DECODERS_DIR}/include/${header})
    message(FATAL_ERROR "${lib} is missing: run tools/setup (or set CEF_DECODERS_DIR).")
  endif()
  if(ARGC GREATER 3)
    set(renamed ${CMAKE_BINARY_DIR}/${target}-lib/${archive})
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${target}-lib)
    execute_process(COMMAND ${CMAKE_OBJCOPY} --redefine-sym ${ARGV3} ${lib} ${renamed} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${CMAKE_OBJCOPY} could not rename ${ARGV3} in ${lib}")
    endif()
    # Made again when tools/setup builds the decoders again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lib})
    set(lib ${renamed})
  endif()
  add_library(${target} STATIC IMPORTED)
  # Only the decoders' own headers are within reach, not the folder's others.
  set(folder ${CMAKE_BINARY_DIR}/${target}-include)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${CEF_DECODERS_DIR}/include/${header} ${folder}/${header} SYMBOLIC)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${lib}
                        INTERFACE_INCLUDE_DIRECTORIES ${folder})
endfunction()

# libjpeg-turbo reads its SIMD flags, thread-local variables, in every call
# of a SIMD routine; its calls of the toolchain's emulated thread-local
# storage go to the frame pipeline's cef_jpeg_thread_variable, which keeps
# the flags once (runtime/frames/jpeg_thread_variables.cpp says why).
add_decoder_library(cef_turbojpeg libturbojpeg.a turbojpeg.h __emutls_get_address=cef_jpeg_thread_variable)
add_decoder_library(cef_libdeflate libdeflate.a libdeflate.h)
