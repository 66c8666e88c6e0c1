# cmake -DKIT=<folder> -DOUTPUT=<file> -P KmHashTree.cmake
# Writes the SHA-256 of every file below the folder, one "<hash>  <relative path>" line per file in path
# order: two builds made the same kit when their lists are equal.
file(GLOB_RECURSE files RELATIVE ${KIT} ${KIT}/*)
list(SORT files)
set(text "")
foreach(file ${files})
  file(SHA256 ${KIT}/${file} hash)
  string(APPEND text "${hash}  ${file}\n")
endforeach()
file(WRITE ${OUTPUT}.part "${text}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
