# Build steps of the resource kit: every picture, sheet, sound and data file is made from a text source
# kept in resources/. Each output is one Ninja step with its own inputs, so a change redoes only what
# depends on it, and every step gives the same bytes from the same inputs. The thousands of small steps
# make their folders with mkdir, not `cmake -E`: starting cmake cost as much CPU as drawing the picture.

find_program(KM_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(KM_SOX sox REQUIRED)
find_program(KM_OGGENC oggenc REQUIRED)

# The words of one line of a table file (the sheet manifest, the sound recipes) in `words`, their number in
# `count`: "#" at the start of a word begins a comment, double quotes keep blanks inside a word.
macro(km_table_words line)
  string(REGEX REPLACE "(^|[ \t])#.*$" "\\1" km_table_line "${line}")
  separate_arguments(words UNIX_COMMAND "${km_table_line}")
  list(LENGTH words count)
endmacro()

# km_rasterise_svg(<out list> <svg> <png> <scale>): the SVG, drawn in points, as a PNG of scale pixels per
# point.
function(km_rasterise_svg out_var svg png scale)
  get_filename_component(folder ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND mkdir -p ${folder}
    COMMAND ${KM_RSVG_CONVERT} --zoom=${scale} --format=png --output=${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Drawing ${png}"
    VERBATIM)
  set(${out_var} ${${out_var}} ${png} PARENT_SCOPE)
endfunction()

# A template SVG ("*.svg.in") with each @KEY@ replaced by its value from the KEY=value words; written only
# when its text changes, so an unchanged picture is not drawn again.
function(km_fill_svg_template template output)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${template})
  file(READ ${template} text)
  foreach(word ${ARGN})
    if(word MATCHES "^([A-Z][A-Z0-9_]*)=(.*)$")
      string(REPLACE "@${CMAKE_MATCH_1}@" "${CMAKE_MATCH_2}" text "${text}")
    endif()
  endforeach()
  if(text MATCHES "@[A-Z][A-Z0-9_]*@")
    message(FATAL_ERROR "${template}: ${CMAKE_MATCH_0} has no value in the sheet manifest line of ${output}")
  endif()
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()

# km_pack_sheets(<out list> <manifest> <kit folder>): draws every frame with a source at x1 and x2 and packs
# each sheet of the manifest (tools/sheet_packer/SheetManifest.h describes the manifest).
function(km_pack_sheets out_var manifest kit)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  get_filename_component(source_root ${manifest} DIRECTORY)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  file(STRINGS ${manifest} lines)
  set(sheets)
  set(outputs)
  set(line_number 0)
  set(contact_frames)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    km_table_words("${line}")
    if(count EQUAL 0)
      continue()
    endif()
    list(GET words 0 first)
    if(first STREQUAL "sheet")
      list(GET words 1 sheet)
      list(APPEND sheets ${sheet})
      set(pages_${sheet} 1)
      set(atlas_${sheet} "")
      foreach(word ${words})
        if(word MATCHES "^hd-pages=([0-9]+)$")
          set(pages_${sheet} ${CMAKE_MATCH_1})
        elseif(word MATCHES "^atlas=(.+)$")
          set(atlas_${sheet} ${CMAKE_MATCH_1})
        endif()
      endforeach()
      continue()
    endif()
    if(count LESS 4)
      message(FATAL_ERROR "${manifest}:${line_number}: a frame line has a sheet, a name, a size and a source")
    endif()
    list(GET words 1 frame)
    list(GET words 3 source)
    if(source STREQUAL "-")
      continue()
    endif()
    set(svg ${source_root}/${source})
    if(NOT EXISTS ${svg})
      message(FATAL_ERROR "${manifest}:${line_number}: frame '${frame}': no such art file ${source}")
    endif()
    string(REGEX REPLACE "[ /]" "_" file_name "${frame}")
    if(source MATCHES "\\.svg\\.in$")
      set(filled ${work}/svg/${first}/${file_name}.svg)
      km_fill_svg_template(${svg} ${filled} ${words})
      set(svg ${filled})
    endif()
    foreach(scale 1 2)
      km_rasterise_svg(pictures_${first} ${svg} ${work}/x${scale}/${first}/${file_name}.png ${scale})
    endforeach()
    list(APPEND contact_frames "${frame}|x1/${first}/${file_name}.png")
  endforeach()
  km_contact_sheets(${work} ${contact_frames})

  find_file(KM_PLACEHOLDER_FONT DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
  foreach(sheet ${sheets})
    set(sheet_outputs)
    foreach(extension png plist)
      list(APPEND sheet_outputs ${kit}/${sheet}.${extension})
      if(pages_${sheet} GREATER 1)
        foreach(page RANGE 1 ${pages_${sheet}})
          list(APPEND sheet_outputs ${kit}/gfx-hd/${sheet}${page}.${extension})
        endforeach()
      else()
        list(APPEND sheet_outputs ${kit}/gfx-hd/${sheet}.${extension})
      endif()
    endforeach()
    if(atlas_${sheet})
      list(APPEND sheet_outputs ${kit}/${atlas_${sheet}} ${kit}/gfx-hd/${atlas_${sheet}})
    endif()
    add_custom_command(
      OUTPUT ${sheet_outputs}
      COMMAND sheet_packer ${manifest} ${work} ${KM_PLACEHOLDER_FONT} ${kit} ${sheet}
      DEPENDS sheet_packer ${manifest} ${pictures_${sheet}} ${KM_PLACEHOLDER_FONT}
      COMMENT "Packing the sheet ${sheet}"
      VERBATIM)
    list(APPEND outputs ${sheet_outputs})
  endforeach()
  set(${out_var} ${${out_var}} ${outputs} PARENT_SCOPE)
endfunction()

# km_contact_sheets(<picture folder> <"name|picture" ...>): the target km_contact_sheets draws every drawn
# frame at x1 with its name beneath, 80 to a page, into contact-sheets/page-N.png of the build tree, so
# that a reviewer sees the whole kit at once. The pages sit beside the pictures because rsvg-convert reads
# only images below the SVG that names them.
function(km_contact_sheets work)
  set(columns 8)
  set(per_page 80)
  set(cell_w 120)
  set(cell_h 118)
  set(pages)
  set(index 0)
  set(page 0)
  set(body "")
  set(inputs)
  list(LENGTH ARGN total)
  foreach(entry IN LISTS ARGN)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 picture)
    math(EXPR slot "${index} % ${per_page}")
    math(EXPR x "(${slot} % ${columns}) * ${cell_w} + 5")
    math(EXPR y "(${slot} / ${columns}) * ${cell_h} + 5")
    math(EXPR text_x "${x} + 55")
    math(EXPR text_y "${y} + 112")
    string(APPEND body "<rect x=\"${x}\" y=\"${y}\" width=\"110\" height=\"100\" fill=\"url(#check)\"/>"
           "<image x=\"${x}\" y=\"${y}\" width=\"110\" height=\"100\" href=\"${picture}\"/>"
           "<text x=\"${text_x}\" y=\"${text_y}\">${name}</text>\n")
    list(APPEND inputs ${work}/${picture})
    math(EXPR index "${index} + 1")
    math(EXPR slot "${index} % ${per_page}")
    if(slot EQUAL 0 OR index EQUAL total)
      math(EXPR page "${page} + 1")
      set(svg ${work}/contact-${page}.svg)
      set(png ${CMAKE_BINARY_DIR}/contact-sheets/page-${page}.png)
      math(EXPR width "${columns} * ${cell_w} + 5")
      math(EXPR rows "(${index} - 1) % ${per_page} / ${columns} + 1")
      math(EXPR height "${rows} * ${cell_h} + 5")
      file(CONFIGURE OUTPUT ${svg} CONTENT
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${width}\" height=\"${height}\">\n<defs><pattern id=\"check\" width=\"10\" height=\"10\" patternUnits=\"userSpaceOnUse\"><rect width=\"10\" height=\"10\" fill=\"#9aa0a6\"/><rect width=\"5\" height=\"5\" fill=\"#b4b9be\"/><rect x=\"5\" y=\"5\" width=\"5\" height=\"5\" fill=\"#b4b9be\"/></pattern></defs>\n<rect width=\"100%\" height=\"100%\" fill=\"#e8e8e8\"/>\n<g font-family=\"DejaVu Sans\" font-size=\"8\" text-anchor=\"middle\">\n${body}</g></svg>\n")
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/contact-sheets
        COMMAND ${KM_RSVG_CONVERT} --format=png --output=${png} ${svg}
        DEPENDS ${svg} ${inputs}
        COMMENT "Drawing the contact sheet ${png}"
        VERBATIM)
      list(APPEND pages ${png})
      set(body "")
      set(inputs)
    endif()
  endforeach()
  add_custom_target(km_contact_sheets DEPENDS ${pages})
