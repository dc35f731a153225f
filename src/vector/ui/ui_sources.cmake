# The engine's display control lives in the application library because it needs Qt Quick;
# the engine library itself stays on Core and Gui. Paths relative to src/.
set(TOVIKA_VECTOR_UI_SOURCES
  vector/ui/ScalableImageValue.h
  vector/ui/ExportedIDLookupObject.cpp vector/ui/ExportedIDLookupObject.h
  vector/ui/ScalableImageWidget.cpp vector/ui/ScalableImageWidget.h
)
# The QML type registration includes these headers by their file names.
target_include_directories(tovika_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/vector/ui)
