set(VECTOR_MODEL_SOURCES
  src/affine/Affine.cpp
)