endfunction()

# km_make_sounds(<out list> <recipe table> <kit folder>): each line "<name> <rate> <channels> <sox effects>"
# becomes sounds/<name>.ogg: sox draws it (-R: noise repeats from run to run), oggenc encodes it with
# the line's number as stream serial.
function(km_make_sounds out_var recipes kit)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${recipes})
  file(STRINGS ${recipes} lines)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/sounds)
  set(outputs)
  set(serial 0)
  foreach(line IN LISTS lines)
    km_table_words("${line}")
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR serial "${serial} + 1")
    if(count LESS 4)
      message(FATAL_ERROR "${recipes}: '${line}' has no effects after its name, rate and channels")
    endif()
    list(POP_FRONT words name rate channels)
    if(DEFINED made_${name})
      message(FATAL_ERROR "${recipes}: the sound ${name} has two recipes")
    endif()
    set(made_${name} 1)
    set(wave ${work}/${name}.wav)
    set(ogg ${kit}/sounds/${name}.ogg)
    add_custom_command(
      OUTPUT ${ogg}
      COMMAND mkdir -p ${work} ${kit}/sounds
      COMMAND ${KM_SOX} -R -n -r ${rate} -c ${channels} -b 16 ${wave} ${words}
      COMMAND ${KM_OGGENC} --quiet --serial=${serial} --quality=2 --output=${ogg} ${wave}
      DEPENDS ${recipes}
      COMMENT "Making the sound ${name}"
      VERBATIM)
    list(APPEND outputs ${ogg})
  endforeach()
  set(${out_var} ${${out_var}} ${outputs} PARENT_SCOPE)
endfunction()

# km_copy_resources(<out list> <source folder> <kit folder> <relative names...>): text resources that the
# game reads as they are.
function(km_copy_resources out_var source_root kit)
  set(outputs)
  foreach(name ${ARGN})
    get_filename_component(folder ${kit}/${name} DIRECTORY)
    add_custom_command(
      OUTPUT ${kit}/${name}
      COMMAND mkdir -p ${folder}
      COMMAND cp ${source_root}/${name} ${kit}/${name}
      DEPENDS ${source_root}/${name}
      COMMENT "Copying ${name}"
      VERBATIM)
    list(APPEND outputs ${kit}/${name})
  endforeach()
  set(${out_var} ${${out_var}} ${outputs} PARENT_SCOPE)
endfunction()
