# cmake -DGUIDE=FILE -DTABLE=FILE -P architecture_layers.cmake: the table of layers in the
# architecture guide, between its "<!-- layers -->" and "<!-- /layers -->" lines, must be the
# table that cmake/layers.cmake makes of the views the build compiles against (TABLE).
file(READ "${GUIDE}" guide)
file(READ "${TABLE}" table)
string(FIND "${guide}" "<!-- layers -->\n" start)
string(FIND "${guide}" "<!-- /layers -->" end)
if(start EQUAL -1 OR end EQUAL -1 OR end LESS start)
  message(FATAL_ERROR "${GUIDE} has no table of layers between <!-- layers --> and <!-- /layers -->")
endif()
math(EXPR start "${start} + 16")
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${guide}" ${start} ${length} written)
if(NOT written STREQUAL table)
  message(FATAL_ERROR "The table of layers in ${GUIDE} is not the one the build's views make; "
                      "it should read:\n${table}")
endif()
