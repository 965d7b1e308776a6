# cmake -DPROGRAM=path -DNAME=zvrctl -DSUMMARY="..." -DSYNOPSIS="COMMAND [OPTIONS]" -DVERSION=x
#       -DOUT=file.1.gz -P ManPage.cmake
# A manual page made from the program's usage text (PROGRAM --help): the text is kept as it
# is printed, in a no-fill block, under NAME, SYNOPSIS and DESCRIPTION. The page is
# compressed with gzip, as Debian keeps manual pages.
foreach(var PROGRAM NAME SUMMARY SYNOPSIS VERSION OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "ManPage.cmake: ${var} is not set")
  endif()
endforeach()

# The usage text only: no sanitizer report, no window system.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
          ${PROGRAM} --help
  OUTPUT_VARIABLE usage ERROR_VARIABLE usage_err RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${status}): ${usage_err}")
endif()
if(usage STREQUAL "")
  set(usage "${usage_err}")
endif()
string(STRIP "${usage}" usage)
if(usage STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help printed nothing")
endif()

# roff: a backslash is written \e, and a line starting with "." or "'" is escaped with \&.
string(REPLACE "\\" "\\e" usage "${usage}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" usage "${usage}")
string(TOUPPER "${NAME}" upper)
string(TIMESTAMP year "%Y" UTC)

set(page ".TH ${upper} 1 \"${year}\" \"${NAME} ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${SUMMARY}
.SH SYNOPSIS
.B ${NAME}
.I ${SYNOPSIS}
.SH DESCRIPTION
The usage text that
.B ${NAME} \\-\\-help
prints:
.PP
.nf
${usage}
.fi
")
get_filename_component(dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -n -9 -f "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${plain} failed")
endif()
