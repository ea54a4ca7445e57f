# kmreport export on a generated prepared report: every available format,
# options, page ranges, and the errors; and on an example template, which
# is prepared first. CSV and HTML are read back with Python's standard csv
# and html.parser modules.
include(${CMAKE_CURRENT_LIST_DIR}/ExpectRun.cmake)

set(dir "${CMAKE_CURRENT_BINARY_DIR}/export-test")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND ${MAKEPREPARED} "${dir}/sample.kmp" RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "could not write the sample prepared report")
endif()
execute_process(COMMAND ${MAKESAMPLE} "${dir}/sample.kmf" RESULT_VARIABLE code)

function(check_readback)
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_export.py ${ARGN}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "read-back ${ARGN}:\n${out}${err}")
  endif()
endfunction()

file(WRITE "${dir}/all.json" [=[[["Name", "Note"], ["a;b", "x\"y"], ["<tag> & co", "价格"], ["page two"], ["page three"]]]=])
file(WRITE "${dir}/page2.json" [=[[["page two"]]]=])
file(WRITE "${dir}/page3.json" [=[[["page three"]]]=])

# CSV in the report's code page, and in UTF-8.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/out.csv")
check_readback(csv "${dir}/out.csv" gbk semicolon "${dir}/all.json")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/utf8.csv" --option UTF8=true --option Delimiter=,)
check_readback(csv "${dir}/utf8.csv" utf-8-sig comma "${dir}/all.json")
file(READ "${dir}/utf8.csv" mark LIMIT 3 HEX)
if(NOT mark STREQUAL "efbbbf")
  message(FATAL_ERROR "the UTF-8 CSV file does not start with the byte-order mark: ${mark}")
endif()

# Simple HTML, escaped so that a parser sees the text.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/out.htm")
check_readback(html "${dir}/out.htm" gbk "${dir}/all.json")
file(READ "${dir}/out.htm" html)
if(NOT html MATCHES "charset=GBK")
  message(FATAL_ERROR "the HTML does not declare its charset:\n${html}")
endif()

# RTF by its extension, and table-structured with a page range of its own:
# 7-bit text in the code page with balanced groups, and the report's text.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/out.rtf")
check_readback(rtf "${dir}/out.rtf" "${dir}/all.json")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/table.rtf" --option ConvertToTable=true)
check_readback(rtf "${dir}/table.rtf" "${dir}/all.json")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/adv.rtf" --format rtf-table)
check_readback(rtf "${dir}/adv.rtf" "${dir}/all.json")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/adv2.rtf" --format rtf-table --pages 2)
check_readback(rtf "${dir}/adv2.rtf" "${dir}/page2.json")

# The format named, whatever the file is called; a page range.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/page2.dat" --format CSV --pages 2)
check_readback(csv "${dir}/page2.dat" gbk semicolon "${dir}/page2.json")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/pages.csv" --pages "3, 2-1, 7-99")
check_readback(csv "${dir}/pages.csv" gbk semicolon "${dir}/all.json")

# Plain text with frames off and options by name.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/out.txt" --option PageBreaks=false --option KillEmptyLines=false)
file(READ "${dir}/out.txt" text HEX)
# "\r\nName      Note\r\na;b       x\"y\r\n" at the start, no form feed anywhere
set(start "0d0a4e616d652020202020204e6f74650d0a613b62202020202020207822790d0a")
string(FIND "${text}" "${start}" at)
if(NOT at EQUAL 0 OR text MATCHES "^(..)*0c")
  message(FATAL_ERROR "unexpected text export:\n${text}")
endif()

# Spreadsheet: the cells read back with zipfile and ElementTree, the
# pages stacked; a page range; options by name.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/out.xlsx")
check_readback(xlsx "${dir}/out.xlsx" "${dir}/all.json")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/page2.sheet" --format xlsx --pages 2
  --option CellsMerged=false --option CellsFontName=false)
check_readback(xlsx "${dir}/page2.sheet" "${dir}/page2.json")

# PDF: one A4 page per prepared page, the text (Chinese included) found by
# pdftotext; a page range.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/out.pdf")
check_readback(pdf "${dir}/out.pdf" 3 595x842 Name "a;b" "<tag> & co" "价格" "page three")
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/page2.pdf" --pages 2)
check_readback(pdf "${dir}/page2.pdf" 1 595x842 "page two")
# Pictures: one file per page named after the export file, which itself is
# not written; read back by ImageMagick. Page 1 holds the box of its six
# texts, 363 x 45 pixels; pages 2 and 3 one text each.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/pic.bmp")
check_readback(picture "${dir}/pic_1.bmp" BMP3 363 45 8)
check_readback(picture "${dir}/pic_3.bmp" BMP3 299 17 8)
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/pic.jpg" --option Quality=500 --pages 2)
check_readback(picture "${dir}/pic_2.jpg" JPEG 299 17 8)
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/mono.tif" --option Monochrome=true --pages 2-3)
check_readback(picture "${dir}/mono_3.tif" TIFF 299 17 1)
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/page.pic" --format tiff --option CropImages=false --pages 1)
check_readback(picture "${dir}/page_1.tif" TIFF 758 1071 8)
foreach(absent pic.bmp pic.jpg pic_1.jpg mono.tif mono_1.tif page.pic page_2.tif)
  if(EXISTS "${dir}/${absent}")
    message(FATAL_ERROR "the picture exports wrote ${absent}")
  endif()
