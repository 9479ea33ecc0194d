# cmake -DPROGRAM=<program> -DARGUMENTS=<a;b> -DOUTPUT=<file> [-DGZIP=ON]
#       -P write_program_output.cmake
# What PROGRAM prints for ARGUMENTS, into OUTPUT (compressed as Debian wants manual pages:
# gzip -9, without the name and time). OUTPUT appears whole or not at all.
cmake_path(GET OUTPUT PARENT_PATH folder)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${PROGRAM} ${ARGUMENTS} OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} ${ARGUMENTS} failed: ${result}")
endif()
if(GZIP)
  execute_process(COMMAND gzip -9 -n -c ${OUTPUT}.part OUTPUT_FILE ${OUTPUT}.gz.part
                  RESULT_VARIABLE result)
  file(REMOVE ${OUTPUT}.part)
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.gz.part)
    message(FATAL_ERROR "gzip of ${OUTPUT} failed: ${result}")
  endif()
  file(RENAME ${OUTPUT}.gz.part ${OUTPUT})
else()
  file(RENAME ${OUTPUT}.part ${OUTPUT})
endif()
