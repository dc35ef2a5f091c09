# The fire-control and torpedo management stations' pictures (station_pictures.cpp): every
# element by day and in red light, the torpedo pictures and the transfer clock's hands.
kelvane_tool(gen_station_pictures stations/station_pictures.cpp)
set(station_pictures)
foreach(light Daylight Redlight)
  foreach(suffix _Base_image.jpg _Base_image.png _Lagenwinkel_pointer_rotating.png
          _AngleOnBow_innerdial_rotating.png _Facherwinkel_pointer_rotating.png
          _Facherwinkel_usermarker_rotating.png _firesolution_slidingscale_pointer.png
          _parallaxwinkel_pointer_rotating.png _parallaxwinkel_usermarker_rotating.png
          _TorpedoLaufzeit_pointer_minutes_rotating.png _TorpedoLaufzeit_pointer_seconds_rotating.png
          _TorpGeschwindigkeit_innerdial_rotating.png _Zielposition_pointer_rotating.png
          _ZielTorpGeschwindigkeit_pointer_rotating.png)
    list(APPEND station_pictures images/TDCScreen1_${light}${suffix})
  endforeach()
  foreach(suffix _base_image.jpg _tube1_on.png _tube2_on.png _tube3_on.png _tube4_on.png _tube5_on.png
          _tube6_on.png _FireButton_ON.png _AutoManualKnob_automode.png _AutoManualKnob_manualmode.png
          _HGyro_pointer_main_rotating.png _HGyro_pointer_refinement_rotating.png
          _Brightness_dial_pointer_rotating.png _VGyro_pointer_main_rotating.png
          _VGyro_pointer_refinement_rotating.png _Zielentfernung_pointer_rotating.png
          _Zielentfernung_user_marker_rotating.png)
    list(APPEND station_pictures images/TDCScreen2_${light}${suffix})
  endforeach()
endforeach()
foreach(light daylight redlight)
  foreach(suffix _background.jpg _background.png _rundepthptr.png _secondaryrangeptr.png
          _primaryrangeptr.png _torpspeed.png _turnangle.png _primaryrunlength.png _speedslow.png
          _speedmedium.png _speedhigh.png _turnleft.png _turnright.png _secondaryrange_short.png
          _secondaryrange_long.png _preheatoff.png _preheaton.png _tempscale.png _primaryrangeknobs.png
          _turnangleknobs.png _rundepthknobs.png)
    list(APPEND station_pictures images/torpsetup_${light}${suffix})
  endforeach()
  list(APPEND station_pictures images/tmanage_cleanbase_${light}.jpg)
endforeach()
foreach(name torp1 torp1fat1 torp1lut1 torp1lut2 torp2 torp3 torp3fat2 torp3afat2 torp3alut1 torp3alut2
        torp4 torp5 torp5b torp6lut1 torp1practice emptytube tubeload tubeunload)
  list(APPEND station_pictures images/torpmanage_${name}.png)
endforeach()
foreach(hand seconds minutes hours)
  list(APPEND station_pictures images/tmanage_${hand}_pointer.png)
endforeach()
kelvane_generate(TOOL gen_station_pictures OUTPUTS ${station_pictures}
  ARGS "@data@images/" "${FONT_SANS_BOLD}"
  DEPENDS "${FONT_SANS_BOLD}")
# The control room's pictures (control_pictures.cpp): the gauges, damage-control and valves
# screens by day and in red light, the repair symbols and the three picture pop-ups.
kelvane_tool(gen_control_pictures stations/control_pictures.cpp)
set(control_pictures images/compass_outer_masked.png images/compass_outer_masked_redlight.png
    images/damage_screen_backg.jpg images/damage_screen_backg_redlight.jpg images/sub_damage_scheme_all.png
    images/sub_damage_scheme_all_redlight.png)
foreach(light daylight redlight)
  list(APPEND control_pictures images/${light}_typevii_controlscreen_background.jpg
       images/${light}_controlscreen_pointers.png images/valves_screen_${light}_t7cv1.jpg)
  foreach(popup popup_control_${light} popup_TDC_${light} recognition_card_popup_${light})
    list(APPEND control_pictures images/${popup}.jpg images/${popup}.png)
  endforeach()
endforeach()
foreach(state light medium heavy critical wrecked)
  list(APPEND control_pictures textures/repair${state}.png)
endforeach()
kelvane_generate(TOOL gen_control_pictures OUTPUTS ${control_pictures}
  ARGS "@data@images/" "@data@textures/" "${FONT_SANS_BOLD}"
  DEPENDS "${FONT_SANS_BOLD}")
