# Sources of the screens around the games, relative to src/.
set(TOVIKA_UI_SOURCES
  ui/ekrany/CoverImages.cpp ui/ekrany/CoverImages.h
  ui/ekrany/EkranIgorState.cpp ui/ekrany/EkranIgorState.h
  ui/ekrany/EkranOpciiState.cpp ui/ekrany/EkranOpciiState.h
  ui/ekrany/FormaAvtoryzaciiState.cpp ui/ekrany/FormaAvtoryzaciiState.h
  ui/ekrany/KartkyModel.cpp ui/ekrany/KartkyModel.h
  ui/ekrany/ScreenServices.cpp ui/ekrany/ScreenServices.h
  ui/ekrany/SignInDemoState.cpp ui/ekrany/SignInDemoState.h
  ui/vi4ky/Dialogs.cpp ui/vi4ky/Dialogs.h
)
set(TOVIKA_UI_QML_FILES
  ui/ekrany/EkranIgor.qml
  ui/ekrany/Kartka.qml
  ui/ekrany/CollectionIntro.qml
  ui/ekrany/FormaAvtoryzacii.qml
  ui/ekrany/SignInDialog.qml
  ui/ekrany/UpdateDialog.qml
  ui/ekrany/DeleteDialog.qml
  ui/ekrany/SignInDemo.qml
  ui/ekrany/SignOutDialog.qml
  ui/ekrany/EkranOpcii.qml
  ui/vi4ky/PasswordField.qml
  ui/vi4ky/EyeIcon.qml
  ui/vi4ky/PokazyPomylku.qml
  ui/vi4ky/ShowMessage.qml
  ui/vi4ky/MovaButtons.qml
)
