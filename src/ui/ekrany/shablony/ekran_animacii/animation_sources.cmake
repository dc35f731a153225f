# The animation template: the scene parser, the object item and the state. Paths relative
# to src/.
set(TOVIKA_ANIMATION_SOURCES
  ui/ekrany/shablony/ekran_animacii/AnimationScene.cpp ui/ekrany/shablony/ekran_animacii/AnimationScene.h
  ui/ekrany/shablony/ekran_animacii/ObjectAnimacii.cpp ui/ekrany/shablony/ekran_animacii/ObjectAnimacii.h
  ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.cpp ui/ekrany/shablony/ekran_animacii/EkranAnimaciiState.h
)
set(TOVIKA_ANIMATION_QML ui/ekrany/shablony/ekran_animacii/EkranAnimacii.qml)
# The QML type registration includes the headers by their file names.
target_include_directories(tovika_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/ui/ekrany/shablony/ekran_animacii)
