# The editable document and the engine side of the display control: sources, the picture
# cache, image decoding and hit tests. Qt Core and Gui only, like the rest of the engine.
set(VECTOR_CACHE_SOURCES
  dom/SvgPathKeys.cpp
  dom/SvgDOM.cpp
  dom/SvgSubtreeCompare.cpp
  dom/SvgEditSnapshot.cpp
  dom/SvgIncrementalBuild.cpp
  dom/SvgDOMManager.cpp
  cache/AssetBundle.cpp
  cache/SIImageLoader.cpp
  cache/ScalableImageLoading.cpp
  cache/ScalableImageSource.cpp
  cache/ScalableImageCache.cpp
  cache/ExportedIDLookup.cpp
)
