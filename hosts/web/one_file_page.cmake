# cmake -DSOURCE=DIR -DMODULE=FILE -DOUT=FILE -P one_file_page.cmake: makes the one-file page from
# index.html in SOURCE: its style sheet and scripts inline, the module FILE (a classic script
# with the WebAssembly inside) first, then keys.js, drawing_choice.js, gl_picture.js, png_file.js
# and page.js as one module without their imports and exports: the module and the other four now
# define those names in the same scope. A browser runs an inline module from a file: address too, where it would load
# no module from a file.
file(READ "${SOURCE}/index.html" page)
file(READ "${SOURCE}/page.css" style)
file(READ "${MODULE}" module)
file(READ "${SOURCE}/keys.js" keys)
file(READ "${SOURCE}/drawing_choice.js" drawing_choice)
file(READ "${SOURCE}/gl_picture.js" gl_picture)
file(READ "${SOURCE}/png_file.js" png_file)
file(READ "${SOURCE}/page.js" script)

# An import or export keyword starts its line in these files.
string(REGEX REPLACE "(^|\n)import [^\n]*" "\\1" script "${script}")
foreach(part keys drawing_choice gl_picture png_file)
  string(REGEX REPLACE "(^|\n)export " "\\1" ${part} "${${part}}")
endforeach()
foreach(part module keys drawing_choice gl_picture png_file script)
  if("${${part}}" MATCHES "</script")
    message(FATAL_ERROR "${part} holds </script, which would end its element early")
  endif()
endforeach()

set(served_only "<!-- served only -->")
string(REGEX REPLACE "${served_only}.*<!-- end of served only -->" "" page "${page}")
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}</style>" page
               "${page}")
string(REPLACE "<script type=\"module\" src=\"page.js\"></script>"
               "<script>\n${module}</script>\n  <script type=\"module\">\n${keys}\n${drawing_choice}\n${gl_picture}\n${png_file}\n${script}</script>"
               page "${page}")
if(NOT page MATCHES "<style>" OR NOT page MATCHES "createZorva" OR page MATCHES "${served_only}")
  message(FATAL_ERROR "index.html no longer has the places the one-file page fills in")
endif()
file(WRITE "${OUT}.part" "${page}")
file(RENAME "${OUT}.part" "${OUT}")
