# The configure step's reading of the commands lines (qx_read_command_rows): a good script gives
# each name its id; each bad one stops with its file, line and fault.
#   cmake -DSCRATCH=<folder> -P command_rows_test.cmake
# Each case runs in a cmake of its own, since a refusal ends the cmake that meets it.
cmake_minimum_required(VERSION 3.20)
if(DEFINED READ_FILE)
  set(CMAKE_SOURCE_DIR ${SCRATCH})
  include(${CMAKE_CURRENT_LIST_DIR}/../QxCommandRows.cmake)
  qx_read_command_rows(pairs ${READ_FILE})
  message(STATUS "rows: ${pairs} handled: ${pairs_rows}")
  return()
endif()

set(good [=[
# a comment
commands
  command 100 name=Save label="Save(&S)..." key="S ctrl" tip="Save" picture=save
  command 101 name=Cut label="Cut(&T)" key="0x2E" handler=view enabled=AnySelected

  command 102 name=Plain
end
menu 1
  popup "File"
    item Save
    item Plain "Plain"
  end
end
accelerators 1
  key Save
  key Cut
  key "A" Plain ctrl
end
accelerators 2
  key "S" Plain ctrl
end
toolbar 3
  button Save
end
]=])

# Each case: the text that replaces the marker line of the good script, and what the refusal says.
set(cases
  "  command 103 name=Odd label=\"x\" colour=red|t.txt:7: unknown field colour in the line of command Odd"
  "  command 103 name=Odd key=\"S cmd\"|t.txt:7: key=\"<key> [ctrl] [shift] [alt]\" expected for command Odd"
  "  command 103 name=Odd label=Odd|t.txt:7: label=\"<text>\" expected for command Odd"
  "  command 103 name=Odd picture=\"odd\"|t.txt:7: picture=<name> expected for command Odd"
  "  command 100 name=Again|t.txt:7: command 100 named twice"
  "  command 103 name=Cut|t.txt:7: command name Cut given twice"
  "  command 103 name=Odd handler=view|t.txt:7: command Odd has a handler and no enabled=<rule>"
  "  command 103 name=Odd enabled=InScreen|t.txt:7: command Odd has a rule and no handler=view or handler=frame"
  "  command 103 name=Odd handler=doc enabled=InScreen|t.txt:7: handler=view or handler=frame expected for command Odd"
  "  command 103 name=Odd handler=frame enabled=\"InScreen\"|t.txt:7: enabled=<name> expected for command Odd"
)
set(menu_cases
  "    item Paste|t.txt:12: menu item of an unknown command Paste"
  "    item Plain|t.txt:12: item Plain needs a text: its commands line has no label"
)
set(key_cases
  "  key \"s\" Plain ctrl|t.txt:18: key given twice in accelerators 1"
  "  key 83 Cut ctrl|t.txt:18: key given twice in accelerators 1"
  "  key \"D\" Paste|t.txt:18: window's key of an unknown command Paste"
  "  key Plain|t.txt:18: key Plain: its commands line gives no key"
)

function(run_case text expect)
  file(WRITE ${SCRATCH}/t.txt "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSCRATCH=${SCRATCH} -DREAD_FILE=${SCRATCH}/t.txt
                  -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}${err}" "${expect}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "expected '${expect}', got (rc ${rc}):\n${out}${err}")
  endif()
  if(NOT expect MATCHES "^rows:" AND rc EQUAL 0)
    message(SEND_ERROR "'${expect}' was not refused")
  endif()
endfunction()

file(MAKE_DIRECTORY ${SCRATCH})
run_case("${good}" "rows: Save=100;Cut=101;Plain=102 handled: Cut=View=AnySelected")
foreach(set_ IN ITEMS cases menu_cases key_cases)
  if(set_ STREQUAL "cases")
    set(after "  command 102 name=Plain\n")
  elseif(set_ STREQUAL "menu_cases")
    set(after "    item Plain \"Plain\"\n")
  else()
    set(after "  key \"A\" Plain ctrl\n")
  endif()
  foreach(case IN LISTS ${set_})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 line)
    list(GET parts 1 expect)
    string(REPLACE "${after}" "${after}${line}\n" text "${good}")
    run_case("${text}" "${expect}")
  endforeach()
endforeach()
