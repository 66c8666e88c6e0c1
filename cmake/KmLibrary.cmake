# Every library takes all sources below its folder, so adding a class needs no edit here.
function(km_collect_sources out_var)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()

# Compiles a target's sources in batches of up to `size` files of one folder, each batch one compile: the
# headers a folder's files share are parsed, and their inline functions and templates compiled, once per
# batch instead of once per file. A new file joins its folder's batches. Files named (relative to `base`) in
# the list `separate_var` compile alone, and so do all files of a folder named there with a slash
# ("units/"): two files of a folder that define one name at file scope fail their
# batch with a redefinition error. A batch includes its files by their path below the project, so that
# clones in other folders share its compiled result in ccache; `header` is its first line. `size` 1
# compiles every file alone.
function(km_batch_sources target base size separate_var header)
  if(size LESS_EQUAL 1)
    return()
  endif()
  set(batches)
  foreach(source ${ARGN})
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH relative ${base} ${source})
    get_filename_component(parent ${relative} DIRECTORY)
    if(relative IN_LIST ${separate_var} OR "${parent}/" IN_LIST ${separate_var})
      continue()
    endif()
    file(RELATIVE_PATH from_project ${PROJECT_SOURCE_DIR} ${source})
    string(MAKE_C_IDENTIFIER "${parent}" group)
    if(NOT DEFINED count_${group})
      set(count_${group} 0)
    endif()
    math(EXPR index "${count_${group}} / ${size}")
    math(EXPR count_${group} "${count_${group}} + 1")
    set(batch ${group}_${index})
    if(NOT DEFINED content_${batch})
      list(APPEND batches ${batch})
      set(content_${batch} "// ${header}\n")
    endif()
    string(APPEND content_${batch} "#include \"${from_project}\"\n")
    set_property(SOURCE ${source} PROPERTY HEADER_FILE_ONLY ON)
  endforeach()
  foreach(batch ${batches})
    set(file ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}/${batch}.cpp)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content_${batch}}")
    target_sources(${target} PRIVATE ${file})
  endforeach()
endfunction()
