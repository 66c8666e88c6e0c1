# Every library takes all sources below its folder, so adding a class needs no edit here.
function(km_collect_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