# The hydrophone desks (hydrophone_pictures.cpp): KDB, BG and GHG by day and in red light.
kelvane_tool(gen_hydrophone_pictures stations/hydrophone_pictures.cpp)
set(hydrophone_pictures)
foreach(light daylight redlight)
  list(APPEND hydrophone_pictures images/KDB_${light}_background.jpg images/KDB_${light}_pointer.png
       images/BG_${light}_background.jpg images/BG_${light}_pointer.png
       images/GHG_${light}_background.jpg images/GHG_${light}_background.png images/GHG_${light}_pointer.png
       images/GHG_${light}_knob.png images/GHG_${light}_volume_dial.png images/GHG_${light}_volumeknob.png)
  foreach(n 1 2 3 4 5 6)
    list(APPEND hydrophone_pictures images/KDB_${light}_gauge${n}.png images/KDB_${light}_knob${n}.png
         images/BG_${light}_knob_pos${n}.png)
  endforeach()
endforeach()
kelvane_generate(TOOL gen_hydrophone_pictures OUTPUTS ${hydrophone_pictures}
  ARGS "@data@images/" "${FONT_SANS_BOLD}"
  DEPENDS "${FONT_SANS_BOLD}")
# The lookout views' pictures (lookout_pictures.cpp): the periscope's housing by day and in red
# light with its bearing strip and clock hands, the lens's water, the target binoculars' and
# the hand binoculars' fields and the binoculars' bearing strips.
kelvane_tool(gen_lookout_pictures stations/lookout_pictures.cpp)
kelvane_generate(TOOL gen_lookout_pictures
  OUTPUTS images/periscope_daylight.jpg images/periscope_daylight.png images/periscope_redlight.jpg
          images/periscope_redlight.png images/periscope_compassbar.png images/clock_hours_pointer.png
          images/clock_minutes_pointer.png textures/blurtest.png textures/uzo.png
          textures/uzo_compass_daylight.png textures/uzo_compass_redlight.png textures/glasses.png
  ARGS "@data@images/" "@data@textures/" "${FONT_SANS_BOLD}"
  DEPENDS "${FONT_SANS_BOLD}")
# The captain's cabin and its papers (paper_pictures.cpp): the cabin by day and in red light,
# the pay book with its stamps and portraits, the recognition manual and its page buttons,
# the open logbook and the sunk-ships page's clouds.
kelvane_tool(gen_paper_pictures stations/paper_pictures.cpp)
set(paper_pictures images/captainscabin_main_daylight.jpg images/captainscabin_main_redlight.jpg
    images/soldbuchscreen_background.jpg images/soldbuch_primaryoverlay.png
    images/shiprecogmanual_background.jpg images/shiprecog_popup_daylight.png
    images/shiprecog_popup_redlight.png images/BG_btn_left.png images/BG_btn_right.png
    images/shipslog_main_daylight.jpg textures/cloudsbackgr.jpg)
foreach(year 1939 1940 1941 1942 1943 1944 1945)
  list(APPEND paper_pictures images/stamp${year}.png)
endforeach()
foreach(nr RANGE 1 11)
  list(APPEND paper_pictures images/photo_stamp${nr}.jpg images/photo_stamp${nr}.png)
endforeach()
kelvane_generate(TOOL gen_paper_pictures OUTPUTS ${paper_pictures}
  ARGS "@data@images/" "@data@textures/" "${FONT_SERIF_BOLD}" "${FONT_TYPEWRITER}"
  DEPENDS "${FONT_SERIF_BOLD}" "${FONT_TYPEWRITER}")
# The recognition manual's silhouettes (ship_silhouettes.cpp), one beside every ship's
# definition file, drawn from the model that file names.
kelvane_tool(gen_ship_silhouettes stations/ship_silhouettes.cpp)
target_link_libraries(gen_ship_silhouettes PRIVATE kelvane_resources)
file(GLOB ship_definitions CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/objects/ships/*.data")
set(silhouettes)
set(silhouette_args)
set(silhouette_models)
foreach(definition IN LISTS ship_definitions)
  get_filename_component(name "${definition}" NAME_WE)
  file(STRINGS "${definition}" model_line REGEX "modelname=\"[^\"]+\"" LIMIT_COUNT 1)
  if(model_line MATCHES "modelname=\"([^\"]+)\"")
    list(APPEND silhouettes objects/ships/${name}_silhouette.png)
    list(APPEND silhouette_args ${name} ${CMAKE_MATCH_1})
    list(APPEND silhouette_models "${data}models/${CMAKE_MATCH_1}")
  endif()
endforeach()
kelvane_generate(TOOL gen_ship_silhouettes OUTPUTS ${silhouettes}
  ARGS "@data@objects/ships/" "@data@models/" ${silhouette_args}
  DEPENDS ${silhouette_models})
