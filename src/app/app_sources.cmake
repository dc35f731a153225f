# Sources of the application shell, relative to src/.
set(TOVIKA_SHELL_SOURCES
  app/AppLocalizationDelegate.cpp app/AppLocalizationDelegate.h
  app/DialogStack.cpp app/DialogStack.h
  app/L10n.cpp app/L10n.h
  app/MovaTema.cpp app/MovaTema.h
  app/MyOpcii.cpp app/MyOpcii.h
  app/Opcii.cpp app/Opcii.h
  app/NextSignal.h
  app/Result.h
  app/ResultsTable.cpp app/ResultsTable.h
  app/SecureStore.cpp app/SecureStore.h
  app/PlatformStore.h
  app/KeychainStore.cpp app/KeychainStore.h
  app/Startup.cpp app/Startup.h
  app/ThemeTransition.cpp app/ThemeTransition.h
  app/rizne.cpp app/rizne.h
  app/ServiceConfig.cpp app/ServiceConfig.h
)
# The QML type registration includes the shell's headers by their file names.
target_include_directories(tovika_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/app)
