# Runs kmreport with a few argument lists and checks exit codes and output.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectRun.cmake)

expect_run(0 "Usage: kmreport" --help)
expect_run(0 "kmreport [0-9]+\\.[0-9]+" --version)
expect_run(2 "unknown command" frobnicate)
expect_run(2 "Usage: kmreport")
expect_run(2 "needs a value" --password)

# The overview names every format the export writes; every command answers
# --help with its own usage.
expect_run(0 "export IN.kmp.IN.kmf .*styled HTML, RTF, table RTF, an .xlsx workbook, PDF or BMP, JPEG and TIFF" --help)
expect_run(0 "COMMAND --help" --help)
foreach(command eval dump prepare export convert)
  expect_run(0 "^Usage: kmreport ${command} " ${command} --help)
  expect_run(0 "^Usage: kmreport ${command} " ${command} -h)
endforeach()
expect_run(0 "--var NAME=VALUE" prepare --help)
expect_run(0 "--dictionary FILE.kmd" eval --help)
expect_run(0 "must end in .km3" convert --help)
