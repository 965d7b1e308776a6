# cmake -DSRC=folder -DDST=folder -P CopyIfMissing.cmake
# Copies a folder's contents to DST when DST does not exist yet, so a copy that is in use
# (an example project the user has worked in) is never overwritten by a build.
if(NOT EXISTS "${DST}")
  file(MAKE_DIRECTORY "${DST}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
