# Runs lupdate over a copy of a translation (TS) with the program's sources (the list file
# SOURCES) and OPTIONS ("|" between them), in WORK, and fails when it finds a text without a
# translation, a translation whose text has gone from the sources, or a call it cannot read.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
get_filename_component(Name "${TS}" NAME)
set(Copy "${WORK}/${Name}")
file(COPY_FILE "${TS}" "${Copy}")
string(REPLACE "|" ";" Options "${OPTIONS}")
execute_process(COMMAND "${LUPDATE}" ${Options} "@${SOURCES}" -ts "${Copy}"
                RESULT_VARIABLE Status OUTPUT_VARIABLE Said ERROR_VARIABLE Said)
if(NOT Status EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${Status}):\n${Said}")
endif()
# lupdate's complaints name a file and a line: a tr() it cannot place, an unknown context.
if(Said MATCHES "[^\n]*:[0-9]+: [^\n]*")
  message(FATAL_ERROR "lupdate could not read every text:\n${Said}")
endif()
file(READ "${Copy}" Text)
string(REGEX MATCHALL "<name>[^<]*</name>|<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"(unfinished|vanished|obsolete)\""
       Entries "${Text}")
set(Context "")
set(Faults "")
foreach(Entry IN LISTS Entries)
  if(Entry MATCHES "^<name>([^<]*)</name>$")
    set(Context "${CMAKE_MATCH_1}")
  elseif(Entry MATCHES "^<source>([^<]*)</source>.*type=\"([a-z]+)\"$")
    string(APPEND Faults "  ${Context}: \"${CMAKE_MATCH_1}\" is ${CMAKE_MATCH_2}\n")
  endif()
endforeach()
if(Faults)
  message(FATAL_ERROR "${TS} is not complete; build the target update_translations, translate what "
                      "is unfinished and drop what has vanished:\n${Faults}")
endif()
message(STATUS "${TS}: every text translated")
