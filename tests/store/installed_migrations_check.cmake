# Installs the build into a fresh prefix and runs the installed `orva db check` from a working
# directory that holds no migrations: the store must find its migration files beside the
# installed program. Run by CTest with -DBUILD_DIR=... -DWORK_DIR=... -DPROGRAM_NAME=orva[.exe]
# and, for a cross build, -DEMULATOR=... (wine) that runs the program.

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE install_result OUTPUT_QUIET)
if(NOT install_result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${install_result}")
endif()
execute_process(COMMAND ${EMULATOR} ${WORK_DIR}/prefix/bin/${PROGRAM_NAME}
                        --config-dir ${WORK_DIR}/config db check
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                RESULT_VARIABLE check_result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT check_result EQUAL 0 OR NOT output MATCHES "\"status\": \"ok\"")
  message(FATAL_ERROR "installed orva db check failed (${check_result}): ${output}${errors}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
