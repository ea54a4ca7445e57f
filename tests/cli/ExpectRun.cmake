# expect_run(CODE REGEX ARGS...): runs kmreport with ARGS and checks its exit
# code and that stdout plus stderr match REGEX.
function(expect_run expected_code expected_text)
  execute_process(COMMAND ${KMREPORT} ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "kmreport ${ARGN}: exit ${code}, expected ${expected_code}\n${out}\n${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${expected_text}")
    message(FATAL_ERROR "kmreport ${ARGN}: output lacks '${expected_text}':\n${out}\n${err}")
  endif()
endfunction()
