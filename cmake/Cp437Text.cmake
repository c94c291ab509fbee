# Writes a UTF-8 text with LF line ends as code page 437 with CR LF, as the DOS program's
# documentation is read: cmake -DINPUT=in -DOUTPUT=out -DICONV=iconv -P Cp437Text.cmake
execute_process(COMMAND ${ICONV} -f UTF-8 -t CP437 INPUT_FILE ${INPUT}
                OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${INPUT} does not convert to code page 437: ${error}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
