# Header-only libraries from Debian's packages (nlohmann-json3-dev,
# libstb-dev) for the cross build. The compiler sees each through a folder of
# our own that holds only a link to the package's folder, so that nothing
# else of the build machine's /usr/include reaches the cross build.
function(add_debian_headers target package_dir)
  set(folder ${CMAKE_BINARY_DIR}/${target}-include)
  get_filename_component(name ${package_dir} NAME)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${package_dir} ${folder}/${name} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
endfunction()