endforeach()

# Styled HTML: one box per text, read back with html.parser; the style
# sheet goes into the folder named after the export.
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/styled.html")
check_readback(html2 "${dir}/styled.html" gbk "${dir}/all.json")
if(NOT EXISTS "${dir}/styled.files/styled.css")
  message(FATAL_ERROR "the styled HTML has no style sheet")
endif()
expect_run(0 "^$" export "${dir}/sample.kmp" -o "${dir}/multi.html" --option MultiPage=true
  --option Navigator.Position=Top,Bottom --option UTF8=true)
check_readback(html2 "${dir}/multi.files/multi_2.html" utf-8 "${dir}/page3.json")

# Errors.
expect_run(2 "unknown format 'docx'" export "${dir}/sample.kmp" -o "${dir}/out" --format docx)
expect_run(2 "cannot tell the format" export "${dir}/sample.kmp" -o "${dir}/out.xyz")
expect_run(2 "Unknown option \"Nope\"" export "${dir}/sample.kmp" -o "${dir}/x.csv" --option Nope=1)
expect_run(2 "true or false" export "${dir}/sample.kmp" -o "${dir}/x.csv" --option KillEmptyLines=maybe)
expect_run(2 "KEY=VALUE" export "${dir}/sample.kmp" -o "${dir}/x.csv" --option KillEmptyLines)
expect_run(2 "Invalid page range" export "${dir}/sample.kmp" -o "${dir}/x.csv" --pages two)
expect_run(2 "needs an input file" export -o "${dir}/x.csv")
expect_run(2 "needs a value" export "${dir}/sample.kmp" -o)
expect_run(1 "no such file" export "${dir}/missing.kmf" -o "${dir}/x.csv")
expect_run(1 "Cannot open" export "${dir}/missing.kmp" -o "${dir}/x.csv")
expect_run(1 "Cannot write" export "${dir}/sample.kmp" -o "${dir}/no/such/folder/x.csv")
if(EXISTS "${dir}/x.csv")
  message(FATAL_ERROR "a failed export left x.csv behind")
endif()
expect_run(2 "apply to a template" export "${dir}/sample.kmp" -o "${dir}/x.csv" --var "A=1")
expect_run(2 "NAME=VALUE" export "${EXAMPLES}/list.kmf" -o "${dir}/x.csv" --var "=1")
expect_run(2 "needs a value" export "${EXAMPLES}/list.kmf" -o "${dir}/x.csv" --var)
expect_run(0 "export IN.kmp.IN.kmf -o OUT" --help)
# Every format with its options.
expect_run(0 "Usage: kmreport export .*xlsx \\(.xlsx\\): .*CellsMerged: true.false \\(default true\\).*pdf \\(.pdf\\)"
  export --help)
expect_run(0 "Navigator.Position: any of Top,Bottom \\(default none\\).*rtf-table: .*PageBreaks: true.false" export -o x --help)

# A template is prepared and exported; the same as exporting its prepared report.
expect_run(0 "^$" export "${EXAMPLES}/list.kmf" -o "${dir}/list.csv")
check_readback(customers "${dir}/list.csv" gbk "${EXAMPLES}/data/shop.sqlite")
expect_run(0 "" prepare "${EXAMPLES}/list.kmf" -o "${dir}/list.kmp")
expect_run(0 "^$" export "${dir}/list.kmp" -o "${dir}/list-from-kmp.csv")
file(READ "${dir}/list.csv" from_template HEX)
file(READ "${dir}/list-from-kmp.csv" from_prepared HEX)
if(NOT from_template STREQUAL from_prepared)
  message(FATAL_ERROR "exporting the template and its prepared report differ")
endif()

# --var and --password work on export as on prepare.
expect_run(0 "^$" export "${EXAMPLES}/list.kmf" -o "${dir}/heading.csv" --var "Heading='Kunden ' + 'A-Z'"
  --password unused)
file(STRINGS "${dir}/heading.csv" first LIMIT_COUNT 1)
if(NOT first MATCHES "(^|;)Kunden A-Z(;|\r?$)")
  message(FATAL_ERROR "export --var did not set the heading: ${first}")
endif()
