set(VECTOR_RENDER_SOURCES
  src/common/PathMetrics.cpp
  src/common/Dasher.cpp
  src/common/PixelBlend.cpp
  src/common/LayerCanvas.cpp
  src/common/ScalingTransform.cpp
  src/path/SvgArc.cpp
)
