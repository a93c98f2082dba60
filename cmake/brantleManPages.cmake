# Man pages of the programs, made at build time by help2man from each
# program's --help and --version output and an include file of extra
# sections (man/<program>.h2m), installed into share/man/man1. Without
# help2man there are no pages; the build says so and goes on.

find_program(BRANTLE_HELP2MAN help2man)
set(BRANTLE_MAN_DIR ${PROJECT_BINARY_DIR}/man)
if(NOT BRANTLE_HELP2MAN)
  message(STATUS "help2man not found: the man pages are not made (Debian package help2man)")
  return()
endif()

set(brantle_man_pages "")
# brantle_man_page(TARGET PAGE [HELP_OPTION OPTION] [SCRIPT FILE]): the page
# PAGE.1 of TARGET's program, which answers HELP_OPTION (default --help)
# with its help; with SCRIPT, help2man runs `sh FILE PROGRAM OPTION` instead
# of the program.
function(brantle_man_page target page)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "HELP_OPTION;SCRIPT" "")
  set(output ${BRANTLE_MAN_DIR}/${page}.1)
  set(include ${PROJECT_SOURCE_DIR}/man/${page}.h2m)
  set(options --no-info --section=1 --include=${include} --output=${output} --version-option=--version)
  if(arg_HELP_OPTION)
    list(APPEND options --help-option=${arg_HELP_OPTION})
  endif()
  # help2man hands the program to the shell as it is given: one word, or
  # the script's command line.
  set(program $<TARGET_FILE:${target}>)
  set(depends ${target} ${include})
  if(arg_SCRIPT)
    set(program "sh ${arg_SCRIPT} $<TARGET_FILE:${target}>")
    list(APPEND depends ${arg_SCRIPT})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BRANTLE_MAN_DIR}
    COMMAND ${BRANTLE_HELP2MAN} ${options} ${program}
    DEPENDS ${depends}
    COMMENT "Making the man page ${page}.1"
    VERBATIM)
  set(brantle_man_pages ${brantle_man_pages} ${output} PARENT_SCOPE)
endfunction()

brantle_man_page(brantle-train brantle-train)
brantle_man_page(brantle-lemmatise brantle-lemmatise)
brantle_man_page(rulemeld rulemeld)
brantle_man_page(brantle-pairs brantle-pairs)
# brantle prints its help for -h, in a layout of its own that the script
# turns into the one help2man reads.
brantle_man_page(brantle-trainer brantle HELP_OPTION -h SCRIPT ${PROJECT_SOURCE_DIR}/man/brantle-help.sh)

add_custom_target(brantle-man-pages ALL DEPENDS ${brantle_man_pages})
install(FILES ${brantle_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
