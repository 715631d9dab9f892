# The program's name and version, written once. The version is the one in
# project() of the top-level CMakeLists.txt; a build of another project (the
# fuzz targets) reads it from there. ruduro_program_identity(DIR) writes
# DIR/host/program_identity.h for the sources to include.
set(RUDURO_PROGRAM_NAME "ruduro")
set(RUDURO_DISPLAY_NAME "Ru-Duro")

function(ruduro_program_identity out_dir)
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  if(DEFINED ruduro_VERSION)
    set(RUDURO_VERSION ${ruduro_VERSION})
  else()
    file(STRINGS ${root}/CMakeLists.txt project_line REGEX "^project\\(ruduro VERSION ")
    string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" RUDURO_VERSION "${project_line}")
  endif()
  configure_file(${root}/src/host/program_identity.h.in ${out_dir}/host/program_identity.h @ONLY)
endfunction()
