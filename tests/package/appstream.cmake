# cmake -DPATH=FILE_OR_FOLDER [-DTREE=ON] -P appstream.cmake: validates the AppStream metainfo
# FILE (appstreamcli validate --pedantic), or with TREE every metainfo file installed under
# FOLDER (validate-tree, what lintian runs on a package), failing on any error or warning.
#
# One warning is accepted: AppStream 1.0 asks every desktop application for a homepage
# (url-homepage-missing), and zorva has none (ZORVA_HOMEPAGE names one where it is published).
# It is made a mere hint; AppStream 0.16 neither asks for one nor knows the tag, so there the
# check runs as it is.
find_program(appstreamcli appstreamcli)
if(NOT appstreamcli)
  message("appstreamcli is not installed")
  return()
endif()
if(TREE)
  set(command validate-tree --no-net "${PATH}")
else()
  set(command validate --no-net --pedantic "${PATH}")
endif()
set(accepted --override=url-homepage-missing=info)
execute_process(COMMAND "${appstreamcli}" ${command} ${accepted} RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(output MATCHES "tag 'url-homepage-missing' is not recognized")
  execute_process(COMMAND "${appstreamcli}" ${command} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
endif()
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli ${command}: exit status ${result}")
endif()
