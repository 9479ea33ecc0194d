# The files that the programs read at run time lie in data folders, found relative to the
# programs' own folder: <bindir>/<QUILLBOX_DATA_DIR_FROM_PROGRAMS>/<name>. The build tree
# mirrors the installed layout (build/bin beside build/share/quillbox), so a program finds its
# files the same way wherever it runs from, and an installed tree can be moved as a whole.

set(QUILLBOX_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME})
file(RELATIVE_PATH QUILLBOX_DATA_DIR_FROM_PROGRAMS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/${PROJECT_NAME})
cmake_path(ABSOLUTE_PATH QUILLBOX_DATA_DIR_FROM_PROGRAMS
           BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} NORMALIZE
           OUTPUT_VARIABLE QUILLBOX_BUILD_DATA_DIR)

# The helper libraries that the programs load late (the HTTP transport) lie in the same way
# in <bindir>/<QUILLBOX_HELPER_DIR_FROM_PROGRAMS>, a private folder of libexec: not a folder
# of shared libraries, so the package runs no ldconfig for them.
set(QUILLBOX_INSTALL_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/${PROJECT_NAME})
file(RELATIVE_PATH QUILLBOX_HELPER_DIR_FROM_PROGRAMS ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBEXECDIR}/${PROJECT_NAME})
cmake_path(ABSOLUTE_PATH QUILLBOX_HELPER_DIR_FROM_PROGRAMS
           BASE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY} NORMALIZE
           OUTPUT_VARIABLE QUILLBOX_BUILD_HELPER_DIR)

# The generated header with the version and the data folders' place (quillbox_build::).
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in
               ${CMAKE_BINARY_DIR}/generated/quillbox_build/build_info.h @ONLY)
add_library(quillbox_build_info INTERFACE)
target_include_directories(quillbox_build_info INTERFACE ${CMAKE_BINARY_DIR}/generated)

# quillbox_data_folder(<name> <source folder>): every file under <source folder>, sub-folders
# kept, copied by the build into the build tree's data folder <name> and installed into the
# installed one, where orva::installed_data_dir("<name>") finds them. The copies are made
# before the SDK's subsystems (`orva_sdk_subsystems`) build, so every program and test finds
# them. An optional folder that is absent from the sources (the vault templates) ships nothing
# and is not an error.
function(quillbox_data_folder name source_dir)
  if(NOT IS_DIRECTORY ${source_dir})
    return()
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${source_dir} ${source_dir}/*)
  set(copies "")
  foreach(file ${files})
    set(copy ${QUILLBOX_BUILD_DATA_DIR}/${name}/${file})
    cmake_path(GET copy PARENT_PATH copy_dir)
    add_custom_command(OUTPUT ${copy}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${copy_dir}
                       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source_dir}/${file} ${copy}
                       DEPENDS ${source_dir}/${file}
                       COMMENT "Copying ${name}/${file}")
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(quillbox_data_${name} ALL DEPENDS ${copies})
  add_dependencies(orva_sdk_subsystems quillbox_data_${name})
  install(DIRECTORY ${source_dir}/ DESTINATION ${QUILLBOX_INSTALL_DATA_DIR}/${name})
endfunction()
