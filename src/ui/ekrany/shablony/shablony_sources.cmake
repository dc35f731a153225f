# The tapping exercise templates and what they share. Paths relative to src/.
set(TOVIKA_SHABLONY_SOURCES
  ui/ekrany/shablony/Shablony.cpp ui/ekrany/shablony/Shablony.h
  ui/ekrany/shablony/Kroky.cpp ui/ekrany/shablony/Kroky.h
  ui/ekrany/shablony/ShablonState.cpp ui/ekrany/shablony/ShablonState.h
  ui/ekrany/shablony/EkranVybirPravilnoState.cpp ui/ekrany/shablony/EkranVybirPravilnoState.h
  ui/ekrany/shablony/EkranBagatoDotykivState.cpp ui/ekrany/shablony/EkranBagatoDotykivState.h
)
set(TOVIKA_SHABLONY_QML
  ui/ekrany/shablony/ShablonStsena.qml
  ui/ekrany/shablony/Pomi4nyk.qml
  ui/ekrany/shablony/EkranVybirPravilno.qml
  ui/ekrany/shablony/EkranBagatoDotykiv.qml
)
# The QML type registration includes these headers by their file names.
target_include_directories(tovika_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/ekrany/shablony)
# The drag-and-drop template adds its own files.
include(${CMAKE_CURRENT_SOURCE_DIR}/ui/ekrany/shablony/ekran_tyagny_kydai/tyagny_kydai_sources.cmake)
