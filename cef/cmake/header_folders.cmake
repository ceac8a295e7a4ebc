# Include folders that reach exactly one directory: a folder of the build's
# own holding only a link named after that directory, so that nothing
# beside it (the rest of the build machine's /usr/include, the layer's
# runtime/) is within reach of an #include.
function(add_link_folder folder dir)
  get_filename_component(name ${dir} NAME)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${dir} ${folder}/${name} SYMBOLIC)
endfunction()

# A header-only library from Debian's packages (nlohmann-json3-dev,
# libstb-dev) for the cross build.
function(add_debian_headers target package_dir)
  set(folder ${CMAKE_BINARY_DIR}/${target}-include)
  add_link_folder(${folder} ${package_dir})
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
endfunction()
