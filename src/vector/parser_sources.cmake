set(VECTOR_PARSER_SOURCES
  src/svg_parser/XmlTokenizer.cpp
  src/svg_parser/SvgAttributeMap.cpp
  src/svg_parser/TextBuilder.cpp
  src/svg_parser/SvgParser.cpp
  src/svg_parser/SvgParserElements.cpp
  src/svg_parser/SvgParserProperties.cpp
  src/svg_parser/SvgParserText.cpp
  # The picture entry point; the only parser file that needs the render stage.
  src/svg_parser/ScalableImageFromSvg.cpp
)
