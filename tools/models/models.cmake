# --- ship, submarine and prop models ----------------------------------------------------------
# Every description in models/ships/ and models/props/ becomes models/<name>.ovxml (a prop may
# choose the extension with ext=) and its physical data models/<name>.phys; a submarine's
# also gives its conning-tower model, named by tower=. The generator links the game's model
# code and writes and reads back the models through it. To keep the build short, a model is
# made again only when its description, the generator's own sources or the game's model
# writer and geometry code change, not with every change of the game's libraries.
file(GLOB gen_model_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/*.cpp")
file(GLOB gen_model_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/*.h")
kelvane_tool(gen_model ${gen_model_sources})
target_link_libraries(gen_model PRIVATE kelvane_resources)
set(gen_model_inputs ${gen_model_sources} ${gen_model_headers}
    "${CMAKE_SOURCE_DIR}/src/resources/model_xml.cpp" "${CMAKE_SOURCE_DIR}/src/resources/model_geometry.cpp")
file(GLOB model_descriptions CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/ships/*.ship"
     "${CMAKE_CURRENT_SOURCE_DIR}/models/props/*.prop")
foreach(description IN LISTS model_descriptions)
  get_filename_component(name "${description}" NAME_WE)
  file(STRINGS "${description}" first_line REGEX "^(ship|submarine|prop) " LIMIT_COUNT 1)
  set(extension ovxml)
  if(first_line MATCHES " ext=([a-z]+)")
    set(extension ${CMAKE_MATCH_1})
  endif()
  set(outputs models/${name}.${extension} models/${name}.phys)
  if(first_line MATCHES "^submarine .* tower=([A-Za-z0-9_]+)")
    list(APPEND outputs models/${CMAKE_MATCH_1}.ovxml models/${CMAKE_MATCH_1}.phys)
  endif()
  list(TRANSFORM outputs PREPEND "${data}" OUTPUT_VARIABLE output_paths)
  add_custom_command(
    OUTPUT ${output_paths}
    COMMAND ${CMAKE_COMMAND} -E env ${tool_env} $<TARGET_FILE:gen_model>
            "${description}" "${data}models"
    DEPENDS "${description}" ${gen_model_inputs}
    COMMENT "Generating models/${name}.${extension}"
    VERBATIM)
  list(APPEND generated ${outputs})
endforeach()

# The paint atlases of the ships, hull and superstructure, in the global texture folder; the
# escorts' camouflage skins in the folders that models are named from (skins are looked for
# only there): models/, and objects/ships/, from where the ship specifications name them.
set(ship_textures)
foreach(t hull_grey_warship hull_grey_merchant hull_grey_tanker hull_black hull_grey_uboat super_grey_warship super_grey_merchant
        super_white super_buff)
  list(APPEND ship_textures textures/ship_${t}.png)
endforeach()
foreach(t hull super)
  list(APPEND ship_textures models/ship_${t}_western_approaches.png
       objects/ships/ship_${t}_western_approaches.png)
endforeach()
kelvane_tool(gen_ship_textures textures/ship_textures.cpp)
kelvane_generate(TOOL gen_ship_textures OUTPUTS ${ship_textures}
  ARGS "@data@textures/" "@data@models/" "@data@objects/ships/"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/atlas.h")
