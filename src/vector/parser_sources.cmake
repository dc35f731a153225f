set(VECTOR_PARSER_SOURCES
  src/svg_parser/XmlTokenizer.cpp
)
