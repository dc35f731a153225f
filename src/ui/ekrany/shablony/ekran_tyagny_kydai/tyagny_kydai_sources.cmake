# The drag-and-drop template: its fields, an object's layers, the state and its page. Paths
# relative to src/; added to the templates' lists.
list(APPEND TOVIKA_SHABLONY_SOURCES
  ui/ekrany/shablony/ekran_tyagny_kydai/Pole.h
  ui/ekrany/shablony/ekran_tyagny_kydai/SharyObjekta.cpp ui/ekrany/shablony/ekran_tyagny_kydai/SharyObjekta.h
  ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.cpp
  ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h
  ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiSud.cpp
  ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiKlaviatura.cpp
)
list(APPEND TOVIKA_SHABLONY_QML ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydai.qml)
# The QML type registration includes the headers by their file names.
target_include_directories(tovika_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/ekrany/shablony/ekran_tyagny_kydai)
