# Runs kmreport with a few argument lists and checks exit codes and output.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectRun.cmake)

expect_run(0 "Usage: kmreport" --help)
expect_run(0 "kmreport [0-9]+\\.[0-9]+" --version)
expect_run(2 "unknown command" frobnicate)
expect_run(2 "Usage: kmreport")
expect_run(2 "needs a value" --password)
