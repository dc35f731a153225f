# How each fuzz target is built; tools/fuzz.sh lists its stored inputs and dictionary.
tovika_fuzz_target(fuzz_svg_parser)
tovika_fuzz_target(fuzz_path_data)
tovika_fuzz_target(fuzz_value_readers)
tovika_fuzz_target(fuzz_entity_expansion)
tovika_fuzz_drawing_target(fuzz_embedded_image)
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/../../ui/fuzz ${CMAKE_BINARY_DIR}/content_loader) # the player's content loader
add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/../../dani/fuzz ${CMAKE_BINARY_DIR}/answers) # the service answers' readers
