# Runs kmreport with a few argument lists and checks exit codes and output.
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

expect_run(0 "Usage: kmreport" --help)
expect_run(0 "kmreport [0-9]+\\.[0-9]+" --version)
expect_run(2 "unknown command" frobnicate)
expect_run(2 "Usage: kmreport")
expect_run(2 "needs a value" --password)
