# Makes build/test/fuzz/<Name>Fuzz a link to the fuzzing program for each harness in NAMES, and removes the
# names of harnesses that are gone, so that the fuzz step runs exactly the harnesses of fuzz/.
file(GLOB existing ${FOLDER}/*Fuzz)
foreach(path ${existing})
  get_filename_component(name ${path} NAME)
  if(NOT IS_SYMLINK ${path} OR NOT name IN_LIST NAMES)
    file(REMOVE ${path})
  endif()
endforeach()
foreach(name ${NAMES})
  if(NOT IS_SYMLINK ${FOLDER}/${name})
    file(CREATE_LINK km_fuzz ${FOLDER}/${name} SYMBOLIC)
  endif()
endforeach()
