# --- ship models ------------------------------------------------------------------------------
# Every vessel description in models/ships/ becomes models/<name>.ovxml and its physical data
# models/<name>.phys. The generator links the game's model code and writes and reads back the
# models through it. To keep the build short, a model is made again only when its
# description, the generator's own sources or the game's model writer and geometry code
# change, not with every change of the game's libraries.
file(GLOB gen_model_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/*.cpp")
file(GLOB gen_model_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/*.h")
kelvane_tool(gen_model ${gen_model_sources})
target_link_libraries(gen_model PRIVATE kelvane_resources)
set(gen_model_inputs ${gen_model_sources} ${gen_model_headers}
    "${CMAKE_SOURCE_DIR}/src/resources/model_xml.cpp" "${CMAKE_SOURCE_DIR}/src/resources/model_geometry.cpp")
file(GLOB ship_descriptions CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/models/ships/*.ship")
foreach(description IN LISTS ship_descriptions)
  get_filename_component(ship "${description}" NAME_WE)
  add_custom_command(
    OUTPUT "${data}models/${ship}.ovxml" "${data}models/${ship}.phys"
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:gen_model>
            "${description}" "${data}models"
    DEPENDS "${description}" ${gen_model_inputs}
    COMMENT "Generating models/${ship}.ovxml"
    VERBATIM)
  list(APPEND generated models/${ship}.ovxml models/${ship}.phys)
endforeach()

# The paint atlases of the ships, hull and superstructure, in the global texture folder; the
# escorts' camouflage skins in the folders that models are named from (skins are looked for
# only there): models/, and objects/ships/, from where the ship specifications name them.
set(ship_textures)
foreach(t hull_grey_warship hull_grey_merchant hull_grey_tanker hull_black super_grey_warship super_grey_merchant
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
