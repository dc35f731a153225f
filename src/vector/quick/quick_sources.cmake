# The engine's display control lives in the application library because it needs Qt Quick;
# the engine libraries themselves stay on Core and Gui. Paths relative to src/.
set(TOVIKA_VECTOR_QUICK_SOURCES
  vector/quick/ScalableImageValue.h
  vector/quick/ExportedIDLookupObject.cpp vector/quick/ExportedIDLookupObject.h
  vector/quick/ScalableImageWidget.cpp vector/quick/ScalableImageWidget.h
)
# Included as "quick/File.h"; the QML type registration includes them by their file names.
target_include_directories(tovika_app PUBLIC ${TOVIKA_VECTOR_QUICK_INCLUDE_ROOT})
target_include_directories(tovika_app PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/vector/quick)
