# cmake -DPROGRAM=<orva> -DOUTPUT=<file> -P write_completion.cmake: the program's bash
# completion script into OUTPUT.
cmake_path(GET OUTPUT PARENT_PATH folder)
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${PROGRAM} completion bash OUTPUT_FILE ${OUTPUT}.part
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${PROGRAM} completion bash failed: ${result}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
